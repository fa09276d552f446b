#include "ui/home/MainPage_Channel_Reload.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string_view>
#include <variant>
#include <vector>

#include "settings/Area_List.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/core/Row_Models.h"
#include "ui/home/Channel_Record_View.h"
#include "ui/home/Home_Events.h"
#include "ui/home/MainPage.h"
#include "ui/home/MainPage_Settings_Load.h"

namespace {

// A range end as the row shows it: the text the load writes with the channel's decimals, or a
// text that reads as the same number (a range applied on the graph keeps the text typed).
bool Shows_Number(const std::wstring& text, float value, int decimals) {
    std::array<wchar_t, 64> loaded{};
    if (std::swprintf(loaded.data(), loaded.size(), L"%.*f", std::clamp(decimals, 0, 9),
                      static_cast<double>(value)) > 0 &&
        text == loaded.data())
        return true;
    return !text.empty() && static_cast<float>(std::wcstod(text.c_str(), nullptr)) == value;
}

// True when the page's rows and groups show the list: the same channels, in the same order,
// with the same names, units, decimals, colours, graph ranges and display groups.
bool Rows_Show(const MainPage& page, const Param_Store::Channel_Parameter_List& list) {
    const int count = Param_Store::Records_In_Use<Param_Store::Channel_Parameter_List::Capacity>(list.Count);
    if (page.Get_Channel_Count() != count) return false;
    for (int i = 0; i < count; ++i) {
        const auto row = page.Get_Channel_Row(i);
        if (!row) return false;
        const Param_Store::Channel_Parameters shown = channel_view::As_Shown(list.Records[i]);
        if (row->Get_Text(L"ChannelName") != Param_Store::Record_Text(shown.Channel_Name) ||
            row->Get_Text(L"EngUnits") != Param_Store::Record_Text(shown.Custom_Unit) ||
            row->Get_Int(L"DecimalPlaces") != shown.Decimal_Places ||
            row->Get_Int(L"ChannelColorIndex") != shown.Color_Index ||
            !Shows_Number(row->Get_Text(L"GraphRangeLow"), shown.Graph_Range_Low, shown.Decimal_Places) ||
            !Shows_Number(row->Get_Text(L"GraphRangeHigh"), shown.Graph_Range_High, shown.Decimal_Places)) {
            return false;
        }
        for (std::size_t g = 0; g < Display_Groups::Groups; ++g) {
            const auto* group = page.Groups().Group_Channels(g);
            if (group && ((*group)[static_cast<std::size_t>(i)] != 0) != (shown.Channel_Group[g] != 0))
                return false;
        }
    }
    return true;
}

// The rows the operator checked, by position, to be checked again after a reload that keeps the
// list's length: a position is the record's own index (the list's operations act on it), so a
// check stays on the record it was made on. A reload that adds or drops rows drops the checks.
template <class Row>
class Kept_Checks {
public:
    Kept_Checks(const std::shared_ptr<Row_List<Row>>& rows, std::wstring_view check) : check_(check) {
        for (std::size_t i = 0; rows && i < (*rows)->Size(); ++i) {
            const auto row = (*rows)->Get(i);
            checked_.push_back(row && row->Get_Bool(check_));
        }
    }
    void Put_Back(const std::shared_ptr<Row_List<Row>>& rows) const {
        if (!rows || (*rows)->Size() != checked_.size()) return;
        for (std::size_t i = 0; i < checked_.size(); ++i) {
            if (!checked_[i]) continue;
            if (const auto row = (*rows)->Get(i)) (void)row->Set_Value(check_, true);
        }
    }

private:
    std::wstring check_;
    std::vector<bool> checked_;
};

void Reload_Changed_Channels(MainPage& page) {
    Param_Store::Configuration_Manager settings;
    (void)settings.Initialize_Channel(false);
    Param_Store::Channel_Parameter_List list;
    (void)settings.Channel_Settings_Get(list);
    if (Rows_Show(page, list)) return;

    // The slots and groups of the rows that go are rebuilt from the list; the checks stay where
    // the list keeps its length.
    const Kept_Checks<InputChannel> checks(page.Channel_Rows(), L"Selected");
    page.Free_All_Slots();
    page.Clear_Display_Groups();
    if (page.Channel_Rows()) page.Channel_Rows()->Selection().Set_Checked_Count(0);
    page.Getchannel_Parameter_List(list);
    checks.Put_Back(page.Channel_Rows());
    // The alarms' channel places follow the channels the list keeps.
    Param_Store::Alarm_Parameter_List alarms;
    (void)Configuration_Setting_Mapper::get_Instance()->Alarm_Parameter_List_Get(alarms);
    page.Map_Alarm_Parameter_List(alarms);
    (void)page.Signal_Home_Event(Slot_Channel_Select);
    (void)page.Update_Channel_Tiles();
}

// Whether a row shows what the load would make of its record: every text, number and flag but
// the row's check, which is the operator's and no setting.
bool Same_Row(const platform::xaml::Property_Bag& shown, const platform::xaml::Property_Bag& loaded,
              std::wstring_view check) {
    for (const std::wstring& name : loaded.Property_Names()) {
        if (name == check) continue;
        platform::xaml::Bag_Value a, b;
        if (platform::xaml::Failed(loaded.Get_Value(name, a)) ||
            platform::xaml::Failed(shown.Get_Value(name, b)))
            return false;
        const bool setting = std::holds_alternative<std::wstring>(a) || std::holds_alternative<int>(a) ||
                             std::holds_alternative<bool>(a);
        if (setting && a != b) return false;
    }
    return true;
}

// True when the list's rows show the stored records, one a row in their order (`make` makes the
// row the load makes of record i).
template <class Row, class Make>
bool List_Shows(const std::shared_ptr<Row_List<Row>>& rows, int count, std::wstring_view check, Make make) {
    if (!rows || static_cast<int>((*rows)->Size()) != count) return false;
    for (int i = 0; i < count; ++i) {
        const auto shown = (*rows)->Get(static_cast<std::size_t>(i));
        const auto loaded = make(i);
        if (!shown || !loaded || !Same_Row(*shown, *loaded, check)) return false;
    }
    return true;
}

void Reload_Alarms(MainPage& page) {
    Param_Store::Alarm_Parameter_List alarms;
    (void)Configuration_Setting_Mapper::get_Instance()->Alarm_Parameter_List_Get(alarms);
    const int count = Param_Store::Records_In_Use<Param_Store::Alarm_Parameter_List::Capacity>(alarms.Count);
    const auto* channels = page.Channel_Rows().get();
    if (List_Shows(page.Alarm_Rows(), count, L"AlarmSelected",
                   [&](int i) { return Alarm_Row_Of(alarms.Records[i], channels); }))
        return;
    const Kept_Checks<::AlarmSetting> checks(page.Alarm_Rows(), L"AlarmSelected");
    page.Map_Alarm_Parameter_List(alarms);
    checks.Put_Back(page.Alarm_Rows());
}

void Reload_Thresholds(MainPage& page) {
    for (const bool start : {true, false}) {
        auto thresholds = std::make_unique<Param_Store::Threshold_Parameter_List>();
        (void)Configuration_Setting_Mapper::get_Instance()->Reload_Threshold(start, *thresholds);
        const int count =
            Param_Store::Records_In_Use<Param_Store::Threshold_Parameter_List::Capacity>(thresholds->Count);
        const auto* channels = page.Channel_Rows().get();
        if (List_Shows(page.Threshold_Rows(start), count, L"ThresholdSelected",
                       [&](int i) { return Threshold_Row_Of(thresholds->Records[i], channels); }))
            continue;
        const Kept_Checks<Threshold> checks(page.Threshold_Rows(start), L"ThresholdSelected");
        page.Map_Threshold_Parameter_List(*thresholds, start);
        checks.Put_Back(page.Threshold_Rows(start));
    }
}

void Reload_Trigger(MainPage& page) {
    // The page selects the stored start type, which sets the mark Log Data arms by.
    const Param_Store::Trigger_Parameter_List trigger =
        Configuration_Setting_Mapper::get_Instance()->Trigger_Param_Get();
    if (trigger.Count > 0) page.Map_Trigger_Parameter_List(trigger);
}

void Reload_Data_Session(MainPage& page) { page.Data_Session_Load_Parameters(false); }

void Reload_Screen_Options(MainPage& page) {
    Param_Store::Screen_Option_Parameter_List options;
    Param_Store::Configuration_Manager settings;
    (void)settings.Screen_Option_Get(options);
    // The page's own save finds its page showing the record already.
    if (options.Count > 0 && page.Sub<::DeviceSettings_ScreenOpt>()) {
        const Param_Store::Screen_Option_Parameters shown =
            page.Sub<::DeviceSettings_ScreenOpt>()->Collect_Record(options.Records[0]);
        if (std::memcmp(&shown, &options.Records[0], sizeof shown) == 0) return;
    }
    page.Screen_Option_Load_Parameters();
}

// What each kind of change reloads.
struct Reload_Row {
    int slot;
    void (*reload)(MainPage&);
};
constexpr std::array<Reload_Row, 6> Reloads = {{
    {Slot_Channel_Change, Reload_Changed_Channels},
    {Slot_Alarm_Change, Reload_Alarms},
    {Slot_Trigger_Change, Reload_Trigger},
    {Slot_Threshold_Change, Reload_Thresholds},
    {Slot_Data_Session_Change, Reload_Data_Session},
    {Slot_Screen_Option_Change, Reload_Screen_Options},
}};

}  // namespace

void Reload_Changed_Settings(MainPage& page, int slot) {
    // Nobody's settings are on the screen before a log-in; the log-in loads them. The reads here
    // announce nothing, or each reload would announce the next.
    if (page.Session().isSessionActive.load() != 1) return;
    for (const Reload_Row& row : Reloads) {
        if (row.slot == slot) row.reload(page);
    }
}

#include "ui/home/MainPage_Channel_Reload.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cwchar>
#include <memory>
#include <string_view>
#include <tuple>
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

// Two texts of one number ("5" typed on the graph, "5.00" as the load writes it) show the same.
bool Same_Number(const std::wstring& a, const std::wstring& b) {
    const auto read = [](const std::wstring& text, float& value) {
        if (text.empty()) return false;
        wchar_t* end = nullptr;
        value = static_cast<float>(std::wcstod(text.c_str(), &end));
        return end != text.c_str() && *end == L'\0';
    };
    float x = 0.0F, y = 0.0F;
    return read(a, x) && read(b, y) && x == y;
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
        const auto* text = std::get_if<std::wstring>(&a);
        const auto* shown_text = std::get_if<std::wstring>(&b);
        if (text != nullptr && shown_text != nullptr && Same_Number(*text, *shown_text)) continue;
        const bool setting =
            text != nullptr || std::holds_alternative<int>(a) || std::holds_alternative<bool>(a);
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

// True when the page's rows and groups show the list: every row as the load makes it of its
// record, and the display groups its records name.
bool Rows_Show(const MainPage& page, const Param_Store::Channel_Parameter_List& list) {
    const int count = Param_Store::Records_In_Use<Param_Store::Channel_Parameter_List::Capacity>(list.Count);
    if (page.Get_Channel_Count() != count) return false;
    if (!List_Shows(page.Channel_Rows(), count, L"Selected",
                    [&](int i) { return Channel_Row_Of(channel_view::As_Shown(list.Records[i])); }))
        return false;
    for (int i = 0; i < count; ++i) {
        for (std::size_t g = 0; g < Display_Groups::Groups; ++g) {
            const auto* group = page.Groups().Group_Channels(g);
            if (group &&
                ((*group)[static_cast<std::size_t>(i)] != 0) != (list.Records[i].Channel_Group[g] != 0))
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
    // The page selects the stored start type, which sets the mark Log Data arms by; an empty list
    // selects none on either side.
    page.Map_Trigger_Parameter_List(Configuration_Setting_Mapper::get_Instance()->Trigger_Param_Get());
}

void Reload_Data_Session(MainPage& page) { page.Data_Session_Load_Parameters(false); }

// Field by field: the bytes between fields say nothing of the options.
bool Same_Options(const Param_Store::Screen_Option_Parameters& a,
                  const Param_Store::Screen_Option_Parameters& b) {
    const auto fields = [](const Param_Store::Screen_Option_Parameters& o) {
        return std::tie(o.Screen_Timeout, o.Background_Colour, o.Grid_Colour, o.Slide_Show_Time, o.Key_Sound,
                        o.Spare_1, o.Spare_2, o.Brightness, o.Contrast);
    };
    return fields(a) == fields(b);
}

void Reload_Screen_Options(MainPage& page) {
    Param_Store::Screen_Option_Parameter_List options;
    Param_Store::Configuration_Manager settings;
    (void)settings.Screen_Option_Get(options);
    // The page's own save finds its page showing the record already.
    if (options.Count > 0 && page.Sub<::DeviceSettings_ScreenOpt>()) {
        const Param_Store::Screen_Option_Parameters shown =
            page.Sub<::DeviceSettings_ScreenOpt>()->Collect_Record(options.Records[0]);
        if (Same_Options(shown, options.Records[0])) return;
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

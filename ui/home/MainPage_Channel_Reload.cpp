#include "ui/home/MainPage_Channel_Reload.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cwchar>
#include <memory>

#include "settings/Area_List.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/core/Row_Models.h"
#include "ui/home/Channel_Record_View.h"
#include "ui/home/Home_Events.h"
#include "ui/home/MainPage.h"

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
// with the same names, units, decimals, graph ranges and display groups.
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

}  // namespace

void Reload_Changed_Channels(MainPage& page) {
    // Nobody's channels are on the screen before a log-in; the log-in loads them.
    if (page.Session().isSessionActive.load() != 1) return;
    Param_Store::Configuration_Manager settings;
    (void)settings.Initialize_Channel(false);
    Param_Store::Channel_Parameter_List list;
    (void)settings.Channel_Settings_Get(list);
    if (Rows_Show(page, list)) return;

    // The slots, groups and checks of the rows that go are rebuilt from the list.
    page.Free_All_Slots();
    page.Clear_Display_Groups();
    if (page.Channel_Rows()) page.Channel_Rows()->Selection().Set_Checked_Count(0);
    page.Getchannel_Parameter_List(list);
    // The alarms' channel places follow the channels the list keeps.
    Param_Store::Alarm_Parameter_List alarms;
    (void)Configuration_Setting_Mapper::get_Instance()->Alarm_Parameter_List_Get(alarms);
    page.Map_Alarm_Parameter_List(alarms);
    (void)page.Signal_Home_Event(Slot_Channel_Select);
    (void)page.Update_Channel_Tiles();
}

void Reload_Changed_Session_Settings(MainPage& page, int slot) {
    // Nobody's settings are on the screen before a log-in; the log-in loads them. The reads here
    // announce nothing, or each reload would announce the next.
    if (page.Session().isSessionActive.load() != 1) return;
    Configuration_Setting_Mapper* mapper = Configuration_Setting_Mapper::get_Instance();
    switch (slot) {
        case Slot_Trigger_Change: {
            // The page selects the stored start type, which sets the mark Log Data arms by.
            const Param_Store::Trigger_Parameter_List trigger = mapper->Trigger_Param_Get();
            if (trigger.Count > 0) page.Map_Trigger_Parameter_List(trigger);
            break;
        }
        case Slot_Threshold_Change:
            for (const bool start : {true, false}) {
                auto thresholds = std::make_unique<Param_Store::Threshold_Parameter_List>();
                (void)mapper->Reload_Threshold(start, *thresholds);
                page.Map_Threshold_Parameter_List(*thresholds, start);
            }
            break;
        case Slot_Data_Session_Change: page.Data_Session_Load_Parameters(false); break;
        default: break;
    }
}

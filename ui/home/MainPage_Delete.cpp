// The delete confirmation's Delete: the checked rows of the list that asked the question go, from
// the screen and from the settings, and the page's slots, counters, display groups and alarm
// tables stay in step with what is left. Deleted channels take their alarms and the virtual
// channels computed from them along, and the acquisition engine is told which alarms stop.
//
// Each settings-library delete gets the indexes in the convention of that operation: channels by
// their position at the moment of removal, alarms by their position in the list before the call,
// thresholds by their position in the library's cached list, users by their position before the
// call. An empty index list means "all" to the library, so it is passed only when all is meant.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/Named_Objects.h"
#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/clock/Clock.h"
#include "platform/trace/Trace.h"
#include "settings/Area_List.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/core/Message_Texts.h"
#include "ui/home/Home_Events.h"
#include "ui/home/MainPage.h"
#include "ui/home/MainPage_Page_Steps.h"

using home_steps::Delete_Alarms;
using home_steps::Delete_Channels;
using home_steps::Delete_Stored_Files;
using home_steps::Delete_Thresholds;
using home_steps::Delete_User_Files;
using home_steps::Delete_Users;
using home_steps::Enable;
using home_steps::Show;
using platform::xaml::Bag_Value;
using platform::xaml::CheckBox;
using platform::xaml::Failed;
using platform::xaml::Observable_Collection;
using platform::xaml::Property_Bag;
using platform::xaml::Routed_Event_Args;

namespace {

// The engine reconfigures on the channel change; the tiles are rebuilt once it had the time to.
constexpr std::uint32_t Tiles_Settle_Ms = 300;

// Rows from which a list shows its scroll buttons.
constexpr std::size_t Channel_Rows_Scrolled = 6;
constexpr std::size_t Threshold_Rows_Scrolled = 5;
// Channels from which the home toolbar keeps its row scrolling.
constexpr std::size_t Home_Rows_Scrolled = 7;

constexpr std::array<std::wstring_view, 16> Single_Texts = {
    L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9", L"10", L"11", L"12", L"13", L"14", L"15", L"16"};
constexpr std::array<std::wstring_view, 8> Pair_Texts = {L"1 - 2",  L"3 - 4",   L"5 - 6",   L"7 - 8",
                                                         L"9 - 10", L"11 - 12", L"13 - 14", L"15 - 16"};
constexpr std::array<std::wstring_view, 4> Digital_Texts = {L"D1", L"D2", L"D3", L"D4"};
constexpr std::array<std::wstring_view, 16> Virtual_Texts = {L"M1",  L"M2",  L"M3",  L"M4",  L"M5",  L"M6",
                                                             L"M7",  L"M8",  L"M9",  L"M10", L"M11", L"M12",
                                                             L"M13", L"M14", L"M15", L"M16"};

template <std::size_t N>
int Position_Of(const std::array<std::wstring_view, N>& texts, const std::wstring& text) {
    const auto at = std::find(texts.begin(), texts.end(), text);
    return at == texts.end() ? -1 : static_cast<int>(at - texts.begin());
}

bool Is_Checked(const std::shared_ptr<Property_Bag>& row, std::wstring_view property) {
    return row && row->Get_Bool(property);
}

int Int_Of(const std::shared_ptr<Property_Bag>& row, std::wstring_view property) {
    Bag_Value value;
    if (!row || Failed(row->Get_Value(property, value))) return 0;
    if (const int* number = std::get_if<int>(&value)) return *number;
    return 0;
}

// The alarm's output 0-3; -1 for none.
int Output_Index(const Param_Store::Alarm_Parameters& alarm) { return alarm.Alarm_Output - 1; }

// A physical input counted by the analog counter (a strain gauge counts one here).
bool Is_Analog(const std::wstring& input_type) {
    return input_type == L"Temperature" || input_type == L"Strain Gauge" || input_type == L"Current" ||
           input_type == L"Voltage";
}

// The alarms the channel delete takes away, switched off on the page; the engine drops them with the
// stored list that no longer holds them, which clears any it raised.
class Alarm_Removal {
public:
    Alarm_Removal(MainPage& page, const Param_Store::Alarm_Parameter_List& alarms)
        : page_(page),
          alarms_(alarms),
          count_(Param_Store::Records_In_Use<Param_Store::Alarm_Parameter_List::Capacity>(alarms.Count)) {}

    // Every alarm of the channel record at `channel_index` (its position before the delete): the
    // record's own index, never the row's channel-number text, which a pair, digital or virtual
    // channel shares with other channels' alarms. True when any was marked.
    bool Mark_Channel(int channel_index) {
        bool any = false;
        for (int j = 0; j < count_; ++j) {
            if (alarms_.Records[j].Channel_Index == channel_index) any = Mark(j) || any;
        }
        return any;
    }

    bool Mark_All() {
        bool any = false;
        for (int j = 0; j < count_; ++j) any = Mark(j) || any;
        return any;
    }

    // Increasing, as the library's alarm delete takes them.
    std::vector<int> Indexes() const {
        std::vector<int> sorted = marked_;
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }

private:
    bool Mark(int j) {
        if (std::find(marked_.begin(), marked_.end(), j) != marked_.end()) return false;
        marked_.push_back(j);
        page_.Set_Alarm_Enabled(static_cast<std::size_t>(j), 0);
        if (const int output = Output_Index(alarms_.Records[j]); output >= 0) {
            (void)page_.Update_Alarm_Indication(output, 0, -1, 0, j);
        }
        return true;
    }

    MainPage& page_;
    const Param_Store::Alarm_Parameter_List& alarms_;
    int count_;
    std::vector<int> marked_;
};

// A virtual channel computed from a checked channel is checked too; one computed from such a
// virtual channel as well.
void Check_Dependent_Virtual_Channels(Observable_Collection<InputChannel>& rows) {
    for (bool more = true; more;) {
        more = false;
        for (std::size_t v = 0; v < rows.Size(); ++v) {
            const auto row = rows.Get_Bag(v);
            if (!row || Int_Of(row, L"ChannelType") != 0 || Is_Checked(row, L"Selected")) continue;
            bool source_checked = false;
            for (const std::wstring& source : {row->Get_Text(L"Channel1"), row->Get_Text(L"Channel2")}) {
                for (std::size_t k = 0; k < rows.Size(); ++k) {
                    const auto other = rows.Get_Bag(k);
                    if (other && other->Get_Text(L"ChannelName") == source &&
                        Is_Checked(other, L"Selected")) {
                        source_checked = true;
                    }
                }
            }
            if (source_checked) {
                (void)row->Set_Value(L"Selected", true);
                more = true;
            }
        }
    }
}

// The slots and counts that a deleted row held are free again.
void Free_Channel_Slots(MainPage& page, const std::shared_ptr<Property_Bag>& row) {
    const std::wstring input_type = row->Get_Text(L"InputType");
    if (Is_Analog(input_type)) page.Uncount_Input(true);
    const std::wstring number = row->Get_Text(L"ChannenlNum");
    if (const int k = Position_Of(Digital_Texts, number); k >= 0) {
        page.Uncount_Input(false);
        (void)page.Clear_Channel_Slot_Used(16 + k);
    } else if (const int pair = Position_Of(Pair_Texts, number); pair >= 0) {
        (void)page.Clear_Channel_Slot_Used(2 * pair);
        (void)page.Clear_Channel_Slot_Used(2 * pair + 1);
    } else if (const int single = Position_Of(Single_Texts, number); single >= 0) {
        (void)page.Clear_Channel_Slot_Used(single);
    }
    if (Int_Of(row, L"ChannelType") != 1) {
        if (const int k = Position_Of(Virtual_Texts, row->Get_Text(L"VirtualChannelNumberComboBox"));
            k >= 0) {
            (void)page.Clear_Virtual_Slot_Used(k);
        }
    }
}

// Takes the checked rows away with their slots, alarms and group places. The indexes the
// library's channel delete takes: each counts in the list as it stands after the removals before it.
std::vector<int> Delete_Checked_Rows(MainPage& page, Observable_Collection<InputChannel>& rows,
                                     Alarm_Removal& removal) {
    std::vector<int> channel_indexes;
    int original = 0;  // the row's position before the delete, as the alarm records know it
    for (std::size_t i = 0; i < rows.Size(); ++original) {
        const auto row = rows.Get_Bag(i);
        if (!Is_Checked(row, L"Selected")) {
            ++i;
            continue;
        }
        channel_indexes.push_back(static_cast<int>(i));
        Free_Channel_Slots(page, row);
        (void)removal.Mark_Channel(original);
        page.Drop_From_Groups(i);
        (void)rows.Remove_At(i);
        if (page.Setting_Lists().m_pChannelListContext && page.Channel_Rows())
            page.Channel_Rows()->Selection().Decrement_Checked_Count();
    }
    return channel_indexes;
}

// The deleted alarms (increasing positions) leave the enabled table and the alarm rows.
void Drop_Deleted_Alarm_Rows(MainPage& page, const std::vector<int>& alarm_indexes) {
    page.Drop_Alarm_Entries(alarm_indexes, Alarm_Tables::Entries);
    if (page.Alarm_Rows()) {
        for (auto at = alarm_indexes.rbegin(); at != alarm_indexes.rend(); ++at) {
            if (static_cast<std::size_t>(*at) < (*page.Alarm_Rows())->Size()) {
                (void)(*page.Alarm_Rows())->Remove_At(static_cast<std::size_t>(*at));
            }
        }
    }
}

}  // namespace

struct MainPage::Delete_Parts {
    // Every channel goes, so every alarm goes with it, whatever its channel number; the page is back
    // to a device without channels.
    static void Delete_All_Channels(MainPage& page, Observable_Collection<InputChannel>& rows,
                                    Alarm_Removal& removal) {
        rows.Clear();
        (void)removal.Mark_All();
        for (int slot = 0; slot < 20; ++slot) (void)page.Clear_Channel_Slot_Used(slot);
        for (int slot = 0; slot < 16; ++slot) (void)page.Clear_Virtual_Slot_Used(slot);
        page.Stop_Slide_Show();
        if (page.SlideShow) page.SlideShow->Set_Content(Message_Text(L"HOME_TBI_162"));
        page.Update_Log_Status(0);
        Enable(page.Home_DisplayChannel, true);
        (void)page.Reset_Channel_Groups();
        (void)page.Initialize_Input_Channel();
        page.Note_Displayed_Channel_Count(0);
        page.Clear_Input_Counts();
        if (page.Channel_Rows()) page.Channel_Rows()->Selection().Set_Checked_Count(0);
    }

    // The channel list and the home toolbar for the `c` channels left; the tiles anew when any went.
    static void Show_Channels_Left(MainPage& page, std::size_t c, bool deleted) {
        Show(page.ChannelList_ScrollUp, c >= Channel_Rows_Scrolled);
        Show(page.ChannelList_ScrollDown, c >= Channel_Rows_Scrolled);
        if (deleted) {
            platform::Sleep(Tiles_Settle_Ms);
            (void)page.Update_Channel_Tiles();
        }
        if (page.Sub<::ChannelList>()) page.Sub<::ChannelList>()->Enable_List(true);
        if (c < Home_Rows_Scrolled) {
            Show(page.Home_ScrollUp, false);
            Show(page.Home_ScrollDown, false);
            Show(page.Home_Tool_Collapsed, false);
            Show(page.Home_Tool_Expanded, true);
        }
    }
};

void MainPage::Ask_Delete_Of(int context) { deleteQuestion_.deleteContext = context; }

HRESULT MainPage::Delete_Click(Element* sender, Routed_Event_Args* args) {
    switch (deleteQuestion_.deleteContext.load()) {
        case Delete_Channels: Delete_Checked_Channels(); break;
        case Delete_Thresholds: Delete_Checked_Thresholds(); break;
        case Delete_Users:
            Delete_Checked_Users();
            if (Sub<::UserManagement>()) Sub<::UserManagement>()->Enable_List(true);
            break;
        case Delete_Alarms: Delete_Checked_Alarm_Rows(); break;
        case Delete_User_Files:
            if (Sub<::UserManagement>()) {
                Delete_Checked_User_Files();
                Sub<::UserManagement>()->Enable_List(true);
            }
            break;
        case Delete_Stored_Files: Delete_Checked_Stored_Files(); break;
        default: break;
    }
    deleteQuestion_.deleteContext = -1;
    Show(DeleteCancelToolbar, false);
    return Handler_Result(sender, args);
}

void MainPage::Delete_Checked_Channels() {
    if (!Sub<::ChannelList>() || !m_pChannelCollection) return;
    auto& rows = **m_pChannelCollection;
    const std::size_t n = rows.Size();
    Configuration_Setting_Mapper* mapper = Configuration_Setting_Mapper::get_Instance();
    Param_Store::Alarm_Parameter_List alarms;
    (void)mapper->Alarm_Parameter_List_Get(alarms);
    Alarm_Removal removal(*this, alarms);
    std::vector<int> channel_indexes;

    std::size_t s = 0;
    for (std::size_t i = 0; i < n; ++i) s += Is_Checked(rows.Get_Bag(i), L"Selected") ? 1 : 0;
    if (s > 0 && s == n) {
        Delete_Parts::Delete_All_Channels(*this, rows, removal);
        // Each index counts in the list as it stands after the removals before it.
        channel_indexes.assign(n, 0);
    } else if (s > 0) {
        Check_Dependent_Virtual_Channels(rows);
        channel_indexes = Delete_Checked_Rows(*this, rows, removal);
    }

    const std::vector<int> alarm_indexes = removal.Indexes();
    Drop_Deleted_Alarm_Rows(*this, alarm_indexes);
    if (!alarm_indexes.empty()) (void)mapper->Alarm_Param_Delete(alarm_indexes);
    if (!channel_indexes.empty()) (void)mapper->Channel_Param_Delete(channel_indexes);
    (void)Signal_Home_Event(Slot_Channel_Select);
    // Read after the channels went: the alarms' channel indexes are those of the channels left.
    (void)mapper->Alarm_Parameter_List_Get(alarms);
    Map_Alarm_Parameter_List(alarms);
    Clear_Alarm_Indication();
    Delete_Parts::Show_Channels_Left(*this, rows.Size(), !channel_indexes.empty());
}

void MainPage::Delete_Checked_Alarm_Rows() {
    const auto enable_lists = [this] {
        if (Sub<::AlarmSettings>()) Sub<::AlarmSettings>()->Enable_List(true);
        if (Sub<::AlarmHistory>()) Sub<::AlarmHistory>()->Enable_List(true);
        if (Sub<::AddAlarm>()) Sub<::AddAlarm>()->Enable_Channel_List(true);
        if (Sub<::ActiveAlarm>()) Sub<::ActiveAlarm>()->Enable_List(true);
    };
    if (!Sub<::AlarmSettings>() || !m_pAlarmCollection) {
        enable_lists();
        return;
    }
    auto& rows = **m_pAlarmCollection;
    std::vector<int> positions;
    for (std::size_t p = 0; p < rows.Size(); ++p) {
        if (Is_Checked(rows.Get_Bag(p), L"AlarmSelected")) positions.push_back(static_cast<int>(p));
    }
    Drop_Alarm_Entries(positions, rows.Size());
    for (auto at = positions.rbegin(); at != positions.rend(); ++at) {
        (void)rows.Remove_At(static_cast<std::size_t>(*at));
        if (settingRows_.m_pAlarmData) m_pAlarmCollection->Selection().Decrement_Checked_Count();
    }
    Show_Alarm_List_Scroll(rows.Size());
    (void)Signal_Home_Event(Slot_Alarm_Select);
    enable_lists();
    if (positions.empty()) return;
    Configuration_Setting_Mapper* mapper = Configuration_Setting_Mapper::get_Instance();
    (void)mapper->Alarm_Param_Delete(positions);
    Param_Store::Alarm_Parameter_List alarms;
    (void)mapper->Alarm_Parameter_List_Get(alarms);
    Map_Alarm_Parameter_List(alarms);
    Clear_Alarm_Indication();
}

void MainPage::Delete_Checked_Thresholds() {
    const bool start = isStartThresholdList.load() == 1;
    auto& collection = start ? m_pStartThresholdCollection : m_pStopThresholdCollection;
    auto& context = start ? settingRows_.m_pStartThresholdContext : settingRows_.m_pStopThresholdContext;
    const auto page = Sub<::TriggerSettings_ThresholdList>();
    if (page && collection) {
        auto& rows = **collection;
        // Positions in the library's list as the rows show it, taken before any row goes.
        std::vector<int> positions;
        for (std::size_t q = 0; q < rows.Size(); ++q) {
            if (Is_Checked(rows.Get_Bag(q), L"ThresholdSelected")) positions.push_back(static_cast<int>(q));
        }
        const std::size_t n = rows.Size();
        if (!positions.empty() && positions.size() == n) {
            rows.Clear();
            (void)Signal_Home_Event(Slot_Threshold_Select);
            collection.reset();
            context.reset();
            page->Check_Select_All(false);
            Enable(DeleteTrigger, false);
        } else if (!positions.empty()) {
            Selection_State& checks = collection->Selection();
            for (auto at = positions.rbegin(); at != positions.rend(); ++at) {
                (void)rows.Remove_At(static_cast<std::size_t>(*at));
                if (context) {
                    checks.Decrement_Checked_Count();
                    checks.Reset_Selected_Flag();
                }
            }
            (void)Signal_Home_Event(Slot_Threshold_Select);
        }
        if (!positions.empty())
            (void)Configuration_Setting_Mapper::get_Instance()->Threshold_Delete_param(positions, start);
    }
    if (page) {
        page->Enable_List(true);
        page->Check_Select_All(false);
    }
    const std::size_t left = collection ? (*collection)->Size() : 0;
    Show(ThresholdScrollUp, left >= Threshold_Rows_Scrolled);
    Show(ThresholdScrollDown, left >= Threshold_Rows_Scrolled);
}

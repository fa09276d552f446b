// What the tick drives once a second or on every tick: the status-bar clock and the running-log
// clock, the loading and pop-up countdowns, the automatic lock back to the log-in screen, the
// slide show through the display groups, and the four alarm indicators of the status bar.

#include <array>
#include <cstdio>
#include <mutex>
#include <string>

#include "platform/clock/Clock.h"
#include "platform/kernel/Named_Event.h"
#include "platform/xaml/Dispatcher.h"
#include "settings/Area_List.h"
#include "ui/core/Brightness_Control.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/home/MainPage.h"
#include "ui/home/MainPage_Tick.h"

using platform::xaml::Dispatcher;
using platform::xaml::Visibility;

namespace {

// Colour states of the four indicators by group, then the no-alarm, latched and not-latched
// states, one row per alarm output.
struct Indicator_States {
    const wchar_t* high;
    const wchar_t* low;
    const wchar_t* open;
    const wchar_t* several;
    const wchar_t* none;
    const wchar_t* latched;
    const wchar_t* not_latched;
    const wchar_t* fresh;  // as the device starts: no alarm of this session has used the output
};
constexpr std::array<Indicator_States, 4> Indicator_State_Table = {{
    {L"HighA1", L"LowA1", L"OpenA1", L"OrangeA1", L"GreenA1", L"LatchA1", L"DefaultA1", L"NoAlarmA1"},
    {L"HighA2", L"LowA2", L"OpenA2", L"OrangeA2", L"GreenA2", L"LatchA2", L"DefaultA2", L"NoAlarmA2"},
    {L"HighA3", L"LowA3", L"OpenA3", L"OrangeA3", L"GreenA3", L"LatchA3", L"DefaultA3", L"NoAlarmA3"},
    {L"HighA4", L"LowA4", L"OpenA4", L"OrangeA4", L"GreenA4", L"LatchA4", L"DefaultA4", L"NoAlarmA4"},
}};

// Alarm types: 0 High, 1 Low, 2 Window In, 3 Window Out, 4 Open Sensor.
bool In_High_Group(int type) { return type == 0 || type == 3; }
bool In_Low_Group(int type) { return type == 1 || type == 2; }
bool In_Open_Group(int type) { return type == 4; }

template <typename... Args>
std::wstring Clock_Format(const wchar_t* format, Args... args) {
    wchar_t text[64];
    std::swprintf(text, sizeof text / sizeof text[0], format, args...);
    return text;
}

// Channels of the display group; the tiles of a group show exactly these.
int Group_Channel_Count(const MainPage& page, int group) {
    const auto* row = page.Groups().Group_Channels(static_cast<std::size_t>(group));
    if (!row) return 0;
    int count = 0;
    for (std::uint8_t in_group : *row) count += in_group == 1 ? 1 : 0;
    return count;
}

}  // namespace

std::mutex& MainPage::Alarm_Tables_Lock() {
    static auto* const lock = new std::mutex;  // never destroyed: the tick may outlive an exit()
    return *lock;
}

int MainPage::Update_Date_Time() {
    const platform::System_Time now = platform::Get_Local_Time();
    if (connection_.logMode.load() == 2) {
        if (++countdowns_.logSeconds >= 60) {
            countdowns_.logSeconds = 0;
            if (++countdowns_.logMinutes >= 60) {
                countdowns_.logMinutes = 0;
                ++countdowns_.logHours;
            }
        }
        std::wstring log_time = Clock_Format(L"%02d:%02d:%02d", countdowns_.logHours.load(),
                                             countdowns_.logMinutes.load(), countdowns_.logSeconds.load());
        home_tick::On_Ui(*this, [log_time = std::move(log_time)](MainPage& page) {
            if (page.Status_LogTime) page.Status_LogTime->Set_Text(log_time);
        });
    }
    std::wstring date = Clock_Format(L"%02d/%02d/%04d", now.wMonth, now.wDay, now.wYear);
    std::wstring time;
    if (timeFormat.load() == 0) {
        const int hour = now.wHour;
        if (hour > 11) {
            time = Clock_Format(L"%02d:%02d:%02d PM", hour == 12 ? 12 : hour - 12, now.wMinute, now.wSecond);
        } else {
            time = Clock_Format(L"%02d:%02d:%02d AM", hour == 0 ? 12 : hour, now.wMinute, now.wSecond);
        }
    } else {
        time = Clock_Format(L"%02d:%02d:%02d", now.wHour, now.wMinute, now.wSecond);
    }
    home_tick::On_Ui(*this, [date = std::move(date), time = std::move(time)](MainPage& page) {
        if (page.Status_Date) page.Status_Date->Set_Text(date);
        if (page.Status_Time) page.Status_Time->Set_Text(time);
    });
    return 0;
}

void MainPage::Stop_Slide_Show() {
    countdowns_.isSlideShowOn = 0;
    countdowns_.slideShowCounter = 0;
}

void MainPage::Restart_Log_Timer() {
    countdowns_.logHours = 0;
    countdowns_.logMinutes = 0;
    countdowns_.logSeconds = 0;
}

int MainPage::Update_Countdowns() {
    // 1. Loading: the state goes back once the count runs out ("LoadingEvent" starts a count
    // with every "Loading" it shows); -1 marks it done, so an idle screen is not redrawn for it.
    if (countdowns_.loadingTicks.load() > 0) --countdowns_.loadingTicks;
    int out = 0;
    if (countdowns_.loadingTicks.compare_exchange_strong(out, -1)) {
        home_tick::On_Ui(*this, [](MainPage& page) { (void)page.Go_To_State(L"NotLoading"); });
    }
    // 2. Information pop-up. A new message shown meanwhile on the UI thread restarts the count,
    // and then the old count's end must not hide it.
    int ended = 0;
    if (countdowns_.popupTimeoutTicks.load() > 0 && --countdowns_.popupTimeoutTicks == 0 &&
        countdowns_.popupTimeoutTicks.compare_exchange_strong(ended, -1)) {
        home_tick::On_Ui(*this, [](MainPage& page) {
            if (page.Countdowns().Popup_Timeout_Ticks() <= 0 && page.Home_Info)
                page.Home_Info->Set_Visibility(Visibility::Collapsed);
        });
    }
    // 3. Automatic lock, once per idle period, never while the self-test runs.
    const float limit = countdowns_.autoLockTicks.load();
    if (limit == 0.0F || countdowns_.idleTicks.load() > limit || Self_Test().Diagnostics_Running() != 0)
        return 0;
    // A touch on the UI thread sets the count back to 0 meanwhile: added, not overwritten.
    if (countdowns_.idleTicks.fetch_add(1.0F) + 1.0F > limit) {
        // The settings pages' drop-down lists have no open state to close in this UI runtime (a
        // list picks its item in one touch): the log-in screen covers the pages as they are.
        (void)backlight_.b_Put_BackLight_In_Idle_Mode();
        const bool guest = session_.isGuestSession.load() != 0;
        if (session_.isSessionActive.load() != 0) Configuration_Setting_Mapper::Lock_Screen_Session();
        home_tick::On_Ui(*this, [guest](MainPage& page) {
            if (page.LoginScreen) page.LoginScreen->Set_Visibility(Visibility::Visible);
            if (page.Login_Password) page.Login_Password->Set_Password(L"");
            if (page.Home_LoginOptions) page.Home_LoginOptions->Set_Visibility(Visibility::Collapsed);
            if (guest && page.CancelLogin) page.CancelLogin->Set_Is_Enabled(true);
        });
    }
    return 0;
}

int MainPage::Advance_Slide_Show() {
    if (countdowns_.isSlideShowOn.load() != 1 || View().Graph_View_Active() != 1 || Sub<::ReviewMode>())
        return 0;
    if (++countdowns_.slideShowCounter != countdowns_.slideShowTicks.load()) return 0;
    countdowns_.slideShowCounter = 0;
    const int group = (Groups().Current_Group() + 1) % 4;
    Choose_Group(group);
    Note_Displayed_Channel_Count(Group_Channel_Count(*this, group));
    // An empty group is passed over on the next call.
    if (Groups().Displayed_Channel_Count() == 0)
        countdowns_.slideShowCounter = countdowns_.slideShowTicks.load() - 1;
    home_tick::On_Ui(*this, [label = L"Group " + std::to_wstring(group + 1)](MainPage& page) {
        // The tiles, curves and rows follow the group shown.
        (void)page.Update_Channel_Tiles();
        if (page.Home_GroupLabel) page.Home_GroupLabel->Set_Text(label);
    });
    return 0;
}

int MainPage::Update_Alarm_Indication(int output, std::uint8_t set, int type, std::uint8_t latched,
                                      int entry) {
    if (output < 0 || output > 3 || entry < 0 || entry > 71) return 0;
    const auto out = static_cast<std::size_t>(output);
    const auto at = static_cast<std::size_t>(entry);
    std::lock_guard guard(Alarm_Tables_Lock());
    // The engine raises only alarms it holds enabled, and a raise drives the output: it is shown
    // whatever this page's table says (an alarm a PC added, a list the page has not loaded yet),
    // so that no output is on that the screen does not show.
    if (set == 1) {
        alarms_.outputUnusedSinceReset[out] = 0;
        Note_Alarm_Indication(out, at, type, latched);
    } else if (alarms_.outputUnusedSinceReset[out] != 0) {
        // The engine clears what it raised for the user before once the next one's list is
        // loaded: an output no alarm of this session has raised stays as the device starts it.
        return 0;
    } else if (latched != 0 && alarms_.alarmEnabledTable[at] == 1) {
        // A latched alarm stays shown after it has cleared.
    } else {
        Note_Alarm_Indication(out, at, -1, 0);
    }
    bool any_latched = false, high = false, low = false, open = false;
    for (std::size_t e = 0; e < 72; ++e) {
        any_latched = any_latched || alarms_.alarmLatchedTable[out][e] != 0;
        const int t = alarms_.alarmIdicationTable[out][e];
        high = high || In_High_Group(t);
        low = low || In_Low_Group(t);
        open = open || In_Open_Group(t);
    }
    const Indicator_States& states = Indicator_State_Table[out];
    const std::uint8_t latch = any_latched ? 1 : 0;
    if (int{high} + int{low} + int{open} >= 2) {
        (void)Set_Alarm_Button_State(output, 1, states.several, latch);
    } else if (high) {
        (void)Set_Alarm_Button_State(output, 1, states.high, latch);
    } else if (low) {
        (void)Set_Alarm_Button_State(output, 1, states.low, latch);
    } else if (open) {
        (void)Set_Alarm_Button_State(output, 1, states.open, latch);
    } else {
        (void)Set_Alarm_Button_State(output, 0, L"", 0);
    }
    return 0;
}

int MainPage::Set_Alarm_Button_State(int output, int active, std::wstring colour_state,
                                     std::uint8_t latched) {
    if (output < 0 || output > 3) return 0;
    const Indicator_States& states = Indicator_State_Table[static_cast<std::size_t>(output)];
    std::wstring colour = active == 1 ? std::move(colour_state) : std::wstring(states.none);
    std::wstring latch = active == 1 && latched == 1 ? states.latched : states.not_latched;
    Post_Alarm_Button_States(std::move(colour), std::move(latch));
    return 0;
}

void MainPage::Post_Alarm_Button_States(std::wstring colour, std::wstring latch) {
    auto apply = [colour = std::move(colour), latch = std::move(latch)](MainPage& page) {
        (void)page.Go_To_State(colour);
        (void)page.Go_To_State(latch);
    };
    // The tick and the alarm pages both change the indicators: every change goes through the
    // dispatcher in the order the tables changed (the caller holds their lock), so an older
    // state never lands after a newer one.
    Dispatcher* dispatcher = Dispatcher::Current();
    if (dispatcher == nullptr) {
        apply(*this);
        return;
    }
    std::weak_ptr<Element> self = weak_from_this();
    (void)dispatcher->Post([self, apply = std::move(apply)] {
        if (auto page = std::static_pointer_cast<MainPage>(self.lock())) apply(*page);
    });
}

void MainPage::Forget_Alarm_Indication() {
    std::lock_guard guard(Alarm_Tables_Lock());
    for (auto& output : alarms_.alarmIdicationTable) output.fill(-1);
    for (auto& output : alarms_.alarmLatchedTable) output.fill(0);
    alarms_.outputUnusedSinceReset.fill(1);
    for (const Indicator_States& states : Indicator_State_Table)
        Post_Alarm_Button_States(states.fresh, states.not_latched);
}

void MainPage::Show_Configured_Outputs(const Param_Store::Alarm_Parameter_List& alarms) {
    std::array<bool, Alarm_Tables::Outputs> configured{};
    const int count = Param_Store::Records_In_Use<Param_Store::Alarm_Parameter_List::Capacity>(alarms.Count);
    for (int k = 0; k < count; ++k) {
        const Param_Store::Alarm_Parameters& alarm = alarms.Records[k];
        if (alarm.Enable != 0 && alarm.Alarm_Output >= 1 &&
            alarm.Alarm_Output <= static_cast<int>(Alarm_Tables::Outputs))
            configured[static_cast<std::size_t>(alarm.Alarm_Output - 1)] = true;
    }
    std::lock_guard guard(Alarm_Tables_Lock());
    for (std::size_t out = 0; out < Alarm_Tables::Outputs; ++out) {
        // Only the plain look changes: what this session raised on the output shows as it is.
        if (!configured[out] || alarms_.outputUnusedSinceReset[out] == 0) continue;
        alarms_.outputUnusedSinceReset[out] = 0;
        Post_Alarm_Button_States(Indicator_State_Table[out].none, Indicator_State_Table[out].not_latched);
    }
}

// The holding process of the settings hold tests (settings/Settings_Hold_test.cpp). The first
// argument is the command, the second the settings folder; each prints lines that a test follows:
//   call-under-hold FOLDER       holds the data session's lock, then makes every library call that
//                                announces a change or reads a file again, one at a time: "held",
//                                then "called <name>" after each, waiting for the event
//                                "HoldPeerNext" before the next; then "releasing", lets the lock go
//                                and says "released"
//   die-in-write FOLDER KIND     maps the kind's area (Area_Access_Cases.h), holds the lock, fills
//                                the area with bytes no whole list has, as a writer killed halfway
//                                leaves it, says "torn" and stays until killed (at most 60 s)
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/fs/Wide_Text.h"
#include "platform/kernel/Named_Event.h"
#include "platform/kernel/Shared_Area.h"
#include "platform/testing/Waiting.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "settings/testing/Area_Access_Cases.h"

namespace settings_hold_peer {

using namespace Param_Store;

// Flushes after every line because stdout into a pipe is buffered: without it a test would wait
// for a line still held back here, and a process killed while idling would lose its "torn"
// altogether.
void Say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// The number goes into both Channel_Number and the name, so the set with 7 and the edit with 8 in
// Calls write records that differ in both ("Held 7", "Held 8").
Channel_Parameters Channel(int number) {
    Channel_Parameters record;
    record.Channel_Type = 1;
    record.Input_Type = 2;
    record.Channel_Number = number;
    (void)Set_Record_Text(record.Channel_Name, L"Held " + std::to_wstring(number));
    (void)Set_Record_Text(record.Custom_Unit, L"V");
    record.Display_Range_High = 10.0f;
    return record;
}

// The limit is all that separates the alarm set in Calls (5.0) from the one edited (6.0); with
// equal limits the edit would write back the same record.
Alarm_Parameters Alarm(int number, float limit) {
    Alarm_Parameters alarm;
    alarm.Channel_Number = number;
    alarm.Upper_Limit = limit;
    return alarm;
}

// Builds the channel's name the same way as Channel does, so Threshold(8, 2.0f) carries "Held 8".
// The text is written out in both places, so a new name there needs the same change here to keep
// them equal.
Threshold_Parameters Threshold(int number, float level) {
    Threshold_Parameters threshold;
    threshold.Channel_Number = number;
    (void)Set_Record_Text(threshold.Channel_Name, L"Held " + std::to_wstring(number));
    threshold.Upper_Level = level;
    return threshold;
}

// The password runs through three calls: Save_User stores hazel1, Edit_User hazel2, and
// User_Change_Password passes hazel2 ahead of hazel3. A different password in the edit has to be
// carried into that last call.
User_Parameters User(std::wstring_view name, std::wstring_view password) {
    User_Parameters user;
    (void)Set_Record_Text(user.User_Name, name);
    (void)Set_Record_Text(user.Password, password);
    user.Role = 1;
    return user;
}

using Call = std::pair<std::string, std::function<void(Configuration_Manager&)>>;

// Every call of the library that announces a change, or reads its kind's file again, in an order
// in which each finds what it needs (channels before their alarms and thresholds, a user before
// its edit).
std::vector<Call> Calls() {
    // Moving an entry can leave a later one without its record. The channel edit puts channel 8 at
    // position 0, and the channel delete names 1 instead of 0, so channel 8 is still there for
    // Alarm(8, ...) and Threshold(8, ...). Each name is also the text of the "called" line, so a
    // test that follows these lines depends on both the names and their order.
    return {
        {"Register_Notification",
         [](Configuration_Manager&) {
             (void)Configuration_Manager::Register_Notification(L"HoldPeerEvent", CONFIG_NOTIFY_TYPE_CHANNEL);
         }},
        {"Notify",
         [](Configuration_Manager&) { (void)Configuration_Manager::Notify(CONFIG_NOTIFY_TYPE_CHANNEL); }},
        {"Initialize_Channel", [](Configuration_Manager& m) { (void)m.Initialize_Channel(true); }},
        {"Channel_Settings_Set", [](Configuration_Manager& m) { (void)m.Channel_Settings_Set(Channel(7)); }},
        {"Channel_Settings_Edit",
         [](Configuration_Manager& m) { (void)m.Channel_Settings_Edit(0, Channel(8)); }},
        {"Channel_Settings_Delete", [](Configuration_Manager& m) { (void)m.Channel_Settings_Delete({1}); }},
        {"Initialize_Alarm",
         [](Configuration_Manager& m) {
             // Only receives the result, which nothing looks at; the call is made for its reading
             // and announcing while the lock is held.
             Alarm_Parameter_List list;
             (void)m.Initialize_Alarm(list);
         }},
        {"Alarm_Settings_Set", [](Configuration_Manager& m) { (void)m.Alarm_Settings_Set(Alarm(8, 5.0f)); }},
        {"Alarm_Settings_Edit",
         [](Configuration_Manager& m) { (void)m.Alarm_Settings_Edit(0, Alarm(8, 6.0f)); }},
        {"Alarm_Settings_Delete", [](Configuration_Manager& m) { (void)m.Alarm_Settings_Delete({0}); }},
        {"Initialize_Threshold",
         [](Configuration_Manager& m) {
             Threshold_Parameter_List list;
             (void)m.Initialize_Threshold(list, true);
         }},
        {"Threshold_Settings_Set",
         [](Configuration_Manager& m) { (void)m.Threshold_Settings_Set(Threshold(8, 2.0f), true); }},
        {"Threshold_Settings_Edit",
         [](Configuration_Manager& m) { (void)m.Threshold_Settings_Edit(0, Threshold(8, 3.0f), true); }},
        {"Threshold_Settings_Delete",
         [](Configuration_Manager& m) { (void)m.Threshold_Settings_Delete({0}, true); }},
        {"Set_Threshold_Logical_Operation",
         [](Configuration_Manager& m) { (void)m.Set_Threshold_Logical_Operation(true, 1); }},
        {"Initialize_Trigger",
         [](Configuration_Manager& m) {
             // Passing a list picks the overload that reads the file and then calls Notify.
             // Initialize_Trigger(bool) returns the list without announcing anything.
             Trigger_Parameter_List list;
             (void)m.Initialize_Trigger(list);
         }},
        {"Trigger_Settings_Set",
         [](Configuration_Manager& m) { (void)m.Trigger_Settings_Set(Trigger_Parameters{}); }},
        {"Initialize_DataSession",
         [](Configuration_Manager& m) {
             Data_Session_Parameter_List list;
             (void)m.Initialize_DataSession(list, true);
         }},
        {"Data_Session_Set",
         [](Configuration_Manager& m) { (void)m.Data_Session_Set(Data_Session_Parameters{}); }},
        {"Sampling_Rate_Set", [](Configuration_Manager& m) { (void)m.Sampling_Rate_Set(4); }},
        {"Logging_Rate_Set", [](Configuration_Manager& m) { (void)m.Logging_Rate_Set(4); }},
        {"Initialize_Language",
         [](Configuration_Manager& m) {
             Language_Parameter_List list;
             (void)m.Initialize_Language(list);
         }},
        {"Language_Settings_Set",
         [](Configuration_Manager& m) { (void)m.Language_Settings_Set(Language_Parameters{}, -1); }},
        {"Initialize_ScreenOption",
         [](Configuration_Manager& m) {
             Screen_Option_Parameter_List list;
             (void)m.Initialize_ScreenOption(list);
         }},
        {"Screen_Option_Set",
         [](Configuration_Manager& m) { (void)m.Screen_Option_Set(Screen_Option_Parameters{}); }},
        {"Initialize_Communication",
         [](Configuration_Manager& m) {
             Communication_Parameter_List list;
             (void)m.Initialize_Communication(list);
         }},
        {"Communication_Configuration_Set",
         [](Configuration_Manager& m) {
             (void)m.Communication_Configuration_Set(Communication_Parameters{});
         }},
        {"Initialize_EmailSetting",
         [](Configuration_Manager& m) {
             Email_Setting_Parameter_List list;
             (void)m.Initialize_EmailSetting(list, true);
         }},
        {"Email_Settings_Set",
         [](Configuration_Manager& m) { (void)m.Email_Settings_Set(Email_Setting_Parameters{}); }},
        {"Initialize_User",
         [](Configuration_Manager& m) {
             // Reads the users before Save_User adds "holda", the name the later user calls work
             // on.
             User_Parameter_List list;
             (void)m.Initialize_User(list);
         }},
        {"Save_User", [](Configuration_Manager& m) { (void)m.Save_User(User(L"holda", L"hazel1")); }},
        {"Edit_User", [](Configuration_Manager& m) { (void)m.Edit_User(User(L"holda", L"hazel2")); }},
        {"User_Change_Password",
         [](Configuration_Manager& m) { (void)m.User_Change_Password(L"holda", L"hazel2", L"hazel3"); }},
        {"User_Delete",
         [](Configuration_Manager& m) {
             // User_Delete takes a position, not a name, and where "holda" stands depends on the
             // users already in the folder. The list is therefore fetched at this point and
             // searched by name; if no entry matches, nothing is deleted.
             User_Parameter_List list;
             (void)m.Users_List_Get(list);
             for (std::int32_t i = 0; i < list.Count; ++i) {
                 if (Record_Text(list.Records[i].User_Name) == L"holda") (void)m.User_Delete({i});
             }
         }},
        {"Set_Log_Mode",
         [](Configuration_Manager& m) { (void)m.Set_Log_Mode(FREE_RUNNING, PROCESS_TYPE_ACQUISITION); }},
        {"AlarmHistory_Settings_Set",
         [](Configuration_Manager& m) { (void)m.AlarmHistory_Settings_Set(AlarmHistory_Parameters{}); }},
        {"Device_About_Set", [](Configuration_Manager& m) { (void)m.Device_About_Set(About_Parameters{}); }},
    };
}

// Returns 0 only after every call was made and acknowledged; 4 means no event, 5 no lock, 6 no
// signal in time. The lock is released on each way out after it was taken, since the guard is a
// local.
int Call_Under_Hold() {
    // Opened before the lock is taken, so a failure here ends the process without having held
    // anything. Create_Or_Open lets either the test or this peer be the first to make the event.
    auto next = platform::Named_Event::Create_Or_Open(L"HoldPeerNext");
    if (!next) return 4;
    Configuration_Manager manager;
    (void)Configuration_Manager::Set_Current_Language_ID(L"0409");
    // The guard needs a name: a temporary would release the lock at the end of this statement, and
    // the calls below would run without it.
    const auto hold = manager.Hold_Data_Session();
    if (!hold) return 5;
    Say("held");
    for (const auto& [name, call] : Calls()) {
        call(manager);
        Say("called " + name);
        // Keeps the calls one at a time, so that a test can look at the effect of one before the
        // next starts. The last call is waited for too, so "releasing" comes only after a signal
        // for it. After 60 s without one the peer gives up.
        if (next.Wait(60000) != platform::Wait_Result::Signalled) return 6;
    }
    // Said while the lock is still held; main says "released" once this function has returned. The
    // two lines enclose the moment of release.
    Say("releasing");
    return 0;  // the hold goes with the scope
}

// Returns 3 when no kind has the given name and 4 when the lock or the area cannot be had.
int Die_In_Write(const std::string& kind_name) {
    Configuration_Manager manager;
    for (const auto& kind : testing::area_access::Kinds_A_PC_Writes()) {
        if (kind.name != kind_name) continue;
        (void)kind.read(manager);  // maps the area, as a program that changes it has
        // Lives in the loop body and so stays held through the idling below; a kill there ends the
        // process as the lock's owner, with no destructor run.
        const auto hold = manager.Hold_Data_Session();
        // The read above has already mapped the area, so the size of 1 asks for no particular
        // layout; the fill below takes its length from Size().
        auto area = platform::Shared_Area::Create_Or_Open(kind.area, 1);
        if (!hold || !area) return 4;
        // Every byte is overwritten, counts included: a 32-bit count would read 0x5A5A5A5A, which
        // is 1515870810. "torn" follows the fill, so a test that kills on that line finds the
        // damage done.
        std::memset(area.Data(), 0x5A, area.Size());
        Say("torn");
        platform::testing::Idle_Until_Killed(std::chrono::seconds(60));
        return 0;
    }
    return 3;
}

}  // namespace settings_hold_peer

// The exit code tells a test what went wrong: 2 for unusable arguments, otherwise the code of the
// command's function.
int main(int argc, char** argv) {
    using namespace settings_hold_peer;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 2) return 2;
    // Set before a command makes its Configuration_Manager, so that its reads and writes go to the
    // test's folder.
    Configuration_Manager::setCurrentPath(platform::From_Utf8(args[1]));
    if (args[0] == "call-under-hold") {
        // The guard inside Call_Under_Hold is destroyed by the time it returns, which makes
        // "released" true when it is said. A failed run skips the line and passes its code on.
        const int result = Call_Under_Hold();
        if (result == 0) Say("released");
        return result;
    }
    if (args[0] == "die-in-write" && args.size() == 3) return Die_In_Write(args[2]);
    return 2;
}

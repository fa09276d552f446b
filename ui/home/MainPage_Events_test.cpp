// The home page's event thread, connection and log state and resets, on the page's own markup
// and a device root of its own: each slot's action called as the thread calls it, and the
// thread itself serving events set from outside.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "common/Named_Objects.h"
#include "common/shared_state/Shared_State.h"
#include "platform/kernel/Named_Event.h"
#include "platform/testing/Waiting.h"
#include "platform/xaml/Test_Driver.h"
#include "settings/Configuration_Manager.h"
#include "ui/app/Kavri_Resources.h"
#include "ui/app/User_Controls.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/core/Message_Texts.h"
#include "ui/core/testing/Core_Test_Support.h"
#include "ui/home/Home_Events.h"
#include "ui/home/MainPage.h"
#include "ui/home/MainPage_Events.h"
#include "ui/home/testing/MainPage_Page_Fixture.h"
#include "ui/home/testing/MainPage_Test_Support.h"

namespace mainpage_events_test {

using namespace platform::xaml;
using namespace std::chrono_literals;

// The tests drive a loaded home page in two ways. Most call Handle_Home_Event with a slot on the
// test's own thread, so the result can be checked on the next line; a few let the page's thread
// take an event set from outside and poll with Eventually until the result shows. The helpers put
// the page in a starting state, go through the screens as an operator does, or read elements back.
// Those that hold assertions return void, as GoogleTest's fatal checks need, and a fatal failure
// in one ends just that helper, hence ASSERT_NO_FATAL_FAILURE around the calls.
class Home_Events : public home_test::Loaded_Home_Page {
protected:
    // The PC's link as the server announces it: the state written, then its slot served.
    void PC_Link(bool connected) {
        // A handle is opened for each call and let go at its end. The link carries a state and not
        // a count of changes, so it does not matter how often the slot is served for one write:
        // each time the last value written is read.
        auto link = shared_state::Shared_State::Open(shared_state::Remote_Link);
        ASSERT_TRUE(
            link.Write(connected ? shared_state::Remote_Link_Open : shared_state::Remote_Link_Closed));
        // Served on the calling thread, so that the flag and the mode's look can be checked as
        // soon as the helper returns.
        page->Handle_Home_Event(Slot_Remote_Link_Change);
    }

    // Set-up steps for states the device reaches only through a long chain (a log read for the
    // review, an upgrade under way, a log running for a while, channels shown in groups, the
    // screen idle for a while, a log folder opened from the stored files' rows, a user's settings
    // read in, an enlarged panel, a settings tab opened), or never (a log mode outside the
    // three): written here, in one place.
    void Log_File_Read_Gave(int result) {
        // The result is what Slot_Log_File_Read_Error chooses its message by: 1 gives the empty
        // log's text, 2 the corrupted log's, and 3 opens no pop-up.
        home_test::Settings_State_Steps::Log_File_Read_Gave(*page, result);
    }
    void Upgrade_Counted_To(int progress) {
        // Puts the count near its end without serving an event for each step on the way; from 96
        // the test needs a few events to see it stop at 99.
        home_test::Settings_State_Steps::Upgrade_Counted_To(*page, progress);
    }
    void Log_Running_For(int hours, int seconds) {
        // Gives the log clock a time to show. With 1 hour and 2 seconds the tick fills
        // Status_LogTime and Log_Hours reads 1, so a later reset to empty and 0 can be told from a
        // clock that never ran.
        home_test::Display_State_Steps::Log_Running_For(*page, hours, seconds);
    }
    // A count other than 0 matters to the tests of mode 2: with no channel displayed,
    // Update_Log_Status(2) opens the information pop-up.
    void Channels_Displayed(int count) { page->Note_Displayed_Channel_Count(count); }
    void Idle_Ticks(float ticks) { home_test::Display_State_Steps::Idle_For(*page, ticks); }
    void Log_Mode_Outside_The_Three() { home_test::Settings_State_Steps::Log_Mode_Outside_The_Three(*page); }
    void Log_Rows_Listed(int rows) { home_test::Settings_State_Steps::Log_Rows_Listed(*page, rows); }
    void Stored_Folder_Open() { home_test::Settings_State_Steps::Stored_Folder_Open(*page); }
    // Leaves something of each kind for a log-out to drop: channel, alarm and start threshold
    // rows, the setting rows, and one used slot of each sort, channel slot 3 and virtual slot 15.
    // The log-out test reads those same two positions back as 0, so the numbers here and there
    // must change together.
    void User_Settings_Read_In() {
        home_test::Settings_State_Steps::Empty_Channel_Rows(*page);
        home_test::Settings_State_Steps::Empty_Alarm_Rows(*page);
        home_test::Settings_State_Steps::Empty_Threshold_Rows(*page, true);
        home_test::Settings_State_Steps::Setting_Rows_Made(*page);
        (void)page->Set_Channel_Slot_Used(3);
        (void)page->Set_Virtual_Slot_Used(15);
    }
    // Empty row lists, as a user's settings read in leave them before their rows.
    void Channel_Rows_Read_In() { home_test::Settings_State_Steps::Empty_Channel_Rows(*page); }
    // The first n rows of the list checked and the others not, each change made through the row's
    // check rule, as its check box makes it.
    template <class Row>
    static void Check_First(const Row_List<Row>& rows, std::wstring_view property, int n) {
        // Rows already as wanted are skipped, so each write is a real change. Going from two
        // checked to one in a list of three, row 1 alone is written; rows 0 and 2 stay untouched.
        // An n of 0 unchecks the whole list, and an n above its size checks it all.
        for (std::size_t i = 0; i < rows->Size(); ++i) {
            const bool checked = static_cast<int>(i) < n;
            if (rows->Get(i)->Get_Bool(property) != checked) {
                ASSERT_EQ(rows->Get(i)->Set_Value(property, checked), S_OK);
            }
        }
    }
    void Alarm_Rows_Read_In() { home_test::Settings_State_Steps::Empty_Alarm_Rows(*page); }
    void Panel_Enlarged(int panel) { home_test::Display_State_Steps::Panel_Enlarged(*page, panel); }
    void Device_Settings_Tab_Open(int tab) {
        home_test::Settings_State_Steps::Device_Settings_Tab_Open(*page, tab);
    }

    // An element of the page as the operator sees it.
    std::shared_ptr<Element> E(std::wstring_view name) const { return Test_Driver(page).Find(name); }
    std::wstring Text_Of(std::wstring_view name) const {
        return Test_Driver(page).Read(name, "Text").value_or(L"<none>");
    }
    // A name that is not found counts as not enabled: the pointer is tested before it is used.
    // Tests that must know the element exists look it up with E and assert on the pointer.
    bool Enabled(std::wstring_view name) const {
        const auto element = E(name);
        return element && element->Get_Is_Enabled();
    }

    // The built-in administrator logged in on the log-in screen.
    void Log_In_By_Touch() {
        // Goes through the log-in screen's own boxes and button, so the user's settings and log-in
        // options are set up as on the device. Tests that later check a log-out or a return to the
        // log-in screen start from here.
        Test_Driver driver(page);
        ASSERT_TRUE(driver.Type(L"Login_Username", L"kavri"));
        ASSERT_TRUE(driver.Type(L"Login_Password", L"brisk"));
        ASSERT_TRUE(driver.Click(L"Login"));
        // The information pop-up's text is added to a failure, so that a log-in that did not go
        // through says what the page showed.
        ASSERT_FALSE(Shown(E(L"LoginScreen"))) << platform::To_Utf8(Info_Text());
        // The work the log-in left for the UI thread is run here, so that the caller starts from a
        // settled page.
        driver.Run_Pending();
    }
    // Settings, Device Settings, then the tab's toggle when one is named.
    void Open_Device_Settings(std::wstring_view tab = {}) {
        // With an empty tab the helper stops at the Device Settings view with no tab chosen; the
        // test of a tab that no touch opens relies on it.
        Test_Driver driver(page);
        ASSERT_TRUE(driver.Click(L"Home_Settings"));
        ASSERT_TRUE(driver.Click(L"DeviceSetting"));
        if (!tab.empty()) {
            ASSERT_TRUE(driver.Set_Checked(tab, true)) << platform::To_Utf8(std::wstring(tab));
        }
    }
    // The About tab's firmware upgrade from the SD card started as the operator starts it: the
    // upgrade view (again after Cancel, when a run ended), then Upgrade.
    void Start_Upgrade_From_About() {
        // The SD card is a folder under the test's device root. It is made before the upgrade view
        // opens, so that the card is there to be chosen.
        Make_Folders(L"\\SDMemory");
        Test_Driver driver(page);
        // On the first run the button is hidden and the step is skipped. After a refused upgrade
        // it is shown again, and the upgrade view has to be left before Firmware_Upgrade can be
        // touched once more.
        if (E(L"CancelUpgrade")->Is_Effectively_Visible()) {
            ASSERT_TRUE(driver.Click(L"CancelUpgrade"));
        }
        ASSERT_TRUE(page->Sub<::DeviceSettings_About>());
        // Two drivers are needed: Firmware_Upgrade and SD_Memory are looked for in the About page,
        // while CancelUpgrade and Upgrade are the home page's own buttons.
        Test_Driver about(page->Sub<::DeviceSettings_About>());
        ASSERT_TRUE(about.Click(L"Firmware_Upgrade"));
        ASSERT_TRUE(about.Set_Checked(L"SD_Memory", true));
        ASSERT_TRUE(driver.Click(L"Upgrade"));
    }
    // The information pop-up closed by a touch on its message, when it is open.
    void Close_Info() {
        // With the pop-up closed nothing is done, so a loop can call this before its first case
        // too.
        if (Shown(E(L"Home_Info"))) {
            ASSERT_TRUE(Test_Driver(page).Pointer_Down(L"Home_InfoMessage", {10, 10}));
        }
    }
};

// ---- The thread ----------------------------------------------------------------------------------

TEST_F(Home_Events, TwoEventsSetTogetherAreBothServedLowestSlotFirst) {
    // The test opens its own handles before the page is unloaded and keeps them across the reload.
    // A named object lives as long as some handle to it is open, so what is set between Unload and
    // Load is still there for the new page.
    auto board_hot = platform::Named_Event::Create_Or_Open(named_objects::Send_Board_Turn_Off_To_UI);
    auto battery_hot = platform::Named_Event::Create_Or_Open(named_objects::Send_Batt_Turn_Off_To_UI);
    auto model = shared_state::Shared_State::Open(shared_state::Model);
    auto remote = shared_state::Shared_State::Open(shared_state::Remote_Link);
    ASSERT_TRUE(board_hot && battery_hot && model && remote);
    Unload();
    // Set while no page waits, the higher slot first: the page's first wait finds all four.
    ASSERT_TRUE(remote.Write(shared_state::Remote_Link_Open));
    ASSERT_TRUE(battery_hot.Set());
    ASSERT_TRUE(board_hot.Set());
    ASSERT_TRUE(model.Write(4));
    Load();
    // The model (slot 26), the board's notice (slot 27) before the battery's (slot 28), then the
    // remote link's change (slot 30): once the link shows, the battery's notice is the one left.
    EXPECT_TRUE(Eventually([&] { return page->Connection().isRemoteConnected.load() == 1; }));
    // The flag is an atomic that the event thread writes, so it can be seen before the work queued
    // for the UI thread has run. Running that work first lets the text and the mode's look be read
    // in their final state.
    Test_Driver(page).Run_Pending();
    // Both notices use one pop-up, and the later text replaces the earlier. Were slot 28 served
    // before slot 27, the board's text would stand here, so this one string proves the order.
    EXPECT_EQ(Info_Text(), L"Battery Temperature is over the limit (>60\u00B0C). System is powering OFF");
    EXPECT_EQ(page->Model(), 4);
    EXPECT_EQ(Mode_State(), L"Remote_NotLogging");
    // Each set was taken once.
    for (auto* event : {&board_hot, &battery_hot, &model.Changed(), &remote.Changed()})
        EXPECT_EQ(event->Wait(0), platform::Wait_Result::Timed_Out);
}

// The test proves that something does not happen, so it cannot simply wait for a result. It has
// the page's thread finish two other pieces of work with the clock format's event set all the
// while, and then finds that event still set.
TEST_F(Home_Events, TheClockFormatIsLeftForTheEngine) {
    // The engine's listener must get every change; the page's thread has no action for it.
    auto engine = shared_state::Shared_State::Open(shared_state::Clock_Format);
    auto models = shared_state::Shared_State::Open(shared_state::Model);
    ASSERT_TRUE(engine && models);
    // Two of the thread's waits, each seen by the model it took, both begun with the clock
    // format's event set: a thread that waited for it would have taken it in one of them.
    const auto two_waits_of_the_thread = [&] {
        // Two different numbers are written so that each can be seen to arrive. The second run of
        // the lambda starts at 2 where the first ended at 3, so neither wait can be passed on a
        // number left from before.
        for (std::uint32_t model : {2U, 3U}) {
            ASSERT_TRUE(models.Write(model));
            ASSERT_TRUE(Eventually([&] { return page->Model() == static_cast<int>(model); })) << model;
        }
    };
    page->Signal_Time_Format_24H();
    ASSERT_NO_FATAL_FAILURE(two_waits_of_the_thread());
    // Finding the event signalled also takes it, so the second half starts with the event unset
    // and its one wake can come from the later changes alone.
    EXPECT_EQ(engine.Changed().Wait(0), platform::Wait_Result::Signalled);
    EXPECT_EQ(engine.Read()->value, shared_state::Clock_24_Hour);
    // Changed again and again before the engine woke: one wake, and the last choice is read.
    page->Signal_Time_Format_12H();
    page->Signal_Time_Format_24H();
    page->Signal_Time_Format_12H();
    ASSERT_NO_FATAL_FAILURE(two_waits_of_the_thread());
    EXPECT_EQ(engine.Changed().Wait(0), platform::Wait_Result::Signalled);
    EXPECT_EQ(engine.Changed().Wait(0), platform::Wait_Result::Timed_Out);
    EXPECT_EQ(engine.Read()->value, shared_state::Clock_12_Hour);
}

// ---- Slots without rows ------------------------------------------------------------------------

TEST_F(Home_Events, ModelsSetTheNumberAndTheFirstTwoHideTheCommunicationTab) {
    // Each model is tried on a page loaded afresh, because a tab hidden by model 1 would otherwise
    // still be hidden when the next case begins.
    struct Case {
        int model;
        bool tab_shown;
    };
    // The rows sit on both sides of the limit: model 2 is the last without the Communication tab
    // and model 3 the first with it.
    const Case cases[] = {{1, false}, {2, false}, {3, true}, {4, true}};
    auto models = shared_state::Shared_State::Open(shared_state::Model);
    ASSERT_TRUE(models);
    for (const Case& c : cases) {
        // The model comes once, to a device just started: the tab is there until it comes.
        ASSERT_NO_FATAL_FAILURE(Load());
        ASSERT_TRUE(Shown(E(L"DeviceSettings_Communication")));
        // The first entry of the table is made wrong before the event. Without this step, an
        // action that never touched the table could still pass the check for 8.0.
        home_test::Display_State_Steps::Spoil_Sample_Interval_Table(*page, 0);
        ASSERT_TRUE(models.Write(static_cast<std::uint32_t>(c.model)));
        // The slot is served here directly, so the number, the tab and the table can be checked
        // without waiting for the page's thread.
        page->Handle_Home_Event(Slot_Model_Change);
        EXPECT_EQ(page->Model(), c.model);
        EXPECT_EQ(Shown(E(L"DeviceSettings_Communication")), c.tab_shown) << c.model;
        EXPECT_EQ(page->Live_View().Sample_Interval_Table()[0], 8.0F) << "the interval table is set again";
    }
}

// The read result matters to the log file's slot and to no other, so the two temperature rows
// carry a 0. Result 3 shows that a value without a message leaves the pop-up closed instead of
// opening it empty.
TEST_F(Home_Events, NoticesOfOverTemperatureAndOfUnreadableLogs) {
    struct Case {
        int slot;
        int read_result;
        std::wstring text;  // empty: nothing shown
    };
    const Case cases[] = {
        {Slot_Board_Turn_Off, 0, L"Board Temperature is over the limit (>55\u00B0C). System is powering OFF"},
        {Slot_Batt_Turn_Off, 0,
         L"Battery Temperature is over the limit (>60\u00B0C). System is powering OFF"},
        {Slot_Log_File_Read_Error, 1, L"Log file reading error!. Empty log file!"},
        {Slot_Log_File_Read_Error, 2, L"Log file reading error!. Corrupted log file!"},
        {Slot_Log_File_Read_Error, 3, L""},
    };
    for (const Case& c : cases) {
        // The pop-up of the case before is closed first. Otherwise the last row, which expects no
        // text, would find "Corrupted log file!" still standing.
        ASSERT_NO_FATAL_FAILURE(Close_Info());
        Log_File_Read_Gave(c.read_result);
        page->Handle_Home_Event(c.slot);
        EXPECT_EQ(Info_Text(), c.text) << c.slot << " " << c.read_result;
        // Text and visibility are checked apart: a message set in a closed pop-up would pass the
        // first check and be seen by nobody.
        EXPECT_EQ(Shown(E(L"Home_Info")), !c.text.empty()) << c.slot << " " << c.read_result;
    }
}

TEST_F(Home_Events, LoadingShowsTheLoadingStateForAHundredTicks) {
    page->Handle_Home_Event(Slot_Loading);
    EXPECT_EQ(Test_Driver(page).State(L"LoadingScreenState"), L"Loading");
    // Read straight after the action, this is the value the countdown starts from.
    EXPECT_EQ(page->Countdowns().Loading_Ticks(), 100);
}

// Each mode is taken from its local look to the remote one and back. Mode 1, for example, goes
// from Armed to Remote_Armed and to Armed again, so the next mode starts with the link closed.
TEST_F(Home_Events, RemoteConnectionSwitchesBetweenTheLocalAndTheRemoteLookOfEachMode) {
    struct Case {
        int mode;
        const wchar_t* remote;
        const wchar_t* local;
    };
    // clang-format off
    const Case cases[] = {
        {0, L"Remote_NotLogging", L"FreeRunning"},
        {1, L"Remote_Armed", L"Armed"},
        {2, L"Remote_Logging", L"Logging"},
    };
    // clang-format on
    for (const Case& c : cases) {
        page->Update_Log_Status(c.mode);
        ASSERT_NO_FATAL_FAILURE(PC_Link(true));
        EXPECT_EQ(Mode_State(), c.remote);
        EXPECT_EQ(page->Connection().isRemoteConnected.load(), 1);
        ASSERT_NO_FATAL_FAILURE(PC_Link(false));
        EXPECT_EQ(Mode_State(), c.local);
        EXPECT_EQ(page->Connection().isRemoteConnected.load(), 0);
    }
    // A mode outside the three changes only the flag.
    Log_Mode_Outside_The_Three();
    // The loop ended in mode 2 with the link closed, so the look is still "Logging". Had the mode
    // been taken for 2, the open link would have made it "Remote_Logging"; the flag turns to 1 all
    // the same.
    ASSERT_NO_FATAL_FAILURE(PC_Link(true));
    EXPECT_EQ(Mode_State(), L"Logging");
    EXPECT_EQ(page->Connection().isRemoteConnected.load(), 1);
}

// The key is pressed twice on the same open channel list, first during the self-test and then
// after it, so that the self-test is the one thing that differs between the two results.
TEST_F(Home_Events, TheHomeKeyClosesWhatIsOpenUnlessTheSelfTestRuns) {
    Log_In();
    Channel_Rows_Read_In();
    (*page->Channel_Rows())->Append(std::make_shared<InputChannel>());
    ASSERT_TRUE(Test_Driver(page).Click(L"Home_ChannelList"));

    page->Diagnostics_Started();
    // The idle count of 500 is a marker. It is unchanged after the first press, which shows that
    // the key did not even count as use of the screen, and it is 0 after the second.
    Idle_Ticks(500.0F);
    page->Handle_Home_Event(Slot_Home_Button);
    EXPECT_TRUE(page->Sub<::ChannelList>());
    EXPECT_TRUE(Shown(E(L"ChannelListToolbar")));
    EXPECT_EQ(page->Countdowns().Idle_Ticks(), 500.0F);

    page->Diagnostics_Ended();
    page->Handle_Home_Event(Slot_Home_Button);
    EXPECT_FALSE(page->Sub<::ChannelList>());
    EXPECT_FALSE(Shown(E(L"ChannelListToolbar")));
    EXPECT_EQ(page->Countdowns().Idle_Ticks(), 0.0F);
    // The Home key keeps the user's rows.
    ASSERT_TRUE(page->Channel_Rows());
    // The row appended above is still counted: closing the list's page must not empty the
    // collection behind it, unlike a log-out.
    EXPECT_EQ((*page->Channel_Rows())->Size(), 1u);
    EXPECT_TRUE(Shown(E(L"Home_Tool_Expanded")));
}

// ---- Firmware upgrade --------------------------------------------------------------------------

TEST_F(Home_Events, AStoredUpgradeResultIsShownInPlaceOfTheLogInScreen) {
    struct Case {
        std::int32_t status;
        bool popup;
        const wchar_t* text;  // null: the message as it was
    };
    // Status 0 means that there is nothing to report, 1 success, and -1 and -2 each name a part in
    // the error code. Status 4 opens the pop-up without a text of its own, so the message of the
    // case before, the one for -2, is still expected.
    const Case cases[] = {
        {0, false, nullptr},
        {1, true, L"Firmware updated successfully !"},
        {-1, true, L"Firmware update failed ! Please try again. Error code: MSP"},
        {-2, true, L"Firmware update failed ! Please try again. Error code: IMX"},
        {4, true, nullptr},
    };
    Test_Driver driver(page);
    for (const Case& c : cases) {
        // The last result acknowledged: the log-in screen is back.
        if (Shown(E(L"popupMessageWindow"))) {
            ASSERT_TRUE(driver.Click(L"popupOK"));
        }
        ASSERT_TRUE(Shown(E(L"LoginScreen")));
        // Taken before the event, as the text to expect where a row has none. Closing the pop-up
        // hides the message but does not clear it, so this is often the text of an earlier case.
        const std::wstring before = Text_Of(L"popupMessage");
        // The store holds an unsigned number. A status of -1 goes in as 0xFFFFFFFF, and the cast
        // back to a signed 32-bit number further down gives -1 again, so failures come through
        // unchanged.
        ASSERT_EQ(Param_Store::Configuration_Manager::Set_Firmware_Upgrade_Status(
                      static_cast<std::uint32_t>(c.status)),
                  Param_Store::Registry_Success);
        page->Handle_Home_Event(Slot_FW_Upgrade);
        EXPECT_EQ(Shown(E(L"popupMessageWindow")), c.popup) << c.status;
        EXPECT_EQ(Shown(E(L"LoginScreen")), !c.popup) << c.status;
        EXPECT_EQ(Text_Of(L"popupMessage"), c.text ? c.text : before) << c.status;
        // Kept until the pop-up's OK acknowledges it.
        std::uint32_t stored = 99;
        ASSERT_EQ(Param_Store::Configuration_Manager::Get_Firmware_Upgrade_Status(stored),
                  Param_Store::Registry_Success);
        // Showing the result must not clear it, so that it can be shown again after a restart
        // until somebody has touched OK. A result shown on the About page is handled the other
        // way: there the status goes back to 0 at once.
        EXPECT_EQ(static_cast<std::int32_t>(stored), c.status);
    }
}

// One refused upgrade is played for each status, 16 in all: the 14 of the table and two without a
// cause. Each run goes from About through the first progress step to the refusal, and the next
// starts from the page as that refusal left it, which also proves that the upgrade can be tried
// again.
TEST_F(Home_Events, AFailedUpgradeFromTheAboutPageNamesItsCauseAndOffersTheUpgradeAgain) {
    ASSERT_NO_FATAL_FAILURE(Log_In_By_Touch());
    ASSERT_NO_FATAL_FAILURE(Open_Device_Settings(L"DeviceSettings_About"));
    ASSERT_TRUE(page->Sub<::DeviceSettings_About>());
    const std::wstring head = L"Firmware update failure! ";
    const std::wstring tail = L"Please review the error message and try again.";
    struct Case {
        std::int32_t status;
        std::wstring cause;
    };
    // Every status the page names a cause for, with that cause; two that name none.
    std::vector<Case> cases;
    // The cases are built from the table the page itself uses, so a row added there is tested here
    // with no further change.
    for (const home_events::Upgrade_Text& row : home_events::Upgrade_Failure_Texts)
        cases.push_back({row.status, row.text});
    // Status 12 lies in the gap between 11 and 13 in the table, and 1 is the status that means
    // success on the log-in screen. Neither has a row, so the message is expected without a cause.
    cases.push_back({12, L""});
    cases.push_back({1, L""});
    // The causes are the device's own texts, its spelling too.
    ASSERT_EQ(cases.front().cause, L"No firmware package found on the specyfied storage device.");
    // The three text blocks are looked up once and used for all the runs. That holds because the
    // About page stays the same object from one run to the next.
    const auto failure = page->Sub<::DeviceSettings_About>()->Find<TextBlock>(L"RestartFailure");
    const auto warning = page->Sub<::DeviceSettings_About>()->Find<TextBlock>(L"RestartWarning");
    const auto stage = page->Sub<::DeviceSettings_About>()->Find<TextBlock>(L"firmwareUpgradeStatus");
    ASSERT_TRUE(failure && warning && stage);
    // These are the buttons that could lead the operator away during an upgrade. They are checked
    // as off while it runs and as on after the refusal, so that no run leaves the status bar
    // locked.
    const std::shared_ptr<Element> status_bar[] = {E(L"Status_Login"), E(L"Alarm1"), E(L"Alarm2"),
                                                   E(L"Alarm3"), E(L"Alarm4")};
    for (const Case& c : cases) {
        // As the run left the page: its first step shown, the status bar held still.
        ASSERT_NO_FATAL_FAILURE(Start_Upgrade_From_About());
        page->Handle_Home_Event(Slot_Upgrade_Progress);
        // The checks up to the stored status describe the run under way. They make sure that what
        // is found after the refusal was changed by it and was not already so.
        ASSERT_EQ(stage->Get_Text(), L"Copying files from selected storage");
        ASSERT_FALSE(Enabled(L"Upgrade"));
        ASSERT_FALSE(Shown(E(L"CancelUpgrade")));
        ASSERT_FALSE(Shown(failure));
        ASSERT_TRUE(Shown(warning));
        for (const auto& button : status_bar) ASSERT_FALSE(button->Get_Is_Enabled());
        ASSERT_EQ(Param_Store::Configuration_Manager::Set_Firmware_Upgrade_Status(
                      static_cast<std::uint32_t>(c.status)),
                  Param_Store::Registry_Success);
        page->Handle_Home_Event(Slot_FW_Upgrade);
        // For status 4 the text is "Firmware update failure! Firmware copying error. Please review
        // the error message and try again." For status 12 the cause drops out together with its
        // space, so a single space is left between the two sentences.
        EXPECT_EQ(failure->Get_Text(), head + (c.cause.empty() ? L"" : c.cause + L" ") + tail) << c.status;
        EXPECT_TRUE(Shown(failure));
        EXPECT_FALSE(Shown(warning));
        EXPECT_TRUE(Enabled(L"Upgrade"));
        EXPECT_TRUE(Shown(E(L"CancelUpgrade")));
        EXPECT_EQ(stage->Get_Text(), L"") << "no stage under way";
        for (const auto& button : status_bar) EXPECT_TRUE(button->Get_Is_Enabled()) << c.status;
        // A step read after the refusal leaves the page as the refusal left it.
        page->Handle_Home_Event(Slot_Upgrade_Progress);
        EXPECT_EQ(stage->Get_Text(), L"");
        EXPECT_TRUE(Shown(failure));
        std::uint32_t stored = 99;
        ASSERT_EQ(Param_Store::Configuration_Manager::Get_Firmware_Upgrade_Status(stored),
                  Param_Store::Registry_Success);
        // The status is cleared as soon as the failure is shown here. Left in the store, it would
        // be shown a second time in place of the log-in screen.
        EXPECT_EQ(stored, 0u) << "acknowledged";
    }
    EXPECT_FALSE(Shown(E(L"LoginScreen"))) << "the About page's result leaves the log-in screen alone";
    EXPECT_FALSE(Shown(E(L"popupMessageWindow")));
}

TEST_F(Home_Events, UpgradeProgressCountsTheBootLaunchersSteps) {
    ASSERT_EQ(page->Connection().upgradeProgress.load(), 0) << "as the page starts";
    ASSERT_NO_FATAL_FAILURE(Log_In_By_Touch());
    ASSERT_NO_FATAL_FAILURE(Open_Device_Settings(L"DeviceSettings_About"));
    ASSERT_TRUE(page->Sub<::DeviceSettings_About>());
    const auto label = page->Sub<::DeviceSettings_About>()->Find<TextBlock>(L"percentageLabel");
    const auto stage = page->Sub<::DeviceSettings_About>()->Find<TextBlock>(L"firmwareUpgradeStatus");
    const auto bar = page->Sub<::DeviceSettings_About>()->Find<Range_Base>(L"firmwareUpgradeProgress");
    ASSERT_TRUE(label && stage && bar);
    struct Step {
        const wchar_t* percent;
        double value;
        const wchar_t* stage;
    };
    // The first three steps are ten apart and the later ones three: 0, 10, 20, 30, then 33, 36 and
    // so on. The stage's text changes at 0, 10, 20 and 30 and then stays, so a change to the step
    // sizes has to keep text and percentage together.
    const Step steps[] = {
        {L"0%", 0, L"Copying files from selected storage"},
        {L"10%", 10, L"Preparing communication interfaces"},
        {L"20%", 20, L"Preparing firmware"},
        {L"30%", 30, L"Updating firmware"},
        {L"33%", 33, L"Updating firmware"},
        {L"36%", 36, L"Updating firmware"},
        {L"39%", 39, L"Updating firmware"},
        {L"42%", 42, L"Updating firmware"},
        {L"45%", 45, L"Updating firmware"},
        {L"48%", 48, L"Updating firmware"},
        {L"51%", 51, L"Updating firmware"},
    };
    ASSERT_NO_FATAL_FAILURE(Start_Upgrade_From_About());
    ASSERT_FALSE(Enabled(L"Upgrade")) << "while the run goes on";
    // One event is one step. The label, the bar and the stage are compared after each, since all
    // three are set from the same count and have to move together.
    for (const Step& s : steps) {
        page->Handle_Home_Event(Slot_Upgrade_Progress);
        EXPECT_EQ(label->Get_Text(), s.percent);
        EXPECT_EQ(bar->Get_Value(), s.value);
        EXPECT_EQ(stage->Get_Text(), s.stage) << platform::To_Utf8(s.percent);
    }
    // It stops short of 100: the restart ends the count.
    Upgrade_Counted_To(96);
    // From 96, one step of three gives 99 and the next would give 102. Five events are served to
    // show that the count is held at 99 and neither passes 100 nor starts again.
    for (int i = 0; i < 5; ++i) page->Handle_Home_Event(Slot_Upgrade_Progress);
    EXPECT_EQ(page->Connection().upgradeProgress.load(), 99);
    EXPECT_EQ(label->Get_Text(), L"99%");
}

// ---- Selection refresh -------------------------------------------------------------------------

TEST_F(Home_Events, ChannelButtonsFollowTheCheckedRowsTheLogModeAndThePC) {
    struct Case {
        int checked;
        int mode;
        std::uint8_t remote;
        bool edit;    // CopyChannel and EditChannel
        bool remove;  // DeleteChannel
    };
    // Copy and Edit need exactly one checked row, Delete at least one, and all three need mode 0
    // and no PC connected. The last five rows break one of these conditions at a time: armed,
    // logging with one row and with three, and a PC connected with one row and with two.
    const Case cases[] = {
        // clang-format off
        {0, 0, 0, false, false},
        {1, 0, 0, true, true},
        {2, 0, 0, false, true},
        {1, 1, 0, false, false},
        {1, 2, 0, false, false},
        {3, 2, 0, false, false},
        {1, 0, 1, false, false},
        {2, 0, 1, false, false},
        // clang-format on
    };
    Channel_Rows_Read_In();
    for (int i = 0; i < 3; ++i) {
        auto row = std::make_shared<InputChannel>();
        ASSERT_EQ(row->InitializeProperties(), S_OK);
        (*page->Channel_Rows())->Append(row);
    }
    for (const Case& c : cases) {
        // The rows, the mode and the link are all set before the slot is served, since its action
        // works the buttons out from the three together.
        ASSERT_NO_FATAL_FAILURE(Check_First(*page->Channel_Rows(), L"Selected", c.checked));
        page->Update_Log_Status(c.mode);
        PC_Link(c.remote != 0);
        page->Handle_Home_Event(Slot_Channel_Select);
        const std::string what = std::to_string(c.checked) + " checked, mode " + std::to_string(c.mode) +
                                 ", remote " + std::to_string(c.remote);
        EXPECT_EQ(Enabled(L"EditChannel"), c.edit) << what;
        EXPECT_EQ(Enabled(L"CopyChannel"), c.edit) << what;
        EXPECT_EQ(Enabled(L"DeleteChannel"), c.remove) << what;
    }
}

TEST_F(Home_Events, CheckingEveryChannelChecksTheSelectAllBoxAndUncheckingOneClearsIt) {
    Channel_Rows_Read_In();
    std::vector<std::shared_ptr<InputChannel>> rows;
    for (int i = 0; i < 3; ++i) {
        auto row = std::make_shared<InputChannel>();
        ASSERT_EQ(row->InitializeProperties(), S_OK);
        (*page->Channel_Rows())->Append(row);
        rows.push_back(row);
    }
    (void)Open<::ChannelList>(nullptr);
    const auto all = page->Sub<::ChannelList>()->Find<CheckBox>(L"SelectAllChannels");
    ASSERT_TRUE(all);
    // With three rows the box must stay clear after the first and the second check and turn on
    // with the third, where i + 1 equals the number of rows. The page's box thus follows the rows
    // without having been touched.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i]->Set_Value(L"Selected", true), S_OK);
        page->Handle_Home_Event(Slot_Channel_Select);
        EXPECT_EQ(all->Get_Is_Checked(), i + 1 == rows.size()) << i + 1 << " checked";
    }
    ASSERT_EQ(rows[1]->Set_Value(L"Selected", false), S_OK);
    page->Handle_Home_Event(Slot_Channel_Select);
    EXPECT_FALSE(all->Get_Is_Checked());
    // Changing a row raises this flag and serving the slot lowers it again. Were it left up, the
    // page could not tell a new change from one it had dealt with.
    EXPECT_FALSE(page->Channel_Rows()->Selection().bSelection_Changed) << "the page took the change";
}

TEST_F(Home_Events, UserButtonsAndTheBuiltInAdministrator) {
    (void)Open<::UserManagement>(nullptr);
    // Opening the user page fills the collection with the device's own users. They are cleared so
    // that the positions in the cases below stand for known names.
    ASSERT_TRUE(page->Users().m_pUserCollection);
    (*page->Users().m_pUserCollection)->Clear();
    std::vector<std::shared_ptr<UserData>> rows;
    // The built-in administrator stands in the middle, at position 1, so that it is found neither
    // by being first nor by being last.
    for (const wchar_t* name : {L"tech01", L"kavri", L"tech02"}) {
        auto row = std::make_shared<UserData>();
        ASSERT_EQ(row->Initialize(name, L"", L"Normal"), S_OK);
        (*page->Users().m_pUserCollection)->Append(row);
        rows.push_back(row);
    }
    struct Case {
        std::vector<int> checked;  // row positions
        bool add, remove, password, files;
    };
    // Add needs an empty selection, Change Password exactly one user and Delete User at least one,
    // the last two without the built-in administrator among them. Delete Files needs just a
    // checked row. In {0, 1} the administrator holds Delete User off for the other user as well.
    const Case cases[] = {
        {{}, true, false, false, false},
        {{0}, false, true, true, true},
        {{0, 2}, false, true, false, true},
        {{1}, false, false, false, true},     // the built-in administrator alone
        {{0, 1}, false, false, false, true},  // among others
    };
    // The checks carry over from case to case. From {0, 2} to {1} all three rows are written: 0
    // and 2 are cleared and 1 is set.
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const bool on =
                std::find(c.checked.begin(), c.checked.end(), static_cast<int>(i)) != c.checked.end();
            // As a check box writes: only a change.
            if (rows[i]->Get_Bool(L"UserSelected") != on) {
                ASSERT_EQ(rows[i]->Set_Value(L"UserSelected", on), S_OK);
            }
        }
        page->Handle_Home_Event(Slot_User_Select);
        const std::string what = std::to_string(c.checked.size()) + " checked";
        EXPECT_EQ(Enabled(L"User_Add"), c.add) << what;
        EXPECT_EQ(Enabled(L"User_DeleteUser"), c.remove) << what;
        EXPECT_EQ(Enabled(L"User_ChangePassword"), c.password) << what;
        EXPECT_EQ(Enabled(L"User_DeleteFiles"), c.files) << what;
    }
}

TEST_F(Home_Events, SelectAllUsersChecksEveryRowAndRefreshesTheButtons) {
    (void)Open<::UserManagement>(nullptr);
    const auto all = page->Sub<::UserManagement>()->Find<CheckBox>(L"multiUserSelect");
    ASSERT_TRUE(all && page->Users().m_pUserCollection);
    // The number of users is taken from the list the page has read in and not fixed here. At least
    // one is asked for, since a loop over no rows would prove nothing.
    const std::size_t users = (*page->Users().m_pUserCollection)->Size();
    ASSERT_GE(users, 1u);
    Test_Driver list(page->Sub<::UserManagement>());
    ASSERT_TRUE(list.Set_Checked(L"multiUserSelect", true));
    page->Handle_Home_Event(Slot_All_User_Select);
    for (std::size_t i = 0; i < users; ++i)
        EXPECT_TRUE((*page->Users().m_pUserCollection)->Get(i)->Get_Bool(L"UserSelected"));
    // The count is kept beside the rows and the buttons are worked out from it, so it must agree
    // with the rows after a change made to the whole list at once.
    EXPECT_EQ(page->Users().m_pUserCollection->Selection().i32Checked_Count.load(), static_cast<int>(users));
    ASSERT_TRUE(list.Set_Checked(L"multiUserSelect", false));
    page->Handle_Home_Event(Slot_All_User_Select);
    EXPECT_EQ(page->Users().m_pUserCollection->Selection().i32Checked_Count.load(), 0);
    // The refresh goes on through the user event to the page's thread.
    EXPECT_TRUE(Eventually([&] { return Enabled(L"User_Add") && !Enabled(L"User_DeleteUser"); }));
}

TEST_F(Home_Events, AlarmButtonsDependOnTheStateOfTheCheckedAlarms) {
    Alarm_Rows_Read_In();
    std::vector<std::shared_ptr<::AlarmSetting>> rows;
    // Row 1 is the one disabled alarm between two enabled ones. The cases need both kinds, because
    // an alarm that is enabled may be neither edited nor deleted.
    for (const wchar_t* state : {L"Enabled", L"Disabled", L"Enabled"}) {
        auto row = std::make_shared<::AlarmSetting>();
        ASSERT_EQ(row->Initialize(L"ch", L"1", L"High", L"1.0", L"0.1", false, false, false, false, L"", L"",
                                  L"1", state),
                  S_OK);
        (*page->Alarm_Rows())->Append(row);
        rows.push_back(row);
    }
    struct Case {
        std::vector<int> checked;
        bool add, edit, remove, on_off;
    };
    // Add needs nothing checked, Edit exactly one disabled alarm, and Delete a selection in which
    // no alarm is enabled. Enable and Disable need just a checked row. In {0, 1}, row 0 is enabled
    // and so holds Delete off for both.
    const Case cases[] = {
        {{}, true, false, false, false},     {{0}, false, false, false, true},  // one enabled
        {{1}, false, true, true, true},                                         // one disabled
        {{0, 1}, false, false, false, true},                                    // enabled among them
        {{1}, false, true, true, true},  // the unchecked enabled ones do not matter
    };
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const bool on =
                std::find(c.checked.begin(), c.checked.end(), static_cast<int>(i)) != c.checked.end();
            // As a check box writes: only a change.
            if (rows[i]->Get_Bool(L"AlarmSelected") != on) {
                ASSERT_EQ(rows[i]->Set_Value(L"AlarmSelected", on), S_OK);
            }
        }
        page->Handle_Home_Event(Slot_Alarm_Select);
        const std::string what = std::to_string(c.checked.size()) + " checked";
        EXPECT_EQ(Enabled(L"AddAlarm"), c.add) << what;
        EXPECT_EQ(Enabled(L"EditAlarm"), c.edit) << what;
        EXPECT_EQ(Enabled(L"DeleteAlarm"), c.remove) << what;
        EXPECT_EQ(Enabled(L"Disable_Alarm"), c.on_off) << what;
        EXPECT_EQ(Enabled(L"Enable_Alarm"), c.on_off) << what;
    }
    // Two checked, both disabled: they may go.
    ASSERT_EQ(rows[0]->Set_Value(L"AlarmStatus", std::wstring(L"Disabled")), S_OK);
    ASSERT_EQ(rows[0]->Set_Value(L"AlarmSelected", true), S_OK);
    page->Handle_Home_Event(Slot_Alarm_Select);
    EXPECT_TRUE(Enabled(L"DeleteAlarm"));
    EXPECT_FALSE(Enabled(L"EditAlarm"));
}

TEST_F(Home_Events, ThresholdButtonsCountTheListShownAndNeedItsPage) {
    struct Case {
        bool page_open;
        int checked;
        bool add, remove, edit;
    };
    // The first case has two rows checked but no list page open, and the buttons behave as if none
    // were. The same two rows with the page open turn Delete on, so the page is what makes the
    // checks count.
    const Case cases[] = {
        {false, 2, true, false, false},
        {true, 0, true, false, false},
        {true, 1, false, true, true},
        {true, 2, false, true, false},
    };
    ASSERT_EQ(page->Shows_Start_Thresholds(), 1) << "the start list, as the page starts";
    // The rows are made without their page, so that the first case can check them while the list
    // is not open.
    page->Make_Threshold_Rows(true);
    for (int i = 0; i < 2; ++i) {
        auto row = std::make_shared<Threshold>();
        ASSERT_EQ(row->Initialize(L"CH1", L"Oven", L"High", L"10"), S_OK);
        (*page->Threshold_Rows(true))->Append(row);
    }
    for (const Case& c : cases) {
        // The page is opened at the first case that needs it and stays open from then on. Cases
        // without the page must therefore come before those with it.
        if (c.page_open && !page->Sub<::TriggerSettings_ThresholdList>()) {
            (void)Open<::TriggerSettings_ThresholdList>(nullptr);
        }
        ASSERT_NO_FATAL_FAILURE(Check_First(*page->Threshold_Rows(true), L"ThresholdSelected", c.checked));
        page->Handle_Home_Event(Slot_Threshold_Select);
        const std::string what = std::to_string(c.checked) + (c.page_open ? " with the list" : " without it");
        EXPECT_EQ(Enabled(L"AddTrigger"), c.add) << what;
        EXPECT_EQ(Enabled(L"DeleteTrigger"), c.remove) << what;
        EXPECT_EQ(Enabled(L"EditTrigger"), c.edit) << what;
    }
}

TEST_F(Home_Events, StoredFileButtonsAndTheSelectAllBoxOfTheListShown) {
    (void)Open<::StoredFiles>(nullptr);
    const auto all = page->Sub<::StoredFiles>()->Find<CheckBox>(L"SelectAllStorageFiles");
    ASSERT_TRUE(all);
    Log_Rows_Listed(2);
    struct Case {
        int checked;
        bool review_rename, others, all_checked;
    };
    // clang-format off
    const Case cases[] = {
        {0, false, false, false},
        {1, true, true, false},
        {2, false, true, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(
            Check_First(*page->Stored_File_State().Listed_Rows(), L"FileSelected", c.checked));
        page->Handle_Home_Event(Slot_Stored_File_Select);
        for (const auto& button : std::initializer_list<std::shared_ptr<Element>>{E(L"Review"), E(L"Rename")})
            EXPECT_EQ(button->Get_Is_Enabled(), c.review_rename);
        for (const auto& button : std::initializer_list<std::shared_ptr<Element>>{
                 E(L"DeleteFileFolder"), E(L"CopyToInternal"), E(L"CopyToSD"), E(L"CopyToUSB")}) {
            EXPECT_EQ(button->Get_Is_Enabled(), c.others) << c.checked;
        }
        EXPECT_EQ(all->Get_Is_Checked(), c.all_checked) << c.checked;
    }
}

// ---- PC connection -----------------------------------------------------------------------------

TEST_F(Home_Events, TheConnectionByteChoosesTheIcon) {
    // The test stands in for the server here: it opens the writing end of the queue, while the
    // page keeps the reading end.
    auto writer = Message_Queue_Manager::get_Instance()->Create_Queue(false, named_objects::Comm_Type_Info);
    ASSERT_TRUE(writer);
    struct Case {
        std::uint8_t byte;
        bool group;
        bool usb, ethernet, wifi;
        int pc;
    };
    // The order has a purpose: each icon follows another, so the one before must be hidden, and
    // the 0 after WiFi must clear the whole group. A 7 is none of the known types and shows no
    // icon, yet it counts as a connected PC because it is not 0.
    const Case cases[] = {
        // clang-format off
        {2, true, true, false, false, 1},
        {1, true, false, true, false, 1},
        {4, true, false, false, true, 1},
        {0, false, false, false, false, 0},
        {7, false, false, false, false, 1},
        // clang-format on
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Message_Queue_Manager::get_Instance()->Write_Byte(writer, c.byte, 1000));
        page->Handle_Home_Event(Slot_Comm_Type);
        EXPECT_EQ(page->Connection().commType.load(), c.byte);
        EXPECT_EQ(Shown(E(L"ConnectionType")), c.group) << int(c.byte);
        EXPECT_EQ(Shown(E(L"USB_Connection")), c.usb) << int(c.byte);
        EXPECT_EQ(Shown(E(L"Ethernet_Connection")), c.ethernet) << int(c.byte);
        EXPECT_EQ(Shown(E(L"WiFi_Connection")), c.wifi) << int(c.byte);
        EXPECT_EQ(page->Connection().remoteLinkActive.load(), c.pc) << int(c.byte);
    }
}

TEST_F(Home_Events, TwoConnectionBytesBehindOneEventAreBothShown) {
    auto writer = Message_Queue_Manager::get_Instance()->Create_Queue(false, named_objects::Comm_Type_Info);
    ASSERT_TRUE(writer);
    // The server said "none" and then "WiFi" before the page's thread came to the event.
    ASSERT_TRUE(Message_Queue_Manager::get_Instance()->Write_Byte(writer, 0, 1000));
    ASSERT_TRUE(Message_Queue_Manager::get_Instance()->Write_Byte(writer, 4, 1000));
    // One call has to empty the queue. An action that read one byte for each event would show
    // "none" here and leave the 4 waiting for an event that might not come.
    page->Handle_Home_Event(Slot_Comm_Type);
    EXPECT_EQ(page->Connection().commType.load(), 4);
    EXPECT_TRUE(Shown(E(L"WiFi_Connection")) && Shown(E(L"ConnectionType")));
}

TEST_F(Home_Events, APCConnectingClosesTheStoredFilesPageAndReturnsToTheLogIn) {
    ASSERT_NO_FATAL_FAILURE(Log_In_By_Touch());
    Test_Driver driver(page);
    // The built-in administrator's log-in options hold Change Password off.
    ASSERT_TRUE(driver.Click(L"Status_Login"));
    // Change Password is seen to be off before the connection, so that finding it on at the end
    // proves that the connection put it back.
    ASSERT_FALSE(Enabled(L"ChangePassword"));
    ASSERT_TRUE(driver.Click(L"Home_StoredFiles"));
    ASSERT_TRUE(page->Sub<::StoredFiles>());
    // A row checked turns Review on; then a folder is opened.
    const auto& listed = page->Stored_File_State().Listed_Rows();
    ASSERT_TRUE(listed && (*listed)->Size() > 0);
    ASSERT_NO_FATAL_FAILURE(Check_First(*listed, L"FileSelected", 1));
    page->Handle_Home_Event(Slot_Stored_File_Select);
    ASSERT_TRUE(Enabled(L"Review"));
    Stored_Folder_Open();
    // The test keeps a share in the page, so that it can still ask whether the home page's
    // children contain it once the home page has let it go.
    const auto held = page->Sub<::StoredFiles>();

    // The state is shown by a direct call, without the queue or its event. The 2 is the byte for
    // USB, which the icon at the end confirms.
    page->Show_Connection_State(2);
    EXPECT_FALSE(page->Sub<::StoredFiles>());
    EXPECT_FALSE(page->Content_Children().Contains(*held));
    EXPECT_FALSE(Shown(E(L"StoredFilesToolbar")));
    EXPECT_FALSE(page->Stored_File_State().m_pStoredFileCollection ||
                 page->Stored_File_State().m_pScreenCaptureCollection ||
                 page->Stored_File_State().m_pStoredFileContext);
    EXPECT_EQ(page->Stored_File_State().storedFolderOpen.load(), 0);
    // Review is "Open" again, with its icon: the caption is the tag.
    const auto review = Test_Driver(page).Find_As<Button>(L"Review");
    ASSERT_TRUE(review);
    EXPECT_EQ(review->Get_Tag(), Message_Text(L"HOME_TBI_138"));
    EXPECT_TRUE(std::dynamic_pointer_cast<Path>(review->Get_Content_Element())) << "the icon stays";
    EXPECT_FALSE(Enabled(L"Review"));
    EXPECT_TRUE(Enabled(L"ChangePassword"));
    EXPECT_TRUE(Shown(E(L"LoginScreen")));
    EXPECT_TRUE(Shown(E(L"USB_Connection")));
}

TEST_F(Home_Events, APCConnectingClosesTheTriggerPageAndItsThresholdList) {
    ASSERT_NO_FATAL_FAILURE(Log_In_By_Touch());
    Test_Driver driver(page);
    ASSERT_TRUE(driver.Click(L"Home_Settings"));
    ASSERT_TRUE(driver.Click(L"TriggerSetting"));
    // Held through the connection for the comparison below: while this pointer keeps the old page
    // alive, no new page can be given its address, so unequal pointers do mean another page.
    const auto trigger = page->Sub<::TriggerSettings>();
    ASSERT_TRUE(trigger);
    ASSERT_TRUE(E(L"Apply")->Is_Effectively_Visible());
    // The start list, as the trigger page's Start Threshold opens it.
    ASSERT_EQ(page->Show_Threshold_List(true), 0);
    ASSERT_TRUE(Shown(E(L"ThresholdListToolbar")));
    // The list is treated differently from the trigger page: it is taken out of the content but
    // stays made. The pointer is kept to check the first, and Sub is asked again for the second.
    const auto list = page->Sub<::TriggerSettings_ThresholdList>();
    page->Show_Connection_State(1);
    // The page that was open is let go; the guest's settings, loaded by the log-out, may
    // prepare a new one.
    EXPECT_NE(page->Sub<::TriggerSettings>(), trigger);
    EXPECT_FALSE(page->Content_Children().Contains(*trigger));
    EXPECT_FALSE(page->Content_Children().Contains(*list));
    EXPECT_TRUE(page->Sub<::TriggerSettings_ThresholdList>()) << "the list stays made";
    for (const auto& bar : std::initializer_list<std::shared_ptr<Element>>{
             E(L"ThresholdListToolbar"), E(L"SaveApplyCancelToolbar"), E(L"Apply")}) {
        EXPECT_FALSE(bar->Is_Effectively_Visible()) << platform::To_Utf8(bar->Get_Name());
    }
    EXPECT_TRUE(Shown(E(L"Ethernet_Connection")));
}

// ---- Log status ----------------------------------------------------------------------------------

TEST_F(Home_Events, TheLogButtonAndStateShowEachMode) {
    struct Case {
        int mode;
        std::uint8_t remote;
        std::wstring content;
        std::uint32_t colour;  // 0: left as it was
        const wchar_t* state;
        bool counters_reset;
    };
    // A colour of 0 marks the armed rows, where the button keeps the red of the log that ran
    // before. The time and hour counters are cleared by modes 0 and 1 and kept by mode 2, with and
    // without a PC.
    const Case cases[] = {
        {0, 0, Message_Text(L"HOME_TBI_101"), 0xFFFFFFFF, L"FreeRunning", true},
        {1, 0, L"Armed", 0, L"Armed", true},
        {2, 0, Message_Text(L"HOME_TBI_111"), 0xFFFF0000, L"Logging", false},
        {0, 1, Message_Text(L"HOME_TBI_101"), 0xFFFFFFFF, L"Remote_NotLogging", true},
        {1, 1, L"Armed", 0, L"Remote_Armed", true},
        {2, 1, Message_Text(L"HOME_TBI_111"), 0xFFFF0000, L"Remote_Logging", false},
    };
    // With two channels displayed, entering mode 2 does not open the pop-up about logging with no
    // channel, which has a test of its own.
    Channels_Displayed(2);
    for (const Case& c : cases) {
        // Each mode follows a log that runs, in red, its clock shown by the tick.
        PC_Link(false);
        // A running log comes before each case, so that there is red to keep or replace and a time
        // to keep or clear. From a page at rest, the checks for a cleared clock would pass without
        // anything having been done.
        page->Update_Log_Status(2);
        Log_Running_For(1, 2);
        // The tick writes the clock's text, so the test waits for it. The text is then kept,
        // because the logging cases expect the very same string afterwards.
        ASSERT_TRUE(Eventually([&] { return !Text_Of(L"Status_LogTime").empty(); }));
        const std::wstring log_time = Text_Of(L"Status_LogTime");
        PC_Link(c.remote != 0);
        // The link is set first, so that Update_Log_Status itself has to choose between the local
        // and the remote look of the mode.
        page->Update_Log_Status(c.mode);
        const std::string what = "mode " + std::to_string(c.mode) + " remote " + std::to_string(c.remote);
        EXPECT_EQ(page->Connection().logMode.load(), c.mode) << what;
        const auto log_button = Test_Driver(page).Find_As<Button>(L"Home_Log");
        ASSERT_TRUE(log_button);
        EXPECT_EQ(log_button->Get_Tag(), c.content) << what;
        // The caption is the tag: the icon stays the content.
        EXPECT_EQ(log_button->Get_Content(), L"") << what;
        EXPECT_EQ(log_button->Visual_Children().size(), 1u) << what;
        const auto brush = log_button->Get_Foreground();
        ASSERT_TRUE(brush);
        // For the armed rows the expected colour is 0xFFFF0000, opaque red, left by the log that
        // ran just before. For the others it is the table's own value.
        EXPECT_EQ(brush->Get_Color().Argb(), c.colour == 0 ? 0xFFFF0000 : c.colour) << what;
        EXPECT_EQ(Mode_State(), c.state) << what;
        EXPECT_EQ(Text_Of(L"Status_LogTime"), c.counters_reset ? L"" : log_time) << what;
        EXPECT_EQ(page->Countdowns().Log_Hours(), c.counters_reset ? 0 : 1) << what;
    }
    // Nothing is shown of a mode outside the three.
    page->Update_Log_Status(7);
    // The last case left mode 2. The 7 is turned away before it is stored, so the tick and the
    // event thread, which read this value, never meet it.
    EXPECT_EQ(page->Connection().logMode.load(), 2);
}

TEST_F(Home_Events, LoggingWithoutAGroupedChannelSaysSo) {
    ASSERT_EQ(page->Groups().Displayed_Channel_Count(), 0) << "no channel, as the page starts";
    page->Update_Log_Status(2);
    EXPECT_EQ(Info_Text(), Message_Text(L"15083"));
    EXPECT_TRUE(Shown(E(L"Home_Info")));
}

TEST_F(Home_Events, TheMediumOfTheLogPathChoosesTheMemoryState) {
    struct Case {
        std::int32_t storage;
        const wchar_t* state;
    };
    for (const Case& c : {Case{0, L"USBMemory1"}, Case{1, L"SDMemory1"}, Case{2, L"InternalMemory1"}}) {
        // All three media are there in each pass, so it is the setting that decides the state and
        // not which medium can be found.
        for (const wchar_t* medium : {L"/NANDFlash", L"/SDMemory", L"/Hard Disk"}) Make_Folders(medium);
        Param_Store::Data_Session_Parameters record;
        record.Storage_Field = c.storage;
        (void)Configuration_Setting_Mapper::get_Instance()->Data_Session_Configuration_Set(record);
        // Saving the record does not by itself move the picture; the log status is updated so that
        // the page reads the medium again.
        page->Update_Log_Status(0);
        EXPECT_EQ(Test_Driver(page).State(L"Memory"), c.state) << c.storage;
    }
}

TEST_F(Home_Events, TheSelfTestLocksTheSettingsNavigation) {
    (void)Open<::DeviceSettings_Diagnostic>(nullptr);
    ASSERT_TRUE(page->Sub<::DeviceSettings_Diagnostic>());
    const std::vector<std::shared_ptr<Element>> locked = {
        page->Sub<::DeviceSettings_Diagnostic>()->Find<Element>(L"Diagnostic"),
        page->Sub<::DeviceSettings_Diagnostic>()->Find<Element>(L"DiagnosticReport"),
        E(L"DeviceSettings_Help"),
        E(L"DeviceSettings_UserManagement"),
        E(L"DeviceSettings_Communication"),
        E(L"DeviceSettings_ScreenOptions"),
        E(L"DeviceSettings_Language"),
        E(L"DeviceSettingsBack"),
        E(L"Status_Login"),
        E(L"Alarm1"),
        E(L"Alarm2"),
        E(L"Alarm3"),
        E(L"Alarm4")};
    // Off comes first and on second, so both directions are real changes and the page is left
    // usable. Elements of the Diagnostic page and of the home page are checked together, since one
    // call has to reach them all.
    for (const bool enable : {false, true}) {
        page->Enable_Settings_Controls(enable);
        for (const auto& element : locked) {
            ASSERT_TRUE(element);
            EXPECT_EQ(element->Get_Is_Enabled(), enable) << platform::To_Utf8(element->Get_Name());
        }
    }
}

// ---- WiFi from the PC ----------------------------------------------------------------------------

TEST_F(Home_Events, WifiAnswersGoToTheServerOnlyWhenThereIsOne) {
    // Here the test holds the server's reading end, opposite to the connection byte's tests, where
    // it writes.
    auto server_side =
        Message_Queue_Manager::get_Instance()->Create_Queue(true, named_objects::MSGQ_WIFISTAT);
    ASSERT_TRUE(server_side);
    std::uint8_t answer = 0;
    // No credentials waiting: nothing written.
    page->Handle_Home_Event(Slot_Wifi_Connect);
    // The read does not wait and gives false on an empty queue. Knowing the queue to be empty
    // here, the byte read further down can come from Slot_Update_Wifi_Stat alone.
    EXPECT_FALSE(Message_Queue_Manager::get_Instance()->Read_Byte_NoWait(server_side, &answer));

    (void)Open<::DeviceSettings_Communication>(nullptr);
    // Kept so that the page can still be looked for among the children after the home page has
    // dropped it.
    const auto held = page->Sub<::DeviceSettings_Communication>();
    page->Handle_Home_Event(Slot_Update_Wifi_Stat);
    ASSERT_TRUE(Message_Queue_Manager::get_Instance()->Read_Byte_NoWait(server_side, &answer));
    EXPECT_EQ(answer, 2);
    EXPECT_FALSE(page->Sub<::DeviceSettings_Communication>())
        << "built anew with fresh settings when next opened";
    EXPECT_FALSE(page->Content_Children().Contains(*held));
}

// ---- Resets ------------------------------------------------------------------------------------

TEST_F(Home_Events, LogOutDropsThePreviousUsersRowsAndClosesTheUserList) {
    ASSERT_NO_FATAL_FAILURE(Log_In_By_Touch());
    // The built-in administrator's log-in options hold Change Password off.
    ASSERT_TRUE(Test_Driver(page).Click(L"Status_Login"));
    ASSERT_FALSE(Enabled(L"ChangePassword"));
    ASSERT_NO_FATAL_FAILURE(Open_Device_Settings(L"DeviceSettings_UserManagement"));
    ASSERT_TRUE(page->Sub<::UserManagement>());
    ASSERT_TRUE(Shown(E(L"UserToolbar")));
    const auto all = page->Sub<::UserManagement>()->Find<CheckBox>(L"multiUserSelect");
    ASSERT_TRUE(all);
    // The box and the rows behind it are set before the log-out. The count of 0 and the cleared
    // box below then show that a selection was undone, not that there never was one.
    ASSERT_TRUE(Test_Driver(page->Sub<::UserManagement>()).Set_Checked(L"multiUserSelect", true));
    page->Refresh_User_Buttons(true);
    // Without these rows and slots, the checks for null and 0 after the reset would hold on a page
    // that had never read any settings.
    User_Settings_Read_In();
    const std::size_t users = (*page->Users().m_pUserCollection)->Size();

    EXPECT_EQ(page->Reset_User_Setting(true, false), 0);
    EXPECT_FALSE(page->Channel_Rows() || page->Alarm_Rows() || page->Setting_Lists().m_pAlarmData ||
                 page->Threshold_Rows(true) || page->Setting_Lists().m_pStartThresholdContext ||
                 page->Setting_Lists().extraAlarmCollections[2] ||
                 page->Setting_Lists().m_pChannelListContext);
    // The same two positions that User_Settings_Read_In marked, 3 among the channels and 15 among
    // the virtual ones. Both must be free for the next user's channels.
    EXPECT_EQ(page->Used_Channel_Slots()[3], 0);
    EXPECT_EQ(page->Used_Math_Slots()[15], 0);
    ASSERT_TRUE(page->Users().m_pUserCollection);
    EXPECT_EQ(page->Users().m_pUserCollection->Selection().i32Checked_Count.load(), 0);
    EXPECT_FALSE(Shown(E(L"UserToolbar")));
    EXPECT_FALSE(Shown(E(L"DeviceSettingsToolbar")));
    EXPECT_FALSE(Shown(page->Sub<::UserManagement>()));
    EXPECT_FALSE(all->Get_Is_Checked());
    EXPECT_EQ((*page->Users().m_pUserCollection)->Size(), users) << "the user list stays";
    EXPECT_TRUE(Enabled(L"ChangePassword"));
    EXPECT_TRUE(Shown(E(L"Home_Tool_Expanded")));
}

// The resets also run when a user logs out with no sub page ever opened, so each has to cope with
// pages and rows that were never made, and still return 0.
TEST_F(Home_Events, EveryResetRunsOnAPageWithNothingOpen) {
    // Nothing made, nothing shown: each step finds nothing to do.
    EXPECT_EQ(page->Reset_User_Setting(false, false), 0);
    EXPECT_EQ(page->Reset_User_Setting(true, false), 0);
    EXPECT_EQ(page->Reset_User_Setting(false, true), 0);
    EXPECT_EQ(page->Close_Device_Settings(), 0);
    page->Close_Open_Sub_Pages();
    page->Show_Connection_State(0);
    // A tab number of -1 stands for no tab open. Closing the device settings twice over leaves it
    // so.
    EXPECT_EQ(page->Toolbar_Contexts().deviceSettingsTab.load(), -1);
}

// Each of the four views is combined with each of the four buttons, which makes 16 resets. The
// view chosen before the reset has to be the one shown after it.
TEST_F(Home_Events, ResetMainPageClosesThePopUpsAndShowsTheViewChosen) {
    ASSERT_NO_FATAL_FAILURE(Log_In_By_Touch());
    Test_Driver driver(page);
    // The home screen's buttons and the pop-up each opens.
    const std::pair<const wchar_t*, const wchar_t*> openers[] = {
        {L"Home_Views", L"Home_ViewChanger"},
        {L"Home_Settings", L"Home_SettingOptions"},
        {L"Home_DisplayChannel", L"Home_ChannelGroups"},
        {L"Status_Login", L"Home_LoginOptions"}};
    // All eight pop-ups are checked each time, although four can be opened by the buttons above,
    // so that a reset that opened another by mistake would be noticed.
    const std::vector<std::shared_ptr<Element>> popups = {
        E(L"Home_LoggingOption"), E(L"Home_ChannelGroups"),  E(L"Home_LoginOptions"), E(L"Home_ViewChanger"),
        E(L"Home_AlarmOptions"),  E(L"Home_SettingOptions"), E(L"Home_HelpOptions"),  E(L"Home_MemoryType")};
    struct Case {
        int view;
        bool graph;
    };
    // The position in this list is the view's number, so the button at index 2, Table, must give
    // Home_View 2.
    const wchar_t* const view_buttons[] = {L"Waveform", L"WaveformTable", L"Table", L"Digital"};
    for (const Case& c : {Case{0, true}, Case{1, true}, Case{2, false}, Case{3, false}}) {
        ASSERT_TRUE(driver.Click(L"Home_Views"));
        ASSERT_TRUE(driver.Click(view_buttons[c.view])) << c.view;
        ASSERT_EQ(page->View().Home_View(), c.view);
        for (const auto& [button, opened] : openers) {
            const std::string what = std::to_string(c.view) + " " + platform::To_Utf8(button);
            ASSERT_TRUE(driver.Click(button)) << what;
            // The pop-up is seen open before the reset; otherwise finding it closed afterwards
            // would say nothing.
            ASSERT_TRUE(Shown(E(opened))) << what;
            Panel_Enlarged(3);
            EXPECT_EQ(page->Reset_Main_Page(), 0);
            for (const auto& popup : popups)
                EXPECT_FALSE(Shown(popup)) << what << " " << platform::To_Utf8(popup->Get_Name());
            // Views 0 and 1 show the graph and 2 and 3 the statistics. Exactly one of the two
            // pages is expected, so both are checked.
            EXPECT_EQ(Shown(page->Sub<::Graph>()), c.graph) << what;
            EXPECT_EQ(Shown(page->Sub<::Statistics>()), !c.graph) << what;
            EXPECT_EQ(page->View().Range_Panel(), 0) << what;
            EXPECT_TRUE(Shown(E(L"Home_Tool_Expanded"))) << what;
            EXPECT_FALSE(Shown(E(L"Home_Tool_Collapsed"))) << what;
        }
    }
}

TEST_F(Home_Events, LeavingTheDeviceSettingsReleasesTheTabsPageButKeepsTheScreenOptions) {
    struct Case {
        int tab;
        const wchar_t* toggle;  // null: a tab no touch opens (the settings load makes its page)
        home_test::Sub_Page_Slot slot;
        bool kept;
    };
    const Case cases[] = {
        {10, L"DeviceSettings_About", home_test::Slot_Of<::DeviceSettings_About>, false},
        {11, L"DeviceSettings_Communication", home_test::Slot_Of<::DeviceSettings_Communication>, false},
        {12, nullptr, home_test::Slot_Of<::DeviceSettings_Contrast>, false},
        {13, L"DeviceSettings_Diagnostics", home_test::Slot_Of<::DeviceSettings_Diagnostic>, false},
        {14, L"DeviceSettings_Language", home_test::Slot_Of<::DeviceSettings_Language>, false},
        {15, L"DeviceSettings_ScreenOptions", home_test::Slot_Of<::DeviceSettings_ScreenOpt>, true},
    };
    ASSERT_NO_FATAL_FAILURE(Log_In_By_Touch());
    // A model with the network link has the Communication tab.
    home_test::Settings_State_Steps::Model_Reported(*page, 3);
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(Open_Device_Settings(c.toggle ? c.toggle : L""));
        // Tab 12 has no toggle. Its page is made through the slot and the tab's number is then set
        // by hand, which brings the home page to the same state as a touch does for the others.
        if (c.toggle == nullptr) {
            (void)c.slot.made(*page);
            Device_Settings_Tab_Open(c.tab);
        }
        const auto held = c.slot.held(*page);
        ASSERT_TRUE(held) << c.tab;
        ASSERT_EQ(page->Toolbar_Contexts().deviceSettingsTab.load(), c.tab);
        ASSERT_TRUE(Shown(E(L"DeviceSettingsToolbar")));
        EXPECT_EQ(page->Close_Device_Settings(), 0);
        EXPECT_FALSE(page->Content_Children().Contains(*held)) << c.tab;
        // Every tab's page leaves the children, but the screen options stay made. The slot, asked
        // again here, tells a page that is merely taken off the screen from one that is released.
        EXPECT_EQ(static_cast<bool>(c.slot.held(*page)), c.kept) << c.tab;
        EXPECT_EQ(page->Toolbar_Contexts().deviceSettingsTab.load(), -1);
        EXPECT_FALSE(Shown(E(L"DeviceSettingsToolbar")));
        // The home screen again, for the next tab.
        EXPECT_EQ(page->Reset_Main_Page(), 0);
    }
}

// One row of each list is checked first, so that Disable_Toolbar_Buttons meets the toolbars in the
// opposite state: Add off and the row buttons on.
TEST_F(Home_Events, AfterLogOutOnlyTheButtonsThatNeedNoCheckedRowAreOn) {
    // The buttons as one checked row of each list left them.
    Channel_Rows_Read_In();
    auto channel = std::make_shared<InputChannel>();
    ASSERT_EQ(channel->InitializeProperties(), S_OK);
    (*page->Channel_Rows())->Append(channel);
    ASSERT_NO_FATAL_FAILURE(Check_First(*page->Channel_Rows(), L"Selected", 1));
    page->Handle_Home_Event(Slot_Channel_Select);
    (void)Open<::StoredFiles>(nullptr);
    Log_Rows_Listed(1);
    ASSERT_NO_FATAL_FAILURE(Check_First(*page->Stored_File_State().Listed_Rows(), L"FileSelected", 1));
    page->Handle_Home_Event(Slot_Stored_File_Select);
    (void)Open<::UserManagement>(nullptr);
    ASSERT_TRUE(page->Users().m_pUserCollection);
    ASSERT_NO_FATAL_FAILURE(Check_First(*page->Users().m_pUserCollection, L"UserSelected", 1));
    page->Handle_Home_Event(Slot_User_Select);
    Alarm_Rows_Read_In();
    auto alarm = std::make_shared<::AlarmSetting>();
    // The alarm is a disabled one, because with an enabled alarm checked Edit and Delete would be
    // off before the call and prove nothing.
    ASSERT_EQ(alarm->Initialize(L"ch", L"1", L"High", L"1.0", L"0.1", false, false, false, false, L"", L"",
                                L"1", L"Disabled"),
              S_OK);
    (*page->Alarm_Rows())->Append(alarm);
    ASSERT_NO_FATAL_FAILURE(Check_First(*page->Alarm_Rows(), L"AlarmSelected", 1));
    page->Handle_Home_Event(Slot_Alarm_Select);
    page->Make_Threshold_Rows(true);
    auto threshold = std::make_shared<Threshold>();
    ASSERT_EQ(threshold->Initialize(L"CH1", L"Oven", L"High", L"10"), S_OK);
    (*page->Threshold_Rows(true))->Append(threshold);
    (void)Open<::TriggerSettings_ThresholdList>(nullptr);
    // The threshold list's page is open by now. Without it the checked row would not count, and
    // AddTrigger would still be on.
    ASSERT_NO_FATAL_FAILURE(Check_First(*page->Threshold_Rows(true), L"ThresholdSelected", 1));
    page->Handle_Home_Event(Slot_Threshold_Select);
    for (const wchar_t* on : {L"CopyChannel", L"Review"}) ASSERT_TRUE(Enabled(on)) << platform::To_Utf8(on);
    for (const wchar_t* off : {L"User_Add", L"AddAlarm", L"AddTrigger"})
        ASSERT_FALSE(Enabled(off)) << platform::To_Utf8(off);

    // Despite its name, the call does not turn everything off. The three Add buttons come on,
    // since they need an empty selection, and the 18 buttons that work on checked rows go off.
    page->Disable_Toolbar_Buttons();
    for (const auto& button :
         std::initializer_list<std::shared_ptr<Element>>{E(L"User_Add"), E(L"AddAlarm"), E(L"AddTrigger")}) {
        EXPECT_TRUE(button->Get_Is_Enabled()) << platform::To_Utf8(button->Get_Name());
    }
    for (const auto& button : std::initializer_list<std::shared_ptr<Element>>{
             E(L"CopyChannel"), E(L"DeleteChannel"), E(L"EditChannel"), E(L"User_DeleteUser"),
             E(L"User_ChangePassword"), E(L"User_DeleteFiles"), E(L"EditAlarm"), E(L"DeleteAlarm"),
             E(L"Disable_Alarm"), E(L"Enable_Alarm"), E(L"DeleteTrigger"), E(L"EditTrigger"), E(L"Review"),
             E(L"Rename"), E(L"DeleteFileFolder"), E(L"CopyToInternal"), E(L"CopyToSD"), E(L"CopyToUSB")}) {
        EXPECT_FALSE(button->Get_Is_Enabled()) << platform::To_Utf8(button->Get_Name());
    }
}

}  // namespace mainpage_events_test

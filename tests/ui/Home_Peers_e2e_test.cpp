// The home page against the real programs that set its events: the page loaded in this process
// on a device root of its own, "AcqEngine.exe" changing the log mode on the board's trigger
// input and on the timer and threshold triggers set on the trigger pages ("LogModeEvent"),
// "server.exe" reporting a PC that opened the USB serial port and connected over it
// ("Comm_Type_Event"); and the Log Data button driving the engine and "SampleStore.exe" into a
// log file and out of it again.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "common/Named_Objects.h"
#include "common/gpio/GPIO_API.h"
#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/fs/Wide_Text.h"
#include "platform/kernel/Named_Event.h"
#include "platform/testing/Waiting.h"
#include "platform/xaml/Test_Driver.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "tests/engine/Engine_Test_Support.h"
#include "tests/engine/Test_Channels.h"
#include "tests/samplestore/SampleStore_Test_Support.h"
#include "tests/server/Server_Wire_Support.h"
#include "tests/ui/Page_In_Process.h"
#include "ui/app/Kavri_Resources.h"
#include "ui/app/User_Controls.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/core/Message_Texts.h"
#include "ui/setup/TriggerSettings.h"
#include "ui/setup/TriggerSettings_AddThreshold.h"

namespace home_peers_e2e {

using namespace platform::xaml;
using namespace std::chrono_literals;
using ui_test::Page_In_Process;

// The engine's mode lines: it sets each after it has taken the mode (its own change of the mode
// too comes to it through its listener), and acts on an edge or a threshold only from then on.
constexpr std::uint32_t Armed_Line = 22;
constexpr std::uint32_t Logging_Line = 23;

// The engine has taken the mode whose line this is (the page's thread pumped meanwhile).
bool Engine_In_Mode(Page_In_Process& screen, std::uint32_t mode_line) {
    const auto gpio = GPIO_API::Open();
    return screen.Eventually([&] { return GPIO_API::Read_Pin(gpio, mode_line) == 1u; });
}

class Home_Log_Mode_E2E : public engine_test::Engine_Test {
protected:
    void TearDown() override {
        screen_.Unload();
        Engine_Test::TearDown();
    }
    Page_In_Process screen_;
};

TEST_F(Home_Log_Mode_E2E, TheEnginesTriggerStartsTheLogAndTheHomePageShowsIt) {
    auto registered = platform::Named_Event::Create_Or_Open(named_objects::Storage_Register_Event);
    ASSERT_TRUE(registered);
    Start_Engine();
    ASSERT_EQ(registered.Wait(60000), platform::Wait_Result::Signalled) << "the engine never registered";
    ASSERT_NO_FATAL_FAILURE(screen_.Load());
    MainPage& page = *screen_.page;

    // Start on a high external input, stop on a low one; armed as the Log button arms it.
    Param_Store::Trigger_Parameters record;
    record.Event_Type[0] = 6;
    record.Event_Type[1] = 6;
    record.External_Edge[0] = 1;
    record.External_Edge[1] = 2;
    Param_Store::Configuration_Manager settings;
    ASSERT_EQ(settings.Trigger_Settings_Set(record), 0);
    page.Update_Log_Status(1);
    ASSERT_EQ(page.Set_Log_Mode(1), 0);
    EXPECT_EQ(screen_.Find(L"Home_Log")->Get_Tag(), L"Armed");

    // The edge once the engine has taken the armed mode.
    ASSERT_TRUE(Engine_In_Mode(screen_, Armed_Line)) << "the engine never took the armed mode";
    Devctl_Trigger(0);
    Devctl_Trigger(1);
    ASSERT_TRUE(screen_.Eventually([&] { return page.Connection().logMode.load() == 2; }))
        << "mode " << settings.Get_Log_Mode();
    EXPECT_EQ(Test_Driver(screen_.page).State(L"Mode"), L"Logging");
    EXPECT_EQ(screen_.Find(L"Home_Log")->Get_Tag(), Message_Text(L"HOME_TBI_111"));
    EXPECT_EQ(screen_.Find(L"Home_Log")->Get_Foreground()->Get_Color().Argb(), 0xFFFF0000u);

    // The stop edge, once the engine has taken the log it started: back to free running.
    ASSERT_TRUE(Engine_In_Mode(screen_, Logging_Line)) << "the engine never took its own log";
    Devctl_Trigger(1);
    Devctl_Trigger(0);
    ASSERT_TRUE(screen_.Eventually([&] { return page.Connection().logMode.load() == 0; }))
        << "mode " << settings.Get_Log_Mode();
    EXPECT_EQ(Test_Driver(screen_.page).State(L"Mode"), L"FreeRunning");
    EXPECT_EQ(screen_.Find(L"Home_Log")->Get_Tag(), Message_Text(L"HOME_TBI_101"));
}

// Pages loaded one after another in this process, each on a root of its own, as these tests load
// them: the later page's battery monitor takes the full-charge count the engine of its own root
// hands back, and the page closes. It read a queue of the earlier root and waited there for ever,
// which held the page's close.
TEST_F(Home_Log_Mode_E2E, APageLoadedAfterOneOnAnotherRootHearsTheCountOfItsOwnRoot) {
    auto* queues = Message_Queue_Manager::get_Instance();
    Queue_Handle earlier_queue;  // frees a page that waits on the earlier root
    {
        platform::testing::Temp_Device_Root earlier;
        Page_In_Process first;
        ASSERT_NO_FATAL_FAILURE(first.Load());
        first.Unload();
        earlier_queue = queues->Create_Queue_Int2(false, named_objects::Read_Coulomb_From_MSP);
    }
    Page_In_Process later;
    ASSERT_NO_FATAL_FAILURE(later.Load());
    // As the engine hands a count back: the queue, then the event.
    auto from_engine = queues->Create_Queue_Int2(false, named_objects::Read_Coulomb_From_MSP);
    auto count_read = platform::Named_Event::Create_Or_Open(named_objects::MSP_Coulomb_Read);
    ASSERT_TRUE(from_engine && count_read);
    ASSERT_TRUE(queues->Write_Int(from_engine, 43210, 1000));
    ASSERT_TRUE(count_read.Set());
    const bool heard =
        later.Eventually([&] { return later.page->Battery_Monitor()->Get_Full_Charge_Count() == 43210; },
                         platform::testing::Fault_Limit);
    EXPECT_TRUE(heard);
    if (!heard && earlier_queue) (void)queues->Write_Int(earlier_queue, 1, 1000);
    later.Unload();
}

// A timer trigger set on the trigger settings page by touches and stored by the home page's
// save: armed, the engine starts the log when the start timer has run out and ends it
// when the logging duration has passed.
TEST_F(Home_Log_Mode_E2E, ATimerTriggerSetOnTheTriggerPageStartsAndEndsTheLog) {
    auto registered = platform::Named_Event::Create_Or_Open(named_objects::Storage_Register_Event);
    ASSERT_TRUE(registered);
    Start_Engine();
    ASSERT_EQ(registered.Wait(60000), platform::Wait_Result::Signalled) << "the engine never registered";
    ASSERT_NO_FATAL_FAILURE(screen_.Load());
    MainPage& page = *screen_.page;
    ASSERT_NO_FATAL_FAILURE(screen_.Enter_As_Guest());
    ASSERT_TRUE(home_testing::Touch_In_Turn(screen_.page, {L"Home_Settings", L"TriggerSetting"}));
    const auto trigger = std::dynamic_pointer_cast<TriggerSettings>(page.Sub<::TriggerSettings>());
    ASSERT_TRUE(trigger);

    Test_Driver driver(trigger);
    const auto set_timer = [&](const wchar_t* list, std::initializer_list<const wchar_t*> boxes,
                               const wchar_t* seconds) {
        ASSERT_TRUE(driver.Select(list, 1));
        const wchar_t* texts[] = {L"0", L"0", seconds};
        int i = 0;
        for (const wchar_t* box : boxes) ASSERT_TRUE(driver.Type(box, texts[i++]));
    };
    set_timer(L"StartTriggerType", {L"hour", L"min", L"sec"}, L"3");
    set_timer(L"StopTriggerType", {L"StopHour", L"StopMin", L"StopSec"}, L"4");
    EXPECT_EQ(page.Start_Trigger(), 1);
    ASSERT_TRUE(trigger->Validate_Trigger_Settings()) << platform::To_Utf8(trigger->Validation_Message());
    page.Save_Trigger_Parameters();
    Param_Store::Configuration_Manager settings;
    Param_Store::Trigger_Parameter_List stored;
    ASSERT_EQ(settings.Trigger_Settings_Get(stored), 0);
    EXPECT_EQ(stored.Records[0].Event_Type[0], 1);
    EXPECT_EQ(stored.Records[0].Second[1], 4);

    // Armed as the Log button arms a logger with a start trigger.
    page.Update_Log_Status(1);
    ASSERT_EQ(page.Set_Log_Mode(1), 0);
    ASSERT_TRUE(screen_.Eventually([&] { return page.Connection().logMode.load() == 2; }))
        << "mode " << settings.Get_Log_Mode();
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(Test_Driver(screen_.page).State(L"Mode"), L"Logging");
    ASSERT_TRUE(screen_.Eventually([&] { return page.Connection().logMode.load() == 0; }))
        << "mode " << settings.Get_Log_Mode();
    // The duration is counted in whole seconds of the clock: at least three of the four.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 3s);
    EXPECT_EQ(Test_Driver(screen_.page).State(L"Mode"), L"FreeRunning");
}

// A start threshold added through the threshold editor by touches and stored by the home page's
// saves: armed, the engine starts the log when the board's level climbs through it.
TEST_F(Home_Log_Mode_E2E, AStartThresholdAddedInTheEditorStartsTheLogWhenTheLevelCrossesIt) {
    // The built-in administrator logged in, as after the log-in screen, with the settings folder
    // the log-in handler makes.
    ASSERT_EQ(Configuration_Setting_Mapper::get_Instance()->User_Login(L"kavri", L"brisk"), 0);
    Configuration_Setting_Mapper::Begin_Screen_Session(L"kavri");
    std::filesystem::create_directories(root_.Path() / "NANDFlash" / "0409" / "Profiles" / "kavri" /
                                        "Config");
    Param_Store::Configuration_Manager::setCurrentPath(L"/NANDFlash/0409/Profiles/kavri/Config");
    // The engine on the board at 10 %, with the level channel set as the channel wizard sets it.
    Param_Store::Configuration_Manager settings;
    Ask("scenario input 0 voltage constant 1");
    (void)settings.Initialize_Channel(false);
    Start_Engine();
    ASSERT_TRUE(Wait_For_Start_Up());
    Poll_Commands();
    const std::uint32_t before = log_.empty() ? 0 : log_.rbegin()->first;
    ASSERT_EQ(settings.Channel_Settings_Set(engine_test::Percent_Of_Ten_Volts()), 0);
    ASSERT_TRUE(Wait_For("START_MSP_DATA_ACQ", before, 30s));

    ASSERT_NO_FATAL_FAILURE(screen_.Load());
    MainPage& page = *screen_.page;
    // The administrator's log-in typed on the log-in screen: the home toolbar out.
    ASSERT_NO_FATAL_FAILURE(screen_.Log_In_On_Screen());
    // The home page's channel and threshold lists, as the log-in's reload reads them.
    Configuration_Setting_Mapper* mapper = Configuration_Setting_Mapper::get_Instance();
    page.Getchannel_Parameter_List(*mapper->Initialize_Channel());
    Param_Store::Threshold_Parameter_List thresholds;
    for (const bool start : {true, false}) (void)mapper->Initialize_Threshold(start, thresholds);

    // The trigger page opened from the settings menu on a stored threshold start trigger (the
    // type list offers no Threshold entry to a touch), without a threshold yet.
    ASSERT_TRUE(home_testing::Open_Threshold_Trigger(screen_.page, true, false));
    const auto trigger = std::dynamic_pointer_cast<TriggerSettings>(page.Sub<::TriggerSettings>());
    ASSERT_TRUE(trigger);
    EXPECT_EQ(trigger->Find<ComboBox>(L"StartTriggerType")->Get_Selected_Index(), 5);
    ASSERT_TRUE(Test_Driver(trigger).Click(L"StartThreshold"));
    ASSERT_TRUE(Test_Driver(screen_.page).Click(L"AddTrigger"));
    const auto editor =
        std::dynamic_pointer_cast<TriggerSettings_AddThreshold>(page.Sub<::TriggerSettings_AddThreshold>());
    ASSERT_TRUE(editor);
    Test_Driver form(editor);
    EXPECT_EQ(editor->Find<ComboBox>(L"ThresholdChannelSelect")->Get_Item_Text(0), L"Level");
    ASSERT_TRUE(form.Select(L"ThresholdType", 0));  // High: at or above the upper level
    ASSERT_TRUE(form.Type(L"txtUpperThreshold", L"50"));

    // The shared toolbar's Save stores the threshold and lets the editor go; the list shows the
    // row and the library holds it.
    ASSERT_TRUE(Test_Driver(screen_.page).Click(L"Save"));
    EXPECT_FALSE(page.Sub<::TriggerSettings_AddThreshold>());
    ASSERT_TRUE(page.Threshold_Rows(true));
    ASSERT_EQ((*page.Threshold_Rows(true))->Size(), 1u);
    const auto shown = (*page.Threshold_Rows(true))->Get(0);
    EXPECT_EQ(shown->Get_Text(L"ChannelName"), L"Level");
    EXPECT_EQ(shown->Get_Text(L"detection"), L"High");
    ASSERT_EQ(mapper->Initialize_Threshold(true, thresholds), 0);
    ASSERT_EQ(thresholds.Count, 1);
    EXPECT_EQ(Param_Store::Record_Text(thresholds.Records[0].Channel_Name), L"Level");
    EXPECT_EQ(thresholds.Records[0].Condition, 0);
    EXPECT_FLOAT_EQ(thresholds.Records[0].Upper_Level, 50.0F);
    ASSERT_TRUE(Test_Driver(screen_.page).Click(L"ThresholdListBack"));
    ASSERT_TRUE(trigger->Validate_Trigger_Settings()) << platform::To_Utf8(trigger->Validation_Message());
    page.Save_Trigger_Parameters();
    Param_Store::Trigger_Parameter_List stored;
    ASSERT_EQ(settings.Trigger_Settings_Get(stored), 0);
    ASSERT_EQ(stored.Records[0].Event_Type[0], 5);

    // Armed below the threshold: no log.
    page.Update_Log_Status(1);
    ASSERT_EQ(page.Set_Log_Mode(1), 0);
    EXPECT_TRUE(screen_.Nothing_Happens_Within(2s, [&] { return page.Connection().logMode.load() == 2; }))
        << "a log below the threshold";
    // The level climbs through the threshold once the engine has taken the armed mode.
    ASSERT_TRUE(Engine_In_Mode(screen_, Armed_Line)) << "the engine never took the armed mode";
    Ask("scenario input 0 voltage ramp 1 9 2");
    ASSERT_TRUE(screen_.Eventually([&] { return page.Connection().logMode.load() == 2; }))
        << "mode " << settings.Get_Log_Mode();
    EXPECT_EQ(Test_Driver(screen_.page).State(L"Mode"), L"Logging");
}

class Home_PC_E2E : public server_wire::Server_Wire_Test {
protected:
    void TearDown() override {
        screen_.Unload();
        Server_Wire_Test::TearDown();
    }
    Page_In_Process screen_;
};

TEST_F(Home_PC_E2E, APCOpeningTheSerialPortEndsTheLogInAndShowsTheUSBIcon) {
    ASSERT_NO_FATAL_FAILURE(screen_.Load());
    MainPage& page = *screen_.page;
    // The administrator is logged in and has opened the user list from the device settings.
    ASSERT_NO_FATAL_FAILURE(screen_.Log_In_On_Screen());
    ASSERT_TRUE(home_testing::Open_Device_Settings_On(screen_.page, L"DeviceSettings_UserManagement"));
    ASSERT_TRUE(page.Sub<::UserManagement>());
    ASSERT_TRUE(screen_.Shown(L"UserToolbar"));
    const auto list = page.Sub<::UserManagement>();

    ASSERT_NO_FATAL_FAILURE(Start_Device());
    ASSERT_NO_FATAL_FAILURE(Plug());
    // A PC program connects over the cable.
    (void)Exchange("% 0 0 00101 CONN 1;\r");
    // The server says "none" when it starts and "USB" when the PC connects.
    ASSERT_TRUE(screen_.Eventually(
        [&] { return page.Connection().commType.load() == 2 && screen_.Shown(L"ConnectionType"); }));
    EXPECT_TRUE(screen_.Shown(L"USB_Connection"));
    EXPECT_TRUE(screen_.Shown(L"ConnectionType"));
    EXPECT_FALSE(screen_.Shown(L"Ethernet_Connection") || screen_.Shown(L"WiFi_Connection"));
    EXPECT_TRUE(screen_.Shown(L"LoginScreen"));
    EXPECT_FALSE(page.Sub<::UserManagement>());
    EXPECT_FALSE(page.Content_Children().Contains(*list));
    EXPECT_FALSE(screen_.Shown(L"UserToolbar") || screen_.Shown(L"DeviceSettingsToolbar"));

    // The PC leaves: the icons go.
    Unplug();
    EXPECT_TRUE(screen_.Eventually(
        [&] { return !screen_.Shown(L"USB_Connection") && page.Connection().commType.load() == 0; }));
    EXPECT_FALSE(screen_.Shown(L"ConnectionType"));
}

// ---- The Log Data road ---------------------------------------------------------------------------

class Home_Log_Road_E2E : public engine_test::SampleStore_Test {
protected:
    void TearDown() override {
        screen_.Unload();
        SampleStore_Test::TearDown();
    }

    bool Touch(std::wstring_view name) { return Test_Driver(screen_.page).Click(name); }

    // The log file keeps growing: more rows than it had.
    bool Grows(const engine_test::fs::path& file) {
        const std::size_t before = Read(file).rows.size();
        return platform::testing::Eventually([&] { return Read(file).rows.size() > before + 10; });
    }

    Page_In_Process screen_;
};

TEST_F(Home_Log_Road_E2E, LogDataStartsTheLogTheQuestionStopsItAndAStartTriggerArmsTheLogger) {
    // "Login as Guest" touched first: the guest's settings, where the session and the channel are
    // then stored.
    ASSERT_NO_FATAL_FAILURE(screen_.Load());
    ASSERT_NO_FATAL_FAILURE(screen_.Enter_As_Guest());
    MainPage& page = *screen_.page;
    ASSERT_NO_FATAL_FAILURE(Store_Tank_Session());
    ASSERT_NO_FATAL_FAILURE(Start_With_Channel());
    // The operator's channel in the page's rows.
    const auto channels = settings_.Initialize_Channel(false);
    ASSERT_TRUE(channels);
    page.Getchannel_Parameter_List(*channels);
    ASSERT_EQ(page.Get_Channel_Count(), 1);

    ASSERT_TRUE(Touch(L"Home_Log"));
    EXPECT_EQ(settings_.Get_Log_Mode(), Param_Store::LOGGING_MODE);
    EXPECT_EQ(screen_.Find(L"Home_Log")->Get_Tag(), L"Stop Log");
    EXPECT_EQ(screen_.Find(L"Home_Log")->Get_Foreground()->Get_Color().Argb(), 0xFFFF0000u);
    // The engine heard "DAQLogModeChange" and the storage program writes the log.
    auto log = Wait_For_Rows(Log_File("tank.csv"), 30);
    ASSERT_GE(log.rows.size(), 30u);
    EXPECT_TRUE(screen_.Eventually([&] {
        const std::wstring shown = screen_.Text(L"Status_LogTime");
        return !shown.empty() && shown != L"00:00:00";
    })) << "the log clock runs";

    // The question; No keeps logging.
    ASSERT_TRUE(Touch(L"Home_Log"));
    EXPECT_EQ(screen_.Text(L"SaveApplyText"), L"Are you sure you want to stop logging?");
    ASSERT_TRUE(Touch(L"Cancel"));
    EXPECT_EQ(settings_.Get_Log_Mode(), Param_Store::LOGGING_MODE);
    EXPECT_TRUE(Grows(Log_File("tank.csv")));

    // Yes: free running, the file closed where the message says.
    ASSERT_TRUE(Touch(L"Home_Log"));
    ASSERT_TRUE(Touch(L"Apply"));
    EXPECT_EQ(settings_.Get_Log_Mode(), Param_Store::FREE_RUNNING);
    EXPECT_EQ(screen_.Find(L"Home_Log")->Get_Tag(), L"Log Data");
    const std::wstring folder = Configuration_Setting_Mapper::get_Instance()->Get_Log_Path();
    EXPECT_EQ(screen_.Text(L"Home_InfoMessage"), L"Logged file saved at " + folder);
    std::wstring file = folder;
    if (!file.ends_with(L'/') && !file.ends_with(L'\\')) file += L'/';
    const auto saved = platform::fs::Host_Path(file + L"tank.csv");
    ASSERT_TRUE(saved);
    EXPECT_TRUE(engine_test::fs::exists(*saved)) << "the message names the log's folder";
    ASSERT_NO_FATAL_FAILURE(Expect_Whole(Wait_Until_Closed(Log_File("tank.csv"))));

    // With a start trigger (a high external input), Log Data arms; the input starts the log.
    Param_Store::Trigger_Parameters record;
    record.Event_Type[0] = 6;
    record.External_Edge[0] = 1;
    ASSERT_EQ(settings_.Trigger_Settings_Set(record), 0);
    // The stored trigger as the log-in hands it to the trigger page, which shows its start type.
    Param_Store::Trigger_Parameter_List stored{};
    stored.Count = 1;
    stored.Records[0] = record;
    page.Map_Trigger_Parameter_List(stored);
    ASSERT_EQ(page.Start_Trigger(), 1);
    ASSERT_TRUE(Touch(L"Home_Log"));
    EXPECT_EQ(settings_.Get_Log_Mode(), Param_Store::ARMED_MODE);
    EXPECT_EQ(screen_.Find(L"Home_Log")->Get_Tag(), L"Armed");
    ASSERT_TRUE(Engine_In_Mode(screen_, Armed_Line)) << "the engine never took the armed mode";
    Devctl_Trigger(0);
    Devctl_Trigger(1);
    ASSERT_TRUE(screen_.Eventually([&] { return page.Connection().logMode.load() == 2; }))
        << "mode " << settings_.Get_Log_Mode();
    (void)Wait_For_Rows(Log_File("tank_1.csv"), 10);
    ASSERT_TRUE(Touch(L"Home_Log"));
    ASSERT_TRUE(Touch(L"Apply"));
    EXPECT_EQ(settings_.Get_Log_Mode(), Param_Store::FREE_RUNNING);
    EXPECT_TRUE(Engine_Running());
}

// The SD card pulled while the log writes to it: the log stops as the operator's stop ends it
// (free running, the status bar's lamp and clock gone) with the medium's message on the screen,
// and every row written before the pull stays in the file on the card.
TEST_F(Home_Log_Road_E2E, PullingTheCardWhileLoggingStopsTheLogOnTheScreenAndKeepsItsRows) {
    const engine_test::fs::path card = root_.Path() / "SDMemory";
    engine_test::fs::create_directories(card);
    Param_Store::Data_Session_Parameters session;
    session.Storage_Field = 1;  // the SD card
    session.File_Naming = 1;
    session.File_Type = 1;
    ASSERT_TRUE(Param_Store::Set_Record_Text(session.File_Name, L"tank"));
    // "Login as Guest" touched first: the guest's settings, where the session and channel are stored.
    ASSERT_NO_FATAL_FAILURE(screen_.Load());
    ASSERT_NO_FATAL_FAILURE(screen_.Enter_As_Guest());
    MainPage& page = *screen_.page;
    ASSERT_EQ(settings_.Data_Session_Set(session), 0);
    ASSERT_NO_FATAL_FAILURE(Start_With_Channel());
    const auto channels = settings_.Initialize_Channel(false);
    ASSERT_TRUE(channels);
    page.Getchannel_Parameter_List(*channels);

    ASSERT_TRUE(Touch(L"Home_Log"));
    ASSERT_EQ(settings_.Get_Log_Mode(), Param_Store::LOGGING_MODE);
    const auto file = platform::fs::Host_Path(L"/SDMemory/0409/Profiles/GUEST/Log/tank.csv");
    ASSERT_TRUE(file);
    const std::size_t before = Wait_For_Rows(*file, 30).rows.size();
    ASSERT_TRUE(screen_.Eventually(
        [&] { return screen_.Shown(L"Status_Log") && page.Connection().logMode.load() == 2; }));

    // The card goes, with the open file on it, as the simulated slot takes it aside.
    const engine_test::fs::path aside = root_.Path() / "run" / "removed-media";
    engine_test::fs::create_directories(aside);
    const auto pulled = std::chrono::steady_clock::now();
    engine_test::fs::rename(card, aside / "SDMemory");
    const std::wstring missing = Message_Text(L"15215");
    ASSERT_TRUE(screen_.Eventually([&] {
        return page.Connection().logMode.load() == 0 && screen_.Text(L"Home_InfoMessage") == missing;
    })) << "mode "
        << page.Connection().logMode.load() << ", message "
        << platform::To_Utf8(screen_.Text(L"Home_InfoMessage"));
    const auto shown_after =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - pulled);
    std::printf("the pull was shown on the screen after %lld ms\n",
                static_cast<long long>(shown_after.count()));
    EXPECT_EQ(settings_.Get_Log_Mode(), Param_Store::FREE_RUNNING);
    EXPECT_EQ(screen_.Find(L"Home_Log")->Get_Tag(), L"Log Data");
    EXPECT_FALSE(screen_.Shown(L"Status_Log")) << "no lamp, no running clock";
    EXPECT_EQ(screen_.Text(L"Status_LogTime"), L"");

    // Every row written before the pull is in the file on the card, numbered without a hole.
    const auto kept = Read(aside / "SDMemory" / engine_test::fs::relative(*file, card));
    ASSERT_EQ(kept.result, 0);
    EXPECT_GE(kept.rows.size(), before);
    for (std::size_t r = 0; r < kept.rows.size(); ++r)
        ASSERT_EQ(kept.rows[r].number, static_cast<long>(r + 1));
    // Nothing went to the internal memory in its place.
    EXPECT_FALSE(engine_test::fs::exists(Log_File("tank.csv")));
    EXPECT_TRUE(Engine_Running());
}

}  // namespace home_peers_e2e

// The device-settings pages against the device's real programs, with the home page loaded in this
// process as the touch-screen program loads it and the pages driven by touches: the diagnostic
// page runs the real "Diagnostics.exe" and reads its report; the data session set to the SD card
// sends the next log of "SampleStore.exe" there, and with the card pulled falls back to the
// internal memory; 12:30 PM set on the language page moves the device clock that the engine's
// date trigger and the server's clock query follow.

#include <gtest/gtest.h>

#include <chrono>
#include <cwchar>
#include <filesystem>

#include "common/Named_Objects.h"
#include "companions/diagnostics/testing/Diagnostics_Test_Support.h"
#include "platform/drivers/Board_Link.h"
#include "platform/kernel/Named_Event.h"
#include "platform/testing/Board_Lines.h"
#include "platform/testing/Waiting.h"
#include "settings/Configuration_Manager.h"
#include "tests/samplestore/SampleStore_Test_Support.h"
#include "tests/server/Server_Wire_Support.h"
#include "tests/ui/Page_In_Process.h"
#include "ui/device/DataSessionSettings.h"
#include "ui/device/DeviceSettings_Diagnostic.h"
#include "ui/device/DeviceSettings_Language.h"

namespace device_settings_e2e {

using namespace platform::xaml;
using namespace std::chrono_literals;
using ui_test::Page_In_Process;
namespace fs = std::filesystem;

// The limit of the wait for a whole self-test run: its parts take their own time-outs in turn.
constexpr std::chrono::milliseconds Whole_Self_Test_Limit = 180s;

std::wstring Text(const Test_Driver& driver, std::wstring_view name) {
    return driver.Read(name, "Text").value_or(L"<none>");
}

// The built-in administrator logged in on the device root, with the settings folder the log-in
// makes: a page's settings load from the logged-in user's folder.
void Log_In_Administrator(const fs::path& root) {
    ASSERT_EQ(Configuration_Setting_Mapper::get_Instance()->User_Login(L"kavri", L"brisk"), 0);
    Configuration_Setting_Mapper::Begin_Screen_Session(L"kavri");
    fs::create_directories(root / "NANDFlash" / "0409" / "Profiles" / "kavri" / "Config");
    Param_Store::Configuration_Manager::setCurrentPath(L"/NANDFlash/0409/Profiles/kavri/Config");
}

// ---- Diagnostics -------------------------------------------------------------------------------

class Diagnostic_Page_E2E : public diagnostics_test::Diagnostics_Program {
protected:
    void TearDown() override {
        screen_.Unload();
        Diagnostics_Program::TearDown();
    }
    Page_In_Process screen_;
};

TEST_F(Diagnostic_Page_E2E, RunFillsTheRowsFromTheSelfTestProgramCancelResetsThemAndTheReportIsRead) {
    Param_Store::Configuration_Manager settings;
    ASSERT_EQ(settings.Set_Battery_Voltage(3.85f), 0);
    Play_Engine(0);  // the front end passes its part
    ASSERT_NO_FATAL_FAILURE(screen_.Load());
    MainPage& page = *screen_.page;
    // "Login as Guest", the home toolbar out.
    ASSERT_NO_FATAL_FAILURE(screen_.Enter_As_Guest());
    ASSERT_TRUE(home_testing::Open_Device_Settings_On(screen_.page, L"DeviceSettings_Diagnostics"));
    ASSERT_TRUE(page.Sub<::DeviceSettings_Diagnostic>());
    Test_Driver driver(page.Sub<::DeviceSettings_Diagnostic>());

    ASSERT_TRUE(driver.Click(L"Diagnostic"));
    EXPECT_EQ(page.Self_Test().Diagnostics_Running(), 1);
    ASSERT_TRUE(screen_.Eventually([&] { return page.Self_Test().Diagnostics_Running() == 0; },
                                   Whole_Self_Test_Limit))
        << platform::To_Utf8(Text(driver, L"Current_Test"));
    (void)screen_.Eventually([&] { return Text(driver, L"Shutdown_Time").size() == 8; }, 10s);
    for (std::wstring_view prefix : DeviceSettings_Diagnostic::Test_Prefixes) {
        const std::wstring row(prefix);
        const std::wstring result = Text(driver, row + L"_Result");
        EXPECT_NE(result, L"Queued") << platform::To_Utf8(row);
        EXPECT_NE(result, L"In Progress") << platform::To_Utf8(row);
        EXPECT_EQ(Text(driver, row + L"_Time").size(), 8u) << platform::To_Utf8(row) << ": hh:mm:ss";
    }
    EXPECT_EQ(Text(driver, L"NAND_Result"), L"Passed");
    EXPECT_EQ(Text(driver, L"AFE_Result"), L"Passed");
    // The end of the run frees what its start locked, without Cancel.
    for (const auto& element :
         {driver.Find(L"Diagnostic"), driver.Find(L"DiagnosticReport"), page.Find_Name(L"Status_Login"),
          page.Find_Name(L"DeviceSettingsBack"), page.Find_Name(L"Alarm1")}) {
        ASSERT_TRUE(element);
        EXPECT_TRUE(element->Get_Is_Enabled()) << platform::To_Utf8(element->Get_Name());
    }

    // Cancel puts every row back.
    ASSERT_TRUE(driver.Click(L"Diag_Cancel"));
    for (std::wstring_view prefix : DeviceSettings_Diagnostic::Test_Prefixes) {
        const std::wstring row(prefix);
        EXPECT_EQ(Text(driver, row + L"_Result"), L"Queued") << platform::To_Utf8(row);
        EXPECT_EQ(driver.Find_As<ProgressBar>(row + L"_ProgressBar")->Get_Value(), 0.0)
            << platform::To_Utf8(row);
    }
    EXPECT_EQ(page.Self_Test().Diagnostics_Running(), 0);

    // The report the program left.
    ASSERT_TRUE(Wait_For_Report());
    ASSERT_TRUE(driver.Click(L"DiagnosticReport"));
    EXPECT_EQ(driver.Find(L"DignosticReport")->Get_Visibility(), Visibility::Visible);
    const platform::System_Time today = platform::Get_Local_Time();
    wchar_t date[16];
    std::swprintf(date, 16, L"%02u/%02u/%04u", today.wMonth, today.wDay, today.wYear);
    EXPECT_TRUE(Text(driver, L"Report_Date").starts_with(date))
        << platform::To_Utf8(Text(driver, L"Report_Date"));
    EXPECT_EQ(Text(driver, L"NAND_Status"), L"Passed");
    EXPECT_EQ(Text(driver, L"AFE_Status"), L"Passed");
    EXPECT_EQ(Text(driver, L"Batt_Remarks"), L"3.85 Volts");
    EXPECT_EQ(Text(driver, L"RTC_Time").size(), 8u);
}

// ---- Data session ------------------------------------------------------------------------------

class Data_Session_E2E : public engine_test::SampleStore_Test {
protected:
    void TearDown() override {
        screen_.Unload();
        SampleStore_Test::TearDown();
    }

    // Every log file of that name under the folder.
    static std::vector<fs::path> Logs_Under(const fs::path& folder, const std::string& name) {
        std::vector<fs::path> found;
        std::error_code ec;
        if (!fs::exists(folder, ec)) return found;
        for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) {
            if (entry.path().filename() == name) found.push_back(entry.path());
        }
        return found;
    }

    Page_In_Process screen_;
};

TEST_F(Data_Session_E2E, TheSDCardChosenTakesTheNextLogAndAPulledCardFallsBackToTheInternalMemory) {
    fs::create_directories(root_.Path() / "SDMemory");  // the card is in
    // The administrator's log-in typed on the log-in screen first: the channel and the session are
    // then stored in the user's settings, which the log-in read.
    ASSERT_NO_FATAL_FAILURE(screen_.Load());
    MainPage& page = *screen_.page;
    ASSERT_NO_FATAL_FAILURE(screen_.Log_In_On_Screen());
    ASSERT_NO_FATAL_FAILURE(Start_With_Channel());
    // The session (internal memory, the custom name "tank") saved in the logged-in user's settings.
    Param_Store::Data_Session_Parameter_List stored;
    ASSERT_EQ(settings_.Data_Session_Get(stored), 0);
    stored.Records[0].Storage_Field = 2;
    stored.Records[0].File_Naming = 1;
    stored.Records[0].File_Type = 1;
    ASSERT_TRUE(Param_Store::Set_Record_Text(stored.Records[0].File_Name, L"tank"));
    ASSERT_EQ(settings_.Data_Session_Set(stored.Records[0]), 0);

    // Opened by touches on the stored session, the SD card chosen by a touch, and stored as the
    // home screen's Save stores it.
    ASSERT_TRUE(home_testing::Touch_In_Turn(screen_.page, {L"Home_Settings", L"DataSessionSetting"}));
    const auto page_ds = page.Sub<::DataSessionSettings>();
    ASSERT_TRUE(page_ds);
    Test_Driver driver(page_ds);
    auto* mapper = Configuration_Setting_Mapper::get_Instance();
    EXPECT_EQ(Text(driver, L"FileNameValue"), L"tank");
    EXPECT_EQ(driver.Find_As<ComboBox>(L"FileLocation")->Get_Selected_Index(), 2);
    ASSERT_TRUE(driver.Select(L"FileLocation", 1));
    EXPECT_EQ(driver.Find_As<ComboBox>(L"FileLocation")->Get_Selected_Index(), 1);
    ASSERT_TRUE(page_ds->Validate());
    ASSERT_EQ(mapper->Data_Session_Configuration_Set(page_ds->Collect_Record(stored.Records[0])), 0);

    ASSERT_EQ(settings_.Set_Log_Mode(Param_Store::LOGGING_MODE, Param_Store::PROCESS_TYPE_UI), 0);
    std::vector<fs::path> on_card;
    ASSERT_TRUE(platform::testing::Eventually(
        [&] {
            on_card = Logs_Under(root_.Path() / "SDMemory", "tank.csv");
            return !on_card.empty() && Read(on_card.front()).rows.size() >= 5;
        },
        60s))
        << "no log on the card";
    ASSERT_EQ(settings_.Set_Log_Mode(Param_Store::FREE_RUNNING, Param_Store::PROCESS_TYPE_UI), 0);
    EXPECT_EQ(Wait_Until_Closed(on_card.front()).result, 0);
    EXPECT_TRUE(Logs_Under(root_.Path() / "NANDFlash", "tank.csv").empty())
        << "the log went to the internal memory";

    // The card pulled: choosing it again says so and ends on the internal memory.
    fs::remove_all(root_.Path() / "SDMemory");
    ASSERT_TRUE(driver.Select(L"FileLocation", 2));
    ASSERT_NE(screen_.Text(L"Home_InfoMessage"), L"SD Memory not found.");
    ASSERT_TRUE(driver.Select(L"FileLocation", 1));
    EXPECT_EQ(driver.Find_As<ComboBox>(L"FileLocation")->Get_Selected_Index(), 2);
    EXPECT_EQ(screen_.Text(L"Home_InfoMessage"), L"SD Memory not found.");
}

// ---- Language, date and time -------------------------------------------------------------------

class Language_Page_E2E : public server_wire::Server_Wire_Test {
protected:
    void TearDown() override {
        screen_.Unload();
        engine_.reset();
        Server_Wire_Test::TearDown();
    }
    Page_In_Process screen_;
    std::unique_ptr<platform::testing::Child_Process> engine_;
};

TEST_F(Language_Page_E2E, HalfPastTwelvePMMovesTheDeviceClockForTheEngineAndTheServer) {
    ASSERT_TRUE(platform::registry::Provision());
    ASSERT_EQ(Param_Store::Configuration_Manager::Set_Current_Language_ID(L"0409"),
              Param_Store::Registry_Success);
    ASSERT_NO_FATAL_FAILURE(Start_Device());
    auto registered = platform::Named_Event::Create_Or_Open(named_objects::Storage_Register_Event);
    engine_ = std::make_unique<platform::testing::Child_Process>("AcqEngine.exe");
    ASSERT_EQ(registered.Wait(60000), platform::Wait_Result::Signalled) << "the engine never registered";
    ASSERT_NO_FATAL_FAILURE(screen_.Load());
    MainPage& page = *screen_.page;
    // "Login as Guest", the home toolbar out.
    ASSERT_NO_FATAL_FAILURE(screen_.Enter_As_Guest());

    // The engine waits, armed, for a log start at 12:30:10 PM today, given on the 12-hour clock.
    const platform::System_Time today = platform::Get_Local_Time();
    Param_Store::Trigger_Parameters trigger;
    trigger.Event_Type[0] = 2;
    trigger.AM_PM[0] = 1;
    trigger.Hour[0] = 12;
    trigger.Minute[0] = 30;
    trigger.Second[0] = 10;
    trigger.Day[0] = today.wDay - 1;
    trigger.Month[0] = today.wMonth - 1;
    Param_Store::Configuration_Manager settings;
    ASSERT_EQ(settings.Trigger_Settings_Set(trigger), 0);
    ASSERT_EQ(page.Set_Log_Mode(1), 0);
    // The engine reports the armed mode on its board line once it watches the clock for it.
    const auto armed_line = [] {
        constexpr std::size_t Armed_Line = 22;
        const auto lines = platform::testing::Board_State();
        if (!lines) return '?';
        for (const std::string& line : *lines) {
            if (line.starts_with("lines ") && line.size() > 6 + Armed_Line) return line[6 + Armed_Line];
        }
        return '?';
    };
    ASSERT_TRUE(screen_.Eventually([&] { return armed_line() == '1'; })) << "the engine never armed";

    // The tab opened by touches on a 12-hour clock stored in the user's settings; 12:30 PM chosen
    // by touches.
    ASSERT_NO_FATAL_FAILURE(Log_In_Administrator(root_.Path()));
    Param_Store::Language_Parameters stored;
    stored.Year = today.wYear;
    stored.Clock_24_Hour = false;
    ASSERT_EQ(settings.Language_Settings_Set(stored, -1), 0);
    ASSERT_TRUE(home_testing::Open_Device_Settings_On(screen_.page, L"DeviceSettings_Language"));
    const auto lang = page.Sub<::DeviceSettings_Language>();
    ASSERT_TRUE(lang);
    Test_Driver driver(lang);
    ASSERT_TRUE(driver.Select(L"Time_Hour", 11));
    ASSERT_TRUE(driver.Select(L"AM_PM_Selector", 1));
    ASSERT_TRUE(driver.Select(L"Time_Minute", 30));
    EXPECT_TRUE(screen_.Enabled(L"DeviceSettings_Save"));

    // Saved as the device-settings Save does, once.
    ASSERT_TRUE(lang->SetDeviceTime(0));
    const platform::System_Time now = platform::Get_Local_Time();
    EXPECT_EQ(now.wHour, 12);
    EXPECT_EQ(now.wMinute, 30);
    EXPECT_EQ(now.wDay, today.wDay);
    EXPECT_TRUE(screen_.Eventually([&] { return settings.Get_Log_Mode() == Param_Store::LOGGING_MODE; }))
        << "the engine's date trigger did not start the log at 12:30:10 PM";

    // The server answers the new time.
    Plug();
    Send("% 0 0 00591 HOUR ?;\r");
    const std::string reply = Receive(1);
    EXPECT_NE(reply.find("HOUR 12"), std::string::npos) << reply;
}

}  // namespace device_settings_e2e

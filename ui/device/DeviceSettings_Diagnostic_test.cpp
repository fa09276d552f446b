// The diagnostic page on the home page: Run and Cancel with their events and the rows they reset,
// the settings locked during a run, and the report read from the language folder of the internal
// flash into the report table.

#include "ui/device/DeviceSettings_Diagnostic.h"

#include <gtest/gtest.h>

#include <cwchar>

#include "common/Named_Objects.h"
#include "platform/kernel/Named_Event.h"
#include "ui/core/Message_Texts.h"
#include "ui/device/Diagnostic_Report_Reader.h"
#include "ui/device/testing/Device_Page_Test_Support.h"

namespace device_test {
namespace {

// Opens the diagnostic page inside the home page and drives it by element name, as a user would.
// SetUp loads the page and only then builds the driver the tests click and read through. One path
// follows a run from click to cancel through the named events, the rows and the home page's locks;
// another writes a report file and reads the table it fills. The German fixture repeats the set-up
// after switching the stored language, so its order of steps matters.
class Diagnostic_Page : public Device_Page_Test {
protected:
    std::shared_ptr<DeviceSettings_Diagnostic> diag;
    std::unique_ptr<Test_Driver> driver;

    void SetUp() override {
        Device_Page_Test::SetUp();
        // A fatal assertion in the base set-up only leaves that function, so it is asked for here;
        // otherwise a page would be opened on a home page that is not there.
        if (HasFatalFailure()) return;
        diag = Open_Page<DeviceSettings_Diagnostic>();
        ASSERT_TRUE(diag);
        ASSERT_EQ(diag->Load_Result(), S_OK);
        driver = std::make_unique<Test_Driver>(diag);
    }

    // Polls with a timeout of 0, so an event nobody raised gives false at once instead of hanging
    // the test.
    static bool Signalled(std::wstring_view name) {
        auto event = platform::Named_Event::Create_Or_Open(name);
        return event.Wait(0) == platform::Wait_Result::Signalled;
    }

    void Write_Report(std::string_view text) {
        const std::wstring path = diagnostic_report::Report_Path(
            DeviceSettings_Diagnostic::Get_Configuration_Manager().Get_Default_Profile_Path(4));
        // The folders have to exist before the file is written, so the path is cut at its last
        // separator of either kind: "a/b/c" gives "a/b".
        Make_Folders(path.substr(0, path.find_last_of(L"/\\")));
        Write_File(path, text);
    }

    // Every row's bar at `progress` and result text `result`.
    void Expect_Rows(double progress, const std::wstring& result) {
        // The checks do not stop at the first mismatch, so one failure lists the rows that are
        // wrong, each by its prefix.
        for (std::wstring_view prefix : DeviceSettings_Diagnostic::Test_Prefixes) {
            const std::wstring p(prefix);
            EXPECT_EQ(driver->Find_As<ProgressBar>(p + L"_ProgressBar")->Get_Value(), progress)
                << platform::To_Utf8(p);
            EXPECT_EQ(Text(*driver, p + L"_Result"), result) << platform::To_Utf8(p);
        }
        // The overall bar is held to the same number as the rows, so this helper suits a reset
        // page, where both are 0, and not the state Fill_Rows leaves (60 and 4).
        EXPECT_EQ(driver->Find_As<ProgressBar>(L"Diag_ProgressBar")->Get_Value(), progress);
    }

    // Puts values in the rows that differ from the reset state. A freshly loaded page already
    // reads "Queued", so without this a reset that did nothing would pass.
    void Fill_Rows() {
        for (std::wstring_view prefix : DeviceSettings_Diagnostic::Test_Prefixes) {
            const std::wstring p(prefix);
            driver->Find_As<ProgressBar>(p + L"_ProgressBar")->Set_Value(60);
            driver->Find_As<TextBlock>(p + L"_Result")->Set_Text(L"In Progress");
        }
        driver->Find_As<ProgressBar>(L"Diag_ProgressBar")->Set_Value(4);
    }
};

TEST_F(Diagnostic_Page, CaptionsAreTheMessageTablesAndTheFixedEnglishTexts) {
    // Pairs of element name and English text. Several texts come twice because the progress table
    // and the report table each have their own element for the same caption.
    const std::pair<const wchar_t*, const wchar_t*> texts[] = {
        {L"textBlock2", L"System Diagnostics"},
        {L"textBlock33", L"Overall Progress"},
        {L"textBlock3", L"To stop the Diagnostic Test, Click the Cancel Button"},
        {L"textBlock", L"Device Name :"},
        {L"textBlock16", L"Device Name :"},
        {L"textBlock1", L"Test Name :"},
        {L"textBlock34", L"Test Name"},
        {L"textBlock11", L"Test Name"},
        {L"textBlock35", L"Progress"},
        {L"textBlock36", L"Status"},
        {L"textBlock13", L"Status"},
        {L"textBlock10", L"Diagnostic Report"},
        {L"textBlock12", L"Time"},
        {L"textBlock14", L"Error Code"},
        {L"textBlock4", L"Buzzer Test"},
        {L"Buzzer_Label", L"Buzzer Test"},
        {L"textBlock5", L"LED Test"},
        {L"LED_Label", L"LED Test"},
        {L"textBlock7", L"SD Card Storage"},
        {L"SD_Label", L"SD Card Storage"},
        {L"textBlock6", L"USB Storage"},
        {L"USB_Label", L"USB Storage"},
        {L"textBlock37", L"Internal Memory"},
        {L"NAND_Label", L"Internal Memory"},
        {L"textBlock9", L"Analog Front End"},
        {L"AFE_Label", L"Analog Front End"},
        {L"textBlock8", L"Real Time Clock"},
        {L"RTC_Label", L"Real Time Clock"},
        {L"Batt_textBlock", L"Battery Voltage"},
        {L"Shutdown_textBlock", L"Auto Shutdown"},
        {L"Buzzer_Result", L"Queued"},
    };
    for (const auto& [name, english] : texts)
        EXPECT_EQ(Text(*driver, name), english) << platform::To_Utf8(name);
    // Buttons carry their caption in the Content property, so it has to be named here.
    EXPECT_EQ(Text(*driver, L"Diagnostic", "Content"), L"Run Diagnostics");
    EXPECT_EQ(Text(*driver, L"DiagnosticReport", "Content"), L"Diagnostic Report");
    EXPECT_EQ(Text(*driver, L"Diag_Cancel", "Content"), L"Cancel");
}

TEST_F(Diagnostic_Page, RunStartsTheSelfTestAndLocksTheSettingsUntilCancel) {
    (void)Signalled(named_objects::Diagnostics_Start);
    (void)Signalled(named_objects::Diagnostics_Cancel);
    Fill_Rows();
    // The log-in menu open from the status bar: the run takes it down.
    ASSERT_TRUE(Test_Driver(page).Click(L"Status_Login"));
    // The menu must really be open first, or the later check that the run collapsed it would prove
    // nothing.
    ASSERT_TRUE(Shown(Home_Element(L"Home_LoginOptions")));
    ASSERT_TRUE(driver->Click(L"Diagnostic"));
    Expect_Rows(0, L"Queued");
    EXPECT_TRUE(Signalled(named_objects::Diagnostics_Start));
    EXPECT_FALSE(Signalled(named_objects::Diagnostics_Cancel));
    const platform::System_Time today = platform::Get_Local_Time();
    // Month, day and year with their slashes take 10 characters plus the terminator, so 16 is
    // enough: 4 March 2026 gives 03/04/2026.
    wchar_t date[16];
    std::swprintf(date, 16, L"%02d/%02d/%04d", today.wMonth, today.wDay, today.wYear);
    EXPECT_EQ(Text(*driver, L"Report_Date"), date);
    EXPECT_EQ(driver->Find(L"DignosticTable")->Get_Visibility(), Visibility::Visible);
    EXPECT_EQ(driver->Find(L"DignosticReport")->Get_Visibility(), Visibility::Collapsed);
    EXPECT_EQ(page->Self_Test().Diagnostics_Running(), 1);
    EXPECT_EQ(Home_Element(L"Home_LoginOptions")->Get_Visibility(), Visibility::Collapsed);
    // These elements belong to the home page, hence the driver over `page`. Both the disabled
    // state and the refused click are checked, since the lock has to hold against input too.
    for (const wchar_t* locked : {L"DeviceSettings_Language", L"DeviceSettingsBack", L"Status_Login"}) {
        EXPECT_FALSE(Home_Element(locked)->Get_Is_Enabled()) << platform::To_Utf8(locked);
        EXPECT_FALSE(Test_Driver(page).Click(locked)) << platform::To_Utf8(locked);
    }
    EXPECT_FALSE(driver->Click(L"Diagnostic")) << "no second run while one runs";
    EXPECT_FALSE(driver->Click(L"DiagnosticReport"));

    // The run has just reset the rows, so they are filled again; otherwise the reset made by
    // Cancel could not be told from the one made by Run.
    Fill_Rows();
    ASSERT_TRUE(driver->Click(L"Diag_Cancel"));
    Expect_Rows(0, L"Queued");
    EXPECT_TRUE(Signalled(named_objects::Diagnostics_Cancel));
    EXPECT_EQ(page->Self_Test().Diagnostics_Running(), 0);
    EXPECT_EQ(driver->Find(L"DignosticTable")->Get_Visibility(), Visibility::Collapsed);
    EXPECT_TRUE(Home_Element(L"DeviceSettings_Language")->Get_Is_Enabled());
    EXPECT_TRUE(driver->Find(L"Diagnostic")->Get_Is_Enabled());
}

TEST_F(Diagnostic_Page, CancelResetsTheRowsAlsoWithoutARun) {
    Fill_Rows();
    // The handler is called directly with null arguments. It answers 0x80070057, the standard
    // invalid-argument status, yet the rows must still be reset: that work does not depend on the
    // sender, the arguments or a run in progress.
    EXPECT_EQ(diag->Diag_Cancel_Click(nullptr, nullptr), static_cast<HRESULT>(0x80070057));
    Expect_Rows(0, L"Queued");
}

TEST_F(Diagnostic_Page, TheReportFillsTheTableAndKeepsWhatAReportDoesNotName) {
    // No report has been written yet. The click still opens the report panel, and the time keeps
    // its placeholder.
    ASSERT_TRUE(driver->Click(L"DiagnosticReport"));
    EXPECT_EQ(Text(*driver, L"Buzzer_Time"), L"--") << "no report: nothing new";
    EXPECT_EQ(driver->Find(L"DignosticReport")->Get_Visibility(), Visibility::Visible);

    // Longer than the table shows: of these 40 characters the USB remark keeps the first 35.
    const std::string forty(40, 'e');
    // Each line is a name followed by comma-separated fields, which land in time, status and
    // remarks in that order. The lines cover a full row, an empty field, an overlong remark and a
    // fourth field on the buzzer row.
    Write_Report(
        "Diagnostic Type,Full\r\n"
        "Test Name,Buzzer,Time,Status\r\n"
        "Date&Time,03/04/2026 10:11:12\r\n"
        "Buzzer,10:11:13,Passed,not shown\r\n"
        "Real Time Clock,,Failed,E17\r\n"
        "USB Storage,10:11:20,Failed," +
        forty +
        "\r\n"
        "Auto Shutdown,10:11:30,Passed,On battery\r\n");
    ASSERT_TRUE(driver->Click(L"DiagnosticReport"));
    EXPECT_EQ(Text(*driver, L"Report_Date"), L"03/04/2026 10:11:12") << "no line end shown";
    EXPECT_EQ(Text(*driver, L"Buzzer_Time"), L"10:11:13");
    EXPECT_EQ(Text(*driver, L"Buzzer_Status"), L"Passed");
    EXPECT_EQ(Text(*driver, L"Buzzer_Remarks"), L"") << "the buzzer row shows no remarks";
    // Dropping the empty field moves the later ones one place left: "Real Time Clock,,Failed,E17"
    // is read as "Failed" for the time and "E17" for the status.
    EXPECT_EQ(Text(*driver, L"RTC_Time"), L"Failed") << "the empty field is dropped";
    EXPECT_EQ(Text(*driver, L"RTC_Status"), L"E17");
    EXPECT_EQ(Text(*driver, L"USB_Remarks"), std::wstring(35, L'e'));
    EXPECT_EQ(Text(*driver, L"Shutdown_Remarks"), L"On battery");

    // A later report without the auto-shutdown row leaves its texts on screen.
    Write_Report("Buzzer,10:20:00,Failed\r\n");
    // The file is read anew on each click, so the buzzer goes from Passed to Failed without the
    // page being reopened.
    ASSERT_TRUE(driver->Click(L"DiagnosticReport"));
    EXPECT_EQ(Text(*driver, L"Buzzer_Status"), L"Failed");
    EXPECT_EQ(Text(*driver, L"Shutdown_Remarks"), L"On battery");
}

// The page on a device whose language was switched to German on the language screen: the
// program's start after that switch loads German's texts alone.
class German_Diagnostic_Page : public Diagnostic_Page {
protected:
    static constexpr int German = 3;  // its place in the installed languages

    void SetUp() override {
        (void)Param_Store::Configuration_Manager{}.Initialize_Language_List();
        // The language is set through a temporary object, so the choice has to outlive it in the
        // stored settings. A result of 0 is success; anything else ends the set-up here.
        ASSERT_EQ(Param_Store::Configuration_Manager{}.Language_Settings_Set(
                      Param_Store::Language_Parameters{}, German),
                  0);
        // Has to come last: the pages are opened in here and take their texts from the language
        // stored by then.
        Diagnostic_Page::SetUp();
    }
};

// German lacks several of the page's captions: those show in English, never blank, and the
// report's status words show as the run showed them, in German.
TEST_F(German_Diagnostic_Page, CaptionsALanguageLacksShowInEnglishAndTheReportsStatusesInTheLanguage) {
    // Guards the test's premise: if German had this text, the fallback to English would not be
    // exercised.
    ASSERT_EQ(Message_Text(L"DIAG_TEXT_116"), L"") << "German has no text for the report's caption";
    const std::wstring passed = Message_Text(L"DIAG_TEXT_102");
    const std::wstring failed = Message_Text(L"DIAG_TEXT_104");
    // If the German word were also "Passed", the status check below could not tell a translated
    // word from one copied out of the file.
    ASSERT_NE(passed, L"Passed");
    diag->Set_Captions();
    EXPECT_EQ(Text(*driver, L"DiagnosticReport", "Content"), L"Diagnostic Report");
    for (const wchar_t* name :
         {L"SD_Label", L"USB_Label", L"AFE_Label", L"textBlock10", L"textBlock14", L"textBlock33"}) {
        // Only a blank caption fails here; which language fills it is left open.
        EXPECT_NE(Text(*driver, name), L"") << platform::To_Utf8(name);
    }
    EXPECT_EQ(Text(*driver, L"textBlock2"), Message_Text(L"DIAG_TEXT_100"))
        << "a caption German has stays German";

    // The report is in English whatever the device's language. Its name for the LED row is "LEDs",
    // not the caption "LED Test".
    Write_Report(
        "Buzzer,10:11:13,Passed\r\n"
        "LEDs,10:11:14,Failed\r\n"
        "Auto Shutdown,10:11:30,Not Tested,On battery\r\n");
    ASSERT_TRUE(driver->Click(L"DiagnosticReport"));
    EXPECT_EQ(Text(*driver, L"Buzzer_Status"), passed);
    EXPECT_EQ(Text(*driver, L"LED_Status"), failed);
    EXPECT_EQ(Text(*driver, L"Shutdown_Status"), L"Not Tested") << "as the run shows it";
    EXPECT_EQ(Text(*driver, L"Shutdown_Remarks"), L"On battery");
}

}  // namespace
}  // namespace device_test

// The home page as the program shows it, on a device root of its own with the real settings
// library: every caption letter for letter in English and, after a language switch, in French
// from the language's message file; in each of the nine languages no caption is cut or
// overflows its box on the log-in screen, the home screen, its pop-ups and toolbars; and the
// reference pictures of the log-in screen and the empty home screen.

#include "ui/home/MainPage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/clock/Test_Clock.h"
#include "platform/fs/File_Stream.h"
#include "platform/power/Power.h"
#include "platform/render/Image_Codec.h"
#include "platform/render/Renderer.h"
#include "platform/render/testing/Render_Test_Support.h"
#include "platform/testing/Waiting.h"
#include "platform/xaml/Controls.h"
#include "platform/xaml/Test_Driver.h"
#include "settings/Configuration_Manager.h"
#include "ui/app/Kavri_Resources.h"
#include "ui/app/User_Controls.h"
#include "ui/app/testing/Page_Look_Test_Support.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/core/Message_Texts.h"
#include "ui/core/testing/Core_Test_Support.h"
#include "ui/home/MainPage_Wiring.h"
#include "ui/home/testing/Home_Page_Look_Test.h"
#include "ui/home/testing/MainPage_Test_Support.h"
#include "ui/review/Graph.h"

namespace mainpage_look_test {

using namespace platform::xaml;
using namespace std::chrono_literals;
namespace render = platform::render;

enum class Shown_As { Tag, Content, Text };

struct Caption_Case {
    const char* id;
    const wchar_t* element;
    Shown_As as;
    const wchar_t* english;
};

// Every caption the page sets at load, with the English text of the device's table.
const Caption_Case Captions[] = {
    {"HOME_TBI_100", L"Home_Tools", Shown_As::Tag, L"Tools"},
    {"HOME_TBI_100", L"HomeToolbarBack", Shown_As::Tag, L"Tools"},
    {"HOME_TBI_101", L"Home_Log", Shown_As::Tag, L"Log Data"},
    {"HOME_TBI_102", L"Home_Screenshot", Shown_As::Tag, L"ScreenShot"},
    {"HOME_TBI_103", L"Home_Annotate", Shown_As::Tag, L"Annotate"},
    {"HOME_TBI_104", L"Home_Views", Shown_As::Tag, L"Views"},
    {"HOME_TBI_105", L"Home_DisplayChannel", Shown_As::Tag, L"Display Ch."},
    {"HOME_TBI_105", L"Review_DisplayChannel", Shown_As::Tag, L"Display Ch."},
    {"HOME_TBI_106", L"Home_AddChannel", Shown_As::Tag, L"Add Ch."},
    {"HOME_TBI_107", L"Home_ChannelList", Shown_As::Tag, L"Ch. List"},
    {"HOME_TBI_108", L"Home_StoredFiles", Shown_As::Tag, L"Stored Files"},
    {"HOME_TBI_109", L"Home_Settings", Shown_As::Tag, L"Settings"},
    {"HOME_TBI_110", L"Home_Help", Shown_As::Tag, L"Help"},
    {"HOME_TBI_110", L"AnnotateHelp", Shown_As::Tag, L"Help"},
    {"HOME_TBI_110", L"ChannelList_Help", Shown_As::Tag, L"Help"},
    {"HOME_TBI_110", L"DeviceSettings_Help", Shown_As::Tag, L"Help"},
    {"HOME_TBI_110", L"AddChannel_Help", Shown_As::Tag, L"Help"},
    {"HOME_TBI_110", L"StoredFiles_Help", Shown_As::Tag, L"Help"},
    {"HOME_TBI_110", L"ThresholdListHelp", Shown_As::Tag, L"Help"},
    {"HOME_TBI_110", L"AlarmListHelp", Shown_As::Tag, L"Help"},
    {"HOME_TBI_110", L"Help", Shown_As::Tag, L"Help"},
    {"HOME_TBI_110", L"User_Help", Shown_As::Tag, L"Help"},
    {"HOME_TBI_110", L"Review_Help", Shown_As::Tag, L"Help"},
    {"HOME_TBI_112", L"Save", Shown_As::Tag, L"Save"},
    {"HOME_TBI_112", L"SaveAnnotate", Shown_As::Tag, L"Save"},
    {"HOME_TBI_112", L"AddChannel_Save", Shown_As::Tag, L"Save"},
    {"HOME_TBI_113", L"Apply", Shown_As::Tag, L"Apply"},
    {"HOME_TBI_114", L"Cancel", Shown_As::Tag, L"Cancel"},
    {"HOME_TBI_114", L"CancelAnnotate", Shown_As::Tag, L"Cancel"},
    {"HOME_TBI_114", L"CancelChangePass", Shown_As::Tag, L"Cancel"},
    {"HOME_TBI_114", L"CancelDelete", Shown_As::Tag, L"Cancel"},
    {"HOME_TBI_114", L"CancelUpgrade", Shown_As::Tag, L"Cancel"},
    {"HOME_TBI_114", L"AddChannel_Cancel", Shown_As::Tag, L"Cancel"},
    {"HOME_TBI_114", L"CancelChange", Shown_As::Tag, L"Cancel"},
    {"HOME_TBI_114", L"Cancel_Language_Change", Shown_As::Tag, L"Cancel"},
    {"HOME_TBI_115", L"Erase", Shown_As::Tag, L"Erase"},
    {"HOME_TBI_141", L"Back", Shown_As::Tag, L"Back"},
    {"HOME_TBI_141", L"AlarmListBack", Shown_As::Tag, L"Back"},
    {"HOME_TBI_141", L"DeviceSettingsBack", Shown_As::Tag, L"Back"},
    {"HOME_TBI_141", L"User_Back", Shown_As::Tag, L"Back"},
    {"HOME_TBI_141", L"StoredFilesBack", Shown_As::Tag, L"Back"},
    {"HOME_TBI_141", L"ThresholdListBack", Shown_As::Tag, L"Back"},
    {"HOME_TBI_141", L"ChannelListBack", Shown_As::Tag, L"Back"},
    {"HOME_TBI_143", L"StorageSelect", Shown_As::Tag, L"Storage"},
    {"HOME_TBI_144", L"CopyToSD", Shown_As::Tag, L"Copy to SD"},
    {"HOME_TBI_145", L"CopyToUSB", Shown_As::Tag, L"Copy to USB"},
    {"HOME_TBI_146", L"CopyToInternal", Shown_As::Tag, L"Copy to Internal"},
    {"ALM_TBI_200", L"AddAlarm", Shown_As::Tag, L"Add Alarm"},
    {"ALM_TBI_201", L"EditAlarm", Shown_As::Tag, L"Edit Alarm"},
    {"ALM_TBI_202", L"DeleteAlarm", Shown_As::Tag, L"Delete"},
    {"ALM_TBI_202", L"DeleteFileFolder", Shown_As::Tag, L"Delete"},
    {"ALM_TBI_202", L"DeleteChannel", Shown_As::Tag, L"Delete"},
    {"ALM_TBI_202", L"Delete", Shown_As::Tag, L"Delete"},
    {"ALM_TBI_204", L"AlarmHistory", Shown_As::Tag, L"Alarm Histroy"},  // as stored
    {"DEV_TBI_306", L"DeviceSettings_Language", Shown_As::Tag, L"General"},
    {"DEV_TBI_301", L"DeviceSettings_ScreenOptions", Shown_As::Tag, L"Display Opt."},
    {"DEV_TBI_302", L"DeviceSettings_Communication", Shown_As::Tag, L"Comm."},
    {"DEV_TBI_303", L"DeviceSettings_Diagnostics", Shown_As::Tag, L"Diagnostics"},
    {"DEV_TBI_304", L"DeviceSettings_UserManagement", Shown_As::Tag, L"User Mgmt."},
    {"DEV_TBI_305", L"Upgrade", Shown_As::Tag, L"Upgrade"},
    {"USR_TBI_700", L"User_Add", Shown_As::Tag, L"Add User"},
    {"USR_TBI_701", L"User_ChangePassword", Shown_As::Tag, L"Change pass"},
    {"USR_TBI_702", L"User_DeleteFiles", Shown_As::Tag, L"Delete Files"},
    {"USR_TBI_703", L"User_DeleteUser", Shown_As::Tag, L"Delete User "},  // the trailing blank as stored
    {"STR_TBI_400", L"Rename", Shown_As::Tag, L"Rename"},
    {"THR_TBI_600", L"AddTrigger", Shown_As::Tag, L"Add Threshold"},
    {"THR_TBI_601", L"EditTrigger", Shown_As::Tag, L"Edit Threshold"},
    {"THR_TBI_602", L"DeleteTrigger", Shown_As::Tag, L"Delete Threshold"},
    {"CHN_TBI_500", L"ChannelGroups", Shown_As::Tag, L"Ch. Groups"},
    {"CHN_TBI_501", L"EditChannel", Shown_As::Tag, L"Edit Ch."},
    {"CHN_TBI_502", L"CopyChannel", Shown_As::Tag, L"Copy Ch."},
    {"CHN_TBI_503", L"InputSetup", Shown_As::Tag, L"Input Type"},
    {"CHN_TBI_504", L"DataRange", Shown_As::Tag, L"Data Ranges"},
    {"HOME_TBI_116", L"Waveform", Shown_As::Content, L"Waveform"},
    {"HOME_TBI_117", L"WaveformTable", Shown_As::Content, L"Waveform+ Table"},
    {"HOME_TBI_118", L"Table", Shown_As::Content, L"Table Only"},
    {"HOME_TBI_119", L"Digital", Shown_As::Content, L"Digital"},
    {"HOME_TBI_162", L"SlideShow", Shown_As::Content, L"Slide Show - OFF"},
    {"HOME_TBI_121", L"Group1", Shown_As::Content, L"Group 1"},
    {"HOME_TBI_122", L"Group2", Shown_As::Content, L"Group 2"},
    {"HOME_TBI_123", L"Group3", Shown_As::Content, L"Group 3"},
    {"HOME_TBI_124", L"Group4", Shown_As::Content, L"Group 4"},
    {"HOME_TBI_125", L"CustomGroup", Shown_As::Content, L"Select Channels"},
    {"HOME_TBI_126", L"TriggerSetting", Shown_As::Content, L"Trigger Settings"},
    {"HOME_TBI_127", L"AlarmSetting", Shown_As::Content, L"Alarm Settings"},
    {"HOME_TBI_128", L"DataSessionSetting", Shown_As::Content, L"Data Session Settings"},
    {"HOME_TBI_129", L"DeviceSetting", Shown_As::Content, L"Device Settings"},
    {"HOME_TBI_130", L"ShowAlarm", Shown_As::Content, L"Show Alarm"},
    {"HOME_TBI_132", L"LockDataLogger", Shown_As::Content, L"Lock Data Logger"},
    {"HOME_TBI_133", L"ChangePassword", Shown_As::Content, L"Change Password"},
    {"HOME_TBI_134", L"Logout", Shown_As::Content, L"Logout"},
    {"HOME_TBI_156", L"About", Shown_As::Content, L"About"},
    {"HOME_TBI_157", L"HelpScreen", Shown_As::Content, L"Help"},
    {"HOME_TBI_152", L"ForgotPassword", Shown_As::Content, L"Forgot Password"},
    {"HOME_TBI_140", L"Login", Shown_As::Content, L"Login"},
    {"HOME_TBI_140", L"Status_Login", Shown_As::Tag, L"Login"},
    {"HOME_TBI_154", L"ChangeLanguage", Shown_As::Content, L"Change Language"},
    {"HOME_TBI_155", L"CancelLogin", Shown_As::Content, L"Login as Guest"},
    {"HOME_TBI_137", L"AcceptChangePass", Shown_As::Content, L"Submit"},
    {"HOME_TBI_114", L"CancelChangePass", Shown_As::Content, L"Cancel"},  // tag and content both
    {"HOME_TBI_147", L"SD_Memory", Shown_As::Content, L"SD"},
    {"HOME_TBI_149", L"USB_Memory", Shown_As::Content, L"USB"},
    {"HOME_TBI_148", L"Internal_Memory", Shown_As::Content, L"Internal"},
    {"USR_TEXT_100", L"Username_Label", Shown_As::Text, L"Username"},
    {"COMM_TEXT_105", L"Passowrd_Label", Shown_As::Text, L"Password"},
    {"HOME_TBI_158", L"Alarm_Label", Shown_As::Text, L"Alarm Outputs"},
    {"HOME_TBI_159", L"AdminUsername_Label", Shown_As::Text, L"Admin Username"},
    {"HOME_TBI_160", L"AdminPassword_Label", Shown_As::Text, L"Admin Password"},
    {"USR_TEXT_104", L"NewPassword_Label", Shown_As::Text, L"New Password"},
    {"USR_TEXT_101", L"ConfirmPassword_Label", Shown_As::Text, L"Confirm Password"},
    {"HOME_TBI_150", L"Home_SamplingLabel", Shown_As::Text, L"Sampling :"},
    {"HOME_TBI_151", L"Home_LoggingLabel", Shown_As::Text, L"Logging   :"},  // three blanks as stored
    {"STR_TBI_403", L"Loading_Text", Shown_As::Text, L"Loading"},
};

// Texts the page resource keeps in every language: the captions above do not touch them.
const Caption_Case Fixed_Texts[] = {
    {"", L"popupOK", Shown_As::Content, L"OK"},
    {"", L"btnEulaAgree", Shown_As::Content, L"I AGREE"},
    {"", L"DoNotShowEula", Shown_As::Content, L"Do Not Show Again"},
    {"", L"autoShutdownYes", Shown_As::Content, L"Yes"},
    {"", L"autoShutdownNo", Shown_As::Content, L"No"},
    {"", L"Restart_Language_Change", Shown_As::Content, L"Restart"},
    {"", L"Cancel_Language_Change", Shown_As::Content, L"Cancel"},
    {"", L"Restart_Confirmation", Shown_As::Text, L"Restart the Device to apply the selected language?"},
    {"", L"Logging_Option_Label", Shown_As::Text, L"Select Log Data Mode"},
    {"", L"Status_LogTime", Shown_As::Text, L"00:00:00"},
    {"", L"Status_BatteryLevel", Shown_As::Text, L"100 %"},
    {"", L"RemoteText", Shown_As::Text, L"Remote"},
    {"", L"__", Shown_As::Text, L"!"},
    {"", L"DeleteText", Shown_As::Text, L"Do you want to delete the logged data files of selected users ?"},
};

std::wstring Shown(const Element& element, Shown_As as) {
    switch (as) {
        case Shown_As::Tag: return element.Get_Tag();
        case Shown_As::Content: {
            const auto* control = dynamic_cast<const Content_Control*>(&element);
            return control ? control->Get_Content() : L"<not a content control>";
        }
        case Shown_As::Text: {
            const auto* block = dynamic_cast<const TextBlock*>(&element);
            return block ? block->Get_Text() : L"<not a text block>";
        }
    }
    return {};
}

using page_look::Language_Codes;
using page_look::Read_Message_File;

class Home_Look : public page_look::Page_Look_Test {
protected:
    using Page_Look_Test::Show;
    std::shared_ptr<MainPage> page;
    std::unique_ptr<platform::testing::Test_Clock> clock;
    // Ticks after which the battery monitor has taken its first reading, with some to spare.
    static constexpr std::uint64_t Past_First_Battery_Reading = 140;

    void TearDown() override {
        Page_Look_Test::TearDown();
        page.reset();  // stops the tick before the clock goes
        clock.reset();
    }

    // The device clock held still before the page loads: the page's tick then runs only when
    // the test moves the clock, and what the status bar shows is the time the test set.
    void Freeze_Clock() { clock = std::make_unique<platform::testing::Test_Clock>(); }

    // One tick of the page's own timer on the frozen clock, awaited, with its changes run here.
    void Run_Tick(Test_Driver& driver) {
        const std::uint64_t ran = page->Tick().Ticks_Run();
        clock->Advance(40ms);
        const std::int64_t moved_to = platform::Monotonic_Ns();
        ASSERT_TRUE(platform::testing::Eventually(
            [&] { return page->Tick().Ticks_Run() != ran && page->Tick().Last_Tick_Start_Ns() >= moved_to; },
            platform::testing::Fault_Limit, 0ms))
            << "tick " << ran + 1 << " never came";
        driver.Run_Pending();
    }

    // The status-bar clock as the page's own tick shows it at the local time `at`, in the given
    // format (0: 12-hour), on the frozen clock: set a second short of it and moved a tick at a
    // time until the clock reads `shown` (it moves once a second, so within two seconds' ticks).
    // The ticks first run on past the battery monitor's first reading, 125 ticks in, which reads
    // an empty battery where no board answers: a full battery is then taken as its reading, so
    // that the icon shows what a charged device shows until the next reading a minute later.
    void Show_Clock_At(const platform::System_Time& at, int format, std::wstring_view shown) {
        ASSERT_TRUE(clock);
        Test_Driver driver(page);
        driver.Run_Pending();
        if (page->Tick().Ticks_Run() < Past_First_Battery_Reading) {
            while (page->Tick().Ticks_Run() < Past_First_Battery_Reading) {
                ASSERT_NO_FATAL_FAILURE(Run_Tick(driver));
            }
            home_test::Settings_State_Steps::Battery_Published(*page, 0, 0, 1, 100);
        }
        platform::File_Time time{};
        ASSERT_TRUE(platform::System_Time_To_File_Time(at, time));
        platform::System_Time before{};
        ASSERT_TRUE(platform::File_Time_To_System_Time(time - platform::File_Time_Per_Second, before));
        ASSERT_TRUE(platform::Set_Local_Time(before));
        page->Set_Time_Format(format);
        for (int tick = 0; tick < 60 && driver.Read(L"Status_Time", "Text") != shown; ++tick) {
            ASSERT_NO_FATAL_FAILURE(Run_Tick(driver));
        }
        ASSERT_EQ(driver.Read(L"Status_Time", "Text").value_or(L"<none>"), shown);
    }

    static void Switch_Language(int index) { page_look::Switch_Language(index); }

    // The theme as the display options set it on the home page: its states and its pop-ups'
    // button brushes.
    page_look::Theme_Setter Theme() {
        return [this](std::wstring_view theme) {
            page_look::Set_Theme(*page, theme);
            page->Set_Button_Brush_Theme(theme == L"White" ? 1 : 0);
        };
    }

    void Load() {
        page = std::dynamic_pointer_cast<MainPage>(MainPage::Create());
        Show(page);
        ASSERT_EQ(page->Load_Result(), S_OK);
    }

    std::shared_ptr<Element> Named(std::wstring_view name) const { return Bound_Element(*page, name); }

    void Show(std::wstring_view name, bool shown) {
        const auto element = Named(name);
        ASSERT_TRUE(element) << Narrow(name);
        element->Set_Visibility(shown ? Visibility::Visible : Visibility::Collapsed);
    }

    // The empty home screen as the operator meets it after logging in: the log-in screen gone,
    // the home toolbar out.
    void Go_Home() {
        Show(L"LoginScreen", false);
        Show(L"Home_Tool_Collapsed", false);
        Show(L"Home_Tool_Expanded", true);
    }

    std::vector<std::string> Overflows() { return page_look::Overflows(renderer, *page); }

    // The stored-files folder listed at the top level opened as the operator opens it: a touch on
    // its row's check box, then Review once the page's event thread has enabled it.
    void Open_Stored_Folder(std::wstring_view folder) {
        Test_Driver driver(page);
        ASSERT_NO_FATAL_FAILURE(home_testing::Check_Row(page, L"StoredList", L"FileName", folder));
        ASSERT_TRUE(platform::testing::Eventually([&] {
            driver.Run_Pending();
            return driver.Find(L"Review")->Get_Is_Enabled();
        })) << "Review stays disabled";
        ASSERT_TRUE(driver.Click(L"Review"));
    }
};

TEST_F(Home_Look, EveryCaptionIsTheEnglishTextLetterForLetter) {
    Load();
    for (const Caption_Case& c : Captions) {
        const auto element = Named(c.element);
        ASSERT_TRUE(element) << Narrow(c.element);
        EXPECT_EQ(Shown(*element, c.as), c.english) << Narrow(c.element) << " (" << c.id << ")";
    }
    for (const Caption_Case& c : Fixed_Texts) {
        const auto element = Named(c.element);
        ASSERT_TRUE(element) << Narrow(c.element);
        EXPECT_EQ(Shown(*element, c.as), c.english) << Narrow(c.element);
    }
}

TEST_F(Home_Look, AfterALanguageSwitchTheCaptionsAreTheFrenchTextsOfItsMessageFile) {
    Switch_Language(1);
    Load();
    const auto french = Read_Message_File(L"\\NANDFlash\\040C\\Messages.txt");
    ASSERT_FALSE(french.empty());
    for (const Caption_Case& c : Captions) {
        const auto element = Named(c.element);
        ASSERT_TRUE(element) << Narrow(c.element);
        const auto text = french.find(c.id);
        ASSERT_NE(text, french.end()) << c.id;
        EXPECT_EQ(Shown(*element, c.as), text->second) << Narrow(c.element) << " (" << c.id << ")";
    }
    // Two of them spelled out, so that a file that went back to English cannot pass.
    EXPECT_EQ(Named(L"Home_Tools")->Get_Tag(), L"outils");
    EXPECT_EQ(Named(L"Home_StoredFiles")->Get_Tag(), L"Fichiers stock\u00E9s");
    for (const Caption_Case& c : Fixed_Texts) {
        const auto element = Named(c.element);
        ASSERT_TRUE(element) << Narrow(c.element);
        EXPECT_EQ(Shown(*element, c.as), c.english) << Narrow(c.element);
    }
}

// ---- Every caption fits in every language -------------------------------------------------------

class Home_Look_Language : public Home_Look, public ::testing::WithParamInterface<int> {};

// The screens and pop-ups, each shown alone over the home screen, that hold the page's captions.
const std::vector<std::vector<std::wstring_view>> Home_Views = {
    {L"Home_LoggingOption"},
    {L"Home_MemoryType"},
    {L"Home_ViewChanger"},
    {L"Home_ChannelGroups"},
    {L"Home_SettingOptions"},
    {L"Home_HelpOptions"},
    {L"Home_LoginOptions"},
    {L"Home_AlarmOptions"},
    {L"AnnotateToolbar"},
    {L"StoredFilesToolbar", L"CopyToInternal", L"!CopyToSD"},
    {L"ReviewModeToolbar"},
    {L"DeviceSettingsToolbar"},
    {L"UserToolbar"},
    {L"ThresholdListToolbar"},
    {L"ChannelListToolbar"},
    {L"AddChannelToolBar"},
    {L"AlarmSettingsToolbar"},
    {L"SaveApplyCancelToolbar"},
    {L"DeleteCancelToolbar"},
    {L"UpgradeToolbar"},
    {L"BackToolbar"},
    {L"ActiveAlarmToolbar"},
    {L"SubmitCancelToolbar"},
    {L"AdminResetPassword"},
    {L"LanguageScreen"},
    {L"popupMessageWindow"},
    {L"eulaPopupMessage"},
    {L"autoShutdownPopUpMsg"},
    {L"LoadingScreen"},
    {L"Home_Tool_Collapsed", L"!Home_Tool_Expanded", L"Home_Logging", L"Home_LoggingLabel"},
    // A PC's link over the network: "Remote" and the link's icon beside the SD card's.
    {L"RemoteText", L"ConnectionType", L"SDMemory"},
    // The same link while the table view offers its statistics reset: both have their room.
    {L"RemoteText", L"ConnectionType", L"SDMemory", L"ResetStat"},
};

TEST_P(Home_Look_Language, NoCaptionIsCutOnTheLogInScreenTheHomeScreenItsPopUpsAndToolbars) {
    const int language = GetParam();
    Switch_Language(language);
    Freeze_Clock();
    Load();
    ASSERT_EQ(Named(L"Home_Tools")->Get_Tag(),
              Read_Message_File(std::wstring(L"\\NANDFlash\\") + Language_Codes[language] +
                                L"\\Messages.txt")["HOME_TBI_100"]);
    Show(L"ChangeLanguage", true);  // shown on the log-in screen when the device offers it
    page_look::Expect_Look(renderer, *page, "MainPage Login", language, nullptr, Theme());
    // The frame record lists what the screen shows: the status bar's log-in caption among it, in
    // the language of the log-in box beside it.
    const std::string login = Narrow(Message_Text(L"HOME_TBI_140"));
    ASSERT_FALSE(login.empty());
    EXPECT_EQ(Named(L"Login").get() ? Narrow(Shown(*Named(L"Login"), Shown_As::Content)) : "", login);
    EXPECT_EQ(page_look::Recorded_Text(renderer.Frame_Record(*page), "Status_Login"), login);
    Go_Home();
    page_look::Expect_Look(renderer, *page, "MainPage Home", language, nullptr, Theme());
    // The home toolbar in one row, its captions whole: every button still finger-sized.
    EXPECT_EQ(page_look::Small_Touch_Targets(renderer, *page), std::vector<std::string>{});
    // The status-bar clock at its widest, in either form, as the page's tick shows it on the
    // last day of a year.
    struct Clock_Case {
        platform::System_Time at;
        int format;
        const wchar_t* shown;
    };
    for (const Clock_Case& c : {Clock_Case{{2026, 12, 0, 31, 0, 0, 0, 0}, 0, L"12:00:00 AM"},
                                Clock_Case{{2026, 12, 0, 31, 12, 59, 58, 0}, 0, L"12:59:58 PM"},
                                Clock_Case{{2026, 12, 0, 31, 23, 59, 58, 0}, 1, L"23:59:58"}}) {
        ASSERT_NO_FATAL_FAILURE(Show_Clock_At(c.at, c.format, c.shown));
        EXPECT_EQ(Test_Driver(page).Read(L"Status_Date", "Text"), L"12/31/2026");
        std::vector<std::string> shown;
        for (const std::string& overflow : Overflows()) {
            if (overflow.starts_with("Status_Time") || overflow.starts_with("Status_Date"))
                shown.push_back(overflow);
        }
        EXPECT_EQ(shown, std::vector<std::string>{}) << Narrow(c.shown);
    }
    // "!" marks an element the view hides (the medium shown has no copy to itself).
    const auto show_view = [&](const std::vector<std::wstring_view>& view, bool shown) {
        for (std::wstring_view name : view) {
            if (name.starts_with(L'!'))
                Show(name.substr(1), !shown);
            else
                Show(name, shown);
        }
    };
    for (const auto& view : Home_Views) {
        show_view(view, true);
        page_look::Expect_Look(renderer, *page, "MainPage " + Narrow(view.front()), language, nullptr,
                               Theme());
        show_view(view, false);
    }
    // A folder of Stored Files opened from their top level: Review reads "Review" (logs) or
    // "Open" (screen captures) beside Rename, Delete and the copies to the other media.
    Test_Driver driver(page);
    ASSERT_TRUE(driver.Click(L"Home_StoredFiles"));
    for (const auto& [folder, caption] :
         {std::pair{L"Log", L"HOME_TBI_139"}, std::pair{L"Screen_Capture", L"HOME_TBI_138"}}) {
        ASSERT_NO_FATAL_FAILURE(Open_Stored_Folder(folder));
        EXPECT_EQ(driver.Read(L"Review", "Tag"), Message_Text(caption));
        page_look::Expect_Look(renderer, *page, "MainPage StoredFilesFolder " + Narrow(caption), language,
                               nullptr, Theme());
        ASSERT_TRUE(driver.Click(L"StoredFilesBack"));  // back to the top level
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, Home_Look_Language, ::testing::Range(0, 9),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return Narrow(Language_Codes[param.param]);
                         });

// Every control a finger presses, on every screen and pop-up of the page, is at least 44 x 44.
// The clock drawn again in the shorter 24-hour form leaves nothing of the 12-hour text: the frame
// drawn by parts is the frame drawn whole.
TEST_F(Home_Look, TheClockSwitchedToTwentyFourHoursLeavesNoPixelOfTheTwelveHourText) {
    Switch_Language(1);
    Freeze_Clock();
    Load();
    Go_Home();
    const platform::System_Time noon_past{2026, 12, 0, 31, 12, 59, 58, 0};
    ASSERT_NO_FATAL_FAILURE(Show_Clock_At(noon_past, 0, L"12:59:58 PM"));
    renderer.Render(*page);
    ASSERT_NO_FATAL_FAILURE(Show_Clock_At(noon_past, 1, L"12:59:58"));
    renderer.Render(*page);
    platform::render::Renderer whole(800, 480, nullptr);
    whole.Render(*page);
    int differing = 0;
    for (int y = 0; y < 480; ++y) {
        const auto* a = reinterpret_cast<const std::uint8_t*>(renderer.Pixels()) +
                        static_cast<std::ptrdiff_t>(y) * renderer.Stride();
        const auto* b = reinterpret_cast<const std::uint8_t*>(whole.Pixels()) +
                        static_cast<std::ptrdiff_t>(y) * whole.Stride();
        for (int x = 0; x < 800; ++x) {
            std::uint32_t pa = 0, pb = 0;
            std::memcpy(&pa, a + x * 4, 4);
            std::memcpy(&pb, b + x * 4, 4);
            differing += pa != pb ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
}

// In the Black theme every entry of the home pop-ups stands on a dark field under light text,
// the chosen one included, and the White theme takes them back: the pop-ups whose entries the
// page colours itself follow the theme through its button brushes.
TEST_F(Home_Look, TheHomePopUpsTurnWithTheTheme) {
    Load();
    Go_Home();
    const wchar_t* entries[] = {L"Waveform",
                                L"WaveformTable",
                                L"Table",
                                L"Digital",
                                L"SlideShow",
                                L"Group1",
                                L"Group2",
                                L"Group3",
                                L"Group4",
                                L"CustomGroup",
                                L"TriggerSetting",
                                L"AlarmSetting",
                                L"DataSessionSetting",
                                L"DeviceSetting",
                                L"LockDataLogger",
                                L"ChangePassword",
                                L"Logout",
                                L"ShowAlarm",
                                L"About",
                                L"HelpScreen",
                                L"USB_Memory",
                                L"SD_Memory",
                                L"Internal_Memory"};
    const platform::xaml::Color white{255, 255, 255, 255};
    for (const wchar_t* theme : {L"Black", L"White"}) {
        Theme()(theme);
        const bool dark = std::wstring_view(theme) == L"Black";
        for (const wchar_t* name : entries) {
            const auto button = page->Find<Button>(name);
            ASSERT_TRUE(button) << Narrow(name);
            const platform::xaml::Color field = button->Get_Background()->Get_Color();
            const platform::xaml::Color text = button->Get_Foreground()->Get_Color();
            EXPECT_EQ(platform::render::Contrast_Ratio(field, white) >= 4.5, dark)
                << Narrow(name) << " " << Narrow(theme);
            EXPECT_GE(platform::render::Contrast_Ratio(field, text), 4.5)
                << Narrow(name) << " " << Narrow(theme);
        }
    }
}

TEST_F(Home_Look, EveryTouchTargetIsFingerSized) {
    Load();
    const auto check = [&](const std::string& where) {
        EXPECT_EQ(page_look::Small_Touch_Targets(renderer, *page), std::vector<std::string>{}) << where;
    };
    Show(L"ChangeLanguage", true);
    check("log-in screen");
    Go_Home();
    check("home screen");
    for (const auto& view : Home_Views) {
        for (std::wstring_view name : view) {
            if (!name.starts_with(L'!')) Show(name, true);
        }
        check(Narrow(view.front()));
        for (std::wstring_view name : view) {
            if (!name.starts_with(L'!')) Show(name, false);
        }
    }
    // The tiles of the display panels, shown once channels are grouped.
    for (const wchar_t* tile : {L"DisplayCH1", L"DisplayCH2", L"DisplayCH3", L"DisplayCH4"}) Show(tile, true);
    check("display panels");
}

// The message of a log that lost its card, over the home screen, in every language and both
// themes: nothing of it cut or unreadable. LOG_LOST_PNG_DIR=folder saves the frames to look at.
TEST_F(Home_Look, TheLogMediumLostMessageReadsInEveryLanguage) {
    Param_Store::Data_Session_Parameters session;
    session.Storage_Field = 1;  // the SD card, which this root does not have
    ASSERT_EQ(Param_Store::Configuration_Manager{}.Data_Session_Set(session), 0);
    const char* out = std::getenv("LOG_LOST_PNG_DIR");
    for (int language = 0; language < page_look::Language_Count; ++language) {
        Switch_Language(language);
        Load();
        Go_Home();
        page->Show_Log_Medium_Lost();
        const auto message = Test_Driver(page).Find_As<TextBlock>(L"Home_InfoMessage");
        ASSERT_TRUE(message);
        EXPECT_EQ(message->Get_Text(), Message_Text(L"15215"));
        page_look::Expect_Look(renderer, *page, "MainPage LogMediumLost", language, nullptr, Theme());
        if (out != nullptr && (language == 0 || language == 1 || language == 3)) {
            for (const wchar_t* theme : {L"White", L"Black"}) {
                Theme()(theme);
                renderer.Render(*page);
                std::string error;
                EXPECT_TRUE(renderer.Save_Png(
                    std::filesystem::path(out) /
                        ("LogMediumLost_" + Narrow(Language_Codes[language]) + "_" + Narrow(theme) + ".png"),
                    error))
                    << error;
            }
        }
        page.reset();
    }
}

// The notice of a restart the watchdog made while a log ran, in every language and both themes:
// on the log-in screen, over the home screen with a group's graph (beside its time-scale button),
// and, once the operator opens the channel wizard, not over the wizard's page. Nothing of it cut,
// under its floor, or over another text or control.
TEST_F(Home_Look, TheRestartNoticeCoversNoControlOfTheHomeScreenOrTheWizard) {
    for (int language = 0; language < page_look::Language_Count; ++language) {
        SCOPED_TRACE(Narrow(Language_Codes[language]));
        Switch_Language(language);
        platform::power::Note_Log_Running(true);
        ASSERT_TRUE(platform::power::Record_Watchdog_Restart("AcqEngine.exe"));
        Load();
        const Test_Driver driver(page);
        const auto notice = driver.Find(L"Home_Info");
        ASSERT_TRUE(notice);
        ASSERT_TRUE(notice->Is_Effectively_Visible());
        page_look::Expect_Look(renderer, *page, "MainPage RestartNotice Login", language, nullptr, Theme());
        Go_Home();
        home_test::Settings_State_Steps::Empty_Channel_Rows(*page);
        auto row = std::make_shared<InputChannel>();
        ASSERT_EQ(row->InitializeProperties(), S_OK);
        ASSERT_EQ(row->Set_Value(L"ChannenlNum", std::wstring(L"1")), S_OK);
        ASSERT_EQ(row->Set_Value(L"ChannelName", std::wstring(L"Tank")), S_OK);
        (*page->Channel_Rows())->Append(row);
        page->Set_Group_Member(0, 0, 1);
        ASSERT_EQ(page->Update_Channel_Tiles(), 0);
        ASSERT_TRUE(notice->Is_Effectively_Visible());
        page_look::Expect_Look(renderer, *page, "MainPage RestartNotice Home", language, nullptr, Theme());
        // The time-scale button and the notice side by side, neither over the other.
        renderer.Render(*page);
        const auto* shown = renderer.Get_Layout().Find(notice.get());
        const auto scale_button = page->Sub<::Graph>()->Find<Button>(L"RescaleGraph");
        const auto* scale = renderer.Get_Layout().Find(scale_button.get());
        ASSERT_TRUE(shown && scale);
        EXPECT_LE(shown->bounds.Right(), scale->bounds.x);
        ASSERT_TRUE(Test_Driver(page).Click(L"Home_AddChannel"));
        EXPECT_FALSE(notice->Is_Effectively_Visible());
        page_look::Expect_Look(renderer, *page, "MainPage RestartNotice AddChannel", language, nullptr,
                               Theme());
        page.reset();
    }
    platform::power::Note_Log_Running(false);
}

// ---- Reference pictures ---------------------------------------------------------------------------

using page_look::Expect_Reference_Picture;

TEST_F(Home_Look, TheLogInScreenMatchesItsReferencePicture) {
    Load();
    renderer.Render(*page);
    Expect_Reference_Picture(renderer, "MainPage_Login");
}

TEST_F(Home_Look, TheLogInScreenInOtherLanguagesAndThemesMatchesItsReferencePictures) {
    for (const page_look::Picture_Variant& variant : page_look::Picture_Variants) {
        Switch_Language(variant.language);
        Load();
        page_look::Set_Theme(*page, variant.theme);
        renderer.Render(*page);
        Expect_Reference_Picture(renderer, "MainPage_Login_" + std::string(variant.suffix));
    }
}

TEST_F(Home_Look, TheEmptyHomeScreenMatchesItsReferencePicture) {
    Load();
    Go_Home();
    renderer.Render(*page);
    Expect_Reference_Picture(renderer, "MainPage_Home");
}

// The home screen with a toolbar pop-up open and with the stop-logging question, each reached by
// the toolbar's own buttons: one grouped channel, so that a log can start.
struct Toolbar_Picture {
    const char* name;
    std::vector<std::wstring_view> touches;
    bool start_trigger;
};

void PrintTo(const Toolbar_Picture& picture, std::ostream* os) { *os << picture.name; }

class Home_Look_Toolbar : public Home_Look, public ::testing::WithParamInterface<Toolbar_Picture> {};

TEST_P(Home_Look_Toolbar, MatchesItsReferencePicture) {
    const Toolbar_Picture& c = GetParam();
    Load();
    Go_Home();
    home_test::Settings_State_Steps::Empty_Channel_Rows(*page);
    auto row = std::make_shared<InputChannel>();
    ASSERT_EQ(row->InitializeProperties(), S_OK);
    ASSERT_EQ(row->Set_Value(L"ChannenlNum", std::wstring(L"1")), S_OK);
    ASSERT_EQ(row->Set_Value(L"ChannelName", std::wstring(L"Tank")), S_OK);
    (*page->Channel_Rows())->Append(row);
    page->Set_Group_Member(0, 0, 1);
    ASSERT_EQ(page->Update_Channel_Tiles(), 0);
    ASSERT_EQ(page->Set_Display_Channel_View(0), 0);  // every panel compact
    // The stored trigger as the log-in loads it: a start trigger makes Log Data arm the log.
    Param_Store::Trigger_Parameter_List triggers{};
    triggers.Count = 1;
    triggers.Records[0].Event_Type[0] = c.start_trigger ? 6 : 0;
    page->Map_Trigger_Parameter_List(triggers);
    ASSERT_EQ(page->Start_Trigger(), c.start_trigger ? 1 : 0);
    Test_Driver driver(page);
    for (std::wstring_view touch : c.touches) ASSERT_TRUE(driver.Click(touch)) << Narrow(touch);
    renderer.Render(*page);
    Expect_Reference_Picture(renderer, c.name);
}

// Channels with long names, a group of four in each of the first two groups: the tiles' captions
// at their longest.
struct Tile_Channel {
    const wchar_t* number;
    const wchar_t* name;
};
const Tile_Channel Tile_Groups[3][4] = {
    {{L"1", L"Oven"},
     {L"12", L"Inlet pressure"},
     {L"23", L"Durchflussmessung"},
     {L"36", L"Temperature of the outlet water 3"}},
    {{L"33", L"K\u00FChlwasser-R\u00FCcklauftemperatur Nord"},
     {L"34", L"Temp\u00E9rature sortie \u00E9changeur n\u00B02"},
     {L"35", L"PRESSURE MAIN HYDRAULIC PUMP WEST"},
     {L"36", L"Temperatur W\u00E4rmetauscher Ausgang 2"}},
    // Names without a blank as long as the PC stores them, and the widest letters.
    {{L"9", L"Corrente_Longa_Agua_Fria_Entrada_1"},
     {L"24", L"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"},
     {L"35", L"Temperatura_Saida_Trocador_Calor_2"},
     {L"36", L"K\u00FChlwasserR\u00FCcklauftemperaturNord"}},
};

class Home_Look_Tiles : public Home_Look {
protected:
    // The home screen with the channels of Tile_Groups, showing the tiles of `group`.
    void Show_Tiles(int group) {
        Go_Home();
        home_test::Settings_State_Steps::Empty_Channel_Rows(*page);
        for (int g = 0; g < static_cast<int>(std::size(Tile_Groups)); ++g) {
            for (int k = 0; k < 4; ++k) {
                const Tile_Channel& c = Tile_Groups[g][k];
                auto row = std::make_shared<InputChannel>();
                ASSERT_EQ(row->InitializeProperties(), S_OK);
                ASSERT_EQ(row->Set_Value(L"ChannenlNum", std::wstring(c.number)), S_OK);
                ASSERT_EQ(row->Set_Value(L"ChannelName", std::wstring(c.name)), S_OK);
                (*page->Channel_Rows())->Append(row);
                page->Set_Group_Member(static_cast<std::size_t>(g), static_cast<std::size_t>(4 * g + k), 1);
            }
        }
        page->Choose_Group(group);
        ASSERT_EQ(page->Update_Channel_Tiles(), 0);
    }
};

// A compact tile shows its channel's whole caption, number and name, however long the name (a
// name holds up to 34 characters): on a second line, then in a smaller font, and a word too wide
// for the tile even at the floor broken between its letters, never cut. The first group is
// pictured.
TEST_F(Home_Look_Tiles, EveryTileShowsItsWholeCaptionHoweverLongTheName) {
    Load();
    const Test_Driver screen(page);
    const std::shared_ptr<Button> tiles[] = {
        screen.Find_As<Button>(L"DisplayCH1_Collapsed"), screen.Find_As<Button>(L"DisplayCH2_Collapsed"),
        screen.Find_As<Button>(L"DisplayCH3_Collapsed"), screen.Find_As<Button>(L"DisplayCH4_Collapsed")};
    for (const auto& tile : tiles) ASSERT_TRUE(tile);
    for (int g = static_cast<int>(std::size(Tile_Groups)) - 1; g >= 0; --g) {
        ASSERT_NO_FATAL_FAILURE(Show_Tiles(g));
        renderer.Render(*page);
        EXPECT_EQ(Overflows(), std::vector<std::string>{}) << "group " << g + 1;
        for (int k = 0; k < 4; ++k) {
            const Tile_Channel& c = Tile_Groups[g][k];
            EXPECT_EQ(tiles[k]->Get_Content(), std::wstring(c.number) + L" : " + c.name);
        }
    }
    Expect_Reference_Picture(renderer, "MainPage_Tiles");
}

// The same tiles in German and French and in the Black theme: the toolbar's captions under their
// icons and the tiles' captions whole and at their floors or above, in every theme.
TEST_F(Home_Look_Tiles, TheHomeScreenWithTilesInOtherLanguagesAndThemesMatchesItsReferencePictures) {
    for (const page_look::Picture_Variant& variant : page_look::Picture_Variants) {
        Switch_Language(variant.language);
        Load();
        ASSERT_NO_FATAL_FAILURE(Show_Tiles(0));
        page_look::Expect_Look(renderer, *page, "MainPage Tiles", variant.language, nullptr, Theme());
        page_look::Set_Theme(*page, variant.theme);
        renderer.Render(*page);
        Expect_Reference_Picture(renderer, "MainPage_Tiles_" + std::string(variant.suffix));
    }
}

// A name of 34 CJK characters (as long as the record holds) on every panel, each panel
// enlarged in turn: the enlarged tile's caption keeps the body text's floor and stays inside the
// tile's frame, in every language and both themes.
TEST_F(Home_Look_Tiles, AnEnlargedTileKeepsALongCjkNameAtItsFloorInsideItsFrame) {
    const std::wstring cjk =
        L"\u6e29\u5ea6\u6e2c\u5b9a\u70b9\u51b7\u5374\u6c34\u5165\u53e3\u5074\u5727\u529b"
        L"\u8a08\u6e2c\u88c5\u7f6e\u7b2c\u4e8c\u7cfb\u7d71\u5317\u5074\u5efa\u5c4b\u5730"
        L"\u4e0b\u6a5f\u68b0\u5ba4\u6e29\u5ea6\u8a08\u4e00";
    ASSERT_EQ(cjk.size(), 34U);
    for (int language = 0; language < page_look::Language_Count; ++language) {
        SCOPED_TRACE(Narrow(Language_Codes[language]));
        Switch_Language(language);
        Load();
        Go_Home();
        home_test::Settings_State_Steps::Empty_Channel_Rows(*page);
        for (int k = 0; k < 4; ++k) {
            auto row = std::make_shared<InputChannel>();
            ASSERT_EQ(row->InitializeProperties(), S_OK);
            ASSERT_EQ(row->Set_Value(L"ChannenlNum", std::to_wstring(33 + k)), S_OK);
            ASSERT_EQ(row->Set_Value(L"ChannelName", cjk), S_OK);
            (*page->Channel_Rows())->Append(row);
            page->Set_Group_Member(0, static_cast<std::size_t>(k), 1);
        }
        page->Choose_Group(0);
        ASSERT_EQ(page->Update_Channel_Tiles(), 0);
        for (int panel = 1; panel <= 4; ++panel) {
            home_test::Display_State_Steps::Panel_Enlarged(*page, panel);
            ASSERT_EQ(page->Set_Display_Channel_View(panel), 0);
            page_look::Expect_Look(renderer, *page, "MainPage EnlargedTile " + std::to_string(panel),
                                   language, nullptr, Theme());
        }
        page.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Toolbar, Home_Look_Toolbar,
    ::testing::Values(Toolbar_Picture{"MainPage_Views", {L"Home_Views"}, false},
                      Toolbar_Picture{"MainPage_DisplayGroups", {L"Home_DisplayChannel"}, false},
                      Toolbar_Picture{"MainPage_Settings", {L"Home_Settings"}, false},
                      Toolbar_Picture{"MainPage_LoggingOptions", {L"Home_Log", L"Home_Log"}, true},
                      Toolbar_Picture{"MainPage_StopLogging", {L"Home_Log", L"Home_Log"}, false}),
    [](const ::testing::TestParamInfo<Toolbar_Picture>& picture) {
        return std::string(picture.param.name).substr(9);
    });

// The home help as the toolbar's Help opens it, over the live view, in English, in French and in
// the Black theme: its own page with its texts, the Back toolbar alone below it.
struct Help_Picture {
    const char* name;
    int language;
    bool black;
};

void PrintTo(const Help_Picture& picture, std::ostream* os) { *os << picture.name; }

class Home_Look_Help : public Home_Look, public ::testing::WithParamInterface<Help_Picture> {};

TEST_P(Home_Look_Help, MatchesItsReferencePicture) {
    const Help_Picture& c = GetParam();
    if (c.language != 0) Switch_Language(c.language);
    Load();
    Go_Home();
    if (c.black) {
        page->Take_Theme(0);
        ASSERT_TRUE(page->Go_To_State(L"Black"));
    }
    ASSERT_TRUE(Test_Driver(page).Click(L"Home_Help"));
    EXPECT_EQ(Overflows(), std::vector<std::string>{});
    renderer.Render(*page);
    Expect_Reference_Picture(renderer, c.name);
}

INSTANTIATE_TEST_SUITE_P(Pictures, Home_Look_Help,
                         ::testing::Values(Help_Picture{"MainPage_Help", 0, false},
                                           Help_Picture{"MainPage_Help_French", 1, false},
                                           Help_Picture{"MainPage_Help_Black", 0, true}),
                         [](const ::testing::TestParamInfo<Help_Picture>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace mainpage_look_test

// The home page as the program shows it, on a device root of its own with the real settings
// library: every caption letter for letter in English and, after a language switch, in French
// from the language's message file; in each of the nine languages no caption is cut or
// overflows its box on the log-in screen, the home screen, its pop-ups and toolbars; and the
// reference pictures of the log-in screen and the empty home screen.

#include "ui/home/MainPage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/fs/File_Stream.h"
#include "platform/render/Image_Codec.h"
#include "platform/render/Render_Test_Support.h"
#include "platform/render/Renderer.h"
#include "platform/xaml/Controls.h"
#include "settings/Configuration_Manager.h"
#include "ui/app/Kavri_Resources.h"
#include "ui/app/User_Controls.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/core/Core_Test_Support.h"
#include "ui/home/MainPage_Wiring.h"

namespace {

using namespace platform::xaml;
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
    {"", L"Status_Login", Shown_As::Tag, L"Login"},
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

// The built-in languages in the order of the settings library's list.
constexpr const wchar_t* Language_Codes[] = {L"0409", L"040C", L"0410", L"0413", L"0407", L"0416", L"0411", L"0412", L"0804"};

// "ID;text" lines of a message file (ISO 8859-1, one byte a character).
std::map<std::string, std::wstring> Read_Message_File(const std::wstring& path) {
    std::map<std::string, std::wstring> texts;
    auto stream = platform::fs::Open_Stream(path, "rb");
    if (!stream) return texts;
    std::string bytes;
    char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, stream.get())) > 0) bytes.append(chunk, got);
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) end = bytes.size();
        const std::string line = bytes.substr(start, end - start);
        if (const auto semicolon = line.find(';'); semicolon != std::string::npos) {
            std::wstring text;
            for (char c : line.substr(semicolon + 1)) text += static_cast<wchar_t>(static_cast<unsigned char>(c));
            texts.emplace(line.substr(0, semicolon), text);
        }
        start = end + 2;
    }
    return texts;
}

class Home_Look : public core_test::Device_Root_Test {
protected:
    Application app;
    std::shared_ptr<MainPage> page;
    std::shared_ptr<Visual_Host> host;
    render::Renderer renderer{800, 480, nullptr};

    void SetUp() override {
        (void)Configuration_Setting_Mapper::get_Instance();
        // The settings library's first start on this device root: every language's folder with
        // its message file.
        (void)Param_Store::Configuration_Manager{}.Initialize_Language_List();
        ASSERT_EQ(RegisterUserControls(), S_OK);
        const auto resources = Find_Kavri_Resource(L"App.xaml");
        ASSERT_TRUE(resources);
        ASSERT_EQ(app.Load_Resource_Dictionary_Text(*resources), S_OK) << app.Load_Error();
    }

    void TearDown() override {
        g_pMainPage.reset();
        host.reset();
        page.reset();
    }

    // As the language screen does it, then the settings library's part of the restart that
    // follows; the page loaded next shows the new language.
    static void Switch_Language(int index) {
        Param_Store::Language_Parameters record{};
        (void)Configuration_Setting_Mapper::get_Instance()->Language_Configuration_Set(record, index);
        (void)Param_Store::Configuration_Manager{}.Initialize_Language_List();
    }

    void Load() {
        page = std::dynamic_pointer_cast<MainPage>(MainPage::Create());
        ASSERT_TRUE(page);
        host = app.Create_Host(page);
        ASSERT_TRUE(host);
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

    // Every text of the frame drawn now that does not fit, as "name: text".
    std::vector<std::string> Overflows() {
        renderer.Render(*page);
        std::vector<std::string> found;
        for (const render::Text_Overflow& o : renderer.Text_Overflows(*page)) {
            found.push_back(Narrow(o.name) + ": \"" + Narrow(o.text) + "\" needs " + std::to_string(o.needed.width) + " x " +
                            std::to_string(o.needed.height) + " in " + std::to_string(o.box.width) + " x " +
                            std::to_string(o.box.height));
        }
        return found;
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
    {L"Home_LoggingOption"}, {L"Home_MemoryType"}, {L"Home_ViewChanger"}, {L"Home_ChannelGroups"},
    {L"Home_SettingOptions"}, {L"Home_HelpOptions"}, {L"Home_LoginOptions"}, {L"Home_AlarmOptions"},
    {L"AnnotateToolbar"}, {L"StoredFilesToolbar", L"CopyToInternal", L"!CopyToSD"}, {L"ReviewModeToolbar"},
    {L"DeviceSettingsToolbar"}, {L"UserToolbar"}, {L"ThresholdListToolbar"}, {L"ChannelListToolbar"},
    {L"AddChannelToolBar"}, {L"AlarmSettingsToolbar"}, {L"SaveApplyCancelToolbar"}, {L"DeleteCancelToolbar"},
    {L"UpgradeToolbar"}, {L"BackToolbar"}, {L"ActiveAlarmToolbar"}, {L"SubmitCancelToolbar"},
    {L"AdminResetPassword"}, {L"LanguageScreen"}, {L"popupMessageWindow"}, {L"eulaPopupMessage"},
    {L"autoShutdownPopUpMsg"}, {L"LoadingScreen"},
    {L"Home_Tool_Collapsed", L"!Home_Tool_Expanded", L"Home_Logging", L"Home_LoggingLabel"},
};

TEST_P(Home_Look_Language, NoCaptionIsCutOnTheLogInScreenTheHomeScreenItsPopUpsAndToolbars) {
    const int language = GetParam();
    Switch_Language(language);
    Load();
    ASSERT_EQ(Named(L"Home_Tools")->Get_Tag(),
              Read_Message_File(std::wstring(L"\\NANDFlash\\") + Language_Codes[language] + L"\\Messages.txt")["HOME_TBI_100"]);
    Show(L"ChangeLanguage", true);  // shown on the log-in screen when the device offers it
    EXPECT_EQ(Overflows(), std::vector<std::string>{}) << "log-in screen";
    Go_Home();
    EXPECT_EQ(Overflows(), std::vector<std::string>{}) << "home screen";
    // "!" marks an element the view hides (the medium shown has no copy to itself).
    const auto show_view = [&](const std::vector<std::wstring_view>& view, bool shown) {
        for (std::wstring_view name : view) {
            if (name.starts_with(L'!')) Show(name.substr(1), !shown);
            else Show(name, shown);
        }
    };
    for (const auto& view : Home_Views) {
        show_view(view, true);
        EXPECT_EQ(Overflows(), std::vector<std::string>{}) << Narrow(view.front());
        show_view(view, false);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, Home_Look_Language, ::testing::Range(0, 9),
                         [](const ::testing::TestParamInfo<int>& param) { return Narrow(Language_Codes[param.param]); });

// Every control a finger presses, on every screen and pop-up of the page, is at least 44 x 44.
TEST_F(Home_Look, EveryTouchTargetIsFingerSized) {
    Load();
    const auto check = [&](const std::string& where) {
        renderer.Render(*page);
        for (const auto& [element, node] : renderer.Get_Layout().Nodes()) {
            const Element_Kind k = element->Kind();
            const bool touched = k == Element_Kind::Button || k == Element_Kind::RepeatButton || k == Element_Kind::ToggleButton ||
                                 k == Element_Kind::RadioButton || k == Element_Kind::CheckBox || k == Element_Kind::TextBox ||
                                 k == Element_Kind::PasswordBox || k == Element_Kind::ListBoxItem || k == Element_Kind::Slider;
            if (!touched || !node.visible || node.pass != renderer.Get_Layout().Pass()) continue;
            EXPECT_GE(node.bounds.width, 44) << where << ": " << Narrow(element->Get_Name());
            EXPECT_GE(node.bounds.height, 44) << where << ": " << Narrow(element->Get_Name());
        }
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

// ---- Reference pictures ---------------------------------------------------------------------------

void Expect_Reference_Picture(const render::Renderer& renderer, const std::string& name) {
    namespace fs = std::filesystem;
    const fs::path out = fs::temp_directory_path() / (name + ".drawn.png");
    std::string error;
    ASSERT_TRUE(renderer.Save_Png(out, error)) << error;
    const fs::path reference = render::testing::Test_Data() / (name + ".png");
    if (const char* update = std::getenv("RENDER_UPDATE_REFERENCE"); update && std::string(update) == "1") {
        fs::copy_file(out, reference, fs::copy_options::overwrite_existing);
    }
    render::Decoded_Image expected;
    ASSERT_TRUE(render::Decode_Image(render::testing::Read_Bytes(reference), expected, error)) << error;
    ASSERT_EQ(expected.width, 800);
    ASSERT_EQ(expected.height, 480);
    const auto d = render::testing::Compare(renderer.Pixels(), renderer.Stride(), expected.pixels.data(), 800 * 4, 800, 480);
    // Glyph edges may differ a little with another build of the font libraries.
    EXPECT_LT(d.differing, 800u * 480u / 200u) << "frame written to " << out;
    EXPECT_LT(d.mean, 2.0) << "frame written to " << out;
    std::error_code ec;
    if (!::testing::Test::HasFailure()) fs::remove(out, ec);
}

TEST_F(Home_Look, TheLogInScreenMatchesItsReferencePicture) {
    Load();
    renderer.Render(*page);
    Expect_Reference_Picture(renderer, "MainPage_Login");
}

TEST_F(Home_Look, TheEmptyHomeScreenMatchesItsReferencePicture) {
    Load();
    Go_Home();
    renderer.Render(*page);
    Expect_Reference_Picture(renderer, "MainPage_Home");
}

}  // namespace

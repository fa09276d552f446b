// The PC reads and writes the settings of the device's current user: the one logged in on the
// screen (the registry's "Current_Path"), the guest when nobody is, and the PC's own account from
// its log-in to its log-out or the end of the link.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/fs/Device_Path.h"
#include "platform/fs/Wide_Text.h"
#include "server/core/testing/Server_Test_Support.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"

namespace server {
namespace {

using testing::Accepted;
using testing::Frame;

constexpr std::wstring_view Anna_Folder = L"/NANDFlash/0409/Profiles/anna/Config";

class Current_User_Settings : public testing::Server_Test {
  protected:
    // The whole text of a settings file of the device (folders matched as the device does, without
    // regard to case), "" when there is none.
    std::string File_Text(std::string_view relative) {
        const auto host = platform::fs::Host_Path(L"/" + platform::From_Utf8(relative));
        if (!host) return "";
        std::ifstream file(*host, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // No settings file lies at the device root or in the language's folders: each is a user's.
    void Expect_No_Stray_Settings_Files() {
        for (const auto& folder : {root.Path(), root.Path() / "NANDFlash", root.Path() / "NANDFlash/0409",
                                   root.Path() / "NANDFlash/0409/profiles"}) {
            if (!std::filesystem::exists(folder)) continue;
            for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                const std::string name = entry.path().filename().string();
                EXPECT_FALSE(entry.is_regular_file() && name.ends_with("Conf.txt") && name != "UserConf.txt")
                    << entry.path();
            }
        }
    }

    // Anna's own settings, saved on the screen: screen time-out "Never" and the 24-hour clock.
    void Anna_Saves_On_The_Screen() {
        Param_Store::Configuration_Manager screen;
        ASSERT_EQ(screen.Create_Config_Directory(L"anna", -1), 0);
        Param_Store::Configuration_Manager::setCurrentPath(std::wstring(Anna_Folder));
        Param_Store::Screen_Option_Parameter_List screens;
        (void)screen.Initialize_ScreenOption(screens);
        Param_Store::Screen_Option_Parameters options;
        options.Screen_Timeout = 5;
        ASSERT_EQ(screen.Screen_Option_Set(options), 0);
        Param_Store::Language_Parameter_List languages;
        (void)screen.Initialize_Language(languages);
        Param_Store::Language_Parameters clock;
        clock.Clock_24_Hour = true;
        ASSERT_EQ(screen.Language_Settings_Set(clock, -1), 0);
        ASSERT_EQ(Param_Store::Configuration_Manager::Set_Current_User_Path(L"anna"), 0);
        // This process is the server, which never learnt a folder of its own.
        Param_Store::Configuration_Manager::setCurrentPath(L"");
    }
};

TEST_F(Current_User_Settings, ThePcAnswersAndWritesTheScreensUser) {
    Anna_Saves_On_The_Screen();
    EXPECT_EQ(Ask("% 0 0 00592 STIMO ?;"), Frame(592, "STIMO 5;"));
    EXPECT_EQ(Ask("% 0 0 00591 CLK24 ?;"), Frame(591, "CLK24 1;"));
    EXPECT_EQ(Ask("% 0 0 00592 SBRI 90;"), Frame(592, Accepted));
    EXPECT_NE(File_Text("NANDFlash/0409/Profiles/anna/Config/ScreenOptionConf.txt").find("90"), std::string::npos);
    EXPECT_EQ(File_Text("NANDFlash/0409/Profiles/GUEST/Config/ScreenOptionConf.txt"), "");

    // Anna logs out on the screen: the next request is the guest's, who has the defaults.
    ASSERT_EQ(Param_Store::Configuration_Manager::Set_Current_User_Path(L"GUEST"), 0);
    EXPECT_EQ(Ask("% 0 0 00592 STIMO ?;SBRI ?;"), Frame(592, "STIMO 0;SBRI 100;"));
    EXPECT_EQ(Ask("% 0 0 00591 CLK24 ?;"), Frame(591, "CLK24 0;"));
    Expect_No_Stray_Settings_Files();
}

TEST_F(Current_User_Settings, AChannelFromThePcIsTheScreensUsersChannel) {
    Anna_Saves_On_The_Screen();
    EXPECT_EQ(Ask("% 0 0 00516 CHID 1; CTYPE 0; ITYPE 0; STYPE 0; SSTYP 1; CPINO 0; NAME Oven; DECP 1; "
                  "UTYPE 1; UNIT 0;"),
              Frame(516, Accepted));
    EXPECT_NE(File_Text("NANDFlash/0409/Profiles/anna/Config/ChannelConf.txt").find("Oven"), std::string::npos);
    EXPECT_EQ(File_Text("NANDFlash/0409/Profiles/GUEST/Config/ChannelConf.txt"), "");
    Expect_No_Stray_Settings_Files();
}

// One user's mail password never reaches another user: the administrator sets it over a log-in,
// the link ends, and a PC without a log-in changes the server of the guest's record.
TEST_F(Current_User_Settings, ALogInLastsUntilTheLinkEndsAndCarriesNoSecretOver) {
    ASSERT_EQ(Ask("% 0 0 00501 NAME kavri PSW brisk;"), Frame(501, Accepted));
    ASSERT_EQ(Ask("% 0 0 00597 PSW adminpw9;"), Frame(597, Accepted));
    EXPECT_NE(File_Text("NANDFlash/0409/Profiles/kavri/Config/EmailSettingConf.txt").find("adminpw9"),
              std::string::npos);

    commands.USB_Logout();
    ASSERT_EQ(Ask("% 0 0 00597 SMTP smtp.other.test;"), Frame(597, Accepted));
    const std::string guest = File_Text("NANDFlash/0409/Profiles/GUEST/Config/EmailSettingConf.txt");
    EXPECT_NE(guest.find("smtp.other.test"), std::string::npos) << guest;
    EXPECT_EQ(guest.find("adminpw9"), std::string::npos) << guest;
    // The administrator's record keeps its own server.
    EXPECT_EQ(File_Text("NANDFlash/0409/Profiles/kavri/Config/EmailSettingConf.txt").find("smtp.other.test"),
              std::string::npos);
    Expect_No_Stray_Settings_Files();
}

}  // namespace
}  // namespace server

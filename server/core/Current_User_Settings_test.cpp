// The PC reads and writes the settings of the device's current user: the one logged in on the
// screen (the registry's "Current_Path"), the guest when nobody is, and the PC's own account from
// its log-in to its log-out or the end of the link.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/fs/Device_Path.h"
#include "platform/fs/Wide_Text.h"
#include "platform/registry/Registry.h"
#include "server/core/testing/Server_Test_Support.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "settings/session/Session_Record.h"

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
        // Made now, or already with her account (-1).
        ASSERT_NE(screen.Create_Config_Directory(L"anna", -1), Param_Store::User_Invalid_Input);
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
        ASSERT_TRUE(Param_Store::Session_Record::Screen_Session_Opened(L"anna"));
        // This process is the server, which never learnt a folder of its own.
        Param_Store::Configuration_Manager::setCurrentPath(L"");
    }
};

TEST_F(Current_User_Settings, ThePcAnswersAndWritesTheScreensUser) {
    Anna_Saves_On_The_Screen();
    EXPECT_EQ(Ask("% 0 0 00592 STIMO ?;"), Frame(592, "STIMO 5;"));
    EXPECT_EQ(Ask("% 0 0 00591 CLK24 ?;"), Frame(591, "CLK24 1;"));
    EXPECT_EQ(Ask("% 0 0 00592 SBRI 90;"), Frame(592, Accepted));
    EXPECT_NE(File_Text("NANDFlash/0409/Profiles/anna/Config/ScreenOptionConf.txt").find("90"),
              std::string::npos);
    EXPECT_EQ(File_Text("NANDFlash/0409/Profiles/GUEST/Config/ScreenOptionConf.txt"), "");

    // Anna logs out on the screen: the next request is the guest's, who has the defaults.
    Param_Store::Session_Record::Screen_Log_Out_Began();
    Param_Store::Session_Record::Screen_Log_Out_Ended();
    EXPECT_EQ(Ask("% 0 0 00592 STIMO ?;SBRI ?;"), Frame(592, "STIMO 0;SBRI 100;"));
    EXPECT_EQ(Ask("% 0 0 00591 CLK24 ?;"), Frame(591, "CLK24 0;"));
    Expect_No_Stray_Settings_Files();
}

TEST_F(Current_User_Settings, AChannelFromThePcIsTheScreensUsersChannel) {
    Anna_Saves_On_The_Screen();
    EXPECT_EQ(Ask("% 0 0 00516 CHID 1; CTYPE 0; ITYPE 0; STYPE 0; SSTYP 1; CPINO 0; NAME Oven; DECP 1; "
                  "UTYPE 1; UNIT 0;"),
              Frame(516, Accepted));
    EXPECT_NE(File_Text("NANDFlash/0409/Profiles/anna/Config/ChannelConf.txt").find("Oven"),
              std::string::npos);
    EXPECT_EQ(File_Text("NANDFlash/0409/Profiles/GUEST/Config/ChannelConf.txt"), "");
    Expect_No_Stray_Settings_Files();
}

// One user's mail password never reaches another user: the administrator sets it over a log-in,
// the link ends, and a PC without a log-in changes the server of the guest's record.
TEST_F(Current_User_Settings, ALogInLastsUntilTheLinkEndsAndCarriesNoSecretOver) {
    ASSERT_EQ(Ask("% 0 0 00501 NAME kavri PSW brisk;"), Frame(501, Accepted));
    ASSERT_EQ(Ask("% 0 0 00597 PSW adminpw9;"), Frame(597, Accepted));
    // Stored sealed with the device key, never in the clear.
    const std::string admin = File_Text("NANDFlash/0409/Profiles/kavri/Config/EmailSettingConf.txt");
    EXPECT_EQ(admin.find("adminpw9"), std::string::npos) << admin;
    EXPECT_NE(admin.find(";~S1~"), std::string::npos) << admin;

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

// A deleted user's settings die with the account, the measurement data stays: a new user of the
// same name (in any letter case) starts with an empty e-mail record, no file under the device root
// holds the mail password in the clear at any point, and the deleted user's logs and screen
// captures stay on the flash and the card.
TEST_F(Current_User_Settings, ADeletedUsersSettingsGoWithTheAccountAndItsLogsStay) {
    ASSERT_EQ(Ask("% 0 0 00501 NAME kavri; PSW brisk;"), Frame(501, Accepted));
    ASSERT_EQ(Ask("% 0 0 00503 NAME bobby; PSW bob123; ROLE 2;"), Frame(503, Accepted));
    ASSERT_EQ(Ask("% 0 0 00502 NAME kavri;"), Frame(502, Accepted));
    ASSERT_EQ(Ask("% 0 0 00501 NAME bobby; PSW bob123;"), Frame(501, Accepted));
    ASSERT_EQ(Ask("% 0 0 00597 SMTP smtp.bob.ex; PSW BobMailSecret;"), Frame(597, Accepted));
    ASSERT_EQ(Ask("% 0 0 00597 SMTP ?;"), Frame(597, "SMTP smtp.bob.ex;"));
    // His logs and screen captures, on the card and on the flash.
    const std::vector<std::filesystem::path> data = {
        root.Path() / "SDMemory/0409/Profiles/bobby/Log/run1.csv",
        root.Path() / "NANDFlash/0409/profiles/bobby/Log/run2.csv",
        root.Path() / "NANDFlash/0409/profiles/bobby/Screen_Capture/shot.jpg",
    };
    for (const auto& file : data) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << "1,2,3\r\n";
    }
    auto files_with_the_password = [this] {
        std::vector<std::string> found;
        for (auto it = std::filesystem::recursive_directory_iterator(root.Path());
             it != std::filesystem::recursive_directory_iterator(); ++it) {
            if (!it->is_regular_file()) continue;
            std::ifstream in(it->path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            if (text.str().find("BobMailSecret") != std::string::npos) found.push_back(it->path().string());
        }
        return found;
    };
    EXPECT_EQ(files_with_the_password(), std::vector<std::string>{});
    ASSERT_EQ(Ask("% 0 0 00502 NAME bobby;"), Frame(502, Accepted));

    ASSERT_EQ(Ask("% 0 0 00501 NAME kavri; PSW brisk;"), Frame(501, Accepted));
    ASSERT_EQ(Ask("% 0 0 00507 NAME bobby;"), Frame(507, Accepted));
    EXPECT_FALSE(std::filesystem::exists(root.Path() / "NANDFlash/0409/profiles/bobby/Config"));
    for (const auto& file : data) EXPECT_TRUE(std::filesystem::exists(file)) << file;
    ASSERT_EQ(Ask("% 0 0 00503 NAME BOBBY; PSW newperson; ROLE 2;"), Frame(503, Accepted));
    // The new user's own, empty, settings folder beside the former one's logs.
    EXPECT_TRUE(std::filesystem::is_directory(root.Path() / "NANDFlash/0409/profiles/bobby/Config"));
    ASSERT_EQ(Ask("% 0 0 00502 NAME kavri;"), Frame(502, Accepted));
    ASSERT_EQ(Ask("% 0 0 00501 NAME BOBBY; PSW newperson;"), Frame(501, Accepted));
    EXPECT_EQ(Ask("% 0 0 00597 SMTP ?; USER ?;"), Frame(597, "SMTP ;USER ;"));
    EXPECT_EQ(File_Text("NANDFlash/0409/Profiles/BOBBY/Config/EmailSettingConf.txt"), "");
    EXPECT_EQ(files_with_the_password(), std::vector<std::string>{});
    for (const auto& file : data) EXPECT_TRUE(std::filesystem::exists(file)) << file;
}

// The device has one current user: the one on the screen (the guest included), else the PC's
// log-in. With someone on the screen, a PC log-in is answered by its credentials alone and gives
// the PC its rights, while the PC works on the screen's user's settings; every log-out, and the end
// of a remote link, leaves the device on the screen's user; a session opened on the screen ends
// the PC's log-in.
TEST_F(Current_User_Settings, ThePcLogsInAsItsAccountAndWorksOnTheScreensUser) {
    ASSERT_EQ(Ask("% 0 0 00501 NAME kavri; PSW brisk;"), Frame(501, Accepted));
    ASSERT_EQ(Ask("% 0 0 00503 NAME anna; PSW anna12; ROLE 2;"), Frame(503, Accepted));
    ASSERT_EQ(Ask("% 0 0 00503 NAME bobby; PSW bob123; ROLE 2;"), Frame(503, Accepted));
    ASSERT_EQ(Ask("% 0 0 00502 NAME kavri;"), Frame(502, Accepted));
    Anna_Saves_On_The_Screen();
    ASSERT_TRUE(Param_Store::Session_Record::Screen_Session_Opened(L"anna"));
    auto device_user = [] {
        std::wstring name;
        (void)Param_Store::Configuration_Manager().Get_Current_User_Path(name);
        return name;
    };

    EXPECT_EQ(Ask("% 0 0 00501 NAME bobby; PSW wrong1;"), Frame(501, "ERRID 15031;"));
    for (const char* other : {"% 0 0 00501 NAME bobby; PSW bob123;", "% 0 0 00501 NAME kavri; PSW brisk;"}) {
        EXPECT_EQ(Ask(other), Frame(501, Accepted)) << other;
        EXPECT_EQ(device_user(), L"anna") << other;
    }
    // The administrator's rights, on anna's settings.
    EXPECT_EQ(Ask("% 0 0 00503 NAME carla; PSW carla1; ROLE 2;"), Frame(503, Accepted));
    EXPECT_EQ(Ask("% 0 0 00592 SBRI 70;"), Frame(592, Accepted));
    EXPECT_NE(File_Text("NANDFlash/0409/Profiles/anna/Config/ScreenOptionConf.txt").find("70"),
              std::string::npos);
    EXPECT_EQ(File_Text("NANDFlash/0409/Profiles/kavri/Config/ScreenOptionConf.txt"), "");
    EXPECT_EQ(Ask("% 0 0 00502 NAME kavri;"), Frame(502, Accepted));
    EXPECT_EQ(device_user(), L"anna");
    EXPECT_EQ(Ask("% 0 0 00503 NAME dora; PSW dora12; ROLE 2;"), Frame(503, "ERRID 15031;"));

    // Anna herself on the PC; her log-out, or a cable pulled during her remote link, leaves the
    // device on her.
    EXPECT_EQ(Ask("% 0 0 00501 NAME anna; PSW anna12;"), Frame(501, Accepted));
    EXPECT_EQ(Ask("% 0 0 00502 NAME anna;"), Frame(502, Accepted));
    EXPECT_EQ(device_user(), L"anna");
    EXPECT_EQ(Ask("% 0 0 00501 NAME anna; PSW anna12;"), Frame(501, Accepted));
    commands.USB_Logout();
    EXPECT_EQ(device_user(), L"anna");
    EXPECT_EQ(Ask("% 0 0 00592 STIMO ?;"), Frame(592, "STIMO 5;"));

    // A guest session on the screen holds the device as well.
    ASSERT_TRUE(Param_Store::Session_Record::Screen_Session_Opened(L"GUEST"));
    EXPECT_EQ(Ask("% 0 0 00501 NAME bobby; PSW bob123;"), Frame(501, Accepted));
    EXPECT_EQ(device_user(), L"GUEST");

    // With nobody on the screen the PC's log-in makes its user the device's, until its log-out.
    Param_Store::Session_Record::Screen_Log_Out_Began();
    Param_Store::Session_Record::Screen_Log_Out_Ended();
    EXPECT_EQ(Ask("% 0 0 00501 NAME bobby; PSW bob123;"), Frame(501, Accepted));
    EXPECT_EQ(device_user(), L"bobby");
    // A log-out on the screen (a remote link logs the screen out) leaves the device to the PC.
    Param_Store::Session_Record::Screen_Log_Out_Began();
    Param_Store::Session_Record::Screen_Log_Out_Ended();
    EXPECT_EQ(Ask("% 0 0 00592 SBRI 55;"), Frame(592, Accepted));
    EXPECT_NE(File_Text("NANDFlash/0409/Profiles/bobby/Config/ScreenOptionConf.txt").find("55"),
              std::string::npos);
    EXPECT_EQ(device_user(), L"bobby");
    EXPECT_EQ(Ask("% 0 0 00502 NAME bobby;"), Frame(502, Accepted));
    EXPECT_EQ(device_user(), L"GUEST");

    // A session opened on the screen takes the device and ends the PC's log-in.
    EXPECT_EQ(Ask("% 0 0 00501 NAME kavri; PSW brisk;"), Frame(501, Accepted));
    EXPECT_EQ(device_user(), L"kavri");
    ASSERT_TRUE(Param_Store::Session_Record::Screen_Session_Opened(L"anna"));
    EXPECT_EQ(Ask("% 0 0 00503 NAME dora; PSW dora12; ROLE 2;"), Frame(503, "ERRID 15031;"));
    EXPECT_EQ(device_user(), L"anna");
    Expect_No_Stray_Settings_Files();
}

// Once the screen's user was logged out (as `CONN 1` does) while a PC's log-in lasts, the PC's
// account holds the device, and the data session the device measures and logs with is that
// account's, not the one the screen's log-out loaded.
TEST_F(Current_User_Settings, TheDataSessionInForceIsTheOneOfTheUserWhoHoldsTheDevice) {
    const auto in_force = [] {
        Param_Store::Configuration_Manager engine;
        const Param_Store::Data_Session_Parameter_List list = engine.Initialize_Data_Session(false);
        return list.Records[0].Sampling_Rate_Index + 2;
    };
    ASSERT_EQ(Ask("% 0 0 00501 NAME kavri; PSW brisk;"), Frame(501, Accepted));
    ASSERT_EQ(Ask("% 0 0 00503 NAME anna; PSW anna12; ROLE 2;"), Frame(503, Accepted));
    ASSERT_EQ(Ask("% 0 0 00527 SRATE 7;"), Frame(527, Accepted));
    EXPECT_EQ(in_force(), 7);
    ASSERT_EQ(Ask("% 0 0 00502 NAME kavri;"), Frame(502, Accepted));

    // Anna on the screen with a rate of her own; the administrator logs in on the PC meanwhile.
    Anna_Saves_On_The_Screen();
    ASSERT_TRUE(Param_Store::Session_Record::Screen_Session_Opened(L"anna"));
    ASSERT_EQ(Ask("% 0 0 00527 SRATE 4;"), Frame(527, Accepted));
    ASSERT_EQ(Ask("% 0 0 00501 NAME kavri; PSW brisk;"), Frame(501, Accepted));
    EXPECT_EQ(Ask("% 0 0 00527 SRATE ?;"), Frame(527, "SRATE 4;"));
    // The screen logs her out and loads the guest's settings, as a log-out on the screen does.
    Param_Store::Session_Record::Screen_Log_Out_Began();
    {
        Param_Store::Configuration_Manager screen;
        Param_Store::Configuration_Manager::setCurrentPath(L"/NANDFlash/0409/Profiles/GUEST/Config");
        Param_Store::Data_Session_Parameter_List guest;
        (void)screen.Initialize_DataSession(guest, true);
        Param_Store::Configuration_Manager::setCurrentPath(L"");
    }
    Param_Store::Session_Record::Screen_Log_Out_Ended();
    EXPECT_EQ(Ask("% 0 0 00527 SRATE ?; LRATE ?;"), Frame(527, "SRATE 7;LRATE 7;"));
    EXPECT_EQ(in_force(), 7);
    Expect_No_Stray_Settings_Files();
}

// Another program's change put at one step of a request: the n-th look the request takes at the
// session or the registry, counted from its start, is preceded by the change.
struct Interleaving {
    int at = 0;
    int seen = 0;
    void (*change)() = nullptr;
};
Interleaving interleaving;

void Step() {
    if (interleaving.change == nullptr || interleaving.seen++ != interleaving.at) return;
    std::exchange(interleaving.change, nullptr)();
}

// The screen's log-in or log-out, made at every step of a PC request: once the request is
// answered the device's current user is the one the session's rule gives for what the screen and
// the PC did, never one that the request's reading wrote over the screen's change.
TEST_F(Current_User_Settings, AScreenLogInOrLogOutAtAnyStepOfARequestLeavesTheRightCurrentUser) {
    ASSERT_EQ(Ask("% 0 0 00501 NAME kavri; PSW brisk;"), Frame(501, Accepted));
    ASSERT_EQ(Ask("% 0 0 00503 NAME anna; PSW anna12; ROLE 2;"), Frame(503, Accepted));
    ASSERT_EQ(Ask("% 0 0 00502 NAME kavri;"), Frame(502, Accepted));
    auto registry_user = [] {
        std::wstring text;
        auto key = platform::registry::Key::Open(platform::registry::Root::Local_Machine,
                                                 Param_Store::registry_values::Device_Key);
        if (key) (void)key->Get_Text(Param_Store::registry_values::Current_Path, text);
        return text;
    };
    struct Case {
        const char* name;
        bool anna_on_screen;  // before the request
        void (*change)();
        // The PC's administrator is logged in throughout, unless a session opened on the screen
        // ended its log-in.
        const wchar_t* current;
    };
    const Case cases[] = {
        {"anna logs in on the screen", false,
         [] { ASSERT_TRUE(Param_Store::Session_Record::Screen_Session_Opened(L"anna")); }, L"anna"},
        {"anna logs out on the screen", true,
         [] {
             Param_Store::Session_Record::Screen_Log_Out_Began();
             Param_Store::Session_Record::Screen_Log_Out_Ended();
         },
         L"kavri"},
    };
    platform::registry::testing::Set_Before_Read_Hook(Step);
    Param_Store::session_testing::Set_Before_Access_Hook(Step);
    for (const Case& c : cases) {
        // From the request's first step to one past its last.
        for (int at = 0;; ++at) {
            SCOPED_TRACE(std::string(c.name) + " before step " + std::to_string(at));
            Param_Store::Session_Record::Screen_Log_Out_Began();
            Param_Store::Session_Record::Screen_Log_Out_Ended();
            if (c.anna_on_screen) {
                ASSERT_TRUE(Param_Store::Session_Record::Screen_Session_Opened(L"anna"));
            }
            ASSERT_EQ(Ask("% 0 0 00501 NAME kavri; PSW brisk;"), Frame(501, Accepted));
            interleaving = {.at = at, .seen = 0, .change = c.change};
            (void)Ask("% 0 0 00592 STIMO ?;");
            const bool made = interleaving.change == nullptr;
            interleaving = {};
            if (!made) break;
            EXPECT_EQ(Param_Store::Session_Record::Current_User(), c.current);
            EXPECT_EQ(registry_user(), c.current);
            EXPECT_EQ(Param_Store::Configuration_Manager().Get_Log_Path(),
                      L"/NANDFlash/0409/Profiles/" + std::wstring(c.current) + L"/Log");
        }
    }
    platform::registry::testing::Set_Before_Read_Hook(nullptr);
    Param_Store::session_testing::Set_Before_Access_Hook(nullptr);
}

}  // namespace
}  // namespace server

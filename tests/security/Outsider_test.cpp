// The device as an outsider with a USB cable, a network connection and a card of their own meets
// it: booted by `device --headless`, requests on the PC side of the USB serial port
// (<root>/run/COM8) and Modbus/TCP on 127.0.0.1. Each case shows that the request is refused and
// that nothing outside the device's storage, nor the accounts or secrets inside it, changed.
#include <modbus/modbus.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "platform/drivers/Board_Link.h"
#include "platform/fs/Device_Path.h"
#include "platform/fs/Wide_Text.h"
#include "platform/testing/Board_Lines.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Waiting.h"
#include "server/modbus/Wifi_Credential_Message.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "settings/session/Session_Record.h"
#include "tests/modbus/Modbus_Test_Support.h"
#include "tests/server/Server_Wire_Support.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::testing::Booted_Device_Limit;
using platform::testing::Eventually;
using server_wire::On_Wire;

std::string Result(int code, int errid) {
    char text[64];
    std::snprintf(text, sizeof text, "0xA5 0x00 0x00 %05d 12 ERRID %d; ", code, errid);
    return On_Wire(text);
}

constexpr int Accepted = 15001;
constexpr int Refused = 15234;
constexpr int Login_Refused = 15031;

std::string Content(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every name below a folder with the content of its files: what "nothing changed there" means.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> seen;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const fs::path& path = it->path();
        seen[path.lexically_relative(folder).string()] =
            it->is_regular_file() && !it->is_symlink() ? Content(path) : "";
    }
    return seen;
}

// The names whose presence or content differs between two pictures of a folder: what a failure
// shows, as the whole pictures are too long to read.
std::vector<std::string> Changes(const std::map<std::string, std::string>& before,
                                 const std::map<std::string, std::string>& after) {
    std::vector<std::string> changed;
    for (const auto& [name, content] : before) {
        const auto found = after.find(name);
        if (found == after.end()) {
            changed.push_back("gone: " + name);
        } else if (found->second != content) {
            changed.push_back("changed: " + name + " (" + content + " -> " + found->second + ")");
        }
    }
    for (const auto& [name, content] : after) {
        if (!before.contains(name)) changed.push_back("new: " + name);
    }
    return changed;
}

using modbus_test::Modbus_Context;

class Outsider : public server_wire::Server_Wire_Test {
protected:
    void SetUp() override {
        modbus_port_ = platform::testing::Free_Tcp_Port();
        ASSERT_NE(modbus_port_, 0);
        ASSERT_NO_FATAL_FAILURE(Boot_Device(modbus_port_));
        // The engine stores the board's model in the about record once the front end has told it:
        // the tests' pictures of the flash come after that. The engine knows no user's folder, so
        // it writes no about file (none lies beside the profiles, where nobody's settings go).
        ASSERT_TRUE(Eventually(
            [&] {
                Param_Store::About_Parameter_List about;
                (void)Param_Store::Configuration_Manager().Device_About_Get(about);
                return about.Count > 0 && !Param_Store::Record_Text(about.Records[0].Model).empty();
            },
            Booted_Device_Limit))
            << "the about record never got the board's model";
        EXPECT_FALSE(fs::exists(Host(L"\\NANDFlash\\0409\\Profiles") / "AboutConf.txt"));
    }

    void TearDown() override {
        server_wire::Server_Wire_Test::TearDown();
        std::error_code ignored;
        fs::remove_all(Outside(), ignored);
    }

    // The internal flash as the file commands could change it: the battery report, to which the
    // touch-screen program adds a line at each of its battery updates, is left out.
    std::map<std::string, std::string> Flash_Snapshot() const {
        auto seen = Snapshot(Host(L"\\NANDFlash"));
        seen.erase("Batt_test.csv");
        return seen;
    }

    // A folder of the host beside the device root: what a link on a card can point at.
    fs::path Outside() const { return root_.Path().string() + "-outside"; }

    // The host path of a device path, as the device spells the names that exist.
    fs::path Host(std::wstring_view device_path) const {
        auto host = platform::fs::Host_Path(device_path);
        EXPECT_TRUE(host);
        return host.value_or(fs::path());
    }

    // One request with its carriage return; the reply frame as it came.
    std::string Ask(std::string_view request) { return Exchange(std::string(request) + "\r"); }

    Modbus_Context Connect() { return modbus_test::Connect(modbus_port_); }

    // Waits until the board saw the cable go and the server ended the log-in it held: the
    // device's current user is no longer `name`.
    void Wait_Until_Unplugged_And_Logged_Out(const std::wstring& name) {
        ASSERT_TRUE(Eventually([] {
            const auto lines = platform::testing::Board_State();
            return lines && std::find(lines->begin(), lines->end(), "usb disconnected") != lines->end();
        }));
        Param_Store::Configuration_Manager facade;
        ASSERT_TRUE(Eventually([&] {
            std::wstring user;
            (void)facade.Get_Current_User_Path(user);
            return user != name;
        }));
    }

    int modbus_port_ = 0;
};

TEST_F(Outsider, LinksOnACardLeadNowhereOutsideIt) {
    // The card carries links to the host's files and folders.
    fs::create_directories(Outside() / "folder");
    std::ofstream(Outside() / "victim.txt") << "host file";
    const fs::path card = Host(L"\\SDMemory");
    std::ofstream(card / "a.txt") << "card file";
    fs::create_directory_symlink(Outside(), card / "lnk");
    fs::create_symlink(Outside() / "victim.txt", card / "flink.txt");
    fs::create_symlink(Outside() / "new.txt", card / "dangling.txt");
    fs::create_directories(card / "0409" / "Profiles");
    fs::create_directory_symlink(Outside(), card / "0409" / "Profiles" / "lnk");
    // and one to the accounts on the internal flash.
    fs::create_directory_symlink(Host(L"\\NANDFlash"), card / "nand");
    const auto outside_before = Snapshot(Outside());
    const auto flash_before = Flash_Snapshot();

    struct Case {
        int code;
        const char* request;
    };
    const Case cases[] = {
        {567, "% 0 0 00567 MD SDMemory/lnk/x;"},
        {570, "% 0 0 00570 SPATH SDMemory/a.txt DPATH SDMemory/flink.txt OVRWR 0;"},
        {570, "% 0 0 00570 SPATH SDMemory/a.txt DPATH SDMemory/dangling.txt OVRWR 0;"},
        {570, "% 0 0 00570 SPATH SDMemory/flink.txt DPATH SDMemory/read.txt OVRWR 0;"},
        {570, "% 0 0 00570 SPATH SDMemory/lnk/victim.txt DPATH SDMemory/read2.txt;"},
        {569, "% 0 0 00569 SPATH SDMemory/a.txt DPATH SDMemory/lnk/moved.txt;"},
        {571, "% 0 0 00571 SPATH SDMemory/lnk/victim.txt DPATH SDMemory/taken.txt;"},
        {572, "% 0 0 00572 DEL SDMemory/lnk/victim.txt;"},
        {572, "% 0 0 00572 DEL SDMemory/nand/0409/Profiles/UserConf.txt;"},
        {568, "% 0 0 00568 RD SDMemory/lnk/folder;"},
        {573, "% 0 0 00573 DIR SDMemory/lnk;"},
    };
    for (const auto& c : cases) EXPECT_EQ(Ask(c.request), Result(c.code, Refused)) << c.request;

    EXPECT_EQ(Changes(outside_before, Snapshot(Outside())), std::vector<std::string>{});
    EXPECT_EQ(Changes(flash_before, Flash_Snapshot()), std::vector<std::string>{});
    EXPECT_EQ(Content(card / "a.txt"), "card file");
    for (const char* name : {"read.txt", "read2.txt", "taken.txt"})
        EXPECT_FALSE(fs::exists(card / name)) << name;
    // The card's own files still work.
    EXPECT_EQ(Ask("% 0 0 00570 SPATH SDMemory/a.txt DPATH SDMemory/b.txt OVRWR 0;"), Result(570, Accepted));
    EXPECT_EQ(Content(card / "b.txt"), "card file");
}

TEST_F(Outsider, AccountsSecretsAndOtherUsersFilesAreOutOfReachOfTheFileCommands) {
    // The built-in administrator saved mail and network settings with their passwords.
    const fs::path config = Host(L"\\NANDFlash\\0409\\Profiles\\kavri\\Config");
    fs::create_directories(config);
    std::ofstream(config / "EmailSettingConf.txt") << "smtp.example.com;25;kavri;mail-secret\r\n";
    std::ofstream(config / "CommunicationConf.txt") << "Lab-5G;wifi-secret\r\n";
    fs::create_directories(config.parent_path() / "Log");
    std::ofstream(config.parent_path() / "Log" / "run.csv") << "t,v\r\n";
    std::ofstream(Host(L"\\SDMemory") / "fake.txt") << "mallory;x;0;1\r\n";
    ASSERT_TRUE(fs::exists(Host(L"\\NANDFlash\\0409\\Profiles\\UserConf.txt")));
    ASSERT_TRUE(fs::exists(Host(L"\\NANDFlash\\Lang_Default.txt")));
    const auto flash_before = Flash_Snapshot();

    struct Case {
        int code;
        const char* request;
    };
    const Case cases[] = {
        {570,
         "% 0 0 00570 SPATH NANDFlash/0409/profiles/kavri/Config/EmailSettingConf.txt DPATH SDMemory/m.txt OVRWR 0;"},
        {570,
         "% 0 0 00570 SPATH NANDFlash/0409/Profiles/kavri/Config/CommunicationConf.txt DPATH SDMemory/w.txt;"},
        {570, "% 0 0 00570 SPATH NANDFlash/0409/Profiles/UserConf.txt DPATH SDMemory/u.txt OVRWR 0;"},
        {570, "% 0 0 00570 SPATH NANDFlash/Lang_Default.txt DPATH SDMemory/l.txt OVRWR 0;"},
        {570, "% 0 0 00570 SPATH SDMemory/fake.txt DPATH NANDFlash/0409/Profiles/UserConf.txt OVRWR 0;"},
        {572, "% 0 0 00572 DEL NANDFlash/0409/profiles/UserConf.txt;"},
        {572, "% 0 0 00572 DEL nandflash/0409/PROFILES/userconf.TXT;"},
        {572, "% 0 0 00572 DEL NANDFlash/Lang_Default.txt;"},
        {569,
         "% 0 0 00569 SPATH NANDFlash/0409/Profiles/UserConf.txt DPATH NANDFlash/0409/Profiles/old.txt;"},
        // Whole folders that hold a secret do not move either.
        {569, "% 0 0 00569 SPATH NANDFlash/0409/Profiles/kavri DPATH SDMemory/kavri;"},
        {571,
         "% 0 0 00571 SPATH NANDFlash/0409/Profiles/kavri/Config DPATH NANDFlash/0409/Profiles/kavri/c;"},
        // The internal flash beside the profile trees: the application, its backup, the texts.
        {570, "% 0 0 00570 SPATH SDMemory/fake.txt DPATH NANDFlash/KAVRIui.exe OVRWR 0;"},
        {567, "% 0 0 00567 MD NANDFlash/DAQApp;"},
        {570, "% 0 0 00570 SPATH SDMemory/fake.txt DPATH NANDFlash/0409/Messages.txt OVRWR 0;"},
    };
    for (const auto& c : cases) EXPECT_EQ(Ask(c.request), Result(c.code, Refused)) << c.request;

    EXPECT_EQ(Changes(flash_before, Flash_Snapshot()), std::vector<std::string>{});
    for (const char* name : {"m.txt", "w.txt", "u.txt", "l.txt", "kavri"}) {
        EXPECT_FALSE(fs::exists(Host(L"\\SDMemory") / name)) << name;
    }
    // The accounts are as they were: the administrator still logs in with its password.
    EXPECT_EQ(Ask("% 0 0 00501 NAME kavri; PSW brisk;"), Result(501, Accepted));
    // A log file of the profile tree is still the PC's to copy.
    EXPECT_EQ(
        Ask("% 0 0 00570 SPATH NANDFlash/0409/Profiles/kavri/Log/run.csv DPATH SDMemory/run.csv OVRWR 0;"),
        Result(570, Accepted));
    EXPECT_EQ(Content(Host(L"\\SDMemory\\run.csv")), "t,v\r\n");

    // A PC that never logged in, with kavri on the screen and alice and bobby stored: it lists and
    // copies out what it likes, and changes kavri's folders and the card's own, but deletes,
    // overwrites or moves none of alice's or bobby's files and makes or removes none of their
    // folders (15031, nothing changed). Nor does an administrator's log-in delete the screen's user.
    ASSERT_EQ(Ask("% 0 0 00501 NAME kavri; PSW brisk;"), Result(501, Accepted));
    ASSERT_EQ(Ask("% 0 0 00503 NAME alice; PSW alicepw1; ROLE 2;"), Result(503, Accepted));
    ASSERT_EQ(Ask("% 0 0 00503 NAME bobby; PSW bobbypw1; ROLE 2;"), Result(503, Accepted));
    // kavri logs in on the screen, which ends the PC's log-in.
    ASSERT_TRUE(Param_Store::Session_Record::Screen_Session_Opened(L"kavri"));
    for (const wchar_t* user : {L"kavri", L"alice", L"bobby"}) {
        const std::string name = platform::To_Utf8(user);
        const fs::path settings = Host(L"\\NANDFlash") / "0409" / "Profiles" / name / "Config";
        const fs::path log = Host(L"\\SDMemory") / "0409" / "Profiles" / name / "Log";
        fs::create_directories(settings);
        fs::create_directories(log);
        std::ofstream(settings / "ChannelConf.txt", std::ios::binary) << name << " channels\r\n";
        std::ofstream(log / "run.csv", std::ios::binary) << name << " log\r\n";
    }
    const auto flash_then = Flash_Snapshot();
    const auto card_then = Snapshot(Host(L"\\SDMemory"));

    const std::string nand = "NANDFlash/0409/Profiles/";
    const std::string card = "SDMemory/0409/Profiles/";
    struct Change {
        int code;
        std::string request;
    };
    const Change changes[] = {
        {572, "% 0 0 00572 DEL " + nand + "alice/Config/ChannelConf.txt;"},
        {572, "% 0 0 00572 DEL " + nand + "bobby/Config/ChannelConf.txt;"},
        {572, "% 0 0 00572 DEL " + card + "alice/Log/run.csv;"},
        {570, "% 0 0 00570 SPATH " + nand + "kavri/Config/ChannelConf.txt DPATH " + nand +
                  "alice/Config/ChannelConf.txt OVRWR 0;"},
        {570, "% 0 0 00570 SPATH " + card + "kavri/Log/run.csv DPATH " + card + "bobby/Log/new.csv;"},
        {569, "% 0 0 00569 SPATH " + card + "alice/Log/run.csv DPATH " + card + "kavri/Log/alice.csv;"},
        {571, "% 0 0 00571 SPATH " + card + "bobby/Log/run.csv DPATH " + card + "bobby/Log/old.csv;"},
        {567, "% 0 0 00567 MD " + card + "alice/Log/more;"},
        {568, "% 0 0 00568 RD " + nand + "bobby/Config;"},
    };
    for (const auto& c : changes) EXPECT_EQ(Ask(c.request), Result(c.code, Login_Refused)) << c.request;
    EXPECT_EQ(Changes(flash_then, Flash_Snapshot()), std::vector<std::string>{});
    EXPECT_EQ(Changes(card_then, Snapshot(Host(L"\\SDMemory"))), std::vector<std::string>{});

    // Listing and copying out stay as they were, and the current user's logs are the PC's.
    const std::string listed = Ask("% 0 0 00573 DIR SDMemory/kavri/Log;");
    EXPECT_NE(listed.find("DIR run.csv:32:"), std::string::npos) << listed;
    EXPECT_EQ(Ask("% 0 0 00570 SPATH " + card + "kavri/Log/run.csv DPATH SDMemory/kavri-run.csv;"),
              Result(570, Accepted));
    EXPECT_EQ(Content(Host(L"\\SDMemory") / "kavri-run.csv"), "kavri log\r\n");
    EXPECT_EQ(Ask("% 0 0 00570 SPATH " + card + "alice/Log/run.csv DPATH " + card + "kavri/Log/alice.csv;"),
              Result(570, Accepted));
    EXPECT_EQ(Content(Host(L"\\SDMemory") / "0409" / "Profiles" / "kavri" / "Log" / "alice.csv"),
              "alice log\r\n");
    EXPECT_EQ(Ask("% 0 0 00572 DEL " + card + "kavri/Log/alice.csv;"), Result(572, Accepted));

    // alice's own log-in reaches her files; an administrator's reaches any, but the screen's user
    // stays while logged in there.
    ASSERT_EQ(Ask("% 0 0 00501 NAME alice; PSW alicepw1;"), Result(501, Accepted));
    EXPECT_EQ(Ask("% 0 0 00572 DEL " + card + "bobby/Log/run.csv;"), Result(572, Login_Refused));
    EXPECT_EQ(Ask("% 0 0 00572 DEL " + card + "alice/Log/run.csv;"), Result(572, Accepted));
    ASSERT_EQ(Ask("% 0 0 00501 NAME kavri; PSW brisk;"), Result(501, Accepted));
    EXPECT_EQ(Ask("% 0 0 00572 DEL " + nand + "bobby/Config/ChannelConf.txt;"), Result(572, Accepted));
    EXPECT_EQ(Ask("% 0 0 00507 NAME kavri;"), Result(507, Refused));
    EXPECT_EQ(Ask("% 0 0 00507 NAME bobby;"), Result(507, Accepted));
    const std::string accounts = Ask("% 0 0 00505 USER ?;");
    EXPECT_NE(accounts.find("USER kavri:1,alice:2;"), std::string::npos) << accounts;
}

TEST_F(Outsider, TheWifiKeyIsNeverReadBackOverModbus) {
    // The network the PC names, in range of the simulated radio with that key.
    {
        platform::testing::Child_Process radio("devctl", {"--root", root_.Path().string(), "wlan", "add",
                                                          "Lab", "security=wpa2-psk", "key=s3cret"});
        ASSERT_EQ(radio.Wait(30s), 0);
    }
    // A PC sets the network name and key, and asks the device to connect.
    const std::uint16_t ssid[] = {('L' << 8) | 'a', ('b' << 8) | 0};
    const std::uint16_t key[] = {('s' << 8) | '3', ('c' << 8) | 'r', ('e' << 8) | 't', 0};
    {
        auto pc = Connect();
        ASSERT_NE(pc, nullptr);
        ASSERT_EQ(modbus_write_registers(pc.get(), 750, 2, ssid), 2) << modbus_strerror(errno);
        ASSERT_EQ(modbus_write_registers(pc.get(), 766, 4, key), 4) << modbus_strerror(errno);
        std::uint16_t back[32];
        std::fill(std::begin(back), std::end(back), 0xFFFF);
        ASSERT_EQ(modbus_read_registers(pc.get(), 766, 32, back), 32) << modbus_strerror(errno);
        EXPECT_TRUE(std::all_of(std::begin(back), std::end(back), [](std::uint16_t w) { return w == 0; }));
        ASSERT_EQ(modbus_write_register(pc.get(), 799, 1), 1) << modbus_strerror(errno);
        // What was written reaches the touch-screen program's hand-over whole: the device joins
        // the network with that key, and register 799 says so.
        std::uint16_t status = 0;
        EXPECT_TRUE(
            Eventually([&] { return modbus_read_registers(pc.get(), 799, 1, &status) == 1 && status == 2; },
                       Booted_Device_Limit, 50ms))
            << "register 799 says " << status;
    }

    // Any later client reads zeros where the key was, by code 3 and by code 23; the name it may see.
    auto later = Connect();
    ASSERT_NE(later, nullptr);
    std::uint16_t read[48];
    std::fill(std::begin(read), std::end(read), 0xFFFF);
    ASSERT_EQ(modbus_read_registers(later.get(), 750, 48, read), 48) << modbus_strerror(errno);
    EXPECT_EQ(read[0], ssid[0]);
    EXPECT_TRUE(std::all_of(read + 16, read + 48, [](std::uint16_t w) { return w == 0; }));
    std::fill(std::begin(read), std::end(read), 0xFFFF);
    const std::uint16_t nothing = 0;
    ASSERT_EQ(modbus_write_and_read_registers(later.get(), 798, 1, &nothing, 766, 32, read), 32)
        << modbus_strerror(errno);
    EXPECT_TRUE(std::all_of(read, read + 32, [](std::uint16_t w) { return w == 0; }));
}

// A log-in made over the cable ends with it, inside a remote link (CONN 1) or not: whoever plugs
// in next has no administrator's rights. A log-in on the touch screen ends it for good too, also
// when that user is the administrator again later.
TEST_F(Outsider, AnAdministratorsLogInEndsWithTheCableOrTheScreensLogIn) {
    for (const bool link : {true, false}) {
        SCOPED_TRACE(link ? "with a remote link" : "without a remote link");
        EXPECT_EQ(Ask("% 0 0 00501 NAME kavri; PSW brisk;"), Result(501, Accepted));
        if (link) {
            EXPECT_EQ(Ask("% 0 0 00101 CONN 1;"), Result(101, Accepted));
        }
        Unplug();
        Wait_Until_Unplugged_And_Logged_Out(L"kavri");
        Plug();
        EXPECT_EQ(Ask("% 0 0 00503 NAME evelyn; PSW evepass1; ROLE 1;"), Result(503, Login_Refused));
    }

    // ... nor after a log-in that a session opened on the screen ended.
    EXPECT_EQ(Ask("% 0 0 00501 NAME kavri; PSW brisk;"), Result(501, Accepted));
    ASSERT_TRUE(Param_Store::Session_Record::Screen_Session_Opened(L"GUEST"));
    EXPECT_EQ(Ask("% 0 0 00503 NAME evelyn; PSW evepass1; ROLE 1;"), Result(503, Login_Refused));
    ASSERT_TRUE(Param_Store::Session_Record::Screen_Session_Opened(L"kavri"));
    EXPECT_EQ(Ask("% 0 0 00503 NAME evelyn; PSW evepass1; ROLE 1;"), Result(503, Login_Refused));
    EXPECT_EQ(Ask("% 0 0 00507 NAME kavri;"), Result(507, Login_Refused));
    const std::string listed = Ask("% 0 0 00505 USER ?;");
    EXPECT_NE(listed.find("USER kavri:1;"), std::string::npos) << listed;
}

TEST_F(Outsider, ANameThatDiffersOnlyInLetterCaseOrFormIsTaken) {
    EXPECT_EQ(Ask("% 0 0 00501 NAME kavri; PSW brisk;"), Result(501, Accepted));
    for (const char* name : {"Kavri", "KAVRI", "kAvRi"}) {
        EXPECT_EQ(Ask(std::string("% 0 0 00503 NAME ") + name + "; PSW userpw1; ROLE 2;"),
                  Result(503, Refused))
            << name;
    }
    // Nor in a compatibility form, and no name the list could not show or a delete name again.
    std::string emoji;
    for (int i = 0; i < 10; ++i) emoji += "\xF0\x9F\x98\x80";
    for (const std::string& name : {std::string("\xE2\x84\xAA"
                                                "avri"),
                                    emoji, std::string("ab,cd"),
                                    std::string("ab\xC2\xA0"
                                                "cd"),
                                    std::string("ab\xE3\x80\x80"
                                                "cd"),
                                    std::string("abc\xFF")}) {
        EXPECT_EQ(Ask("% 0 0 00503 NAME " + name + "; PSW userpw1; ROLE 2;"), Result(503, Refused)) << name;
    }
    // A log's name is refused, never changed.
    EXPECT_EQ(Ask("% 0 0 00526 FNAME a/b;"), Result(526, Refused));
    EXPECT_EQ(Ask("% 0 0 00526 FNAME CLOCK$;"), Result(526, Refused));
    EXPECT_EQ(Ask("% 0 0 00503 NAME tech01; PSW userpw1; ROLE 2;"), Result(503, Accepted));
    const std::string listed = Ask("% 0 0 00505 USER ?;");
    EXPECT_NE(listed.find("USER kavri:1,tech01:2;"), std::string::npos) << listed;
    // Nobody can log in under the administrator's folder with another password.
    EXPECT_EQ(Ask("% 0 0 00502 NAME kavri;"), Result(502, Accepted));
    EXPECT_EQ(Ask("% 0 0 00501 NAME Kavri; PSW userpw1;"), Result(501, Login_Refused));
}

TEST_F(Outsider, AFullWifiHandOverDoesNotSlowTheSerialPort) {
    // Nobody reads "WifiCredentials": a client writes 799 until the queue is full and on.
    std::atomic<int> writes{0};
    // Stopped and joined however the test ends, so that the device is stopped in turn.
    std::jthread flood([&](std::stop_token stop) {
        auto pc = Connect();
        if (pc == nullptr) return;
        while (!stop.stop_requested()) {
            if (modbus_write_register(pc.get(), 799, 1) != 1) break;
            writes.fetch_add(1);
        }
    });
    ASSERT_TRUE(Eventually(
        [&] { return writes.load() > static_cast<int>(server::Wifi_Credentials_Queue_Messages) + 200; },
        Booted_Device_Limit))
        << writes.load() << " writes";

    // Each answer comes whole while the flood goes on: the client's writes go on between them (a
    // credentials write that waited for room in the full queue held the port behind it, and the
    // flood with it). How soon each comes is no test's to bound: a loaded machine stretches it.
    for (int i = 0; i < 20; ++i) {
        const int before = writes.load();
        EXPECT_EQ(Ask("% 0 0 00561 BLOWL ?;"), On_Wire("0xA5 0x00 0x00 00561 9 BLOWL 10; "));
        EXPECT_TRUE(Eventually([&] { return writes.load() > before; }, Booted_Device_Limit))
            << "the flood stopped";
    }
    flood.request_stop();
    flood.join();
}

TEST_F(Outsider, NamesWithControlCharactersAreRefusedAndNeverListed) {
    for (const char* request : {"% 0 0 00567 MD SDMemory/\x1b[2Jx;", "% 0 0 00567 MD SDMemory/a\tb;",
                                "% 0 0 00570 SPATH SDMemory/a.txt DPATH SDMemory/\x1b]0;x\x07 OVRWR 0;"}) {
        const std::string reply = Ask(request);
        EXPECT_NE(reply.find("ERRID 15234;"), std::string::npos) << reply;
    }
    std::vector<std::string> card;
    for (const auto& entry : fs::directory_iterator(Host(L"\\SDMemory")))
        card.push_back(entry.path().filename().string());
    EXPECT_TRUE(std::none_of(card.begin(), card.end(), [](const std::string& name) {
        return std::any_of(name.begin(), name.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; });
    }));

    // A card written elsewhere holds such a name: the listing leaves it out.
    const fs::path log = Host(L"\\SDMemory") / "0409" / "Profiles" / "Log";
    fs::create_directories(log);
    std::ofstream(log / "run.csv") << "x";
    std::ofstream(log / "\x1b[31mred.csv") << "x";
    const std::string listing = Ask("% 0 0 00573 DIR SDMemory/Log;");
    EXPECT_NE(listing.find("DIR run.csv:32:1.000000:"), std::string::npos) << listing;
    EXPECT_EQ(listing.find('\x1b'), std::string::npos) << listing;
}

}  // namespace

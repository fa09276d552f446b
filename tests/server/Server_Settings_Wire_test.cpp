// The settings, file, user, identity, battery and calibration commands of "server.exe" on the real
// USB serial port: the test is the PC on the far side of the pseudo-terminal, the touch-screen program
// that stored channels and alarms, and (through a helper process) the acquisition engine.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/clock/Clock.h"
#include "platform/kernel/Abandoned_Objects.h"
#include "platform/registry/Registry.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Temp_Device_Root.h"
#include "server/testing/PC_Serial_Client.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::testing::Child_Process;

std::string Settings_On_Wire(std::string_view reply_text) { return server::testing::On_Wire(reply_text); }

std::string Settings_Result(const char* code, int errid) {
    return Settings_On_Wire(std::string("0xA5 0x00 0x00 ") + code + " 12 ERRID " + std::to_string(errid) +
                            "; ");
}

class Server_Settings_On_The_Wire : public ::testing::Test {
protected:
    void SetUp() override {
        // A prepared device: registry, language "0409", the internal flash and an SD card.
        ASSERT_TRUE(platform::registry::Provision());
        ASSERT_EQ(Param_Store::Configuration_Manager::Set_Current_Language_ID(L"0409"), 0);
        fs::create_directories(root_.Path() / "NANDFlash");
        fs::create_directories(root_.Path() / "SDMemory");
        board_ = std::make_unique<Child_Process>("devsim");
        auto line = board_->Read_Line(60s);
        ASSERT_TRUE(line && line->starts_with("devsim ready")) << line.value_or("<no line>");
        server_ = std::make_unique<Child_Process>("server.exe");
        ASSERT_TRUE(
            pc_.Open(root_.Path() / "run" / "COM8", server::testing::PC_Serial_Client::Modes::As_Found));
    }

    void TearDown() override {
        pc_.Close();
        if (server_) server_->Kill();
        if (board_) {
            ::kill(board_->Pid(), SIGTERM);
            EXPECT_EQ(board_->Wait(30s), 0);
        }
        (void)platform::Remove_Abandoned_Kernel_Objects();
    }

    // One request and its reply frame (up to its carriage return); a frame after it waits for
    // the next request.
    std::string Exchange(std::string_view request) { return pc_.Exchange(request); }

    platform::testing::Temp_Device_Root root_;
    std::unique_ptr<Child_Process> board_;
    std::unique_ptr<Child_Process> server_;
    server::testing::PC_Serial_Client pc_;
};

TEST_F(Server_Settings_On_The_Wire, UsersClockFilesAlarmsAndCalibration) {
    // Log-in with the built-in administrator.
    EXPECT_EQ(Exchange("% 0 0 00501 NAME kavri PSW brisk;\r"), Settings_Result("00501", 15001));
    EXPECT_EQ(Exchange("% 0 0 00501 NAME kavri PSW wrong;\r"), Settings_Result("00501", 15031));
    EXPECT_EQ(Exchange("% 0 0 00501 NAME kavri;\r"), Settings_Result("00501", 15021));
    EXPECT_EQ(Exchange("% 0 0 00501 NAME kavri PSW brisk;\r"), Settings_Result("00501", 15001));

    // An account is deleted by its name in other capitals, umlauts too.
    EXPECT_EQ(Exchange("% 0 0 00503 NAME M\xC3\xBCller PSW pw1 ROLE 2;\r"), Settings_Result("00503", 15001));
    EXPECT_EQ(Exchange("% 0 0 00507 NAME M\xC3\x9CLLER;\r"), Settings_Result("00507", 15001));
    EXPECT_EQ(Exchange("% 0 0 00505 USER ?;\r"), Settings_On_Wire("0xA5 0x00 0x00 00505 13 USER kavri:1; "));

    // A profile folder of the SD card holding one 1,024-byte file written at 14:05.
    const fs::path file = root_.Path() / "SDMemory/0409/Profiles/Log/Log1.csv";
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << std::string(1024, 'x');
    auto written = std::chrono::sys_days{std::chrono::year{2024} / 3 / 5} + 14h + 5min;
    fs::last_write_time(file,
                        std::chrono::file_clock::from_sys(
                            std::chrono::time_point_cast<std::chrono::system_clock::duration>(written)));
    EXPECT_EQ(Exchange("% 0 0 00573 DIR SDMemory/Log;\r"),
              Settings_On_Wire("0xA5 0x00 0x00 00573 31 DIR Log1.csv:32:1024.000000:14; "));
    EXPECT_EQ(Exchange("% 0 0 00567 MD ../escaped;\r"), Settings_Result("00567", 15234));
    EXPECT_EQ(Exchange("% 0 0 00572 DEL /SDMemory/0409/Profiles/Log/Log1.csv;\r"),
              Settings_Result("00572", 15234));
    EXPECT_EQ(Exchange("% 0 0 00573 DIR SDMemory/../../Windows;\r"), Settings_Result("00573", 15234));
    EXPECT_FALSE(fs::exists(root_.Path().parent_path() / "escaped"));
    EXPECT_TRUE(fs::exists(file));

    // The device clock moves to 14 h (after the listing: file times are read on the
    // device clock).
    EXPECT_EQ(Exchange("% 0 0 00591 HOUR 14;\r"), Settings_Result("00591", 15001));
    EXPECT_EQ(platform::Get_Local_Time().wHour, 14);
    // The model's 19 characters take 22 bytes: the field holds them.
    const std::string model =
        "Pr\xC3\xBC"
        "fger\xC3\xA4t S\xC3\xBC"
        "d 12345";
    EXPECT_EQ(Exchange("% 0 0 00593 MODEL " + model + ";\r"), Settings_Result("00593", 15001));
    EXPECT_EQ(Exchange("% 0 0 00593 MODEL ?;\r"),
              Settings_On_Wire("0xA5 0x00 0x00 00593 29 MODEL " + model + "; "));

    // Two channels with an alarm each, stored on the touch screen.
    Param_Store::Configuration_Manager screen;
    (void)screen.Initialize_Channel(true);
    for (int number : {0, 4}) {
        Param_Store::Channel_Parameters channel;
        channel.Channel_Type = 1;
        channel.Channel_Number = number;
        ASSERT_EQ(screen.Channel_Settings_Set(channel), 0);
        Param_Store::Alarm_Parameters alarm;
        alarm.Channel_Number = number;
        alarm.Upper_Limit = 50;
        ASSERT_EQ(screen.Alarm_Settings_Set(alarm), 0);
    }
    EXPECT_EQ(Exchange("% 0 0 00532 ACHL ?;\r"), Settings_On_Wire("0xA5 0x00 0x00 00532 9 ACHL 1,2; "));
    EXPECT_EQ(Exchange("% 0 0 00531 ALMID 2 CHID ?;TUPR 80;\r"), Settings_Result("00531", 15001));
    Param_Store::Alarm_Parameter_List alarms;
    ASSERT_EQ(screen.Alarm_Settings_Get(alarms), 0);
    ASSERT_EQ(alarms.Count, 2);
    EXPECT_EQ(alarms.Records[1].Upper_Limit, 80.0f);
    EXPECT_EQ(alarms.Records[1].Channel_Number, 4);
    EXPECT_EQ(Exchange("% 0 0 00534 TTYPE 1 HOUR 8;\r"), Settings_Result("00534", 15001));
    EXPECT_EQ(screen.Initialize_Trigger(false).Records[0].Hour[0], 8);

    // The acquisition engine takes a calibration point and acknowledges it.
    Child_Process engine("calibration_engine_peer", {"Calib_Low_Volt_Channel1", "Calib_Command_Success_Ack"});
    ASSERT_EQ(engine.Read_Line(30s), "ready");
    EXPECT_EQ(Exchange("% 0 0 10003 2 1500;\r"), Settings_Result("10003", 15001));
    EXPECT_EQ(engine.Read_Line(30s), "values 2 1500");
    EXPECT_EQ(engine.Wait(30s), 0);
}

// A value refused after one that was taken refuses the whole request, in the identity and the
// battery groups as in the settings: the PC finds what it had before.
TEST_F(Server_Settings_On_The_Wire, AValueRefusedAfterATakenOneKeepsNothing) {
    EXPECT_EQ(Exchange("% 0 0 00100 VENDR Acme; SNO " + std::string(39, '7') + ";\r"),
              Settings_Result("00100", 15234));
    EXPECT_EQ(Exchange("% 0 0 00100 VENDR ?;\r"), Settings_On_Wire("0xA5 0x00 0x00 00100 12 VENDR Kavri; "));
    EXPECT_EQ(Exchange("% 0 0 00561 BLOWL 20; BAVAL 200;\r"), Settings_Result("00561", 15234));
    EXPECT_EQ(Exchange("% 0 0 00561 BLOWL ?;\r"), Settings_On_Wire("0xA5 0x00 0x00 00561 9 BLOWL 10; "));
}

// What a PC sends is stored as the screen would store it, on the real serial port: a path keeps its
// blanks on every medium, the USB stick ("Hard Disk") included, under the same rights; a channel
// needs a name; alarm and threshold limits stay within the channel's display range.
TEST_F(Server_Settings_On_The_Wire, PathsWithBlanksTheUsbStickNamesAndLimitsAsTheScreenTakesThem) {
    const fs::path card = root_.Path() / "SDMemory";
    const fs::path stick = root_.Path() / "Hard Disk";
    fs::create_directories(stick / "0409/Profiles/GUEST/Log");
    fs::create_directories(stick / "0409/Profiles/alice");
    std::ofstream(card / "a.csv") << "a";
    std::ofstream(stick / "0409/Profiles/GUEST/Log/run.csv") << "run";
    std::ofstream(stick / "0409/Profiles/alice/run.csv") << "alice";

    struct File_Case {
        std::string request;
        int errid;
        fs::path made;  // exists afterwards (none when empty)
        fs::path gone;  // does not exist afterwards (none when empty)
    };
    // Nobody logged in: the guest's folders and the shared ones are the PC's, alice's are not.
    const File_Case file_cases[] = {
        // clang-format off
        {"00567 MD SDMemory/X Y;", 15001, card / "X Y", card / "X"},
        {"00567 MD Hard Disk/Exchange;", 15001, stick / "Exchange", {}},
        {"00570 SPATH SDMemory/a.csv DPATH SDMemory/A B.csv;", 15001, card / "A B.csv", card / "A"},
        {"00570 SPATH SDMemory/a.csv DPATH Hard Disk/Exchange/a copy.csv OVRWR 0;",
         15001, stick / "Exchange/a copy.csv", stick / "Exchange/a"},
        {"00570 SPATH SDMemory/a.csv DPATH Hard Disk/Exchange/a copy.csv OVRWR 1;", 15234, {}, {}},
        {"00570 SPATH Hard Disk/Exchange/a copy.csv; DPATH SDMemory/from stick.csv;",
         15001, card / "from stick.csv", {}},
        {"00569 SPATH Hard Disk/Exchange/a copy.csv DPATH Hard Disk/Exchange/moved file.csv;",
         15001, stick / "Exchange/moved file.csv", stick / "Exchange/a copy.csv"},
        {"00571 SPATH Hard Disk/Exchange/moved file.csv DPATH Hard Disk/renamed file.csv;",
         15001, stick / "renamed file.csv", stick / "Exchange/moved file.csv"},
        {"00572 DEL Hard Disk/renamed file.csv;", 15001, {}, stick / "renamed file.csv"},
        {"00568 RD Hard Disk/Exchange;", 15001, {}, stick / "Exchange"},
        {"00567 MD Hard Disk/0409/Profiles/alice/New Folder;", 15031, {}, stick / "0409/Profiles/alice/New Folder"},
        {"00572 DEL Hard Disk/0409/Profiles/alice/run.csv;", 15031, stick / "0409/Profiles/alice/run.csv", {}},
        {"00567 MD Hard Disk/../../outside;", 15234, {}, root_.Path().parent_path() / "outside"},
        // clang-format on
    };
    for (const auto& c : file_cases) {
        EXPECT_EQ(Exchange("% 0 0 " + c.request + "\r"),
                  Settings_Result(c.request.substr(0, 5).c_str(), c.errid))
            << c.request;
        EXPECT_TRUE(c.made.empty() || fs::exists(c.made)) << c.request;
        EXPECT_TRUE(c.gone.empty() || !fs::exists(c.gone)) << c.request;
    }
    EXPECT_NE(Exchange("% 0 0 00573 DIR Hard Disk/GUEST/Log;\r").find(" DIR run.csv:32:"), std::string::npos);

    // One voltage channel of -10 to 10 V, named as the wizard names it.
    const std::string voltage =
        "CTYPE 0; ITYPE 2; STYPE 0; SSTYP 0; IRANG 4; IMIN -10; IMAX 10; DMIN -10; DMAX 10;";
    ASSERT_EQ(Exchange("% 0 0 00516 CHID 1; " + voltage + " CPINO 0; NAME Supply Rail;\r"),
              Settings_Result("00516", 15001));
    struct Case {
        std::string request;
        int errid;
    };
    const Case cases[] = {
        // Names: none on a new channel, an empty one, or one a name may not be.
        {"00516 CHID 2; " + voltage + " CPINO 1;", 15234},
        {"00516 CHID 2; " + voltage + " CPINO 1; NAME ;DECP 1;", 15234},
        {"00516 CHID 2; " + voltage + " CPINO 1; NAME ; DECP 1;", 15234},
        {"00516 CHID 1 NAME ;DECP 3;", 15234},
        {"00516 CHID 1 NAME  Rail;", 15234},
        // Alarm limits: those of the detection within -10 to 10, the ends taken.
        {"00531 ALMID 1 CHID 1 TFT 0; TUPR 10.5;", 15136},
        {"00531 ALMID 1 CHID 1 TFT 1; TLOW -11;", 15136},
        {"00531 ALMID 1 CHID 1 TFT 2; TLOW -5; TUPR 12;", 15136},
        {"00531 ALMID 1 CHID 1 TFT 3; TLOW -10.01; TUPR 5;", 15136},
        {"00531 ALMID 1 CHID 1 TFT 0; TUPR 10;", 15001},
        {"00531 ALMID 1 CHID 1 TUPR 20;", 15136},
        {"00531 ALMID 1 CHID 1 TFT 2; TLOW -10; TUPR 9;", 15001},
        {"00531 ALMID 1 CHID 1 TLOW -40;", 15136},
        // Start and stop thresholds: their detection is the record's condition plus one.
        {"00535 TTHID 1 CHID 1 TFT 1; TUPR 11;", 15136},
        {"00538 TTHID 1 CHID 1 TFT 2; TLOW -12;", 15136},
        {"00535 TTHID 1 CHID 1 TFT 3; TLOW -2; TUPR 2;", 15001},
        {"00535 TTHID 1 CHID 1 TUPR 30;", 15136},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Exchange("% 0 0 " + c.request + "\r"),
                  Settings_Result(c.request.substr(0, 5).c_str(), c.errid))
            << c.request;
    }
    // Nothing refused was stored.
    EXPECT_EQ(Exchange("% 0 0 00517 CHL ?;\r"), Settings_On_Wire("0xA5 0x00 0x00 00517 8 CHL 1:1; "));
    EXPECT_EQ(Exchange("% 0 0 00516 CHID 1 NAME ?; DECP ?;\r"),
              Settings_On_Wire("0xA5 0x00 0x00 00516 24 NAME Supply Rail;DECP 0; "));
    EXPECT_EQ(Exchange("% 0 0 00531 ALMID 1 CHID ?; TFT ?; TLOW ?; TUPR ?;\r"),
              Settings_On_Wire("0xA5 0x00 0x00 00531 43 CHID 1;TFT 2;TLOW -10.000000;TUPR 9.000000; "));
    EXPECT_EQ(Exchange("% 0 0 00535 TTHID 1 CHID ?; TFT ?; TLOW ?; TUPR ?;\r"),
              Settings_On_Wire("0xA5 0x00 0x00 00535 42 CHID 1;TFT 3;TLOW -2.000000;TUPR 2.000000; "));
}

}  // namespace

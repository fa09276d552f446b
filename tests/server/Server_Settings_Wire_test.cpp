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

}  // namespace

// A PC that keeps the USB serial port open while the device's programs restart (a reset asked,
// a program that ended and the watchdog), on one device booted by `device` (model 3, headless, on
// its adapter): the port is served again, and the PC's channel and alarm identifiers name the
// channels and alarms they named before. A write never reaches a channel the PC did not name: not a new
// channel, and not another user's channel once the restart ended the PC's log-in.
#include <signal.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/drivers/Board_Link.h"
#include "platform/kernel/Abandoned_Objects.h"
#include "platform/power/Power.h"
#include "platform/process/Process.h"
#include "platform/testing/Booted_Device.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Waiting.h"
#include "server/testing/PC_Serial_Client.h"

namespace pc_identifiers_restart {
namespace {

using namespace std::chrono_literals;
using platform::testing::Booted_Device;
using platform::testing::Booted_Device_Limit;
using platform::testing::Eventually;
using server::testing::PC_Serial_Client;

std::string Frame(int code, std::string_view payload) {
    char head[64];
    std::snprintf(head, sizeof head, "0xA5 0x00 0x00 %05d %zu ", code, payload.size());
    return std::string(head) + std::string(payload) + " ";
}
const std::string Accepted = "ERRID 15001;";
const std::string Refused = "ERRID 15234;";

// A whole voltage channel as a PC sets one up: its input, range and name.
std::string Voltage_Channel(int id, int input, const std::string& name) {
    return "% 0 0 00516 CHID " + std::to_string(id) + "; CTYPE 0; ITYPE 2; STYPE 0; SSTYP 0; CPINO " +
           std::to_string(input) + "; IRANG 3; IMIN -5; IMAX 5; DMIN -5; DMAX 5; NAME " + name + "; DECP 2;";
}

int Server_Pid() {
    for (const auto& entry : platform::process::Process_Snapshot()) {
        if (entry.exe_name == L"server.exe") return static_cast<int>(entry.id);
    }
    return 0;
}

enum class Restart { Reset_Asked, Server_Killed };

class PC_Identifiers_Restart : public ::testing::Test {
protected:
    void TearDown() override {
        pc_.Close();
        if (device_) {
            EXPECT_EQ(device_->Stop(90s), 0);
        }
        (void)platform::Remove_Abandoned_Kernel_Objects();
    }

    std::string Ask(const std::string& request) { return pc_.Request(request, Booted_Device_Limit); }

    // The programs restart while the PC holds the port; returns once the new server opened the
    // line the PC still holds.
    void Restart_Programs(Restart how) {
        const int server = Server_Pid();
        ASSERT_NE(server, 0);
        const auto opened = PC_Serial_Client::Server_Line_Openings();
        ASSERT_TRUE(opened) << "the board does not answer";
        if (how == Restart::Reset_Asked) {
            ASSERT_TRUE(platform::power::Set_System_Power_State(L"", platform::power::Power_State_Reset, 0));
        } else {
            ASSERT_EQ(::kill(server, SIGKILL), 0);
        }
        ASSERT_TRUE(Eventually(
            [&] {
                const int now = Server_Pid();
                const auto openings = PC_Serial_Client::Server_Line_Openings();
                return now != 0 && now != server && openings && std::stoi(*openings) > std::stoi(*opened);
            },
            Booted_Device_Limit))
            << "no new server opened the line the PC holds:\n"
            << device_->Output().Tail();
    }

    platform::testing::Temp_Device_Root root_;
    std::unique_ptr<Booted_Device> device_;
    PC_Serial_Client pc_;
};

TEST_F(PC_Identifiers_Restart, APortHeldAcrossARestartNamesTheSameChannelsAndMakesNone) {
    device_ = std::make_unique<Booted_Device>(platform::testing::Boot_Options{}.Model('3'));
    ASSERT_TRUE(device_->Wait_Running()) << device_->Output().Tail();
    // On its adapter: the restarts end the PC's link, which would keep a device on its battery on.
    const auto adapter = platform::board_link::Request("scenario adapter connected");
    ASSERT_TRUE(adapter && adapter->ok);
    ASSERT_NO_FATAL_FAILURE(pc_.Plug(root_.Path() / "run" / "COM8", Booted_Device_Limit));

    // The guest's four channels (nobody is logged in), listed: identifiers 1 to 4.
    for (int id = 1; id <= 4; ++id) {
        ASSERT_EQ(Ask(Voltage_Channel(id, id - 1, "Guest" + std::to_string(id))), Frame(516, Accepted)) << id;
    }
    std::string guest_listing = Frame(517, "CHL 1:1,2:2,3:3,4:4;");
    ASSERT_EQ(Ask("% 0 0 00517 CHL ?;"), guest_listing);
    // An alarm on the first, which the PC calls 3.
    ASSERT_EQ(Ask("% 0 0 00531 ALMID 3 CHID 1 TFT 0; TUPR 1; HYSTE 0; AOUT 0; AENABLE 0;"),
              Frame(531, Accepted));

    const struct {
        const char* name;
        Restart how;
    } cases[] = {
        {"a reset asked", Restart::Reset_Asked},
        {"the server killed", Restart::Server_Killed},
    };
    int colour = 5;
    int limit = 1;
    std::string name = "Guest4";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Restart_Programs(c.how));
        ++colour;
        EXPECT_EQ(Ask("% 0 0 00516 CHID 4; LCLOR " + std::to_string(colour) + ";"), Frame(516, Accepted));
        EXPECT_EQ(Ask("% 0 0 00516 CHID 4 NAME ?; LCLOR ?;"),
                  Frame(516, "NAME " + name + ";LCLOR " + std::to_string(colour) + ";"));
        // The whole channel written again, moved to a free input, changes channel 4; none is
        // added (on the place after the last channel it would be a new one).
        name = std::string("Fourth") + (c.how == Restart::Reset_Asked ? "A" : "B");
        const int input = c.how == Restart::Reset_Asked ? 5 : 6;
        EXPECT_EQ(Ask(Voltage_Channel(4, input, name)), Frame(516, Accepted));
        EXPECT_EQ(Ask("% 0 0 00516 CHID 4 NAME ?; CPINO ?;"),
                  Frame(516, "NAME " + name + ";CPINO " + std::to_string(input + 1) + ";"));
        guest_listing = Frame(517, "CHL 1:1,2:2,3:3,4:" + std::to_string(input + 1) + ";");
        EXPECT_EQ(Ask("% 0 0 00517 CHL ?;"), guest_listing);
        // The alarm keeps its identifier too: a write to it changes it, none is added.
        EXPECT_EQ(Ask("% 0 0 00531 ALMID 3 CHID ?; TUPR ?;"),
                  Frame(531, "CHID 1;TUPR " + std::to_string(limit) + ".000000;"));
        ++limit;
        EXPECT_EQ(Ask("% 0 0 00531 ALMID 3 CHID 1 TFT 0; TUPR " + std::to_string(limit) +
                      "; HYSTE 0; AOUT 0; AENABLE 0;"),
                  Frame(531, Accepted));
    }

    // The administrator's four channels, set up by the PC logged in, and listed.
    ASSERT_EQ(Ask("% 0 0 00501 NAME kavri; PSW brisk;"), Frame(501, Accepted));
    for (int id = 1; id <= 4; ++id) {
        ASSERT_EQ(Ask(Voltage_Channel(id, id + 3, "Admin" + std::to_string(id))), Frame(516, Accepted)) << id;
    }
    const std::string admin_listing = Frame(517, "CHL 1:5,2:6,3:7,4:8;");
    ASSERT_EQ(Ask("% 0 0 00517 CHL ?;"), admin_listing);

    // The restart ends the PC's log-in: the guest is current, and the identifiers the PC holds
    // were given for the administrator's list. Its channel requests are refused, none reaches the
    // guest's channels or makes one, until it logs in again (or lists the guest's channels).
    ASSERT_NO_FATAL_FAILURE(Restart_Programs(Restart::Server_Killed));
    EXPECT_EQ(Ask("% 0 0 00516 CHID 4; LCLOR 2;"), Frame(516, Refused));
    EXPECT_EQ(Ask(Voltage_Channel(4, 7, "Stray")), Frame(516, Refused));
    EXPECT_EQ(Ask("% 0 0 00516 CHID 4 NAME ?;"), Frame(516, Refused));
    EXPECT_EQ(Ask("% 0 0 00518 CHID 4;"), Frame(518, Refused));
    EXPECT_EQ(Ask("% 0 0 00531 ALMID 1 CHID 4 TFT 0; TUPR 1; HYSTE 0; AOUT 0; AENABLE 0;"),
              Frame(531, Refused));
    EXPECT_EQ(Ask("% 0 0 00532 ACHL ?;"), Frame(532, "ACHL 1;"));
    ASSERT_EQ(Ask("% 0 0 00501 NAME kavri; PSW brisk;"), Frame(501, Accepted));
    EXPECT_EQ(Ask("% 0 0 00516 CHID 4; LCLOR 2;"), Frame(516, Accepted));
    EXPECT_EQ(Ask("% 0 0 00516 CHID 4 NAME ?; LCLOR ?;"), Frame(516, "NAME Admin4;LCLOR 2;"));
    EXPECT_EQ(Ask("% 0 0 00517 CHL ?;"), admin_listing);
    ASSERT_EQ(Ask("% 0 0 00502 NAME kavri;"), Frame(502, Accepted));
    EXPECT_EQ(Ask("% 0 0 00517 CHL ?;"), guest_listing);
    EXPECT_EQ(Ask("% 0 0 00516 CHID 4 NAME ?;"), Frame(516, "NAME FourthB;"));
}

}  // namespace
}  // namespace pc_identifiers_restart

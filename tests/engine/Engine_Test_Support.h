#pragma once

// Shared by the engine's end-to-end tests: a fresh device root with the board running, the engine
// started as a real process, and the front end's command log as the board recorded it.

#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/Program_Reports.h"
#include "platform/drivers/Board_Link.h"
#include "platform/kernel/Abandoned_Objects.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Waiting.h"
#include "settings/Configuration_Manager.h"
#include "ui/display_data/ChannelDataQueue.h"

namespace engine_test {

// What the engine's start-up schedule asks of the board, in the order it asks: the calibration
// read-backs, then the board's identity.
inline const std::vector<std::string> k_Start_Up_Commands = {
    "READ_CALIB_VOLT_CHANNEL1_COMMAND",
    "READ_CALIB_VOLT_CHANNEL2_COMMAND",
    "READ_CALIB_RTD_2WIRE_CHANNEL1_COMMAND",
    "READ_CALIB_THERMISTOR_4WIRE_COMMAND",
    "READ_CJC_OFFSETS_COM",
    "READ_CALIB_RTD_3WIRE_CHANNEL1_COMMAND",
    "READ_VOLT_GAIN1_COMMAND",
    "READ_VOLT_GAIN2_COMMAND",
    "READ_CALIB_RTD_3WIRE__ALLCH_COMMAND",
    "READ_CALIB_RTD_3WIRE__ALLCH_SECOND_HALF",
    "READ_COULOMB_COUNT_COMMAND",
    "READ_BOARD_SERIAL_NUM_COMMAND",
    "READ_PRODUCT_MODEL_COMMAND",
    "READ_FIRMWARE_VERSION_COMMAND",
};

using namespace std::chrono_literals;
using platform::testing::Child_Process;
using platform::testing::Eventually;
using platform::testing::Nothing_Happens_Within;
using platform::testing::Watch_Window;

// One command frame the front end received, by the board's clock.
struct Logged_Command {
    std::uint32_t sequence = 0;
    std::int64_t at_ms = 0;
    std::string name;
    std::string hex;  // the frame, length byte first
    int Length() const { return std::stoi(hex.substr(0, 2), nullptr, 16); }
};

class Engine_Test : public ::testing::Test {
protected:
    void SetUp() override {
        Make_Language_List();
        board_ = std::make_unique<Child_Process>("devsim");
        auto line = board_->Read_Line(60s);
        ASSERT_TRUE(line && line->starts_with("devsim ready")) << line.value_or("<no line>");
    }

    void TearDown() override {
        engine_.reset();  // killed, as the device ends it
        if (board_) {
            ::kill(board_->Pid(), SIGTERM);
            EXPECT_EQ(board_->Wait(30s), 0);
            board_.reset();
        }
        (void)platform::Remove_Abandoned_Kernel_Objects();
    }

    void Start_Engine() { engine_ = std::make_unique<Child_Process>("AcqEngine.exe"); }

    // What the touch-screen program's start makes on a new device before anything else, and
    // before it starts the engine: the language list with every language's administrator (its
    // password hashes are the costly part, paid in the set-up rather than in the engine's start).
    static void Make_Language_List() {
        (void)Param_Store::Configuration_Manager().Initialize_Language_List();
    }

    // Waits until the engine reports that its start-up schedule has ended (after the firmware
    // version's read-back): from then on the front end's read-backs are forwarded and a channel
    // change reconfigures the front end at once. False when the engine ended or never said so.
    bool Wait_For_Start_Up(std::chrono::milliseconds limit = 60s) {
        if (!engine_) return false;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left <= 0ms) return false;
            const auto line = engine_->Read_Line(left);
            if (!line) return false;
            if (*line == program_reports::Engine_Start_Up_Done) return true;
        }
    }

    bool Engine_Running() { return engine_ && !engine_->Wait(0ms); }

    // The board's external trigger input, moved with the bench tool.
    void Devctl_Trigger(int level) {
        Child_Process tool("devctl", {"--root", root_.Path().string(), "trigger", std::to_string(level)});
        while (tool.Read_Line(30s)) {
        }
        ASSERT_EQ(tool.Wait(30s), 0) << "devctl trigger " << level;
    }

    platform::board_link::Reply Ask(const std::string& request) {
        auto reply = platform::board_link::Request(request);
        EXPECT_TRUE(reply && reply->ok) << request;
        if (!reply) return {};
        return std::move(*reply);
    }

    // Reads the board's recent commands into the log (the board keeps only its last 16).
    void Poll_Commands() {
        for (const auto& text : Ask("state").lines) {
            std::istringstream in(text);
            std::string word, at, ms;
            Logged_Command c;
            if (!(in >> word) || word != "command") continue;
            in >> c.sequence >> at >> c.at_ms >> ms >> c.name >> c.hex;
            log_.emplace(c.sequence, c);
        }
    }

    // Polls until a command of that name arrived after `after` (a sequence number). The board is
    // asked at most ten times a second: each look is a request over its link.
    std::optional<Logged_Command> Wait_For(const std::string& name, std::uint32_t after = 0,
                                           std::chrono::milliseconds limit = platform::testing::Fault_Limit) {
        std::optional<Logged_Command> found;
        (void)Eventually(
            [&] {
                Poll_Commands();
                for (const auto& [sequence, c] : log_) {
                    if (sequence > after && c.name == name) {
                        found = c;
                        return true;
                    }
                }
                return false;
            },
            limit, 100ms);
        return found;
    }

    std::vector<Logged_Command> Log_After(std::uint32_t after) const {
        std::vector<Logged_Command> out;
        for (const auto& [sequence, c] : log_) {
            if (sequence > after) out.push_back(c);
        }
        return out;
    }

    // The touch-screen side of the display data, as the home page holds it: opened on this test's
    // root when a test first takes it.
    ChannelDataQueue& Display() {
        if (!display_) display_ = std::make_unique<ChannelDataQueue>();
        return *display_;
    }

    static std::vector<std::string> Names(const std::vector<Logged_Command>& commands) {
        std::vector<std::string> names;
        for (const auto& c : commands) names.push_back(c.name);
        return names;
    }

    platform::testing::Temp_Device_Root root_;
    std::unique_ptr<Child_Process> board_;
    std::unique_ptr<Child_Process> engine_;
    std::map<std::uint32_t, Logged_Command> log_;
    std::unique_ptr<ChannelDataQueue> display_;
};

}  // namespace engine_test

#pragma once

// The programs a PC meets, all real: devsim measuring a scenario, "AcqEngine.exe" converting and
// publishing its values, and "server.exe" answering the PC on the USB serial port and over
// Modbus/TCP, on one device root. The test holds the settings as the touch-screen program left
// them: one voltage channel on input 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "common/Live_Data.h"
#include "common/Named_Objects.h"
#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/drivers/Board_Link.h"
#include "platform/registry/Registry.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Waiting.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "tests/engine/Test_Channels.h"
#include "tests/server/Server_Wire_Support.h"

namespace server_wire {

using engine_test::Percent_Of_Ten_Volts;
using platform::testing::Eventually;

// 0-10 V on input 0 shown as 0-100 %: the scenario's 2.5 V reads 25.
inline constexpr double Scenario_Value = 25.0;
// The conversion of a settled constant input; well inside what a wrong channel or scale misses by.
inline constexpr double Scenario_Tolerance = 0.05;

// The frame of a text-protocol reply (without its checksum and carriage return).
inline std::string Reply_Frame(int code, std::string_view payload) {
    char head[64];
    std::snprintf(head, sizeof head, "0xA5 0x00 0x00 %05d %zu ", code, payload.size());
    return std::string(head) + std::string(payload) + " ";
}

class Engine_And_Server_Test : public Server_Wire_Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::registry::Provision());
        // What the touch-screen program's start makes on a new device before it starts the engine:
        // the languages with their folders and administrators, the current language.
        (void)settings_.Initialize_Language_List();
        (void)settings_.Initialize_Channel(false);
        (void)settings_.Initialize_Data_Session(false);
        ASSERT_EQ(settings_.Channel_Settings_Set(Percent_Of_Ten_Volts()), 0);
        // 50 samples a second: two values of the channel in every 40 ms publication.
        Param_Store::Data_Session_Parameters session;
        session.Sampling_Rate_Index = 3;
        ASSERT_EQ(settings_.Data_Session_Set(session), 0);
    }

    void TearDown() override {
        if (engine_) engine_->Kill();
        Server_Wire_Test::TearDown();
    }

    void Start_Board() {
        board_ = std::make_unique<platform::testing::Child_Process>("devsim");
        auto line = board_->Read_Line(60s);
        ASSERT_TRUE(line && line->starts_with("devsim ready")) << line.value_or("<no line>");
        auto reply = platform::board_link::Request("scenario input 0 voltage constant 2.5");
        ASSERT_TRUE(reply && reply->ok);
    }
    void Start_Engine() { engine_ = std::make_unique<platform::testing::Child_Process>("AcqEngine.exe"); }
    void Start_Server() { server_ = std::make_unique<platform::testing::Child_Process>("server.exe"); }

    // The device restarts its programs; the board, as hardware, runs on.
    void Restart_Engine_And_Server() {
        Unplug();
        engine_->Kill();
        server_->Kill();
        restarted_after_ = Last_Board_Command();
        Start_Engine();
        Start_Server();
    }

    // The board's recent front-end commands, from its state: (sequence, name).
    static std::vector<std::pair<std::uint32_t, std::string>> Board_Commands() {
        std::vector<std::pair<std::uint32_t, std::string>> commands;
        auto reply = platform::board_link::Request("state");
        if (!reply || !reply->ok) return commands;
        for (const auto& line : reply->lines) {
            std::istringstream in(line);
            std::string word, at, ms, name;
            std::uint32_t sequence = 0;
            std::int64_t at_ms = 0;
            if (in >> word >> sequence >> at >> at_ms >> ms >> name && word == "command")
                commands.emplace_back(sequence, name);
        }
        return commands;
    }
    static std::uint32_t Last_Board_Command() {
        std::uint32_t last = 0;
        for (const auto& command : Board_Commands()) last = std::max(last, command.first);
        return last;
    }

    // True once the front end has received a command of that name after the given sequence.
    // The board is asked at most ten times a second: each look is a request over its link.
    static bool Board_Received(std::string_view name, std::uint32_t after = 0) {
        return Eventually(
            [&] {
                for (const auto& [sequence, command] : Board_Commands()) {
                    if (sequence > after && command == name) return true;
                }
                return false;
            },
            platform::testing::Fault_Limit, 100ms);
    }

    // After the engine's start-up the touch-screen program announces the channels it holds, and
    // the engine configures and starts the front end; then the input filter settles on the
    // scenario's value. It has settled once the values of the channel stop moving: this process
    // reads them where the touch-screen program does, from the engine's display queue, and waits
    // for a run of them that lies within the tolerance of a settled reading.
    //
    // The start-up ends when the engine has stored the board's identity (model and firmware
    // version) in the device information; that the board saw the last read-back says nothing of
    // when its reply is handled. A device-settings write of the PC (the mail settings, say) reads
    // and writes back the whole record, so one that came before the engine's store could leave
    // it without the model: the alarm mail, whose subject the model is, would not go.
    void Announce_Channels_And_Wait_For_Measuring() {
        ASSERT_TRUE(Board_Received("READ_FIRMWARE_VERSION_COMMAND", restarted_after_))
            << "the engine's start-up never ended";
        ASSERT_TRUE(Eventually([&] {
            Param_Store::About_Parameter_List about;
            (void)settings_.Device_About_Get(about);
            return !Param_Store::Record_Text(about.Records[0].Model).empty() &&
                   !Param_Store::Record_Text(about.Records[0].Firmware_Version).empty();
        })) << "the engine never stored the board's identity";
        const std::uint32_t before = Last_Board_Command();
        ASSERT_EQ(settings_.Channel_Settings_Edit(0, Percent_Of_Ten_Volts()), 0);
        ASSERT_TRUE(Board_Received("START_MSP_DATA_ACQ", before)) << "the engine never started the front end";
        ASSERT_NO_FATAL_FAILURE(Wait_Until_Settled());
    }

    // Waits until the last values of list position 0 that the engine hands to the screen lie
    // within the tolerance of each other. The queue lives with the engine that writes it, and the
    // engine's filters only move toward a constant input, so a settled run is what the PC reads.
    static void Wait_Until_Settled() {
        constexpr std::size_t Settled_Run = 10;  // 0.2 s of values at 50 samples a second
        auto* queues = Message_Queue_Manager::get_Instance();
        const Queue_Handle display = queues->Create_Queue_4096(true, named_objects::Display_Data_Processed);
        ASSERT_TRUE(display);
        std::deque<double> latest;
        ASSERT_TRUE(Eventually([&] {
            live_data::Live_Sample_Record record;
            std::size_t got = 0;
            while (display->Read(&record, sizeof record, 0, &got) == platform::Msg_Queue_Result::Done) {
                if (got != sizeof record || record.channel != 0) continue;
                latest.push_back(record.value);
                if (latest.size() > Settled_Run) latest.pop_front();
            }
            if (latest.size() < Settled_Run) return false;
            const auto [low, high] = std::minmax_element(latest.begin(), latest.end());
            return *high - *low <= Scenario_Tolerance;
        })) << "the channel's values never settled";
    }

    Param_Store::Configuration_Manager settings_;
    std::unique_ptr<platform::testing::Child_Process> engine_;
    std::uint32_t restarted_after_ = 0;  // the board's last command before the programs restarted
};

}  // namespace server_wire

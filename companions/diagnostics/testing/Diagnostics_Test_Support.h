#pragma once

// Shared by the tests that run "Diagnostics.exe" as a real process on a board: a fresh device
// root with the three storage roots, the settings in English, devsim running, the progress queue
// and the start and cancel events as the touch-screen program makes them, and the program
// started. A test plays the acquisition engine's part of the front end's self-test with
// Play_Engine.

#include <signal.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "common/Named_Objects.h"
#include "platform/kernel/Abandoned_Objects.h"
#include "platform/kernel/Msg_Queue.h"
#include "platform/kernel/Named_Event.h"
#include "platform/registry/Registry.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Waiting.h"
#include "settings/Configuration_Manager.h"

namespace diagnostics_test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using named_objects::Diagnostics_Progress_Message;
using platform::testing::Child_Process;
using platform::testing::Eventually;

class Diagnostics_Program : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* folder : {"NANDFlash", "SDMemory", "Hard Disk"})
            fs::create_directories(root_.Path() / folder);
        ASSERT_TRUE(platform::registry::Provision());
        (void)Param_Store::Configuration_Manager::Set_Current_Language_ID(L"0409");
        board_ = std::make_unique<Child_Process>("devsim");
        auto line = board_->Read_Line(60s);
        ASSERT_TRUE(line && line->starts_with("devsim ready")) << line.value_or("<no line>");
        platform::Msg_Queue_Options options;
        options.flags = platform::Msg_Queue_Allow_Broken;
        options.max_messages = 4096;
        options.max_message_size = 16;
        options.read_access = true;
        progress_ = platform::Msg_Queue::Create_Or_Open(named_objects::Diagnostics_Progress, options);
        start_ = platform::Named_Event::Create_Or_Open(named_objects::Diagnostics_Start);
        cancel_ = platform::Named_Event::Create_Or_Open(named_objects::Diagnostics_Cancel);
        ASSERT_TRUE(progress_ && start_ && cancel_);
        program_ = std::make_unique<Child_Process>("Diagnostics.exe");
    }

    void TearDown() override {
        stop_engine_ = true;
        if (engine_.joinable()) engine_.join();
        if (program_) program_->Kill();
        if (board_) {
            ::kill(board_->Pid(), SIGTERM);
            (void)board_->Wait(30s);
        }
        (void)platform::Remove_Abandoned_Kernel_Objects();
    }

    // Answers the front end's self-test as the engine does: pass, or a status byte and fail.
    void Play_Engine(int status) {
        engine_ = std::thread([this, status] {
            auto request = platform::Named_Event::Create_Or_Open(named_objects::AFE_Diagnostics_Start);
            while (!stop_engine_) {
                if (request.Wait(50) != platform::Wait_Result::Signalled) continue;
                if (status == 0) {
                    auto pass = platform::Named_Event::Create_Or_Open(named_objects::AFE_Diagnostics_Pass);
                    (void)pass.Set();
                } else {
                    platform::Msg_Queue_Options options;
                    options.flags = platform::Msg_Queue_Allow_Broken;
                    options.max_messages = 4096;
                    options.max_message_size = 4;
                    auto queue =
                        platform::Msg_Queue::Create_Or_Open(named_objects::AFE_Diagnostics_Status, options);
                    const std::uint8_t byte = static_cast<std::uint8_t>(status);
                    (void)queue.Write(&byte, 1, 1000);
                    auto fail = platform::Named_Event::Create_Or_Open(named_objects::AFE_Diagnostics_Fail);
                    (void)fail.Set();
                }
            }
        });
    }

    std::optional<Diagnostics_Progress_Message> Next_Record(platform::Milliseconds timeout = 60000) {
        Diagnostics_Progress_Message message{};
        std::size_t size = 0;
        if (progress_.Read(&message, sizeof message, timeout, &size) != platform::Msg_Queue_Result::Done)
            return std::nullopt;
        EXPECT_EQ(size, sizeof message);
        return message;
    }

    fs::path Report() const { return root_.Path() / "NANDFlash" / "0409" / "Diagnostic.txt"; }

    // Reads progress records until the last test has finished; false when the run stalls.
    bool Wait_For_Run_End() {
        for (;;) {
            auto message = Next_Record();
            if (!message) return false;
            if (message->test == 9 && message->progress == 100) return true;
        }
    }

    // The program replaces the report whole, so once it is there it is complete.
    bool Wait_For_Report() const {
        return Eventually([&] { return fs::exists(Report()); });
    }

    static std::string Row(const std::string& report, const std::string& key) {
        std::istringstream lines(report);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.starts_with(key + ",")) return line;
        }
        return {};
    }

    platform::testing::Temp_Device_Root root_;
    std::unique_ptr<Child_Process> board_;
    std::unique_ptr<Child_Process> program_;
    platform::Msg_Queue progress_;
    platform::Named_Event start_, cancel_;
    std::thread engine_;
    std::atomic<bool> stop_engine_{false};
};

}  // namespace diagnostics_test

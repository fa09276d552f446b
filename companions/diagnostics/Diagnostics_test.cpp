// "Diagnostics.exe" as a real process on a board: a run started as the Diagnostic page starts it,
// the progress records as the home screen reads them, the report as the page reads it, and a
// cancelled run. The test plays the acquisition engine's part of the front end's self-test.

#include <signal.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "common/Named_Objects.h"
#include "platform/kernel/Abandoned_Objects.h"
#include "platform/kernel/Msg_Queue.h"
#include "platform/kernel/Named_Event.h"
#include "platform/registry/Registry.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Temp_Device_Root.h"
#include "settings/Configuration_Manager.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using named_objects::Diagnostics_Progress_Message;
using platform::testing::Child_Process;

class Diagnostics_Program : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* folder : {"NANDFlash", "SDMemory", "Hard Disk"}) fs::create_directories(root_.Path() / folder);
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
                    auto queue = platform::Msg_Queue::Create_Or_Open(named_objects::AFE_Diagnostics_Status, options);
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
        if (progress_.Read(&message, sizeof message, timeout, &size) != platform::Msg_Queue_Result::Done) return std::nullopt;
        EXPECT_EQ(size, sizeof message);
        return message;
    }

    fs::path Report() const { return root_.Path() / "NANDFlash" / "0409" / "Diagnostic.txt"; }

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

TEST_F(Diagnostics_Program, ARunReportsEveryTestAndLeavesTheReport) {
    Param_Store::Configuration_Manager manager;
    ASSERT_EQ(manager.Set_Battery_Voltage(3.85f), 0);
    fs::remove_all(root_.Path() / "Hard Disk");  // no USB stick
    Play_Engine(0);
    ASSERT_TRUE(start_.Set());

    for (int test = 1; test <= 9; ++test) {
        auto begin = Next_Record();
        ASSERT_TRUE(begin) << "test " << test;
        EXPECT_EQ(begin->test, test);
        EXPECT_EQ(begin->status, 1);
        EXPECT_EQ(begin->progress, 0);
        auto end = Next_Record();
        ASSERT_TRUE(end) << "test " << test;
        EXPECT_EQ(end->test, test);
        EXPECT_EQ(end->progress, 100);
        EXPECT_EQ(end->status == 1, test != 4) << "test " << test;
    }
    auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!fs::exists(Report()) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
    std::this_thread::sleep_for(200ms);
    std::ifstream file(Report(), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    const std::string report = text.str();
    EXPECT_NE(Row(report, "Date&Time"), "");
    EXPECT_TRUE(Row(report, "Buzzer").find(",Passed,") != std::string::npos) << report;
    EXPECT_TRUE(Row(report, "LEDs").find(",Passed,") != std::string::npos) << report;
    EXPECT_TRUE(Row(report, "SD Card").find(",Passed,") != std::string::npos) << report;
    EXPECT_TRUE(Row(report, "USB Storage").find(",Failed,Not present") != std::string::npos) << report;
    EXPECT_TRUE(Row(report, "Internal Memory Storage").find(",Passed,") != std::string::npos) << report;
    EXPECT_TRUE(Row(report, "Analog Front End").find(",Passed,") != std::string::npos) << report;
    EXPECT_TRUE(Row(report, "Real Time Clock").find(",Passed,") != std::string::npos) << report;
    EXPECT_TRUE(Row(report, "Battery Voltage").find(",Passed,3.85 Volts") != std::string::npos) << report;
    EXPECT_TRUE(Row(report, "Auto Shutdown").find(",Passed,") != std::string::npos) << report;
    EXPECT_FALSE(fs::exists(root_.Path() / "SDMemory" / "diagnostic_test.tmp"));
}

TEST_F(Diagnostics_Program, AFrontEndFailureCarriesItsStatus) {
    Play_Engine(7);
    ASSERT_TRUE(start_.Set());
    for (int record = 0; record < 18; ++record) {
        auto message = Next_Record();
        ASSERT_TRUE(message);
        if (message->test == 6 && message->progress == 100) {
            EXPECT_NE(message->status, 1);
        }
    }
    auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!fs::exists(Report()) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
    std::this_thread::sleep_for(200ms);
    std::ifstream file(Report(), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_TRUE(Row(text.str(), "Analog Front End").find(",Failed,Status 7") != std::string::npos) << text.str();
}

TEST_F(Diagnostics_Program, ACancelledRunStopsReportingAndWritesNoReport) {
    // A cancel before any run is spent and does not stop the next run.
    ASSERT_TRUE(cancel_.Set());
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(start_.Set());
    // No engine answers: the run waits at the front end's test until cancelled.
    for (;;) {
        auto message = Next_Record();
        ASSERT_TRUE(message);
        if (message->test == 6) break;
    }
    ASSERT_TRUE(cancel_.Set());
    EXPECT_FALSE(Next_Record(1500)) << "nothing after the cancel";
    EXPECT_FALSE(fs::exists(Report()));

    // The program waits for the next run.
    Play_Engine(0);
    ASSERT_TRUE(start_.Set());
    auto first = Next_Record();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->test, 1);
}

}  // namespace

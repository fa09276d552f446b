#pragma once

// Shared by the board's end-to-end tests: a fresh device root with a running board process.

#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/drivers/Board_Link.h"
#include "platform/kernel/Abandoned_Objects.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Temp_Device_Root.h"

namespace board_test {

using namespace std::chrono_literals;
using platform::testing::Child_Process;

// How long a test watches for something that must not happen.
inline constexpr auto Quiet_Period = 400ms;

class Running_Board : public ::testing::Test {
protected:
    void SetUp() override {
        board_ = std::make_unique<Child_Process>("devsim");
        auto line = board_->Read_Line(60s);
        ASSERT_TRUE(line && line->starts_with("devsim ready")) << line.value_or("<no line>");
    }

    void TearDown() override {
        if (board_) {
            ::kill(board_->Pid(), SIGTERM);
            EXPECT_EQ(board_->Wait(30s), 0);
            board_.reset();
        }
        (void)platform::Remove_Abandoned_Kernel_Objects();
    }

    // One request to the board; its reply or a failed test.
    platform::board_link::Reply Ask(const std::string& request) {
        auto reply = platform::board_link::Request(request);
        EXPECT_TRUE(reply) << "no answer to " << request;
        if (!reply) return {};
        EXPECT_TRUE(reply->ok) << request << ": " << reply->status;
        return std::move(*reply);
    }

    // Runs devctl on this root; its exit status and output lines.
    std::pair<int, std::vector<std::string>> Devctl(std::vector<std::string> args) {
        args.insert(args.begin(), {"--root", root_.Path().string()});
        Child_Process tool("devctl", args);
        std::vector<std::string> lines;
        while (auto line = tool.Read_Line(30s)) lines.push_back(*line);
        return {tool.Wait(30s).value_or(-1), lines};
    }

    platform::testing::Temp_Device_Root root_;
    std::unique_ptr<Child_Process> board_;
};

}  // namespace board_test

#pragma once

// The SMTP peer as a PC user's alarm mail meets it: log-in over TLS only ("daq", "Right-Pw1"),
// listening on the mail submission port of a loopback address of the test's own. Where the test
// may not listen below 1024 it takes any free port of 127.0.0.1, which the PC then sets as the
// mail port instead.

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "acq_engine/mail/testing/Smtp_Test_Server.h"

namespace mail::testing {

class Submission_Server {
public:
    static constexpr int Submission_Port = 587;

    // `network` (0-255) keeps the addresses of one test program apart from another's (127.N.x.y).
    explicit Submission_Server(unsigned network) : network_(network) {}

    void Start(const std::filesystem::path& folder) {
        const auto pid = static_cast<unsigned>(::getpid());
        for (unsigned attempt = 0; attempt < 8; ++attempt) {
            address_ = "127." + std::to_string(network_) + "." + std::to_string((pid >> 8) & 0xFF) + "." +
                       std::to_string(1 + (pid + attempt) % 250);
            const auto outcome = Listen(folder, Submission_Port);
            if (outcome == Outcome::Listening) return;
            if (outcome != Outcome::Address_In_Use) break;
        }
        address_ = "127.0.0.1";
        ASSERT_EQ(Listen(folder, 0), Outcome::Listening) << "no SMTP server";
    }
    const std::string& Address() const { return address_; }
    int Port() const { return server_->Port(); }
    std::optional<Received_Mail> Next_Mail(std::chrono::milliseconds timeout) {
        return server_->Next_Mail(timeout);
    }

private:
    using Outcome = Smtp_Test_Server::Outcome;

    Outcome Listen(const std::filesystem::path& folder, int port) {
        Make_Certificate(folder, "server", "IP:" + address_);
        server_ = std::make_unique<Smtp_Test_Server>(std::vector<std::string>{
            "--cert", (folder / "server.pem").string(), "--key", (folder / "server.key").string(), "--user",
            "daq", "--password", "Right-Pw1", "--host", address_, "--port", std::to_string(port)});
        return server_->Start_Outcome();
    }

    unsigned network_;
    std::unique_ptr<Smtp_Test_Server> server_;
    std::string address_;
};

}  // namespace mail::testing

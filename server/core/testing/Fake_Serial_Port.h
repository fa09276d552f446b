#pragma once

// A serial port in memory for the server's tests: the test plays the PC, putting request bytes in
// and taking the reply bytes out, and plugging and pulling the cable; opens and closes are
// counted, and opens can be held up (as a slow driver holds the opening thread) until the test
// lets them go on. An open holds the plug that was in when it began, as the device side of a
// plug's line does: its far end is open while that plug is in.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "platform/testing/Waiting.h"
#include "server/core/Serial_Port.h"

namespace server::testing {

class Fake_Serial_Port : public Serial_Port {
public:
    bool Open() override {
        std::unique_lock lock(lock_);
        ++opens_started_;
        const int plug = plug_;
        released_.wait(lock, [this] { return !holding_opens_; });
        ++opens_;
        open_ = open_succeeds_;
        opened_plug_ = plug;
        return open_;
    }
    void Close() override {
        std::lock_guard lock(lock_);
        ++closes_;
        open_ = false;
    }
    std::optional<std::size_t> Read(std::span<char> buffer) override {
        std::lock_guard lock(lock_);
        if (!open_) return std::nullopt;
        std::size_t n = std::min({buffer.size(), incoming_.size(), max_read_});
        std::copy_n(incoming_.begin(), n, buffer.begin());
        incoming_.erase(0, n);
        return n;
    }
    bool Write(std::span<const char> bytes) override { return Write_Some(bytes) == bytes.size(); }
    // As a line does: as much as it has room for, the rest not.
    std::size_t Write_Some(std::span<const char> bytes) override {
        std::lock_guard lock(lock_);
        if (!open_) return 0;
        const std::size_t room = room_ > outgoing_.size() ? room_ - outgoing_.size() : 0;
        const std::size_t taken = std::min(room, bytes.size());
        outgoing_.append(bytes.data(), taken);
        return taken;
    }

    // As the line drops them: what the PC sent and the server did not read.
    void Discard_Pending() override {
        std::lock_guard lock(lock_);
        incoming_.clear();
    }

    bool Far_End_Open() override {
        std::lock_guard lock(lock_);
        return open_ && plugged_ && opened_plug_ == plug_;
    }
    // The PC's program plugs the cable (a new plug) and pulls it.
    void Plug_Cable() {
        std::lock_guard lock(lock_);
        ++plug_;
        plugged_ = true;
    }
    void Pull_Cable() {
        std::lock_guard lock(lock_);
        plugged_ = false;
    }
    // The number of the last plug (0 before the first), as the board states it.
    std::uint32_t Plug_Number() {
        std::lock_guard lock(lock_);
        return static_cast<std::uint32_t>(plug_);
    }

    // The PC sends.
    void Send(std::string_view bytes) {
        std::lock_guard lock(lock_);
        incoming_.append(bytes);
    }
    // What the server wrote so far; taken out.
    std::string Take_Output() {
        std::lock_guard lock(lock_);
        return std::exchange(outgoing_, {});
    }
    // The bytes the PC sent that the server has not read yet.
    std::size_t Waiting() {
        std::lock_guard lock(lock_);
        return incoming_.size();
    }
    // Most bytes the line holds that the PC has not taken (a PC that stops reading fills it).
    void Set_Room(std::size_t bytes) {
        std::lock_guard lock(lock_);
        room_ = bytes;
    }
    // Most bytes one read delivers (a serial line hands requests over in pieces).
    void Set_Max_Read(std::size_t bytes) {
        std::lock_guard lock(lock_);
        max_read_ = bytes;
    }
    void Set_Open_Succeeds(bool succeeds) {
        std::lock_guard lock(lock_);
        open_succeeds_ = succeeds;
    }
    // While held, an open waits (having counted itself as started) until the hold ends.
    void Hold_Opens(bool hold) {
        {
            std::lock_guard lock(lock_);
            holding_opens_ = hold;
        }
        released_.notify_all();
    }
    int Opens_Started() {
        std::lock_guard lock(lock_);
        return opens_started_;
    }
    int Opens() {
        std::lock_guard lock(lock_);
        return opens_;
    }
    int Closes() {
        std::lock_guard lock(lock_);
        return closes_;
    }
    bool Is_Open() {
        std::lock_guard lock(lock_);
        return open_;
    }

private:
    std::mutex lock_;
    std::condition_variable released_;
    bool holding_opens_ = false;
    int opens_started_ = 0;
    std::string incoming_;
    std::string outgoing_;
    std::size_t max_read_ = static_cast<std::size_t>(-1);
    std::size_t room_ = static_cast<std::size_t>(-1);
    bool open_ = false;
    bool open_succeeds_ = true;
    int opens_ = 0;
    int closes_ = 0;
    int plug_ = 0;
    bool plugged_ = true;
    int opened_plug_ = 0;
};

using platform::testing::Eventually;

}  // namespace server::testing

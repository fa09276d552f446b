// The two I2C buses. Bus 1 carries the engine's framed commands to the measurement front end,
// whose replies the board delivers into "I2C_Queue"; bus 2 reaches the battery gauge with
// register writes and reads. Each transfer is one request to the board process, so a write of a
// register pointer and the read that follows it happen as one transaction.

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/drivers/Board_Link.h"
#include "platform/drivers/Board_State.h"
#include "platform/drivers/Driver_Detail.h"

namespace platform {
namespace {

using board_link::To_Hex;

class I2C_Device final : public Stream_Device {
public:
    I2C_Device(int bus, board_state::Board_State_Access state) : bus_(bus), state_(std::move(state)) {}

    bool Io_Control(std::uint32_t code, std::span<const std::uint8_t> in, std::span<std::uint8_t>,
                    std::uint32_t&) override {
        if (closed_) return false;
        switch (code) {
            case I2C_IOCTL_SET_MASTER_MODE:
                return state_.With_Lock(
                    [&](board_state::Board_State& s) { s.i2c_master_mode[bus_ - 1] = 1; });
            case I2C_IOCTL_SET_FREQUENCY: {
                std::uint32_t hz = 0;
                if (in.size() < sizeof hz) return false;
                std::memcpy(&hz, in.data(), sizeof hz);
                if (hz == 0) return false;
                return state_.With_Lock(
                    [&](board_state::Board_State& s) { s.i2c_frequency_hz[bus_ - 1] = hz; });
            }
            case I2C_IOCTL_TRANSFER: {
                I2C_Transfer_Block block{};
                if (in.size() < sizeof block) return false;
                std::memcpy(&block, in.data(), sizeof block);
                return Transfer(block);
            }
            default: return false;
        }
    }

    void Close() override { closed_ = true; }

private:
    static void Put(const I2C_Packet& packet, std::int32_t result) {
        if (packet.result != nullptr) *packet.result = result;
    }

    // Marks packet `failed` with `result`, the earlier ones done and the later ones not run.
    static bool Fail(const I2C_Transfer_Block& block, std::int32_t failed, std::int32_t result) {
        for (std::int32_t i = 0; i < block.count; ++i) {
            Put(block.packets[i], i < failed ? I2C_Result_Ok : i == failed ? result : I2C_Result_Not_Run);
        }
        return false;
    }

    bool Transfer(const I2C_Transfer_Block& block) {
        if (block.packets == nullptr || block.count < 1 || block.count > I2C_Max_Packets) return false;
        for (std::int32_t i = 0; i < block.count; ++i) {
            const I2C_Packet& p = block.packets[i];
            bool direction_ok = p.direction == I2C_Write || p.direction == I2C_Read;
            if (p.data == nullptr || p.length == 0 || p.length > I2C_Max_Packet_Bytes || !direction_ok) {
                return Fail(block, i, I2C_Result_Bad_Packet);
            }
        }
        return bus_ == 1 ? Front_End_Transfer(block) : Gauge_Transfer(block);
    }

    // The front end only listens: each write packet goes to it in order.
    bool Front_End_Transfer(const I2C_Transfer_Block& block) {
        std::lock_guard guard(lock_);
        for (std::int32_t i = 0; i < block.count; ++i) {
            const I2C_Packet& p = block.packets[i];
            if (p.direction != I2C_Write) return Fail(block, i, I2C_Result_No_Ack);
            auto reply = board_link::Request("i2c1 " + To_Hex(p.data, p.length));
            if (!reply || !reply->ok) return Fail(block, i, I2C_Result_No_Ack);
            Put(p, I2C_Result_Ok);
        }
        return true;
    }

    // "i2c2 w64:0102 r64:2" -> "ok <read bytes>" or "error nack <packet>".
    bool Gauge_Transfer(const I2C_Transfer_Block& block) {
        std::string request = "i2c2";
        for (std::int32_t i = 0; i < block.count; ++i) {
            const I2C_Packet& p = block.packets[i];
            std::uint8_t address = p.address & 0x7F;
            request += p.direction == I2C_Write ? " w" : " r";
            request += To_Hex(&address, 1) + ":";
            request += p.direction == I2C_Write ? To_Hex(p.data, p.length) : std::to_string(p.length);
        }
        std::lock_guard guard(lock_);
        auto reply = board_link::Request(request);
        if (!reply) return Fail(block, 0, I2C_Result_No_Ack);
        if (!reply->ok) {
            std::int32_t failed = 0;
            if (reply->status.starts_with("nack ")) failed = std::atoi(reply->status.c_str() + 5);
            if (failed < 0 || failed >= block.count) failed = 0;
            return Fail(block, failed, I2C_Result_No_Ack);
        }
        auto bytes = board_link::From_Hex(reply->status);
        std::size_t wanted = 0;
        for (std::int32_t i = 0; i < block.count; ++i) {
            if (block.packets[i].direction == I2C_Read) wanted += block.packets[i].length;
        }
        if (!bytes || bytes->size() != wanted) return Fail(block, 0, I2C_Result_No_Ack);
        std::size_t at = 0;
        for (std::int32_t i = 0; i < block.count; ++i) {
            const I2C_Packet& p = block.packets[i];
            if (p.direction == I2C_Read) {
                std::memcpy(p.data, bytes->data() + at, p.length);
                at += p.length;
            }
            Put(p, I2C_Result_Ok);
        }
        return true;
    }

    const int bus_;
    board_state::Board_State_Access state_;
    std::mutex lock_;  // one transaction at a time per handle, as on a bus
    std::atomic<bool> closed_{false};
};

}  // namespace

namespace driver_detail {

Device_Handle Open_I2C(int bus) {
    auto state = board_state::Board_State_Access::Open();
    if (!state) return nullptr;
    return std::make_shared<I2C_Device>(bus, std::move(state));
}

}  // namespace driver_detail
}  // namespace platform

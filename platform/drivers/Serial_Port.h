#pragma once

// Internal to the drivers: the serial-port driver object.

#include <atomic>
#include <mutex>

#include "platform/drivers/Board_Link.h"
#include "platform/drivers/Board_State.h"
#include "platform/drivers/Driver_Detail.h"

namespace platform {

class Serial_Port final : public Stream_Device {
public:
    // `plug`: the plug of the USB cable whose line this is (0 for a line without plugs).
    Serial_Port(board_link::Owned_Fd fd, std::uint32_t plug);

    bool Io_Control(std::uint32_t code, std::span<const std::uint8_t> in, std::span<std::uint8_t> out,
                    std::uint32_t& returned) override;
    Serial_Port* As_Serial_Port() override { return this; }
    void Close() override;

    bool Get_State(Port_State& state);
    bool Set_State(const Port_State& state);
    bool Get_Timeouts(Port_Timeouts& timeouts);
    bool Set_Timeouts(const Port_Timeouts& timeouts);
    bool Read(void* buffer, std::size_t size, std::uint32_t& bytes_read);
    bool Write(const void* data, std::size_t size, std::uint32_t& bytes_written);
    bool Purge(std::uint32_t flags);
    bool Far_End_Open() const;

private:
    // The descriptor stays open until the last handle copy is gone, so that a read running in
    // another thread never sees it reused; a close only stops the port's use.
    board_link::Owned_Fd fd_;
    std::atomic<bool> closed_{false};
    // A plug that a newer one took over is over although its program still holds its end: the
    // board names the plug in.
    std::uint32_t plug_ = 0;
    mutable std::mutex board_lock_;
    mutable board_state::Board_State_Access board_;
    std::mutex settings_lock_;
    std::mutex read_lock_;
    std::mutex write_lock_;
    Port_State state_;
    Port_Timeouts timeouts_;
};

}  // namespace platform

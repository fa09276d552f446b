#pragma once

// Internal to the drivers: the driver object behind a handle and the makers of each driver.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "platform/drivers/Stream_Device.h"

namespace platform {

class Serial_Port;

class Stream_Device {
public:
    virtual ~Stream_Device() = default;
    Stream_Device() = default;
    Stream_Device(const Stream_Device&) = delete;
    Stream_Device& operator=(const Stream_Device&) = delete;

    // `out` is the caller's whole output buffer; `returned` the bytes written into it.
    virtual bool Io_Control(std::uint32_t code, std::span<const std::uint8_t> in, std::span<std::uint8_t> out,
                            std::uint32_t& returned) = 0;
    virtual Serial_Port* As_Serial_Port() { return nullptr; }
    // Ends the device's activity (timers, the port); later requests fail.
    virtual void Close() = 0;
};

namespace driver_detail {

Device_Handle Open_I2C(int bus);
Device_Handle Open_Timer();
Device_Handle Open_Pwm();
Device_Handle Open_Gpio();
Device_Handle Open_Serial_Port(std::string_view port_name);
Device_Handle Open_Ndis();  // platform/wlan

}  // namespace driver_detail
}  // namespace platform

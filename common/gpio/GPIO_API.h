#pragma once

// The thin wrapper through which the device's programs drive and read the board's GPIO lines on
// the driver "IOT1:", one control request per operation. It holds nothing: the caller keeps the
// handle that Open returns for the life of its process.

#include <cstdint>

#include "platform/drivers/Stream_Device.h"

class GPIO_API {
public:
    // What Read_Pin returns when the request itself fails (no driver, unknown line): neither
    // the high nor the low level, so that no caller takes a failed read for a real level.
    static constexpr std::uint32_t Read_Failed = 0xFFFFFFFFu;

    // Opens "IOT1:"; the empty (invalid) handle when the driver cannot be opened. Every call
    // opens a further handle.
    [[nodiscard]] static platform::Device_Handle Open();

    // Drives the line high (code 1) or low (code 2); the driver's success flag.
    static bool Set_Pin(const platform::Device_Handle& handle, std::uint32_t pin);
    static bool Clear_Pin(const platform::Device_Handle& handle, std::uint32_t pin);

    // Bit 0 of the driver's output word (1 high, 0 low); Read_Failed when the request fails.
    static std::uint32_t Read_Pin(const platform::Device_Handle& handle, std::uint32_t pin);
};

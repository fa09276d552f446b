/*
 * Passes the line number as the input of a device control request; reading alone also asks for an
 * output word.
 */
#include "common/gpio/GPIO_API.h"

platform::Device_Handle GPIO_API::Open() { return platform::Open_Device(L"IOT1:"); }

bool GPIO_API::Set_Pin(const platform::Device_Handle& handle, std::uint32_t pin) {
    return platform::Device_Io_Control(handle, platform::GPIO_IOCTL_SET, &pin, sizeof pin, nullptr, 0);
}

bool GPIO_API::Clear_Pin(const platform::Device_Handle& handle, std::uint32_t pin) {
    return platform::Device_Io_Control(handle, platform::GPIO_IOCTL_CLEAR, &pin, sizeof pin, nullptr, 0);
}

std::uint32_t GPIO_API::Read_Pin(const platform::Device_Handle& handle, std::uint32_t pin) {
    std::uint32_t word = 0;
    if (!platform::Device_Io_Control(handle, platform::GPIO_IOCTL_READ, &pin, sizeof pin, &word,
                                     sizeof word)) {
        return Read_Failed;
    }
    // Masking to bit 0 turns a word such as 0xFE into 0 and keeps a successful result from ever
    // equalling Read_Failed.
    return word & 1u;
}

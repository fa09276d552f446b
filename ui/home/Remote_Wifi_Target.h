#pragma once

// What the home screen's event thread hands a PC's WiFi request to: the communication page, which
// sits above the home screen and so is reached through this interface.

#include <cstdint>
#include <span>

class Remote_Wifi_Target {
public:
    // The 96-byte credentials message: 0 when the page knows no WiFi adapter, else 1.
    virtual int Connect_Remote_WiFi(std::span<const std::uint8_t, 96> credentials) = 0;

protected:
    ~Remote_Wifi_Target() = default;
};

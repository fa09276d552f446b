#pragma once

#include <memory>
#include <string_view>

#include "server/core/Serial_Port.h"

namespace server {

inline constexpr std::wstring_view USB_Port_Name = L"COM8:";

// The device's USB serial port "COM8:" with the server's settings: 115200 baud, 8 data bits, no
// parity, 1 stop bit, DTR on; reads return at once (1 ms), writes give up after 10 ms.
std::unique_ptr<Serial_Port> Make_COM8_Port();

}  // namespace server

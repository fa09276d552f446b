#pragma once

// The front end as the resident launcher reaches it on the device: the named events and the
// device clock, the serial port "COM3:" and the GPIO lines of the board's drivers.

#include <memory>

#include "boot_launcher/bsl/Bsl_Link.h"

namespace launcher {

[[nodiscard]] std::unique_ptr<Bsl_Host> Make_Device_Bsl_Host();

}  // namespace launcher

#pragma once

// The boot launcher's process: its settings object and the three named events, made before
// anything else runs, the boot steps, the launch step and the resident wait for upgrade requests.

#include <memory>

#include "boot_launcher/bsl/Bsl_Link.h"
#include "boot_launcher/launcher/Boot_Start.h"
#include "platform/kernel/Named_Event.h"
#include "settings/Configuration_Manager.h"

namespace launcher {

class Boot_Launcher {
public:
    // Creates (or opens) "FW_Upgrade", "FirmwareUpdateProgressChanged" and "StartUpgrade", in
    // this order. `front_end` is how upgrade runs reach the front end.
    explicit Boot_Launcher(std::unique_ptr<Bsl_Host> front_end);

    // The program's main function: boot steps, launch step, then one upgrade run per
    // "StartUpgrade". Returns 0 only when that wait fails.
    int Run_Boot_Sequence();

private:
    Param_Store::Configuration_Manager settings_;
    platform::Named_Event fw_upgrade_;
    platform::Named_Event progress_changed_;
    platform::Named_Event start_upgrade_;
    std::unique_ptr<Bsl_Host> front_end_;
    Boot_Start boot_;
};

}  // namespace launcher

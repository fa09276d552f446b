/*
 * Takes the device through one boot, then serves upgrade requests one at a time on the calling
 * thread, each run using the same front end and completion event.
 */
#include "boot_launcher/launcher/Boot_Launcher.h"

#include <utility>

#include "boot_launcher/install/Upgrade_Run.h"
#include "common/Named_Objects.h"

namespace launcher {

// Members are built in the header's declaration order, so settings_ precedes the events and boot_
// comes last.
Boot_Launcher::Boot_Launcher(std::unique_ptr<Bsl_Host> front_end)
    : fw_upgrade_(platform::Named_Event::Create_Or_Open(named_objects::FW_Upgrade)),
      progress_changed_(
          platform::Named_Event::Create_Or_Open(named_objects::Firmware_Update_Progress_Changed)),
      start_upgrade_(platform::Named_Event::Create_Or_Open(named_objects::Start_Upgrade)),
      front_end_(std::move(front_end)) {}

int Boot_Launcher::Run_Boot_Sequence() {
    boot_.Prepare();
    boot_.Launch_User_Interface(Launch_Delay_Seconds);
    // Set here with no upgrade run, so this event alone does not prove one.
    if (fw_upgrade_) (void)fw_upgrade_.Set();

    // A failed creation leaves an empty handle, whose wait fails at once.
    while (start_upgrade_ && start_upgrade_.Wait(platform::Infinite) == platform::Wait_Result::Signalled) {
        (void)Run_Upgrade(*front_end_, fw_upgrade_);
    }
    return 0;
}

}  // namespace launcher

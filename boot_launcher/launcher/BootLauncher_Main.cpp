// "BootLauncher.exe": started by the operating system at every boot; stays resident.
#include "boot_launcher/install/Device_Front_End.h"
#include "boot_launcher/launcher/Boot_Launcher.h"
#include "platform/process/Process.h"

int main() {
    platform::process::End_With_Device();
    launcher::Boot_Launcher boot_launcher(launcher::Make_Device_Bsl_Host());
    return boot_launcher.Run_Boot_Sequence();
}

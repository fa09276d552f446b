#include "boot_launcher/install/Device_Front_End.h"

#include "common/Named_Objects.h"

namespace launcher {

// The loader link names its events itself; they are the ones the other programs open.
static_assert(BSL_Request_Event_Name == named_objects::Fw_Upgradation_BSL_Event);
static_assert(Progress_Event_Name == named_objects::Firmware_Update_Progress_Changed);

namespace {

// The serial and GPIO drivers of the board are not part of the platform yet: until they are, the
// port and the lines cannot be opened, so a run reaches the front end only through the request
// to the acquisition engine, every exchange goes unanswered and the front end keeps its firmware
// (and "MSP_FW_TEMP_VERSION" its value).
class Board_Bsl_Host final : public Device_Bsl_Host {
  public:
    std::unique_ptr<Serial_Port> Open_Port(std::wstring_view, const Serial_Line_Settings&) override { return nullptr; }
    std::unique_ptr<Bsl_Entry_Lines> Open_Lines() override { return nullptr; }
};

}  // namespace

std::unique_ptr<Bsl_Host> Make_Device_Bsl_Host() {
    return std::make_unique<Board_Bsl_Host>();
}

}  // namespace launcher

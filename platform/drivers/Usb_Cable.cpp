#include "platform/drivers/Usb_Cable.h"

#include <fstream>
#include <sstream>

namespace platform {

namespace {
// Set by the board after each change of the cable; internal to the board and the drivers.
constexpr const char* Usb_Changed_Event_Name = "Board_Usb_Changed";
}  // namespace

Usb_Cable Usb_Cable::Open() {
    Usb_Cable cable;
    cable.state_ = board_state::Board_State_Access::Open();
    cable.changed_ = Named_Event::Create_Or_Open(std::string_view(Usb_Changed_Event_Name));
    return cable;
}

std::optional<bool> Usb_Cable::Plugged_In() {
    bool in = false;
    if (!state_ || !state_.With_Lock([&](const board_state::Board_State& s) { in = s.usb_plug != 0; }))
        return std::nullopt;
    return in;
}

std::optional<std::uint32_t> Usb_Cable::Plug_In() {
    std::uint32_t plug = 0;
    if (!state_ || !state_.With_Lock([&](const board_state::Board_State& s) { plug = s.usb_plug; }))
        return std::nullopt;
    return plug;
}

std::optional<std::string> Usb_Cable::Line() {
    std::uint32_t board = 0;
    if (!state_ || !state_.With_Lock([&](const board_state::Board_State& s) { board = s.devsim_pid; }) ||
        board == 0)
        return std::nullopt;
    // The board's process and the moment it started (the 22nd field of its stat line, after the
    // name in parentheses, which may hold anything): a process id alone may be a later board's.
    std::ifstream stat("/proc/" + std::to_string(board) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return std::nullopt;
    const std::size_t name_end = line.rfind(')');
    if (name_end == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(name_end + 1));
    std::string field;
    // The fields from the third on, up to the 22nd.
    for (int number = 3; number <= 22; ++number) {
        if (!(fields >> field)) return std::nullopt;
    }
    return std::to_string(board) + "/" + field;
}

bool Usb_Cable::State(bool connected, std::uint32_t plug) {
    const bool written = state_ && state_.With_Lock([&](board_state::Board_State& s) {
        s.usb_connected = connected ? 1 : 0;
        s.usb_plug = connected ? plug : 0;
    });
    // Set even when the write failed: the reader then reads the state as it is and says so.
    (void)changed_.Set();
    return written;
}

}  // namespace platform

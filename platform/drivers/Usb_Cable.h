#pragma once

// The USB cable as the board's USB function driver gives it to the device's programs: whether a
// cable is in (a PC's program holds the port) and one event that the board sets at each plug and
// pull, and again for programs that start with a cable in. The reader reads the cable when woken:
// however many plugs and pulls came meanwhile, it ends on the cable as it is, and the port it
// opens tells whether its line is still the one in (Port_Far_End_Open). One program follows the
// cable (the server's USB thread): the event is its alone.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/drivers/Board_State.h"
#include "platform/kernel/Named_Event.h"

namespace platform {

class Usb_Cable {
public:
    // Opens the board's state and the cable's event; an empty object when one cannot be had.
    [[nodiscard]] static Usb_Cable Open();
    explicit operator bool() const { return state_ && changed_; }

    // Whether a cable is in; nothing when the board's state cannot be read.
    [[nodiscard]] std::optional<bool> Plugged_In();
    // The board's number of the plug in (0: none), which a restart of the programs keeps: the
    // plug of a PC that held the port meanwhile is the one it was; nothing when the board's state
    // cannot be read.
    [[nodiscard]] std::optional<std::uint32_t> Plug_In();
    // The line the cable plugs into, as one text: the same for as long as one board runs (the
    // programs' restarts keep the line and the plug in), another once a board started again (its
    // line is a new one, and the plugs of the old one have hung up). Nothing while no board runs.
    [[nodiscard]] std::optional<std::string> Line();
    // The event the one reader waits on; set after each change.
    Named_Event& Changed() { return changed_; }

    // The board's side: states the cable (`plug`: the number of the plug in, 0 none) and sets the
    // event. False when the state could not be written.
    [[nodiscard]] bool State(bool connected, std::uint32_t plug);

private:
    board_state::Board_State_Access state_;
    Named_Event changed_;
};

}  // namespace platform

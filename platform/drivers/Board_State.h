#pragma once

// The board-wide state that every program of a device root sees alike: the levels of the GPIO
// lines, the PWM outputs, the USB cable, the bus set-up, the front end's last commands and the
// faults switched on. It lives in a named shared area guarded by a named mutex, so that a driver
// reads or drives a line without asking the simulated board; the board process (devsim) keeps
// the lines that the world drives (adapter, charger, trigger input) and fills in what the front
// end received. Internal to the platform and the simulator: programs use the drivers.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/kernel/Named_Mutex.h"
#include "platform/kernel/Shared_Area.h"

namespace platform::board_state {

inline constexpr const char* Area_Name = "Board_State";
inline constexpr const char* Mutex_Name = "Board_State_Lock";
// Set by a program's line driver after it drove a line, so that the board follows the lines it
// models (the front end's RST and TEST) without looking at them on a period. The board is its
// one waiter.
inline constexpr const char* Lines_Driven_Event_Name = "Board_Lines_Driven";

// Lines the driver knows: 0 .. Line_Count - 1.
inline constexpr std::uint32_t Line_Count = 64;

// Lines with a fixed meaning on this board.
inline constexpr std::uint32_t Line_Adapter = 11;         // 0 adapter connected, 1 not (input)
inline constexpr std::uint32_t Line_Charger_Status = 28;  // 1 charge complete (input)
inline constexpr std::uint32_t Line_Trigger_Input = 26;   // external trigger input; also the front
                                                          // end's RST when a program drives it
inline constexpr std::uint32_t Line_Front_End_Test = 27;  // the front end's TEST input

// A line is an input when the world drives it: a program's set or clear of it is refused.
inline constexpr bool Is_Input_Line(std::uint32_t line) {
    return line == Line_Adapter || line == Line_Charger_Status;
}

// The last command frames the front end received, newest last in ring order.
inline constexpr std::size_t Command_History = 16;
inline constexpr std::size_t Command_Bytes = 100;

// The last changes of the lines a program (or the bench) drove, in order. The board follows the
// front end's RST and TEST from them edge by edge: a microcontroller sees every edge of its pins,
// however long its host takes between two of them or however late the board looks, so a look
// that finds several changes takes each in its turn rather than only the levels it finds.
inline constexpr std::size_t Line_Change_History = 64;

struct Line_Change {
    std::uint32_t sequence;  // 1 for the first change since the area was made; 0 unused slot
    std::uint8_t line;
    std::uint8_t level;
    std::uint8_t spare[2];
};

struct Command_Record {
    std::uint32_t sequence;  // 1 for the first command since the board started; 0 unused slot
    std::uint32_t length;    // bytes kept (at most Command_Bytes)
    std::int64_t at_ms;      // board time of arrival
    std::uint8_t bytes[Command_Bytes];
};

struct Board_State {
    std::uint32_t version;  // Layout_Version once initialised
    std::uint32_t devsim_pid;

    std::uint8_t line_level[Line_Count];  // 0 low, 1 high

    // PWM1: the last value of each request kind.
    std::uint32_t buzzer_on;
    std::uint32_t buzzer_tone;
    std::uint32_t buzzer_requests;  // on and off requests since the board started
    std::uint32_t backlight_level;
    std::uint32_t key_click;

    std::uint32_t usb_connected;
    // The number of the plug of the cable in (each plug of the PC's end is one); 0 while none is.
    std::uint32_t usb_plug;

    // I2C1 and I2C2 set-up requests.
    std::uint32_t i2c_master_mode[2];
    std::uint32_t i2c_frequency_hz[2];

    // Faults (as devsim applies them): front end 0 none, 1 silent, 2 wrong status, 3 malformed.
    std::uint32_t front_end_fault;
    std::uint32_t front_end_wrong_status;
    std::uint32_t gauge_transfer_fault;

    std::uint32_t command_count;
    Command_Record commands[Command_History];

    std::uint32_t line_change_count;
    Line_Change line_changes[Line_Change_History];
};

// Drives `line` to `level` and notes the change in the history; true when the level changed.
// Called under the state's lock.
inline bool Drive_Line(Board_State& s, std::uint32_t line, std::uint8_t level) {
    if (line >= Line_Count || s.line_level[line] == level) return false;
    s.line_level[line] = level;
    if (++s.line_change_count == 0) s.line_change_count = 1;
    s.line_changes[s.line_change_count % Line_Change_History] = {
        s.line_change_count, static_cast<std::uint8_t>(line), level, {0, 0}};
    return true;
}

inline constexpr std::uint32_t Layout_Version = 2;

// A held view of the board state. Every access goes through `With_Lock`, which takes the named
// mutex (a dead holder's lock is taken over) for the duration of the call.
class Board_State_Access {
public:
    // Opens (or creates, zero-filled) the board state of the current device root.
    [[nodiscard]] static Board_State_Access Open();

    explicit operator bool() const { return area_ && mutex_; }

    // Runs `action` on the state under the lock; false when the lock could not be had within
    // a second (the state is then not touched) or the access is empty.
    [[nodiscard]] bool With_Lock(const std::function<void(Board_State&)>& action);

private:
    Shared_Area area_;
    Named_Mutex mutex_;
};

}  // namespace platform::board_state

#pragma once

// A state that crosses programs: one value in a named area, written under its named mutex, and one
// event set after each write that says "changed". The reader, woken, reads the value: however late
// it wakes and however many writes came meanwhile, it ends on the last value written. A pair of
// events, one for each value, served lowest first when both were pending, ended on whichever the
// reader's table put last, and a pause between two sets only made that less likely.
//
// The writer and the reader each hold their object for as long as they run, so that a value
// written before the reader opened it is still there when the reader reads it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/Named_Objects.h"
#include "platform/kernel/Named_Event.h"
#include "platform/kernel/Named_Mutex.h"
#include "platform/kernel/Shared_Area.h"

namespace shared_state {

// The area's layout, 8 bytes; a new area is zeros.
struct Record {
    std::uint32_t value = 0;    // the state; what each value means is given with its names below
    std::uint32_t changes = 0;  // writes so far, wrapping; tells a reader that one came
};
static_assert(sizeof(Record) == 8);
static_assert(offsetof(Record, value) == 0);
static_assert(offsetof(Record, changes) == 4);

// Longest wait of either side for the mutex, in milliseconds; nobody holds it for more than one
// copy of the record.
inline constexpr std::uint32_t k_Mutex_Wait_Ms = 300;

struct Names {
    std::wstring_view area;
    std::wstring_view mutex;
    std::wstring_view changed;
};

// The network (Modbus/TCP) link of the server, read by the touch-screen program, which blocks
// channel editing and keeps the device on while it is open. A new area: no link.
inline constexpr Names Remote_Link{named_objects::Remote_Link_State, named_objects::Remote_Link_State_Mutex,
                                   named_objects::Remote_Link_Change};
inline constexpr std::uint32_t Remote_Link_Closed = 0;
inline constexpr std::uint32_t Remote_Link_Open = 1;

// The clock format the operator chose on the screen, read by the acquisition engine for its
// time-based triggers. 0 (a new area): nothing chosen since the area was made.
inline constexpr Names Clock_Format{named_objects::Clock_Format_State,
                                    named_objects::Clock_Format_State_Mutex,
                                    named_objects::Clock_Format_Change};
inline constexpr std::uint32_t Clock_12_Hour = 12;
inline constexpr std::uint32_t Clock_24_Hour = 24;

// Whether the front end should sample, read by the acquisition engine. 0 (a new area): nothing
// asked.
inline constexpr Names Front_End_Run{named_objects::Front_End_Run_State,
                                     named_objects::Front_End_Run_State_Mutex,
                                     named_objects::Front_End_Run_Change};
inline constexpr std::uint32_t Front_End_Start = 1;
inline constexpr std::uint32_t Front_End_Stop = 2;

// Whether the battery monitor of the touch-screen program finds a battery. 0 (a new area): not
// known yet.
inline constexpr Names Battery{named_objects::Battery_State, named_objects::Battery_State_Mutex,
                               named_objects::Battery_Change};
inline constexpr std::uint32_t Battery_Connected = 1;
inline constexpr std::uint32_t Battery_Not_Connected = 2;

class Shared_State {
public:
    // Creates or opens the area, its mutex and its event; an empty object when one cannot be had.
    [[nodiscard]] static Shared_State Open(const Names& names);
    explicit operator bool() const { return area_ && mutex_ && changed_; }

    // Stores the value, then sets the event. False when the record could not be written (nothing
    // is set then).
    [[nodiscard]] bool Write(std::uint32_t value);
    // The record as last written; none when it could not be read.
    [[nodiscard]] std::optional<Record> Read();
    // The event the one reader waits on.
    platform::Named_Event& Changed() { return changed_; }

private:
    platform::Shared_Area area_;
    platform::Named_Mutex mutex_;
    platform::Named_Event changed_;
};

}  // namespace shared_state

#pragma once

// The engine's published values: the record of the sample queue and of "RealTimeDataStore", the
// record of "DisplayDataProcessed", and the layout of the shared area "ChannelData" that the
// engine copies in and the remote-control server copies out, each whole under "LiveDataMutex".
// Whichever program opens the area first creates it with this size. Little-endian, IEEE doubles.
//
// A value's time is the tick count (platform::Get_Tick_Count, ms, wrapping after 49.7 days) at
// which the front end measured it, carried in the field the record layouts leave free (the second
// padding of the stored record, the reserved word of the live record). Every value of one front-end
// frame carries the same tick; two ticks are compared by their difference as a signed 32-bit number.
// 0: no time known (a record made without a front end). The storage program places a row in time
// by its values' tick, never by a count of the values before it; the screen and the server read
// no tick (the stream's frames and the registers carry no time).

#include <array>
#include <cstddef>
#include <cstdint>

namespace live_data {

// 24 bytes: element of the engine's sample queue and message of "RealTimeDataStore".
struct Stored_Sample_Record {
    double value = 0.0;             // engineering unit, zero adjustment included
    std::int32_t channel = 0;       // position in the channel list, 0-based
    std::uint8_t alarm_type = 4;    // of an alarm this value raised; 4 otherwise
    std::uint8_t alarm_output = 4;  // output number of an alarm this value raised; 4 otherwise
    std::uint8_t tick_known = 0;    // 1: `tick_ms` holds when it was measured (a padding byte)
    std::uint8_t padding_1 = 0;
    std::int32_t alarm_event = 0;  // 0 none, 1 raised, 2 cleared
    std::uint32_t tick_ms = 0;     // when the front end measured it (the layout's second padding)
};
static_assert(sizeof(Stored_Sample_Record) == 24);
static_assert(offsetof(Stored_Sample_Record, channel) == 8);
static_assert(offsetof(Stored_Sample_Record, alarm_type) == 12);
static_assert(offsetof(Stored_Sample_Record, alarm_output) == 13);
static_assert(offsetof(Stored_Sample_Record, tick_known) == 14);
static_assert(offsetof(Stored_Sample_Record, alarm_event) == 16);
static_assert(offsetof(Stored_Sample_Record, tick_ms) == 20);

// 16 bytes: message of "DisplayDataProcessed" and element of the live area.
struct Live_Sample_Record {
    double value = 0.0;         // engineering unit, as in the stored record
    std::int32_t channel = 0;   // position in the channel list, 0-based
    std::uint32_t tick_ms = 0;  // as in the stored record (the layout's reserved word)
};
static_assert(sizeof(Live_Sample_Record) == 16);
static_assert(offsetof(Live_Sample_Record, value) == 0);
static_assert(offsetof(Live_Sample_Record, channel) == 8);
static_assert(offsetof(Live_Sample_Record, tick_ms) == 12);

inline constexpr int k_Live_Slots = 20;       // channel-list positions 0-19
inline constexpr int k_Records_Per_Slot = 5;  // per 40 ms tick

// "ChannelData", 1,688 bytes. Only the first count[c] records of slot c are meaningful. The engine
// appends to what the reader has not taken yet (count[c] above 0) and never overwrites it; the
// reader copies the area and sets every count to 0, both under "LiveDataMutex". What does not fit
// waits in the engine for the reader's next take.
//
// A record's slot is a position in the channel list it was measured under, which `list_mark`
// names (Param_Store::Channel_List_Mark): every record in the area was measured under that list.
// When the engine takes a new list it empties the area and lets go of what still waited for it
// before it marks the area with the new list. The reader frames the records only while the stored
// channel list has the same mark, and drops them otherwise: a value measured under an earlier list
// never goes out under the position another channel holds now.
struct Live_Data_Area {
    Live_Sample_Record slots[k_Live_Slots][k_Records_Per_Slot];
    std::int32_t count[k_Live_Slots];  // all 0 while publication is stopped
    std::uint32_t list_mark;
    std::uint32_t reserved;
};
static_assert(sizeof(Live_Data_Area) == 1688);
static_assert(offsetof(Live_Data_Area, slots) == 0);
static_assert(sizeof(Live_Data_Area::slots[0]) == 80);
static_assert(offsetof(Live_Data_Area, count) == 1600);
static_assert(offsetof(Live_Data_Area, list_mark) == 1680);

// "ChannelDataSkipped": the engine's count of the values that never reached "ChannelData" because
// the reader had not taken the area for too long (written under "LiveDataMutex"). The server
// compares it with what it saw last and writes the difference to its trace; the PC is not told.
struct Live_Data_Skipped {
    std::uint64_t values = 0;
};
static_assert(sizeof(Live_Data_Skipped) == 8);

// Longest wait of either program for "LiveDataMutex", in milliseconds; neither holds it for more
// than one copy of the area.
inline constexpr std::uint32_t k_Mutex_Wait_Ms = 300;

}  // namespace live_data

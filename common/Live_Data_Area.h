#pragma once

// "ChannelData": the acquisition engine's latest samples for the remote-control server, copied
// in whole every 40 ms under "LiveDataMutex". Both programs map it with this layout; whichever
// opens it first creates it with this size.

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t Live_Data_Slot_Count = 20;       // one slot per channel index 0-19
inline constexpr std::size_t Live_Data_Records_Per_Slot = 5;  // samples of one 40 ms tick
// Longest wait for "LiveDataMutex", in milliseconds.
inline constexpr std::uint32_t Live_Data_Mutex_Wait_Ms = 300;

struct Live_Sample_Record {
    double Value = 0.0;               // engineering units
    std::int32_t Channel_Index = 0;   // counted from 0
    std::int32_t Reserved = 0;
};
static_assert(sizeof(Live_Sample_Record) == 16);
static_assert(offsetof(Live_Sample_Record, Value) == 0);
static_assert(offsetof(Live_Sample_Record, Channel_Index) == 8);
static_assert(offsetof(Live_Sample_Record, Reserved) == 12);

struct Live_Data_Area {
    Live_Sample_Record Slots[Live_Data_Slot_Count][Live_Data_Records_Per_Slot];
    // Valid records of each slot; all 0 while publication is stopped.
    std::int32_t Counts[Live_Data_Slot_Count];
};
static_assert(sizeof(Live_Data_Area) == 1680);
static_assert(offsetof(Live_Data_Area, Slots) == 0);
static_assert(sizeof(Live_Data_Area::Slots[0]) == 80);
static_assert(offsetof(Live_Data_Area, Counts) == 1600);

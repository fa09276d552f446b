#include "settings/data_session/Session_Rates.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "settings/Area_List.h"
#include "settings/messages/Default_Language_Table.h"

namespace Param_Store {

namespace {

constexpr int Strain_Gauge = 1;
constexpr int Temperature = 0;
constexpr int Thermistor = 1;
constexpr int RTD = 2;

// The fewer slots in use, the faster the front end may sample.
struct Slot_Bound {
    int most_slots;     // this row holds up to this many slots in use
    int fastest_index;  // the lowest sampling-rate index allowed
};
constexpr std::array<Slot_Bound, 5> Slot_Bounds = {{
    {1, 0},                 // 125 samples/s
    {2, 1},                 // 50 samples/s
    {4, 2},                 // 25 samples/s
    {10, 3},                // 10 samples/s
    {Input_Slot_Count, 4},  // 5 samples/s
}};

bool Is_Rate(int index) { return index >= 0 && index < Session_Rate_Count; }

}  // namespace

bool Uses_Input_Pair(const Channel_Parameters& channel) {
    if (channel.Input_Type == Strain_Gauge) return true;
    if (channel.Input_Type != Temperature) return false;
    if (channel.Sensor_Type == Thermistor) return true;
    return channel.Sensor_Type == RTD && ((channel.Sub_Type >= 3 && channel.Sub_Type <= 8) ||
                                          (channel.Sub_Type >= 12 && channel.Sub_Type <= 17));
}

int Used_Input_Slots(const Channel_Parameter_List& list) {
    std::array<bool, Input_Slot_Count> used{};
    const auto mark = [&used](std::int32_t slot) {
        if (slot >= 0 && slot < Input_Slot_Count) used[static_cast<std::size_t>(slot)] = true;
    };
    const int count = Records_In_Use<Channel_Parameter_List::Capacity>(list.Count);
    for (int i = 0; i < count; ++i) {
        const Channel_Parameters& channel = list.Records[i];
        if (channel.Channel_Type != 1) continue;
        if (Uses_Input_Pair(channel)) {
            mark(2 * channel.Channel_Number);
            mark(2 * channel.Channel_Number + 1);
        } else {
            mark(channel.Channel_Number);
        }
    }
    int slots = 0;
    for (bool u : used) slots += u ? 1 : 0;
    return slots;
}

int Fastest_Sampling_Index(int used_slots) {
    for (const auto& bound : Slot_Bounds) {
        if (used_slots <= bound.most_slots) return bound.fastest_index;
    }
    // More slots than the board has: the slowest bound still holds.
    return Slot_Bounds.back().fastest_index;
}

int Sampling_Index(int used_slots, int selected) {
    // With the fastest rate allowed nothing is raised, not even a list without a selection.
    const int fastest = Fastest_Sampling_Index(used_slots);
    return fastest > 0 && selected < fastest ? fastest : selected;
}

bool Logging_Rate_Fits(int sampling_index, int logging_index) {
    if (!Is_Rate(sampling_index) || !Is_Rate(logging_index) || logging_index < sampling_index) return false;
    return Rate_Periods_Ms[static_cast<std::size_t>(logging_index)] %
               Rate_Periods_Ms[static_cast<std::size_t>(sampling_index)] ==
           0;
}

int Logging_Index(int sampling_index, int logging_index) {
    if (!Is_Rate(sampling_index)) return logging_index;
    for (int index = std::max(sampling_index, logging_index); index < Session_Rate_Count; ++index) {
        if (Logging_Rate_Fits(sampling_index, index)) return index;
    }
    // Past the list's end (a stored index no list has): the sampling rate itself always fits.
    return sampling_index;
}

std::optional<Session_Rate_Indexes> Requested_Rates(Session_Rate_Indexes stored, std::optional<int> sampling,
                                                    std::optional<int> logging, int used_slots) {
    if ((sampling && !Is_Rate(*sampling)) || (logging && !Is_Rate(*logging))) return std::nullopt;
    Session_Rate_Indexes rates = stored;
    if (sampling) {
        // The page never offers a rate faster than the inputs in use allow.
        if (Sampling_Index(used_slots, *sampling) != *sampling) return std::nullopt;
        rates.sampling = *sampling;
    }
    if (logging) {
        // Rows are made from samples: one asked faster would stamp rows no sample stands for, and
        // one that is no multiple would be logged at another period than the one asked.
        if (!Logging_Rate_Fits(rates.sampling, *logging)) return std::nullopt;
        rates.logging = *logging;
    } else {
        rates.logging = Logging_Index(rates.sampling, rates.logging);
    }
    return rates;
}

// The rate list's names are the messages from "1002" (index 0, 125 samples/s) on.
constexpr int First_Rate_Message = 1002;

std::wstring Rate_Name(int index, std::wstring_view language_code) {
    if (!Is_Rate(index)) return {};
    return settings::messages::Built_In_Message_Text(language_code,
                                                     std::to_wstring(First_Rate_Message + index));
}

}  // namespace Param_Store

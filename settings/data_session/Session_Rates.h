#pragma once

// The data session's rate rules, kept once for every program that sets the rates: the touch
// screen's data-session page and a PC (text protocol and Modbus). The fewer physical inputs are in
// use, the faster the front end may sample; a row stands for a whole number of samples, so rows are
// never logged faster than samples are taken nor at a period that is no multiple of theirs.
// Rates are the positions in the device's rate list: 0 is 125 samples/s (8 ms), 13 one sample an
// hour; a faster rate has a lower index.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/channels/Channel_Parameters.h"

namespace Param_Store {

inline constexpr int Session_Rate_Count = 14;
// The period of each rate of the list, in ms.
inline constexpr std::array<std::int64_t, Session_Rate_Count> Rate_Periods_Ms = {
    8, 20, 40, 100, 200, 1000, 5000, 10000, 30000, 60000, 300000, 600000, 1800000, 3600000};
// The physical input slots the home screen keeps.
inline constexpr int Input_Slot_Count = 20;

// A physical channel that occupies two neighbouring input slots (2n and 2n + 1 for pair n): a
// strain gauge, a thermistor, and an RTD of subtype 3 to 8 or 12 to 17.
bool Uses_Input_Pair(const Channel_Parameters& channel);

// How many of the input slots the list's physical channels occupy.
int Used_Input_Slots(const Channel_Parameter_List& list);

// The lowest sampling-rate index (the fastest rate) the front end keeps up with for that many
// slots in use.
int Fastest_Sampling_Index(int used_slots);

// The sampling-rate index chosen as `selected` (-1: nothing) becomes with `used_slots` in use: a
// rate faster than allowed becomes the fastest allowed one; an index is only ever raised.
int Sampling_Index(int used_slots, int selected);

// Whether rows can be logged at `logging_index` from samples at `sampling_index`: the logging
// period is the sampling period or a whole multiple of it (40 ms samples make rows of 200 ms, never
// of 100 ms). False for an index outside the list.
bool Logging_Rate_Fits(int sampling_index, int logging_index);

// The logging-rate index that goes with the sampling rate (-1: nothing chosen, which changes
// nothing): the first rate from the logging rate on, and never faster than the sampling rate, that
// fits it. A slower one that fits stays; one that does not fit is carried to the next slower one
// that does (100 ms with 40-ms sampling becomes 200 ms).
int Logging_Index(int sampling_index, int logging_index);

struct Session_Rate_Indexes {
    int sampling = 0;
    int logging = 0;
    friend bool operator==(const Session_Rate_Indexes&, const Session_Rate_Indexes&) = default;
};

// The rates a request leaves when it asks for a sampling rate, a logging rate, or both (in
// whatever order it named them) over the stored ones. A sampling rate asked alone carries the
// logging rate with it (`Logging_Index`), as the page's lists do. Nothing (refused, nothing to
// store) for a rate outside the list, a sampling rate faster than the slots in use allow, or a
// logging rate asked that does not fit the sampling rate (faster, or no whole multiple of it).
std::optional<Session_Rate_Indexes> Requested_Rates(Session_Rate_Indexes stored, std::optional<int> sampling,
                                                    std::optional<int> logging, int used_slots);

// The name the device's rate list shows for the rate at `index` in the language of
// `language_code` (its built-in texts, English for a language without them); empty outside the
// list. The names a log's header and the data session page show.
std::wstring Rate_Name(int index, std::wstring_view language_code);

}  // namespace Param_Store

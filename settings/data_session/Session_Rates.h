#pragma once

// The data session's rate rules, kept once for every program that sets the rates: the touch
// screen's data-session page and a PC (text protocol and Modbus). The fewer physical inputs are in
// use, the faster the front end may sample; rows are never logged faster than samples are taken.
// Rates are the positions in the device's rate list: 0 is 125 samples/s (8 ms), 13 one sample an
// hour; a faster rate has a lower index.

#include <optional>
#include <string>
#include <string_view>

#include "settings/channels/Channel_Parameters.h"

namespace Param_Store {

inline constexpr int Session_Rate_Count = 14;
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

// The logging-rate index that goes with the sampling rate: never faster; a slower one stays.
int Logging_Index(int sampling_index, int logging_index);

struct Session_Rate_Indexes {
    int sampling = 0;
    int logging = 0;
    friend bool operator==(const Session_Rate_Indexes&, const Session_Rate_Indexes&) = default;
};

// The rates a request leaves when it asks for a sampling rate, a logging rate, or both (in
// whatever order it named them) over the stored ones. A sampling rate asked alone carries the
// logging rate with it, as the page's lists do. Nothing (refused, nothing to store) for a rate
// outside the list, a sampling rate faster than the slots in use allow, or a logging rate asked
// faster than the sampling rate.
std::optional<Session_Rate_Indexes> Requested_Rates(Session_Rate_Indexes stored, std::optional<int> sampling,
                                                    std::optional<int> logging, int used_slots);

// The name the device's rate list shows for the rate at `index` in the language of
// `language_code` (its built-in texts, English for a language without them); empty outside the
// list. The names a log's header and the data session page show.
std::wstring Rate_Name(int index, std::wstring_view language_code);

}  // namespace Param_Store

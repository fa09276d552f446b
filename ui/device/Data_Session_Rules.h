#pragma once

// The data-session page's rules that need no element: how fast the front end may sample for the
// channel slots in use, the logging rate that may never outrun the sampling rate, the storage
// medium check, the filter radio of a stored filter value and the bound of a custom file name.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "ui/core/Program_Tables.h"

namespace data_session {

// The page offers the sampling-rate table from 125 samples/s on: the two fastest rates of the
// message table are not offered. Index 0 of the page is the table's third entry.
inline constexpr std::size_t First_Offered_Rate = 2;
inline constexpr std::size_t Rate_Count = program_tables::Sampling_Rates.size() - First_Offered_Rate;
static_assert(Rate_Count == 14);

// The sample interval in ms of each offered rate, by the page's index.
inline constexpr std::array<int, Rate_Count> Sample_Intervals_Ms = {
    8, 20, 40, 100, 200, 1000, 5000, 10000, 30000, 60000, 300000, 600000, 1800000, 3600000};

// The rate rules are the settings library's (Param_Store::Sampling_Index and its kin), which a
// PC's requests follow too: the page and the PC never disagree on what may be stored.

// The lowest sampling-rate index allowed with `used_slots` channel slots in use.
int Fastest_Sampling_Index(int used_slots);

// The sampling-rate index to select when `selected` is chosen (-1: nothing selected) with
// `used_slots` in use: a choice faster than allowed becomes the fastest allowed one; the index
// is only ever raised.
int Sampling_Index(int used_slots, int selected);

// The logging-rate index to select: never faster than the sampling rate and a whole multiple of
// it; a slower one that is stays, one that is not goes on to the next slower one that is.
int Logging_Index(int sampling_index, int logging_index);

// Whether the page offers the entry of each list: a sampling rate the slots in use allow, a
// logging rate that fits the selected sampling rate (any while none is selected). The page offers
// only what it keeps once chosen.
bool Sampling_Offered(int used_slots, int index);
bool Logging_Offered(int sampling_index, int logging_index);

// The storage media of the log files, by `FileLocation` index.
enum class Medium : int { USB = 0, SD_Card = 1, Internal = 2 };

struct Medium_Choice {
    int index;                     // the `FileLocation` index to end on
    std::wstring_view message_id;  // the message to show, empty for none
};

// The folder whose presence tells that a medium is there; empty for the internal memory, which
// is always there.
std::wstring_view Medium_Folder(int location_index);

// The outcome of choosing `location_index` when its medium's folder is present or not: a missing
// card or stick falls back to the internal memory with its message.
Medium_Choice Check_Medium(int location_index, bool medium_present);

// The filter radio buttons, by the stored filter value: 0 50 Hz, 1 60 Hz, anything else none.
enum class Filter : int { Hz_50 = 0, Hz_60 = 1, None = 2 };
Filter Filter_Of(int stored_value);
std::wstring_view Filter_Radio(Filter filter);  // "_50V", "_60V" or "IIR_None"

// A custom file name fits the record's field of 100 units with its terminator.
inline constexpr std::size_t File_Name_Limit = 99;
std::wstring Bounded_File_Name(std::wstring_view name);

}  // namespace data_session

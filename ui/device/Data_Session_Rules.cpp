/*
 * Answers the data-session page's questions from plain indexes and flags, and keeps no state. The
 * rate functions forward to the Param_Store library, so choosing a rate and deciding whether to
 * offer it rest on the same rules. The medium functions work as a pair: the presence of the folder
 * named by one is the flag passed to the other.
 */
#include "ui/device/Data_Session_Rules.h"

#include "settings/data_session/Session_Rates.h"

namespace data_session {

int Fastest_Sampling_Index(int used_slots) { return Param_Store::Fastest_Sampling_Index(used_slots); }

int Sampling_Index(int used_slots, int selected) { return Param_Store::Sampling_Index(used_slots, selected); }

// Compares the two tables entry by entry and then by length at compile time. Indexes pass
// unchanged between the page and the library, so a differing period has to stop the build.
static_assert(
    [] {
        for (std::size_t i = 0; i < Sample_Intervals_Ms.size(); ++i) {
            if (Sample_Intervals_Ms[i] != Param_Store::Rate_Periods_Ms[i]) return false;
        }
        return Sample_Intervals_Ms.size() == Param_Store::Rate_Periods_Ms.size();
    }(),
    "the page's intervals are the rate list's periods");

int Logging_Index(int sampling_index, int logging_index) {
    return Param_Store::Logging_Index(sampling_index, logging_index);
}

bool Sampling_Offered(int used_slots, int index) { return index >= Fastest_Sampling_Index(used_slots); }

bool Logging_Offered(int sampling_index, int logging_index) {
    // A negative sampling index is settled here, before the library is asked about a rate that
    // does not exist.
    return sampling_index < 0 || Param_Store::Logging_Rate_Fits(sampling_index, logging_index);
}

std::wstring_view Medium_Folder(int location_index) {
    switch (location_index) {
        case static_cast<int>(Medium::USB): return L"\\Hard Disk\\";
        case static_cast<int>(Medium::SD_Card): return L"\\SDMemory\\";
        default: return {};
    }
}

Medium_Choice Check_Medium(int location_index, bool medium_present) {
    switch (location_index) {
        case static_cast<int>(Medium::USB):
            if (!medium_present)
                return {static_cast<int>(Medium::Internal), L"15216"};  // "USB Memory not found."
            break;
        case static_cast<int>(Medium::SD_Card):
            if (!medium_present)
                return {static_cast<int>(Medium::Internal), L"15215"};  // "SD Memory not found."
            break;
        default: break;
    }
    // Internal memory, a medium that is present and an index outside the enum all end here, with
    // the choice unchanged and no message.
    return {location_index, {}};
}

Filter Filter_Of(int stored_value) {
    if (stored_value == static_cast<int>(Filter::Hz_50)) return Filter::Hz_50;
    if (stored_value == static_cast<int>(Filter::Hz_60)) return Filter::Hz_60;
    return Filter::None;
}

std::wstring_view Filter_Radio(Filter filter) {
    switch (filter) {
        case Filter::Hz_50: return L"_50V";
        case Filter::Hz_60: return L"_60V";
        case Filter::None: break;
    }
    return L"IIR_None";
}

std::wstring Bounded_File_Name(std::wstring_view name) {
    return std::wstring(name.substr(0, File_Name_Limit));
}

}  // namespace data_session

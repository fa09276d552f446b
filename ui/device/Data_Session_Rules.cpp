#include "ui/device/Data_Session_Rules.h"

namespace data_session {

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

int Logging_Index(int sampling_index, int logging_index) {
    return logging_index < sampling_index ? sampling_index : logging_index;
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

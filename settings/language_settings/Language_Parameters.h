#pragma once

// The language and clock record that the language and clock page last set: the chosen language,
// the date and time entered, and whether the clock shows 12 or 24 hours. Shared in
// "LanguageMemory" and kept in "/LanguageConf.txt".

#include <cstddef>
#include <cstdint>

namespace Param_Store {

class Language_Parameters {
public:
    std::int32_t Language_Index = 0;  // position in Configuration_Manager::Language_List
    std::int32_t Day = 0;             // day of the month minus 1
    std::int32_t Month = 0;           // month minus 1
    std::int32_t Year = 0;            // 2016
    bool Clock_24_Hour = false;
    std::int32_t Hour = 0;  // 0-23 on the 24-hour clock; hour minus 1 (0-11) on the 12-hour clock
    std::int32_t Minute = 0;
    std::int32_t AM_PM = 0;  // 0 before noon, 1 after (12-hour clock)
};
static_assert(sizeof(Language_Parameters) == 32);
static_assert(offsetof(Language_Parameters, Clock_24_Hour) == 16);
static_assert(offsetof(Language_Parameters, Hour) == 20);
static_assert(offsetof(Language_Parameters, AM_PM) == 28);

// The content of "LanguageMemory": one record and its count (0 or 1), 36 bytes.
class Language_Parameter_List {
public:
    static constexpr std::size_t Capacity = 1;
    Language_Parameters Records[Capacity];
    std::int32_t Count = 0;
};
static_assert(sizeof(Language_Parameter_List) == 36);
static_assert(offsetof(Language_Parameter_List, Count) == 32);

}  // namespace Param_Store

#pragma once

// The touch-screen program's display preferences, shared in "ScreenOption" and kept in
// "/ScreenOptionConf.txt". The library does not interpret the values.

#include <cstddef>
#include <cstdint>

namespace Param_Store {

class Screen_Option_Parameters {
public:
    std::int32_t Screen_Timeout = 0;     // 0 30 s, 1 1 min, 2 2 min, 3 5 min, 4 10 min, 5 never (on battery)
    std::int32_t Background_Colour = 0;  // position in the background colour list
    std::int32_t Grid_Colour = 0;        // position in the grid colour list
    std::int32_t Slide_Show_Time = 0;    // 0 5 s, 1 10 s, 2 15 s, 3 20 s, 4 30 s
    std::int32_t Key_Sound = 0;          // position in the key-sound list (0 off)
    std::int32_t Spare_1 = 0;
    std::int32_t Spare_2 = 0;
    std::int32_t Brightness = 100;  // slider value
    std::int32_t Contrast = 0;      // slider value
};
static_assert(sizeof(Screen_Option_Parameters) == 36);
static_assert(offsetof(Screen_Option_Parameters, Brightness) == 28);

// The content of "ScreenOption": one record and its count (0 or 1), 40 bytes.
class Screen_Option_Parameter_List {
public:
    static constexpr std::size_t Capacity = 1;
    Screen_Option_Parameters Records[Capacity];
    std::int32_t Count = 0;
};
static_assert(sizeof(Screen_Option_Parameter_List) == 40);
static_assert(offsetof(Screen_Option_Parameter_List, Count) == 36);

}  // namespace Param_Store

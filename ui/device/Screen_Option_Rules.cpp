/*
 * Turns list positions and slider values into settings by table lookup and clamping, with no state
 * kept between calls. An index outside a table gives a default or nothing, never an access past
 * its end.
 */
#include "ui/device/Screen_Option_Rules.h"

#include <cmath>
#include <limits>

namespace screen_options {

int Timeout_Ticks_Of(int index) {
    // The negative test must come before the cast below, where -1 would become a huge unsigned
    // position.
    if (index < 0 || index >= static_cast<int>(Timeout_Ticks.size())) return Default_Timeout_Ticks;
    return Timeout_Ticks[static_cast<std::size_t>(index)];
}

std::optional<int> Slide_Show_Ticks_Of(int index) {
    if (index < 0 || index >= static_cast<int>(Slide_Show_Ticks.size())) return std::nullopt;
    return Slide_Show_Ticks[static_cast<std::size_t>(index)];
}

// Only an exact period matches: 375 gives 2, while 300 gives nothing instead of the nearest entry.
std::optional<int> Slide_Show_Index_Of(int ticks) {
    for (std::size_t i = 0; i < Slide_Show_Ticks.size(); ++i) {
        if (Slide_Show_Ticks[i] == ticks) return static_cast<int>(i);
    }
    return std::nullopt;
}

std::uint32_t Grid_Colour_Of(int index) {
    if (index < 0 || index >= static_cast<int>(Grid_Colours.size())) return Other_Grid_Colour;
    return Grid_Colours[static_cast<std::size_t>(index)];
}

int Theme_Colour_Of(int background_index) { return background_index == 0 ? 1 : 0; }

std::int32_t Level_Of(double slider_value) {
    // A value the integer cannot hold would make the cut undefined.
    if (std::isnan(slider_value)) return 0;
    // Both int32 limits are exact as doubles, so after these two tests the cast sees only values
    // that fit.
    if (slider_value <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (slider_value >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(slider_value);
}

}  // namespace screen_options

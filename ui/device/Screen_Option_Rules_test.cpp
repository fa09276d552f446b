/*
 * Checks each table entry and the first positions outside it, then the slider conversion at
 * fractions, NaN and values beyond the integer range.
 */
#include "ui/device/Screen_Option_Rules.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

namespace so = screen_options;

// Entry 5 gives 0, which means never and must stay distinct from the 1500 that positions 6 and -1
// fall back to.
TEST(Screen_Options, TimeoutTicksByEntry) {
    const std::pair<int, int> cases[] = {{0, 750},   {1, 1500}, {2, 3000}, {3, 7500},
                                         {4, 15000}, {5, 0},    {6, 1500}, {-1, 1500}};
    for (auto [index, ticks] : cases) EXPECT_EQ(so::Timeout_Ticks_Of(index), ticks) << index;
}

TEST(Screen_Options, SlideShowTicksBothWays) {
    const std::pair<int, std::optional<int>> to_ticks[] = {
        {0, 125}, {1, 250}, {2, 375}, {3, 500}, {4, 750}, {5, std::nullopt}, {-1, std::nullopt}};
    for (auto [index, ticks] : to_ticks) EXPECT_EQ(so::Slide_Show_Ticks_Of(index), ticks) << index;
    // The value 0 must find nothing, because the slide show has no "never" entry as the time-out
    // has.
    const std::pair<int, std::optional<int>> to_index[] = {
        {125, 0}, {250, 1}, {375, 2}, {500, 3}, {750, 4}, {0, std::nullopt}, {300, std::nullopt}};
    for (auto [ticks, index] : to_index) EXPECT_EQ(so::Slide_Show_Index_Of(ticks), index) << ticks;
}

TEST(Screen_Options, GridColoursAndTheme) {
    const std::pair<int, std::uint32_t> colours[] = {{0, 0xFF015EABu}, {1, 0xFFAB0701u}, {2, 0xFF01AB04u},
                                                     {3, 0xFFF2FF00u}, {4, 0xFFFFFFFFu}, {-1, 0xFFFFFFFFu}};
    for (auto [index, argb] : colours) EXPECT_EQ(so::Grid_Colour_Of(index), argb) << index;
    EXPECT_EQ(so::Theme_Colour_Of(0), 1) << "white";
    EXPECT_EQ(so::Theme_Colour_Of(1), 0) << "black";
    // Any index but 0 means black, so a position outside the list is not an error here.
    EXPECT_EQ(so::Theme_Colour_Of(7), 0);
}

// The negative cases tell a cut from rounding down: -3.9 gives -3, where rounding down would give
// -4. The two huge values must stop at the integer limits, and NaN must give 0.
TEST(Screen_Options, BrightnessIsTheSliderValueCutTowardZero) {
    const std::pair<double, std::int32_t> cases[] = {
        {55.7, 55},
        {55.0, 55},
        {100.0, 100},
        {0.99, 0},
        {-0.5, 0},
        {-3.9, -3},
        {std::nan(""), 0},
        {1e300, std::numeric_limits<std::int32_t>::max()},
        {-1e300, std::numeric_limits<std::int32_t>::min()},
    };
    for (auto [value, level] : cases) EXPECT_EQ(so::Level_Of(value), level) << value;
}

}  // namespace

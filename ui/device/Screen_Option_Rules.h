#pragma once

// The screen options page's tables and conversions that need no element: the time-out and
// slide-show periods in the home screen's 40 ms ticks, the grid colours, the theme of a
// background choice and the backlight level of a slider value.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace screen_options {

// Inactivity limit by `ScreenTimeout` index: 30 s, 1, 2, 5, 10 min, never (0).
inline constexpr std::array<int, 6> Timeout_Ticks = {750, 1500, 3000, 7500, 15000, 0};
inline constexpr int Default_Timeout_Ticks = 1500;
int Timeout_Ticks_Of(int index);

// Slide-show period by `SlideShowTime` index: 5, 10, 15, 20, 30 s.
inline constexpr std::array<int, 5> Slide_Show_Ticks = {125, 250, 375, 500, 750};
// Nothing for an index outside the list: the period stays as it was.
std::optional<int> Slide_Show_Ticks_Of(int index);
// The entry of a period; nothing for a period the list does not hold.
std::optional<int> Slide_Show_Index_Of(int ticks);

// Grid colours (opaque ARGB) by `GridColor` index: blue, red, green, yellow; white otherwise.
inline constexpr std::array<std::uint32_t, 4> Grid_Colours = {0xFF015EABu, 0xFFAB0701u, 0xFF01AB04u,
                                                              0xFFF2FF00u};
inline constexpr std::uint32_t Other_Grid_Colour = 0xFFFFFFFFu;
std::uint32_t Grid_Colour_Of(int index);

// The theme colour (`themeColour`) of a `BackgroundColor` index: 1 white for index 0, 0 black otherwise.
int Theme_Colour_Of(int background_index);
// The pages' background state of a theme colour: "White" for 1, "Black" otherwise.
constexpr std::wstring_view Theme_State_Of(int theme_colour) {
    return theme_colour == 1 ? L"White" : L"Black";
}

// The backlight level of a slider value: cut toward zero (55.7 gives 55).
std::int32_t Level_Of(double slider_value);

}  // namespace screen_options

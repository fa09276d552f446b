#include "ui/review/Review_Colours.h"

#include <array>

namespace {

struct Named_Colour {
    std::wstring_view name;
    std::uint32_t argb;
};

// The standard web colour values of the names a log can hold, fully opaque.
constexpr std::array<Named_Colour, 16> Colours = {{
    {L"Aqua", 0xFF00FFFF},
    {L"Blue", 0xFF0000FF},
    {L"DarkGray", 0xFFA9A9A9},
    {L"DeepSkyBlue", 0xFF00BFFF},
    {L"FireBrick", 0xFFB22222},
    {L"Green", 0xFF008000},
    {L"LawnGreen", 0xFF7CFC00},
    {L"LightCoral", 0xFFF08080},
    {L"Magenta", 0xFFFF00FF},
    {L"MediumOrchid", 0xFFBA55D3},
    {L"MistyRose", 0xFFFFE4E1},
    {L"Olive", 0xFF808000},
    {L"Orange", 0xFFFFA500},
    {L"Red", 0xFFFF0000},
    {L"Sienna", 0xFFA0522D},
    {L"SkyBlue", 0xFF87CEEB},
}};

constexpr std::uint32_t Unknown_Colour = 0xFF000000;

}  // namespace

std::uint32_t Get_Colour_Value(std::wstring_view colour_name) {
    for (const auto& colour : Colours) {
        if (colour.name == colour_name) return colour.argb;
    }
    return Unknown_Colour;
}

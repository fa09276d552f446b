#include "ui/review/Review_Colours.h"

#include <array>

namespace {

struct Named_Colour {
    std::wstring_view name;
    std::uint32_t argb;
    bool dark;  // white text on it, as the channel colour table flags the same colour
};

// The standard web colour values of the names a log can hold, fully opaque.
constexpr std::array<Named_Colour, 16> Colours = {{
    {L"Aqua", 0xFF00FFFF, false},
    {L"Blue", 0xFF0000FF, true},
    {L"DarkGray", 0xFFA9A9A9, false},
    {L"DeepSkyBlue", 0xFF00BFFF, false},
    {L"FireBrick", 0xFFB22222, true},
    {L"Green", 0xFF008000, true},
    {L"LawnGreen", 0xFF7CFC00, false},
    {L"LightCoral", 0xFFF08080, false},
    {L"Magenta", 0xFFFF00FF, false},
    {L"MediumOrchid", 0xFFBA55D3, true},
    {L"MistyRose", 0xFFFFE4E1, false},
    {L"Olive", 0xFF808000, true},
    {L"Orange", 0xFFFFA500, false},
    {L"Red", 0xFFFF0000, false},
    {L"Sienna", 0xFFA0522D, true},
    {L"SkyBlue", 0xFF87CEEB, false},
}};

constexpr std::uint32_t Unknown_Colour = 0xFF000000;

}  // namespace

std::uint32_t Get_Colour_Value(std::wstring_view colour_name) {
    for (const auto& colour : Colours) {
        if (colour.name == colour_name) return colour.argb;
    }
    return Unknown_Colour;
}

std::uint32_t Get_Text_Colour_On(std::wstring_view colour_name) {
    for (const auto& colour : Colours) {
        if (colour.name == colour_name) return colour.dark ? 0xFFFFFFFF : 0xFF000000;
    }
    return 0xFFFFFFFF;  // on the black of an unknown name
}

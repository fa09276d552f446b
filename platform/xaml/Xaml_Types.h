#pragma once

// Basic value types of the UI runtime: result codes, colours, thicknesses, points, class ids and
// the element kinds a page can hold.

#include <array>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::xaml {

// Result codes of the device's runtime calls; the pages return and compare these values.
using HRESULT = std::int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);

// What an element handler of a page returns when its work is done (nothing reads it): E_INVALIDARG
// when the sender or the event arguments are missing, else E_NOTIMPL.
inline constexpr HRESULT Handler_Result(const void* sender, const void* args) {
    return sender == nullptr || args == nullptr ? E_INVALIDARG : E_NOTIMPL;
}

constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }
constexpr bool Failed(HRESULT hr) { return hr < 0; }

// A colour with alpha, as the markup writes it ("#AARRGGBB").
struct Color {
    std::uint8_t a = 0, r = 0, g = 0, b = 0;

    static constexpr Color From_Argb(std::uint32_t argb) {
        return Color{static_cast<std::uint8_t>(argb >> 24), static_cast<std::uint8_t>(argb >> 16),
                     static_cast<std::uint8_t>(argb >> 8), static_cast<std::uint8_t>(argb)};
    }
    constexpr std::uint32_t Argb() const {
        return (std::uint32_t{a} << 24) | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
    }
    bool operator==(const Color&) const = default;
};

enum class Visibility : std::uint8_t { Visible = 0, Collapsed = 1 };

struct Thickness {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Thickness&) const = default;
};

struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

// Size of one row or column of a grid: fixed pixels, sized to content, or a share of the rest.
struct Grid_Length {
    enum class Unit : std::uint8_t { Auto, Pixel, Star };
    double value = 1;
    Unit unit = Unit::Star;
    bool operator==(const Grid_Length&) const = default;
};

// The class identifier under which a user control is registered and created (a GUID on the
// device).
struct Class_Id {
    std::uint64_t high = 0, low = 0;
    auto operator<=>(const Class_Id&) const = default;
};

// Every kind of element a page can hold. The order is that of the kind table in Element.cpp.
enum class Element_Kind : std::uint8_t {
    Grid,
    StackPanel,
    Canvas,
    Border,
    ScrollViewer,
    TextBlock,
    TextBox,
    PasswordBox,
    Button,
    RepeatButton,
    ToggleButton,
    RadioButton,
    CheckBox,
    ComboBox,
    ComboBoxItem,
    ListBox,
    ListBoxItem,
    Slider,
    ProgressBar,
    Rectangle,
    Ellipse,
    Path,
    Polyline,
    Image,
    UserControl,
};

// The markup tag of a kind ("StackPanel").
std::string_view Kind_Name(Element_Kind kind);

// Platform key codes delivered with KeyDown.
namespace Key {
inline constexpr int Back = 8;
inline constexpr int Tab = 9;
inline constexpr int Enter = 13;
inline constexpr int Escape = 27;
inline constexpr int End = 35;
inline constexpr int Home = 36;
inline constexpr int Left = 37;
inline constexpr int Right = 39;
inline constexpr int Delete = 46;
inline constexpr int Subtract = 109;
inline constexpr int Decimal = 110;
inline constexpr int Minus = 189;
inline constexpr int Period = 190;
}  // namespace Key

// The key code that typing a character produces ('a' and 'A' both give 65).
int Key_Code_Of(wchar_t character);

// UTF-8 <-> wide text, for markup attributes and messages.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view text);

}  // namespace platform::xaml

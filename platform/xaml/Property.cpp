/*
 * Describes the properties of the elements in one constant table and converts their values between
 * text and typed form. Find_Property turns a name into an identifier, Applies_To tells whether an
 * element kind has that property, and Parse_Value picks a parser by the value type in the table
 * row. Default_Value, Format_Value and Has_Type consult the same row, so a new property needs an
 * enumerator and a row at the same position, plus a case in Default_Value if the zero of its type
 * does not suit it. Nothing is remembered between calls, since the tables are constants.
 */
#include "platform/xaml/Property.h"

#include "platform/xaml/Observable_Collection.h"
#include "platform/xaml/Property_Bag.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>

namespace platform::xaml {
namespace {

using K = Element_Kind;

// Sets one bit per element kind, at the position given by the enumerator's number: kinds numbered
// 1 and 3 give binary 1010, which is 10. The masks below are constants, so a kind numbered 32 or
// higher would fail to compile here instead of losing its bit.
constexpr std::uint32_t Bits(std::initializer_list<K> kinds) {
    std::uint32_t bits = 0;
    for (K k : kinds) bits |= 1u << static_cast<unsigned>(k);
    return bits;
}

// With the whole word set, Applies_To answers true for any kind, including one added to the
// enumeration later.
constexpr std::uint32_t All = ~0u;
// A new kind of button has to be listed here by hand. The masks built from this one, such as
// Controls and Content_Owners, then pick it up.
constexpr std::uint32_t Buttons =
    Bits({K::Button, K::RepeatButton, K::ToggleButton, K::RadioButton, K::CheckBox});
constexpr std::uint32_t Toggles = Bits({K::ToggleButton, K::RadioButton, K::CheckBox});
// Items_Owners are the lists themselves and carry the selection index and the source of rows.
// Items below are the entries inside them and carry IsSelected.
constexpr std::uint32_t Items_Owners = Bits({K::ComboBox, K::ListBox});
constexpr std::uint32_t Items = Bits({K::ComboBoxItem, K::ListBoxItem});
constexpr std::uint32_t Ranges = Bits({K::Slider, K::ProgressBar});
constexpr std::uint32_t Text_Inputs = Bits({K::TextBox, K::PasswordBox});
// Built from the smaller masks, so a kind added to one of those also gains Background, Padding,
// the border and the font properties. TextBlock and Border are not in it, and the table rows add
// them where they apply.
constexpr std::uint32_t Controls =
    Buttons | Items_Owners | Items | Ranges | Text_Inputs | Bits({K::ScrollViewer, K::UserControl});
constexpr std::uint32_t Panels = Bits({K::Grid, K::StackPanel, K::Canvas});
constexpr std::uint32_t Shapes = Bits({K::Rectangle, K::Ellipse, K::Path, K::Polyline});
constexpr std::uint32_t Text_Shown = Controls | Bits({K::TextBlock});
constexpr std::uint32_t Content_Owners = Buttons | Items | Bits({K::ScrollViewer});

// In this and the following name lists the position of a name is the integer kept in the property
// value, so reordering a list changes the meaning of stored values. Position 0 is also the default
// unless Default_Value says otherwise, which makes "Visible" the starting visibility.
constexpr std::string_view Visibility_Names[] = {"Visible", "Collapsed"};
constexpr std::string_view Horizontal_Names[] = {"Stretch", "Left", "Center", "Right"};
constexpr std::string_view Vertical_Names[] = {"Stretch", "Top", "Center", "Bottom"};
constexpr std::string_view Weight_Names[] = {"Normal", "Bold"};
constexpr std::string_view Alignment_Names[] = {"Left", "Center", "Right"};
// "WrapOrShrink" (a text block of ours): lines break between words where the text is wider than
// its box, and where the lines are then taller than the box the font steps down to the body text
// floor: a live value with its unit, kept whole inside its panel.
constexpr std::string_view Wrapping_Names[] = {"NoWrap", "Wrap", "WrapOrShrink"};
constexpr std::string_view Orientation_Names[] = {"Vertical", "Horizontal"};
// Default_Value returns 1 for this property, so "Fill" has to stay in second place.
constexpr std::string_view Stretch_Names[] = {"None", "Fill", "Uniform", "UniformToFill"};

using T = Value_Type;
using P = Property;

// One row per property, in the order of the enumeration.
constexpr std::array<Property_Info, Property_Count> Property_Table{{
    {P::Visibility, "Visibility", T::Enum, All, false, Visibility_Names},
    {P::IsEnabled, "IsEnabled", T::Bool, All, false, {}},
    {P::Opacity, "Opacity", T::Double, All, false, {}},
    {P::Tag, "Tag", T::Text, All, false, {}},
    {P::Width, "Width", T::Double, All, false, {}},
    {P::Height, "Height", T::Double, All, false, {}},
    {P::Margin, "Margin", T::Thickness, All, false, {}},
    {P::HorizontalAlignment, "HorizontalAlignment", T::Enum, All, false, Horizontal_Names},
    {P::VerticalAlignment, "VerticalAlignment", T::Enum, All, false, Vertical_Names},
    {P::GridRow, "Grid.Row", T::Int, All, false, {}},
    {P::GridColumn, "Grid.Column", T::Int, All, false, {}},
    {P::GridRowSpan, "Grid.RowSpan", T::Int, All, false, {}},
    {P::GridColumnSpan, "Grid.ColumnSpan", T::Int, All, false, {}},
    {P::CanvasLeft, "Canvas.Left", T::Double, All, false, {}},
    {P::CanvasTop, "Canvas.Top", T::Double, All, false, {}},
    {P::CanvasZIndex, "Canvas.ZIndex", T::Int, All, false, {}},
    {P::DataContext, "DataContext", T::Object, All, false, {}},
    {P::Style, "Style", T::Text, All, false, {}},
    {P::Background, "Background", T::Brush, Panels | Controls | Bits({K::Border}), false, {}},
    {P::Foreground, "Foreground", T::Brush, Text_Shown, false, {}},
    {P::BorderBrush, "BorderBrush", T::Brush, Controls | Bits({K::Border}), false, {}},
    {P::BorderThickness, "BorderThickness", T::Thickness, Controls | Bits({K::Border}), false, {}},
    {P::CornerRadius, "CornerRadius", T::Double, Bits({K::Border}), false, {}},
    {P::Padding, "Padding", T::Thickness, Controls | Bits({K::Border, K::TextBlock}), false, {}},
    {P::FontFamily, "FontFamily", T::Text, Text_Shown, false, {}},
    {P::FontSize, "FontSize", T::Double, Text_Shown, false, {}},
    {P::FontWeight, "FontWeight", T::Enum, Text_Shown, false, Weight_Names},
    {P::TextAlignment, "TextAlignment", T::Enum, Bits({K::TextBlock, K::TextBox}), false, Alignment_Names},
    {P::TextWrapping, "TextWrapping", T::Enum, Bits({K::TextBlock, K::TextBox, K::Button, K::CheckBox}),
     false, Wrapping_Names},
    {P::Orientation, "Orientation", T::Enum, Bits({K::StackPanel, K::Slider}), false, Orientation_Names},
    {P::Text, "Text", T::Text, Bits({K::TextBlock, K::TextBox}), true, {}},
    {P::Content, "Content", T::Text, Content_Owners, false, {}},
    {P::Password, "Password", T::Text, Bits({K::PasswordBox}), true, {}},
    {P::MaxLength, "MaxLength", T::Int, Text_Inputs, false, {}},
    {P::SelectionStart, "SelectionStart", T::Int, Text_Inputs, false, {}},
    {P::SelectionLength, "SelectionLength", T::Int, Text_Inputs, false, {}},
    {P::IsReadOnly, "IsReadOnly", T::Bool, Bits({K::TextBox}), false, {}},
    {P::IsChecked, "IsChecked", T::Bool, Toggles, true, {}},
    {P::GroupName, "GroupName", T::Text, Bits({K::RadioButton}), false, {}},
    {P::SelectedIndex, "SelectedIndex", T::Int, Items_Owners, true, {}},
    {P::IsSelected, "IsSelected", T::Bool, Items, false, {}},
    {P::ItemsSource, "ItemsSource", T::Collection, Items_Owners, false, {}},
    {P::MaxDropDownHeight, "MaxDropDownHeight", T::Double, Bits({K::ComboBox}), false, {}},
    {P::Value, "Value", T::Double, Ranges, true, {}},
    {P::Minimum, "Minimum", T::Double, Ranges, false, {}},
    {P::Maximum, "Maximum", T::Double, Ranges, false, {}},
    {P::SmallChange, "SmallChange", T::Double, Ranges, false, {}},
    {P::LargeChange, "LargeChange", T::Double, Ranges, false, {}},
    {P::Fill, "Fill", T::Brush, Shapes, false, {}},
    {P::Stroke, "Stroke", T::Brush, Shapes, false, {}},
    {P::StrokeThickness, "StrokeThickness", T::Double, Shapes, false, {}},
    {P::RadiusX, "RadiusX", T::Double, Bits({K::Rectangle}), false, {}},
    {P::RadiusY, "RadiusY", T::Double, Bits({K::Rectangle}), false, {}},
    {P::Data, "Data", T::Text, Bits({K::Path}), false, {}},
    {P::Points, "Points", T::Points, Bits({K::Polyline}), false, {}},
    {P::Stretch, "Stretch", T::Enum, Shapes | Bits({K::Image}), false, Stretch_Names},
    {P::Source, "Source", T::Image, Bits({K::Image}), false, {}},
}};

// Info indexes the table by the number of the enumerator without searching. Two swapped rows would
// silently give each property the type, kinds and names of the other, so the order is checked
// while compiling.
constexpr bool Table_In_Order() {
    for (std::size_t i = 0; i < Property_Table.size(); ++i) {
        if (static_cast<std::size_t>(Property_Table[i].id) != i) return false;
    }
    return true;
}
static_assert(Table_In_Order(), "property table rows must follow the enumeration");

struct Named_Color {
    std::string_view name;
    std::uint32_t argb;
};

// The colour names the markup may use besides "#AARRGGBB".
constexpr Named_Color Named_Colors[] = {
    {"Transparent", 0x00FFFFFF}, {"Black", 0xFF000000},     {"White", 0xFFFFFFFF},    {"Red", 0xFFFF0000},
    {"Green", 0xFF008000},       {"Blue", 0xFF0000FF},      {"Yellow", 0xFFFFFF00},   {"Orange", 0xFFFFA500},
    {"Gray", 0xFF808080},        {"LightGray", 0xFFD3D3D3}, {"DarkGray", 0xFFA9A9A9},
};

// Ignores letter case but not surrounding blanks, which callers trim first where they matter. The
// sizes are compared before std::equal because that call reads as many characters from b as a has.
bool Equal_No_Case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The cast keeps characters above 127 from reaching std::tolower as negative
               // numbers, for which its behaviour is undefined.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Returns a narrower view of the same characters without copying, so the result is valid only as
// long as the caller's text. Text made of blanks alone comes back empty.
std::string_view Trim_Blanks(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

// Accepts a finite number with nothing but blanks around it. On failure the content of out is not
// to be relied on, so callers pass a local variable and drop it.
bool Parse_Double(std::string_view text, double& out) {
    text = Trim_Blanks(text);
    if (text.empty()) return false;
    // NaN is how an automatic size is held in a double. The two spellings are matched exactly,
    // before the number parser, because the finite check at the end would turn a parsed NaN away.
    if (text == "Auto" || text == "NaN") {
        out = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    // std::from_chars does not take a leading plus sign, so "+2.5" has to lose it first.
    if (text.front() == '+') text.remove_prefix(1);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The parser stops at the first character it cannot use and still reports success, so "12px"
    // is caught by comparing the end position. The last test refuses "inf".
    return ec == std::errc{} && end == text.data() + text.size() && std::isfinite(out);
}

// Takes decimal whole numbers only: "12.5" fails because parsing stops at the point, and a number
// too large for an int fails through the error code.
bool Parse_Int(std::string_view text, int& out) {
    text = Trim_Blanks(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc{} && end == text.data() + text.size();
}

// Splits on commas and blanks ("1,2 3,4" gives four numbers).
bool Parse_Numbers(std::string_view text, std::vector<double>& out) {
    // Blank text succeeds with an empty list, so callers check the count themselves. After a
    // failure the list may still hold the numbers read before the bad one.
    out.clear();
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ',' || std::isspace(static_cast<unsigned char>(text[i])))) ++i;
        // The token runs from i up to j. With trailing separators both stand at the end of the
        // text and nothing is added. Repeated separators count as one, so "1,,2" gives two
        // numbers.
        std::size_t j = i;
        while (j < text.size() && text[j] != ',' && !std::isspace(static_cast<unsigned char>(text[j]))) ++j;
        if (j > i) {
            double v = 0;
            // Tokens go through Parse_Double, so "Auto" is accepted here as well and lands in the
            // list as NaN.
            if (!Parse_Double(text.substr(i, j - i), v)) return false;
            out.push_back(v);
        }
        i = j;
    }
    return true;
}

// Writes NaN as "Auto", which Parse_Double reads back as NaN.
std::wstring Format_Number(double v) {
    if (std::isnan(v)) return L"Auto";
    char buffer[32];
    // Fifteen significant digits keep 0.1 as "0.1" where seventeen would show 0.10000000000000001.
    // A value that needs more digits is rounded in the text. The longest result, with sign, point
    // and a three-digit exponent, is 22 characters and fits the buffer.
    std::snprintf(buffer, sizeof buffer, "%.15g", v);
    return Widen(buffer);
}

}  // namespace

// The reference points into the constant table and stays valid for the whole run. There is no
// range check, so the argument has to be a real enumerator.
const Property_Info& Info(Property property) { return Property_Table[static_cast<std::size_t>(property)]; }

// Walks the table and compares names exactly, including case. Attached properties are found under
// their full dotted name, such as "Grid.Row".
std::optional<Property> Find_Property(std::string_view name) {
    // Strips one pair of parentheses, so "(Canvas.Left)" finds the same row as "Canvas.Left". The
    // size test leaves "()" as it is, and that matches no row.
    if (name.size() > 2 && name.front() == '(' && name.back() == ')') {
        name = name.substr(1, name.size() - 2);
    }
    for (const auto& row : Property_Table) {
        if (row.name == name) return row.id;
    }
    return std::nullopt;
}

// Moves the bit of the kind down to position 0 and masks off the rest, the reverse of what Bits
// does.
bool Applies_To(Property property, Element_Kind kind) {
    return (Info(property).kinds >> static_cast<unsigned>(kind)) & 1u;
}

// Handles the properties whose default differs from the zero of their type first, then falls back
// on the type. The literal decides which alternative of the value is filled: 1.0 gives a double
// and 1 an int, and Has_Type would reject the wrong one.
Property_Value Default_Value(Property property) {
    switch (property) {
        case P::IsEnabled: return true;
        case P::Opacity: return 1.0;
        case P::Width:
        case P::Height:
        // NaN stands for "Auto", so these lengths start out unset and not as zero.
        case P::MaxDropDownHeight: return std::numeric_limits<double>::quiet_NaN();
        case P::GridRowSpan:
        case P::GridColumnSpan: return 1;
        // Index 0 is the first row, so no selection needs a value below it.
        case P::SelectedIndex: return -1;
        case P::FontSize: return 15.0;
        case P::Maximum:
        case P::LargeChange:
        case P::StrokeThickness: return 1.0;
        case P::SmallChange: return 0.1;
        case P::Stretch: return 1;  // Fill
        default: break;
    }
    switch (Info(property).type) {
        case T::Bool: return false;
        case T::Int:
        case T::Enum: return 0;
        case T::Double: return 0.0;
        case T::Text: return std::wstring{};
        case T::Thickness: return Thickness{};
        // The reference types give a typed null pointer and not an empty value, so the default
        // still tells which type the property has.
        case T::Brush: return std::shared_ptr<Solid_Color_Brush>{};
        case T::Points: return std::shared_ptr<Point_Collection>{};
        case T::Image: return std::shared_ptr<Bitmap_Image>{};
        case T::Object: return std::shared_ptr<Property_Bag>{};
        case T::Collection: return std::shared_ptr<Observable_Collection_Base>{};
    }
    return std::monostate{};
}

// Reads "#RRGGBB", "#AARRGGBB" or a name from Named_Colors in any letter case. The output is
// written only on success. Text that starts with "#" never reaches the name lookup.
bool Parse_Color(std::string_view text, Color& out) {
    text = Trim_Blanks(text);
    if (!text.empty() && text.front() == '#') {
        const std::string_view hex = text.substr(1);
        // Eight hexadecimal digits fill exactly 32 bits, so after this check the number cannot
        // overflow.
        if (hex.size() != 6 && hex.size() != 8) return false;
        std::uint32_t value = 0;
        const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
        if (ec != std::errc{} || end != hex.data() + hex.size()) return false;
        // Six digits carry no alpha, so full opacity is added: "#FF0000" reads as 0x00FF0000 and
        // becomes 0xFFFF0000, the value of "Red". With eight digits the alpha is kept as written,
        // even when it is zero.
        if (hex.size() == 6) value |= 0xFF000000u;
        out = Color::From_Argb(value);
        return true;
    }
    for (const auto& named : Named_Colors) {
        if (Equal_No_Case(named.name, text)) {
            out = Color::From_Argb(named.argb);
            return true;
        }
    }
    return false;
}

// Converts markup text to the value type named in the property's row. On success out is set and
// error is left alone; on failure error is set and out keeps its former value. Whether the
// property applies to an element is not checked here, that is up to Applies_To.
bool Parse_Value(Property property, std::string_view text, Property_Value& out, std::string& error) {
    const Property_Info& info = Info(property);
    // Composes the message and returns false, so a case can report and leave in one statement. For
    // the text abc and Width it reads: "abc" is not a number for Width.
    const auto fail = [&](const char* what) {
        error =
            std::string("\"") + std::string(text) + "\" is not " + what + " for " + std::string(info.name);
        return false;
    };
    switch (info.type) {
        case T::Bool:
            if (Equal_No_Case(Trim_Blanks(text), "true"))
                out = true;
            else if (Equal_No_Case(Trim_Blanks(text), "false"))
                out = false;
            else
                return fail("a truth value");
            return true;
        case T::Int: {
            int v = 0;
            if (!Parse_Int(text, v)) return fail("a whole number");
            out = v;
            return true;
        }
        case T::Double: {
            double v = 0;
            if (!Parse_Double(text, v)) return fail("a number");
            out = v;
            return true;
        }
        case T::Text: out = Widen(text); return true;
        case T::Enum:
            // Stores the position of the matching name, so "collapsed" for Visibility becomes 1.
            // The number itself is not accepted as text.
            for (std::size_t i = 0; i < info.enum_names.size(); ++i) {
                if (Equal_No_Case(info.enum_names[i], Trim_Blanks(text))) {
                    out = static_cast<int>(i);
                    return true;
                }
            }
            return fail("a known value");
        case T::Thickness: {
            std::vector<double> n;
            if (!Parse_Numbers(text, n)) return fail("a thickness");
            // One number serves the four sides. Two are the horizontal and the vertical pair, so
            // "4,8" gives left 4, top 8, right 4, bottom 8. Four are taken as left, top, right,
            // bottom. Any other count fails, blank text included.
            if (n.size() == 1)
                out = Thickness{n[0], n[0], n[0], n[0]};
            else if (n.size() == 2)
                out = Thickness{n[0], n[1], n[0], n[1]};
            else if (n.size() == 4)
                out = Thickness{n[0], n[1], n[2], n[3]};
            else
                return fail("a thickness");
            return true;
        }
        case T::Brush: {
            Color c;
            if (!Parse_Color(text, c)) return fail("a colour");
            // Each parse makes a brush of its own, so two elements given the same colour text do
            // not share one.
            out = std::make_shared<Solid_Color_Brush>(c);
            return true;
        }
        case T::Points: {
            std::vector<double> n;
            // The numbers are paired as x and y, so an odd count is refused. "0,0 10,5" gives two
            // points, and blank text gives an empty collection, not an error.
            if (!Parse_Numbers(text, n) || n.size() % 2 != 0) return fail("a point list");
            auto points = std::make_shared<Point_Collection>();
            for (std::size_t i = 0; i < n.size(); i += 2) points->Append({n[i], n[i + 1]});
            out = points;
            return true;
        }
        // The text is only trimmed and wrapped; this case reports no error about the address it
        // holds.
        case T::Image: out = std::make_shared<Bitmap_Image>(Widen(Trim_Blanks(text))); return true;
        case T::Object:
        case T::Collection: return fail("settable from markup text (use a binding)");
    }
    // Reached only if the type matches none of the cases above, so that such a value is reported
    // as a failure.
    return fail("valid");
}

// Chooses the format by the alternative the value really holds, and uses the property's row only
// to turn an enumeration number into its name. Numbers, names, thicknesses and colours come out in
// a form Parse_Value reads, while the text for objects is for display only.
std::wstring Format_Value(Property property, const Property_Value& value) {
    const Property_Info& info = Info(property);
    return std::visit(
        [&](const auto& v) -> std::wstring {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                return {};
            } else if constexpr (std::is_same_v<V, bool>) {
                return v ? L"True" : L"False";
            } else if constexpr (std::is_same_v<V, int>) {
                // Enumerations share the int alternative with plain numbers, so the declared type
                // tells them apart. A number outside the name list is printed as digits and does
                // not index past its end.
                if (info.type == T::Enum && v >= 0 && static_cast<std::size_t>(v) < info.enum_names.size()) {
                    return Widen(info.enum_names[static_cast<std::size_t>(v)]);
                }
                return std::to_wstring(v);
            } else if constexpr (std::is_same_v<V, double>) {
                return Format_Number(v);
            } else if constexpr (std::is_same_v<V, std::wstring>) {
                return v;
            } else if constexpr (std::is_same_v<V, Thickness>) {
                return Format_Number(v.left) + L"," + Format_Number(v.top) + L"," + Format_Number(v.right) +
                       L"," + Format_Number(v.bottom);
            } else if constexpr (std::is_same_v<V, std::shared_ptr<Solid_Color_Brush>>) {
                // A missing brush becomes empty text. Parse_Value refuses empty text as a colour,
                // so this case does not survive a round trip.
                if (!v) return {};
                wchar_t buffer[16];
                // Eight digits with leading zeros keep the alpha in place: 0x00FFFFFF prints as
                // "#00FFFFFF", where a shorter form would be refused or read as opaque. The nine
                // characters and the terminator fit the buffer.
                std::swprintf(buffer, 16, L"#%08X", static_cast<unsigned>(v->Get_Color().Argb()));
                return buffer;
            } else if constexpr (std::is_same_v<V, std::shared_ptr<Point_Collection>>) {
                if (!v) return {};
                std::wstring text;
                for (const Point& p : v->Points()) {
                    // The blank goes before each point except the first, giving "0,0 10,5", which
                    // Parse_Numbers splits again.
                    if (!text.empty()) text += L' ';
                    text += Format_Number(p.x) + L"," + Format_Number(p.y);
                }
                return text;
            } else if constexpr (std::is_same_v<V, std::shared_ptr<Bitmap_Image>>) {
                return v ? v->Get_Uri_Source() : std::wstring{};
            } else {
                // Catches the remaining pointer alternatives, which have no text form. Null gives
                // empty text.
                return v ? L"(object)" : std::wstring{};
            }
        },
        value);
}

// Compares the alternative held with the declared type and converts nothing, so an int is refused
// for Width although it is a number. It does not check ranges: an enumeration number beyond its
// name list still passes.
bool Has_Type(Property property, const Property_Value& value) {
    switch (Info(property).type) {
        case T::Bool: return std::holds_alternative<bool>(value);
        case T::Int:
        case T::Enum: return std::holds_alternative<int>(value);
        case T::Double: return std::holds_alternative<double>(value);
        case T::Text: return std::holds_alternative<std::wstring>(value);
        case T::Thickness: return std::holds_alternative<Thickness>(value);
        case T::Brush:
            // The reference types also accept the empty value, which lets such a property be set
            // to nothing. Numbers, truth values, text and thicknesses must hold their own type.
            return std::holds_alternative<std::shared_ptr<Solid_Color_Brush>>(value) ||
                   std::holds_alternative<std::monostate>(value);
        case T::Points:
            return std::holds_alternative<std::shared_ptr<Point_Collection>>(value) ||
                   std::holds_alternative<std::monostate>(value);
        case T::Image:
            return std::holds_alternative<std::shared_ptr<Bitmap_Image>>(value) ||
                   std::holds_alternative<std::monostate>(value);
        case T::Object:
            return std::holds_alternative<std::shared_ptr<Property_Bag>>(value) ||
                   std::holds_alternative<std::monostate>(value);
        case T::Collection:
            return std::holds_alternative<std::shared_ptr<Observable_Collection_Base>>(value) ||
                   std::holds_alternative<std::monostate>(value);
    }
    return false;
}

}  // namespace platform::xaml

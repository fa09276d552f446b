#pragma once

// The properties an element can carry: one table that gives each its markup name, its value
// type, the element kinds it applies to and its default. The markup loader, the visual-state
// setters, the test driver and a renderer all go through this table.

#include "platform/xaml/Resources.h"
#include "platform/xaml/Xaml_Types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace platform::xaml {

class Property_Bag;
class Observable_Collection_Base;

enum class Property : std::uint8_t {
    // Layout and appearance of every element.
    Visibility,
    IsEnabled,
    Opacity,
    Tag,
    Width,
    Height,
    Margin,
    HorizontalAlignment,
    VerticalAlignment,
    GridRow,
    GridColumn,
    GridRowSpan,
    GridColumnSpan,
    CanvasLeft,
    CanvasTop,
    CanvasZIndex,
    DataContext,
    Style,
    // Panels, borders and controls.
    Background,
    Foreground,
    BorderBrush,
    BorderThickness,
    CornerRadius,
    Padding,
    FontFamily,
    FontSize,
    FontWeight,
    TextAlignment,
    TextWrapping,
    Orientation,
    // Values the operator changes.
    Text,
    Content,
    Password,
    MaxLength,
    SelectionStart,
    SelectionLength,
    IsReadOnly,
    IsChecked,
    GroupName,
    SelectedIndex,
    IsSelected,
    ItemsSource,
    MaxDropDownHeight,
    Value,
    Minimum,
    Maximum,
    SmallChange,
    LargeChange,
    // Shapes and images.
    Fill,
    Stroke,
    StrokeThickness,
    RadiusX,
    RadiusY,
    Data,
    Points,
    Stretch,
    Source,
    Count_
};

inline constexpr std::size_t Property_Count = static_cast<std::size_t>(Property::Count_);

enum class Value_Type : std::uint8_t {
    Bool,
    Int,
    Double,
    Text,
    Enum,  // held as int; the table gives the names
    Thickness,
    Brush,
    Points,
    Image,
    Object,      // a property bag (the data context)
    Collection,  // an observable collection (a list's items source)
};

using Property_Value = std::variant<std::monostate, bool, int, double, std::wstring, Thickness,
                                    std::shared_ptr<Solid_Color_Brush>, std::shared_ptr<Point_Collection>,
                                    std::shared_ptr<Bitmap_Image>, std::shared_ptr<Property_Bag>,
                                    std::shared_ptr<Observable_Collection_Base>>;

struct Property_Info {
    Property id;
    std::string_view name;  // markup name ("Grid.Row" for attached properties)
    Value_Type type;
    std::uint32_t kinds;  // one bit per Element_Kind it applies to
    bool operator_value;  // a value the operator changes (see Is_Operator_Value)
    std::span<const std::string_view> enum_names;
};

const Property_Info& Info(Property property);
// Accepts the markup name, also in the parenthesised form of a setter target ("(Grid.Row)").
std::optional<Property> Find_Property(std::string_view name);
bool Applies_To(Property property, Element_Kind kind);
Property_Value Default_Value(Property property);

// Text, Password, IsChecked, SelectedIndex and Value are values the operator changes: a visual
// state that sets one changes it as code would (raising the element's event) and leaving the
// state does not undo it. Every other property a state sets is shown only while the state holds.
inline bool Is_Operator_Value(Property property) { return Info(property).operator_value; }

// Parses a markup text into a value of the property's type. Brushes parse from a colour
// ("#AARRGGBB", "#RRGGBB" or a colour name) into a new brush. Fails with a message.
bool Parse_Value(Property property, std::string_view text, Property_Value& out, std::string& error);
bool Parse_Color(std::string_view text, Color& out);

// The value as the markup would write it ("Collapsed", "True", "#FF00FF00", "1,2,3,4").
std::wstring Format_Value(Property property, const Property_Value& value);

// True when the value holds the property's type (monostate is accepted for shared objects and
// clears them).
bool Has_Type(Property property, const Property_Value& value);

}  // namespace platform::xaml

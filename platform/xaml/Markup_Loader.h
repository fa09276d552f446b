#pragma once

// Reads the project's markup files (a subset of XAML) into element trees.
//
// What the markup may hold:
// - elements of the kinds in Element_Kind, and registered user controls under a prefix bound
//   to their XML namespace (xmlns:local="clr-namespace:KAVRIui" ... <local:Graph/>);
// - x:Name (or Name), and the properties of Property.h as attributes, including attached ones
//   (Grid.Row, Canvas.Left); values as text ("Collapsed", "#FF0000FF", "0,4,0,4"),
//   "{StaticResource Key}" for brushes, styles and texts, "{Binding Path}" or
//   "{Binding Path, Mode=TwoWay}" for a property that follows the data context;
// - children: panel children, the one content of a border, content control or user control,
//   list items (ComboBoxItem / ListBoxItem, directly or under ComboBox.Items);
// - property elements: X.Resources (SolidColorBrush, Style, FontFamily by x:Key),
//   Grid.RowDefinitions / Grid.ColumnDefinitions, X.ItemTemplate with a DataTemplate,
//   X.Content / Border.Child, brush properties as <X.Background><SolidColorBrush Color=".."/>,
//   VisualStateManager.VisualStateGroups with VisualStateGroup / VisualState / Setter
//   (Target="Name.Property" or TargetName="Name" Property="Property", and Value).
// Anything else is an error that names the file, line and the offending text.

#include "platform/xaml/Xaml_Types.h"

#include <string>
#include <string_view>

namespace platform::xaml {

class UserControl;
class Resource_Dictionary;
class Application;

class Markup_Loader {
public:
    // Loads a UserControl markup into the control (its attributes, content, names and visual
    // states). On failure the control is left without content and `error` says why.
    static bool Load_Control(UserControl& control, std::string_view markup, const std::string& source_name,
                             std::string& error);

    // Loads a ResourceDictionary markup.
    static bool Load_Dictionary(std::string_view markup, const std::string& source_name,
                                Resource_Dictionary& out, std::string& error);
};

}  // namespace platform::xaml

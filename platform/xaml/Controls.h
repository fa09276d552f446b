#pragma once

// The element classes of the runtime other than lists and user controls.

#include "platform/timer/Timer.h"
#include "platform/xaml/Element.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::xaml {

// ---- Panels ----

class Panel : public Element {
public:
    using Element::Element;
    // The children, in drawing order.
    Element_Collection Get_Children() { return Element_Collection(Self()); }

protected:
    bool Collection_Insert(std::size_t index, const std::shared_ptr<Element>& child) override;
    bool Collection_Remove_At(std::size_t index) override;
    void Collection_Clear() override;
};

class Grid : public Panel {
public:
    Grid() : Panel(Element_Kind::Grid) {}
    const std::vector<Grid_Length>& Row_Definitions() const { return rows_; }
    const std::vector<Grid_Length>& Column_Definitions() const { return columns_; }
    void Set_Row_Definitions(std::vector<Grid_Length> rows);
    void Set_Column_Definitions(std::vector<Grid_Length> columns);

private:
    std::vector<Grid_Length> rows_, columns_;
};

class StackPanel : public Panel {
public:
    StackPanel() : Panel(Element_Kind::StackPanel) {}
};

class Canvas : public Panel {
public:
    Canvas() : Panel(Element_Kind::Canvas) {}
};

// ---- Single-child elements ----

// Border, ScrollViewer and the content controls hold at most one child element.
class Single_Child_Element : public Element {
public:
    using Element::Element;
    std::shared_ptr<Element> Get_Child() const;
    // Replaces the child; an empty pointer removes it. False when the element already has
    // another parent.
    bool Set_Child(std::shared_ptr<Element> child);
};

class Border : public Single_Child_Element {
public:
    Border() : Single_Child_Element(Element_Kind::Border) {}
};

// Content is either a text (Content property) or one element; setting one clears the other.
class Content_Control : public Single_Child_Element {
public:
    using Single_Child_Element::Single_Child_Element;
    std::wstring Get_Content() const;
    void Set_Content(std::wstring text);
    std::shared_ptr<Element> Get_Content_Element() const { return Get_Child(); }
    bool Set_Content_Element(std::shared_ptr<Element> element);

protected:
    bool Takes_Focus() const override { return true; }
};

// What a scroll viewer or a list box shows of what it holds: the offset of its view from the top
// of its content, in pixels, and the heights of content and view that the last layout found.
// The owner moves the view (and marks the change); the layout keeps the offset within the
// content when the content or the view changes, and settles a scroll-into-view asked for
// before the item had a place.
class Scroll_Position {
public:
    double Offset() const { return offset_; }
    double Extent() const { return extent_; }
    double Viewport() const { return viewport_; }
    // How far the view can move down: 0 when everything fits.
    double Scrollable() const { return extent_ > viewport_ ? extent_ - viewport_ : 0.0; }
    bool Laid_Out() const { return laid_out_; }

    // Takes the offset, kept at 0 or more and, once laid out, within the content (before that the
    // first layout keeps it within). True when the view moved.
    bool Move_To(double offset);
    // Moves as little as needed for the item to be wholly in view (its top when it is taller than
    // the view), from the places of the last layout. False when the item had no place there or
    // the items changed since: the owner asks again through Defer_Into_View.
    bool Bring_Into_View(const Element& item, const std::vector<std::shared_ptr<Element>>& items,
                         bool& moved);
    void Defer_Into_View(const std::shared_ptr<Element>& item) { pending_ = item; }

    // ---- The layout's side: what it found, not a change of the element ----
    // `tops`: the top of each item in the content and, last, the end of the last item (empty for a
    // scroll viewer); `stamp`: the change stamp when they were measured.
    void Laid_Out_As(double extent, double viewport, const std::vector<std::shared_ptr<Element>>& items,
                     std::vector<double> tops, std::uint64_t stamp);

private:
    double Into_View_Offset(std::size_t index) const;

    double offset_ = 0, extent_ = 0, viewport_ = 0;
    bool laid_out_ = false;
    std::vector<const Element*> items_;
    std::vector<double> tops_;
    std::uint64_t laid_out_at_ = 0;
    std::weak_ptr<Element> pending_;
};

class ScrollViewer : public Content_Control {
public:
    ScrollViewer() : Content_Control(Element_Kind::ScrollViewer) {}
    double Get_Vertical_Offset() const { return scroll_.Offset(); }
    // Height of the content and of the view as last laid out; 0 before the first layout.
    double Get_Extent_Height() const { return scroll_.Extent(); }
    double Get_Viewport_Height() const { return scroll_.Viewport(); }
    double Get_Scrollable_Height() const { return scroll_.Scrollable(); }
    // Moves the view (see Scroll_Position::Move_To); the next frame shows it. True when it moved.
    bool Scroll_To_Vertical_Offset(double offset);
    Scroll_Position& Scrolling() { return scroll_; }

private:
    Scroll_Position scroll_;
};

// ---- Buttons ----

class Button_Base : public Content_Control {
public:
    using Content_Control::Content_Control;
    // Raised by input only: a touch released on the button, or the test driver's click.
    Event<Element, Routed_Event_Args> Click;
    // A click delivered by input (window or test driver). Toggles first, then raises Click.
    // Refused (false) on a hidden or disabled button.
    bool Input_Click();
    // True between a touch pressing the button and its release or cancel (drawn pressed).
    bool Is_Pressed() const { return pressed_; }

protected:
    virtual void On_Toggle() {}
    void On_Input_Pointer_Down() override { pressed_ = true; }
    void On_Input_Pointer_Up() override;
    void On_Input_Pointer_Cancel() override { pressed_ = false; }
    void On_Input_Key(int key, wchar_t character) override;
    void Set_Pressed(bool pressed) { pressed_ = pressed; }

private:
    bool pressed_ = false;
};

class Button : public Button_Base {
public:
    Button() : Button_Base(Element_Kind::Button) {}
};

// A button that clicks as soon as it is pressed and then again and again while the touch holds
// it: the first repeat after Delay, the next ones every Interval, until the touch lets go or
// leaves it (a release clicks no more). The repeats come on the UI thread through its
// dispatcher, timed on the device clock; one not yet served is not followed by another, so a
// busy screen does not pile them up.
class RepeatButton : public Button_Base {
public:
    static constexpr std::chrono::milliseconds Default_Delay{500};
    static constexpr std::chrono::milliseconds Default_Interval{33};

    RepeatButton();
    ~RepeatButton() override;
    std::chrono::milliseconds Get_Delay() const { return delay_; }
    std::chrono::milliseconds Get_Interval() const { return interval_; }
    // For the next press; a positive time each.
    void Set_Delay(std::chrono::milliseconds delay);
    void Set_Interval(std::chrono::milliseconds interval);

protected:
    void On_Input_Pointer_Down() override;
    void On_Input_Pointer_Up() override;
    void On_Input_Pointer_Cancel() override;

private:
    void Stop_Repeating();
    void Repeat(std::uint64_t press);

    std::chrono::milliseconds delay_ = Default_Delay;
    std::chrono::milliseconds interval_ = Default_Interval;
    std::uint64_t press_ = 0;  // which press the repeats belong to; a later press makes a new one
    std::shared_ptr<std::atomic<bool>> repeat_queued_ = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<Periodic_Timer> timer_;
};

class ToggleButton : public Button_Base {
public:
    ToggleButton() : Button_Base(Element_Kind::ToggleButton) {}
    bool Get_Is_Checked() const;
    // Raises Checked or Unchecked when the state changes; never Click.
    void Set_Is_Checked(bool checked);
    Event<Element, Routed_Event_Args> Checked;
    Event<Element, Routed_Event_Args> Unchecked;

protected:
    explicit ToggleButton(Element_Kind kind) : Button_Base(kind) {}
    bool On_Set_Property(Property property, const Property_Value& value, bool& accepted) override;
    void On_Toggle() override { Set_Is_Checked(!Get_Is_Checked()); }
    virtual void Change_Checked(bool checked);
    void Raise_Checked_Event(bool checked);
};

class CheckBox : public ToggleButton {
public:
    CheckBox() : ToggleButton(Element_Kind::CheckBox) {}
};

// Radio buttons with the same GroupName in one name scope form a group (without a GroupName,
// the radio buttons of one parent). Checking one unchecks the others: the new button is
// checked first, then each old one's Unchecked runs, then the new one's Checked (if it is still
// checked by then). A touch never unchecks a radio button.
class RadioButton : public ToggleButton {
public:
    RadioButton() : ToggleButton(Element_Kind::RadioButton) {}
    std::wstring Get_Group_Name() const;
    void Set_Group_Name(std::wstring name);

protected:
    void On_Toggle() override {
        if (!Get_Is_Checked()) Set_Is_Checked(true);
    }
    void Change_Checked(bool checked) override;

private:
    std::vector<std::shared_ptr<RadioButton>> Group_Members();
};

// ---- Text ----

class TextBlock : public Element {
public:
    TextBlock() : Element(Element_Kind::TextBlock) {}
    std::wstring Get_Text() const;
    void Set_Text(std::wstring text);
};

// The editing shared by TextBox (Text, TextChanged) and PasswordBox (Password,
// PasswordChanged). Typing inserts at the caret (replacing the selection) and is refused once
// MaxLength characters are held (0: no limit); code may set any text. Setting the text from
// code keeps the caret where it was, or puts it at the end when the text became shorter, and
// drops the selection.
class Text_Input : public Element {
public:
    int Get_Max_Length() const;
    void Set_Max_Length(int length);
    int Get_Selection_Start() const;
    int Get_Selection_Length() const;
    // Clamped to the text.
    void Select(int start, int length);
    void Select_All();

    // Typing by input: one character at the caret; KeyDown first (a handler that marks it
    // handled keeps the character out). False when the box refused it (hidden, disabled,
    // read-only, at MaxLength).
    bool Input_Type(wchar_t character);

protected:
    Text_Input(Element_Kind kind, Property text_property);
    bool Takes_Focus() const override { return true; }
    bool On_Set_Property(Property property, const Property_Value& value, bool& accepted) override;
    // A touch that gives the box the focus puts the caret after its text, where typing goes on
    // (unless the box's GotFocus handler selects otherwise).
    void On_Input_Pointer_Down() override;
    void On_Input_Key(int key, wchar_t character) override;
    std::wstring Current_Text() const;
    void Change_Text(std::wstring text, int caret);
    virtual void Raise_Changed() = 0;

private:
    Property text_property_;
};

class TextBox : public Text_Input {
public:
    TextBox() : Text_Input(Element_Kind::TextBox, Property::Text) {}
    std::wstring Get_Text() const { return Current_Text(); }
    void Set_Text(std::wstring text);
    bool Get_Is_Read_Only() const;
    void Set_Is_Read_Only(bool read_only);
    Event<Element, Text_Changed_Args> TextChanged;

protected:
    void Raise_Changed() override;
};

class PasswordBox : public Text_Input {
public:
    PasswordBox() : Text_Input(Element_Kind::PasswordBox, Property::Password) {}
    std::wstring Get_Password() const { return Current_Text(); }
    void Set_Password(std::wstring password);
    Event<Element, Routed_Event_Args> PasswordChanged;

protected:
    void Raise_Changed() override;
};

// ---- Ranges ----

// Value stays within [Minimum, Maximum]: a value outside is moved to the nearer limit, and a
// new limit moves the value with it (raising ValueChanged when it moves).
class Range_Base : public Element {
public:
    double Get_Value() const;
    void Set_Value(double value);
    double Get_Minimum() const;
    void Set_Minimum(double minimum);
    double Get_Maximum() const;
    void Set_Maximum(double maximum);
    double Get_Small_Change() const;
    void Set_Small_Change(double change);
    double Get_Large_Change() const;
    void Set_Large_Change(double change);
    Event<Element, Value_Changed_Args> ValueChanged;

protected:
    using Element::Element;
    bool On_Set_Property(Property property, const Property_Value& value, bool& accepted) override;

private:
    void Coerce_And_Store(double value);
};

class Slider : public Range_Base {
public:
    Slider() : Range_Base(Element_Kind::Slider) {}

protected:
    bool Takes_Focus() const override { return true; }
};

class ProgressBar : public Range_Base {
public:
    ProgressBar() : Range_Base(Element_Kind::ProgressBar) {}
};

// ---- Shapes and images ----

class Shape : public Element {
public:
    std::shared_ptr<Solid_Color_Brush> Get_Fill() const;
    void Set_Fill(std::shared_ptr<Solid_Color_Brush> brush);
    std::shared_ptr<Solid_Color_Brush> Get_Stroke() const;
    void Set_Stroke(std::shared_ptr<Solid_Color_Brush> brush);
    double Get_Stroke_Thickness() const;
    void Set_Stroke_Thickness(double thickness);

protected:
    using Element::Element;
};

class Rectangle : public Shape {
public:
    Rectangle() : Shape(Element_Kind::Rectangle) {}
};

class Ellipse : public Shape {
public:
    Ellipse() : Shape(Element_Kind::Ellipse) {}
};

// Data is the geometry in the markup's path language ("M 0,0 L 10,10 Z").
class Path : public Shape {
public:
    Path() : Shape(Element_Kind::Path) {}
    std::wstring Get_Data() const;
    void Set_Data(std::wstring data);
};

class Polyline : public Shape {
public:
    Polyline() : Shape(Element_Kind::Polyline) {}
    std::shared_ptr<Point_Collection> Get_Points() const;
    // Takes the collection as the line's points. Setting the collection it already shows
    // counts as a change too: its points may have been rebuilt in place.
    void Set_Points(std::shared_ptr<Point_Collection> points);

protected:
    bool On_Set_Property(Property property, const Property_Value& value, bool& accepted) override;
};

class Image : public Element {
public:
    Image() : Element(Element_Kind::Image) {}
    std::shared_ptr<Bitmap_Image> Get_Source() const;
    void Set_Source(std::shared_ptr<Bitmap_Image> source);
};

}  // namespace platform::xaml

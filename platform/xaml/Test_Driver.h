#pragma once

// Drives a loaded page as an operator would, for tests: finds elements by name, clicks, types
// character by character, selects, checks, presses keys, and reads any property or the state
// of a visual-state group. Every action goes through the same input paths as touches, so a
// hidden or disabled element refuses it (the action returns false).

#include "platform/xaml/Application.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform::xaml {

class Test_Driver {
public:
    explicit Test_Driver(std::shared_ptr<UserControl> root) : root_(std::move(root)) {}

    // The element of that name in the root control's scope, else in the scopes of the user
    // controls inside it (depth first); empty when none has it.
    std::shared_ptr<Element> Find(std::wstring_view name) const;
    template <class T>
    std::shared_ptr<T> Find_As(std::wstring_view name) const {
        return std::dynamic_pointer_cast<T>(Find(name));
    }

    // A touch pressed and released on the element: pointer events, then the element's own
    // reaction (a button clicks, a list item is selected, a text box takes the focus).
    bool Click(std::wstring_view name);
    // Focuses the box and types the text one character at a time at the caret; each character
    // raises KeyDown and (when it changes the text) TextChanged / PasswordChanged. Characters
    // beyond MaxLength are refused. False when the box is missing or refuses the focus, or
    // when any character was refused.
    bool Type(std::wstring_view name, std::wstring_view text);
    // Touches the box (the caret after its text, unless its GotFocus handler selects it) and
    // presses Back until it is empty, each press raising KeyDown and TextChanged as a finger's
    // would. False when the box is missing, refuses the touch or keeps some text.
    bool Clear(std::wstring_view name);
    // Clear, then Type: what a user does to put a new text in place of the box's old one.
    bool Retype(std::wstring_view name, std::wstring_view text);
    // Focuses the element and presses the key (Key::Enter, Key::Back, ...).
    bool Press_Key(std::wstring_view name, int key);
    // Picks the list's item as a touch would (refused for a hidden entry).
    bool Select(std::wstring_view name, int index);
    // Clicks the toggle if its state differs; a radio button cannot be unchecked by a touch.
    bool Set_Checked(std::wstring_view name, bool checked);
    // Drags a slider to the value.
    bool Drag_To(std::wstring_view name, double value);
    bool Pointer_Down(std::wstring_view name, Point position);
    bool Pointer_Move(std::wstring_view name, Point position);
    bool Pointer_Up(std::wstring_view name, Point position);

    // The property as the markup writes it; "Name" gives the x:Name. Empty when the element is
    // missing or the property unknown or not of that element.
    std::optional<std::wstring> Read(std::wstring_view name, std::string_view property) const;
    // The current state of the root control's group, or of the named user control's group.
    std::wstring State(std::wstring_view group) const;
    std::wstring State(std::wstring_view control_name, std::wstring_view group) const;

    // Runs the actions that other threads posted to the UI thread.
    std::size_t Run_Pending();

private:
    bool Usable(const std::shared_ptr<Element>& element) const;
    std::shared_ptr<UserControl> root_;
};

}  // namespace platform::xaml

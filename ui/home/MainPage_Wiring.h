#pragma once

// The home page's element-event table: which handler each element event of the page reaches.
// Every row is attached at load.

#include <span>
#include <string_view>

#include "ui/home/MainPage.h"

enum class Handler_Event {
    Click,
    Checked,
    Unchecked,
    MouseLeftButtonDown,
    MouseLeftButtonUp,
    MouseMove,
    TextChanged,
    PasswordChanged,
    ValueChanged,
    SelectionChanged,
};

// An attachment by its names; the page keeps the handler and the element it reaches to itself.
struct Wiring_Row {
    std::wstring_view element;  // x:Name
    Handler_Event event;
    std::wstring_view handler;  // the MainPage method's name, from the same token the page attaches
};

// The rows in attachment order (where one element has two handlers for one event, in the
// order the runtime calls them).
std::span<const Wiring_Row> MainPage_Wiring_Table();

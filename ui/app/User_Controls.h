#pragma once

// The program's 26 user-control classes, registered with the UI runtime under their markup
// element names in the namespace "clr-namespace:KAVRIui", each with a class id of its own, so
// that markup and code create them by name or by id. The home page's creator comes from
// `ui/home/Home_Page.h`, the other pages' from their own headers.

#include <array>
#include <memory>
#include <string_view>

#include "platform/xaml/Application.h"
#include "ui/app/User_Control_Classes.h"

// Registers the 26 classes with the current application, in table order, and stops at the
// first registration that fails: its result is returned and the classes after it stay
// unregistered. E_FAIL when no application exists.
[[nodiscard]] platform::xaml::HRESULT RegisterUserControls();

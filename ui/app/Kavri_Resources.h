#pragma once

// The markup resources of the touch-screen program: the application resources "App.xaml" and
// one markup file per user control ("MainPage.xaml", ...), built from ui/resources into the
// program itself, so that the program file alone is a complete program (the firmware package
// and the boot launcher's file check know program files only).

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/xaml/UserControl.h"

struct Kavri_Resource {
    std::wstring_view name;  // file name in ui/resources, "MainPage.xaml"
    const unsigned char* data;
    std::size_t size;
};

// The generated table, in file-name order.
extern const Kavri_Resource Kavri_Resource_Table[];
extern const std::size_t Kavri_Resource_Count;

// The text of the resource of that file name (exact letter case); nothing when there is none.
std::optional<std::string_view> Find_Kavri_Resource(std::wstring_view name);

// Loads the control's markup from the resource of that name: E_FAIL when there is no such
// resource or the markup is bad (then the control's Load_Error says why).
[[nodiscard]] platform::xaml::HRESULT Load_Kavri_Markup(platform::xaml::UserControl& control,
                                                        std::wstring_view name);

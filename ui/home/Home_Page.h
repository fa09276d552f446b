#pragma once

// The home page as the program's start (ui/app) sees it: a user control it makes through the
// class table and hands to the program's host, and lets go of at the end. The start never sees
// the page's class: pages reach the page through their faces (ui/core/Main_Page_Services.h,
// ui/setup/Setup_Home.h, ui/device/Device_Home.h).

#include <memory>

namespace platform::xaml {
class UserControl;
}

// The home page with its markup loaded, as the class table makes "MainPage"; empty when the
// markup cannot be loaded.
std::shared_ptr<platform::xaml::UserControl> Create_Home_Page();

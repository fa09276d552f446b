// The home page as the program's start reaches it, without its class.

#include "ui/home/Home_Page.h"

#include "ui/home/MainPage.h"

std::shared_ptr<platform::xaml::UserControl> Create_Home_Page() { return MainPage::Create(); }

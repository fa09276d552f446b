#include "ui/home/Sub_Pages.h"

#include <string>

#include "ui/app/User_Control_Classes.h"
#include "ui/device/Screen_Option_Rules.h"

std::shared_ptr<platform::xaml::UserControl> Sub_Pages::Make_Page(std::wstring_view class_name) const {
    const platform::xaml::Class_Id* id = Class_Id_Of(class_name);
    if (application_ == nullptr || id == nullptr) return nullptr;
    return application_->Create_User_Control(*id);
}

bool Sub_Pages::In_Content(const std::shared_ptr<platform::xaml::UserControl>& page) const {
    return page && content_.Contains(*page);
}

void Sub_Pages::Place(const std::shared_ptr<platform::xaml::UserControl>& page,
                      std::wstring_view element_name) {
    // A page made by a settings load before its tab opened gets its name here too.
    if (!element_name.empty() && page->Get_Name() != element_name) page->Set_Name(std::wstring(element_name));
    page->Set_Grid_Column_Span(Content_Span);
    page->Set_Grid_Row_Span(Content_Span);
    if (!In_Content(page)) (void)content_.Add(page);
    // A page the home key or a log-out collapsed is shown again when it opens.
    page->Set_Visibility(platform::xaml::Visibility::Visible);
    (void)page->Go_To_State(screen_options::Theme_State_Of(theme_colour_.load()));
}

void Sub_Pages::Take_Out(const std::shared_ptr<platform::xaml::UserControl>& page) {
    if (In_Content(page)) (void)content_.Remove(page);
}

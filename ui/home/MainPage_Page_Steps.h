#pragma once

// Small steps that the home page's handlers share: showing and hiding elements that may be
// missing from the markup, the handlers' result convention, and opening a sub-page of a
// registered class over the content area.

#include <initializer_list>
#include <memory>

#include "ui/home/MainPage.h"

namespace home_steps {

using platform::xaml::Element;
using platform::xaml::UserControl;
using platform::xaml::Visibility;

inline void Collapse(const std::shared_ptr<Element>& element) {
    if (element) element->Set_Visibility(Visibility::Collapsed);
}

inline void Show(const std::shared_ptr<Element>& element) {
    if (element) element->Set_Visibility(Visibility::Visible);
}

inline void Collapse_All(std::initializer_list<std::shared_ptr<Element>> elements) {
    for (const auto& element : elements) Collapse(element);
}

inline bool Visible(const std::shared_ptr<Element>& element) {
    return element && element->Get_Visibility() == Visibility::Visible;
}

inline void Enable(const std::shared_ptr<Element>& element, bool enabled) {
    if (element) element->Set_Is_Enabled(enabled);
}

// The element of that name inside a sub-page; empty when the page or the name is missing.
template <class T = Element>
std::shared_ptr<T> Part_Of(const std::shared_ptr<UserControl>& page, std::wstring_view name) {
    return page ? page->Find<T>(name) : nullptr;
}

inline bool Among(const platform::xaml::Element_Collection& children, const std::shared_ptr<UserControl>& page) {
    return page && children.Contains(*page);
}

// Takes the page out of the content area and lets it go.
inline void Remove_And_Release(platform::xaml::Element_Collection& children, std::shared_ptr<UserControl>& page) {
    if (Among(children, page)) (void)children.Remove(page);
    page.reset();
}

// The handlers' result: the work is done either way.
inline platform::xaml::HRESULT Handler_Result(const Element* sender, const platform::xaml::Routed_Event_Args* args) {
    return sender == nullptr || args == nullptr ? E_INVALIDARG_Code : E_NOTIMPL_Code;
}

inline std::wstring Theme_State(const MainPage& page) { return page.themeColour.load() == 1 ? L"White" : L"Black"; }

// Makes the page when its member is empty (spanning the content area, added to it), adds it
// again when it was taken out, and puts it into the theme's state. False when it cannot be made.
inline bool Prepare_Page(MainPage& page, std::shared_ptr<UserControl>& member, std::wstring_view class_name,
                         std::wstring_view element_name = {}) {
    if (!member) {
        member = page.Create_Sub_Page(class_name);
        if (!member) return false;
    }
    // A page made by a settings load before its tab opened gets its name here too.
    if (!element_name.empty() && member->Get_Name() != element_name) member->Set_Name(std::wstring(element_name));
    if (!Among(page.homeContentChildren, member)) (void)page.homeContentChildren.Add(member);
    (void)member->Go_To_State(Theme_State(page));
    return true;
}

}  // namespace home_steps

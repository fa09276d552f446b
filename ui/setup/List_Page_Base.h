#pragma once

// What the alarm, channel and display-group pages share: loading their markup, binding their
// named elements and the captions from the message table.

#include <memory>
#include <string_view>

#include "platform/trace/Trace.h"
#include "platform/xaml/Controls.h"
#include "platform/xaml/UserControl.h"
#include "ui/app/Kavri_Resources.h"
#include "ui/core/Message_Texts.h"

namespace setup_pages {

struct Caption_Row {
    std::wstring_view element;
    std::wstring_view id;
};

// A page of class Page loaded from its markup file; empty (and traced) when it cannot be.
template <class Page>
std::shared_ptr<platform::xaml::UserControl> Create_Page(std::wstring_view markup) {
    auto page = std::make_shared<Page>();
    if (platform::xaml::Failed(Load_Kavri_Markup(*page, markup))) {
        platform::trace::Debug_Output("KAVRIui: a page's markup cannot be loaded: " + page->Load_Error());
        return nullptr;
    }
    return page;
}

// A text block's text or a content control's content from the message table.
template <std::size_t N>
void Set_Captions(platform::xaml::UserControl& page, const Caption_Row (&rows)[N]) {
    for (const Caption_Row& row : rows) {
        const auto element = page.Find_Name(row.element);
        const std::wstring text = Message_Text(std::wstring(row.id));
        if (auto* block = dynamic_cast<platform::xaml::TextBlock*>(element.get())) block->Set_Text(text);
        else if (auto* control = dynamic_cast<platform::xaml::Content_Control*>(element.get())) control->Set_Content(text);
    }
}

}  // namespace setup_pages

// Binds every element of an X-macro list by name and kind into members of the same names;
// S_OK when all were found, else E_FAIL (the ones found stay bound).
#define SETUP_PAGE_BIND(kind, name)               \
    name = Find<platform::xaml::kind>(L## #name); \
    all = all && (name != nullptr);
#define SETUP_PAGE_MEMBER(kind, name) std::shared_ptr<platform::xaml::kind> name;

#pragma once

// What the alarm, channel and display-group pages share: the captions from the message table.

#include <string_view>

#include "platform/xaml/Controls.h"
#include "platform/xaml/UserControl.h"
#include "ui/app/Kavri_Page.h"
#include "ui/core/Message_Texts.h"

namespace setup_pages {

struct Caption_Row {
    std::wstring_view element;
    std::wstring_view id;
};

// A text block's text or a content control's content from the message table.
template <std::size_t N>
void Set_Captions(platform::xaml::UserControl& page, const Caption_Row (&rows)[N]) {
    for (const Caption_Row& row : rows) {
        const auto element = page.Find_Name(row.element);
        const std::wstring text = Message_Text(std::wstring(row.id));
        if (auto* block = dynamic_cast<platform::xaml::TextBlock*>(element.get()))
            block->Set_Text(text);
        else if (auto* control = dynamic_cast<platform::xaml::Content_Control*>(element.get()))
            control->Set_Content(text);
    }
}

}  // namespace setup_pages

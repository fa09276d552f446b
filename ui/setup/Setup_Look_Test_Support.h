#pragma once

// For the look tests of the trigger and alarm pages: a caption a page sets at load, the element
// that shows it (as a content control's content or a text block's text) and its English text.

#include <string>

#include "platform/xaml/Controls.h"

namespace setup_look {

enum class Shown_As { Content, Text };

struct Caption_Case {
    const char* id;
    const wchar_t* page;
    const wchar_t* element;
    Shown_As as;
    const wchar_t* english;
};

inline std::wstring Shown_Caption(const platform::xaml::Element& element, Shown_As as) {
    if (as == Shown_As::Content) {
        const auto* control = dynamic_cast<const platform::xaml::Content_Control*>(&element);
        return control ? control->Get_Content() : L"<not a content control>";
    }
    const auto* block = dynamic_cast<const platform::xaml::TextBlock*>(&element);
    return block ? block->Get_Text() : L"<not a text block>";
}

}  // namespace setup_look

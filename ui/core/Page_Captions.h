#pragma once

// A page's captions in the current language. A page lists them once, one row an element member
// of the page (`&Page::Element`) and the message ID whose text it shows, so that a caption row
// naming an element the page does not have fails the build instead of being passed over. A text
// block shows its caption as its text, a content control (button, check box, radio button) as
// its content; a toolbar button, whose style shows its tag under the icon, takes it as its tag.
// The few captions that are fixed English strings whatever the language are rows of their own.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/xaml/Controls.h"
#include "platform/xaml/Element.h"
#include "ui/core/Message_Texts.h"

namespace page_captions {

// A caption that is the same English string in every language.
struct Fixed_Text {
    std::wstring_view text;
};

// The message table's text of the ID as the element's tag (the toolbar buttons' caption).
struct As_Tag {
    std::wstring_view message_id;
};

// The message table's text of the ID, or the device's built-in English one where the current
// language lacks it (Caption_Text).
struct Or_English {
    std::wstring_view message_id;
};

template <class Page>
class Caption_Row {
public:
    // The message table's text of `message_id`.
    template <class Kind>
    Caption_Row(std::shared_ptr<Kind> Page::*element, std::wstring_view message_id)
        : show_(Shower<Kind, false>(element)), text_(message_id) {}
    template <class Kind>
    Caption_Row(std::shared_ptr<Kind> Page::*element, As_Tag tag)
        : show_(Shower<Kind, true>(element)), text_(tag.message_id) {}
    template <class Kind>
    Caption_Row(std::shared_ptr<Kind> Page::*element, Or_English id)
        : show_(Shower<Kind, false>(element)), text_(id.message_id), source_(Source::Or_English) {}
    // A fixed English string.
    template <class Kind>
    Caption_Row(std::shared_ptr<Kind> Page::*element, Fixed_Text fixed)
        : show_(Shower<Kind, false>(element)), text_(fixed.text), source_(Source::Fixed) {}

    void Apply(Page& page) const {
        switch (source_) {
            case Source::Message: show_(page, Message_Text(std::wstring(text_))); return;
            case Source::Or_English: show_(page, Caption_Text(std::wstring(text_))); return;
            case Source::Fixed: show_(page, std::wstring(text_)); return;
        }
    }

private:
    template <class Kind, bool Into_Tag>
    static std::function<void(Page&, const std::wstring&)> Shower(std::shared_ptr<Kind> Page::*element) {
        static_assert(std::is_base_of_v<platform::xaml::Element, Kind>);
        static_assert(Into_Tag || std::is_base_of_v<platform::xaml::TextBlock, Kind> ||
                          std::is_base_of_v<platform::xaml::Content_Control, Kind>,
                      "an element without text or content takes its caption as its tag");
        return [element](Page& page, const std::wstring& text) {
            const std::shared_ptr<Kind>& shown = page.*element;
            // An element the load did not bind is left out; the load has reported it.
            if (!shown) return;
            if constexpr (Into_Tag)
                shown->Set_Tag(text);
            else if constexpr (std::is_base_of_v<platform::xaml::TextBlock, Kind>)
                shown->Set_Text(text);
            else
                shown->Set_Content(text);
        };
    }

    enum class Source { Message, Or_English, Fixed };

    std::function<void(Page&, const std::wstring&)> show_;
    std::wstring_view text_;
    Source source_ = Source::Message;
};

// Every row's caption, in the order of the rows.
template <class Page>
void Set_Captions(Page& page, std::span<const Caption_Row<Page>> rows) {
    for (const Caption_Row<Page>& row : rows) row.Apply(page);
}

template <class Page, std::size_t N>
void Set_Captions(Page& page, const Caption_Row<Page> (&rows)[N]) {
    Set_Captions(page, std::span<const Caption_Row<Page>>(rows));
}

}  // namespace page_captions

#pragma once

// A page's help screen (its element `HelpScreen`), as the home page's Help and Back buttons open
// and close it. A page with a help screen derives from Page_Help<Page>; one whose help has panels
// to choose between shows it its own way (its own Show_Help) and closes it with this one.
//
// UI thread only.

#include "platform/xaml/Element.h"
#include "platform/xaml/Items.h"

template <class Page>
class Page_Help {
public:
    void Show_Help() {
        if (const auto& help = Help_Screen()) help->Set_Visibility(platform::xaml::Visibility::Visible);
    }

    // `to_top`: the text starts at its top when shown again; else it opens where the operator
    // left it.
    void Close_Help(bool to_top) {
        const auto& help = Help_Screen();
        if (!help) return;
        help->Set_Visibility(platform::xaml::Visibility::Collapsed);
        if (to_top) (void)platform::xaml::Scroll_To_Vertical_Offset(*help, 0);
    }

    [[nodiscard]] bool Is_Help_Shown() const {
        const auto& help = Help_Screen();
        return help && help->Get_Visibility() == platform::xaml::Visibility::Visible;
    }

private:
    const auto& Help_Screen() const { return static_cast<const Page&>(*this).HelpScreen; }
};

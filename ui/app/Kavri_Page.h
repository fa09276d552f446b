#pragma once

// The frame every page of the program shares: made and loaded from its markup resource, and,
// for the pages that wire themselves when first shown, the load step run once with its result
// kept.

#include <memory>
#include <string>
#include <string_view>

#include "platform/fs/Wide_Text.h"
#include "platform/trace/Trace.h"
#include "platform/xaml/UserControl.h"
#include "ui/app/Kavri_Resources.h"
#include "ui/app/Page_Elements.h"

// A page of class Page with the markup resource of that name loaded; empty (and traced) when
// the markup cannot be loaded.
template <class Page>
std::shared_ptr<Page> Load_Page(std::wstring_view markup) {
    auto page = std::make_shared<Page>();
    if (platform::xaml::Failed(Load_Kavri_Markup(*page, markup))) {
        platform::trace::Debug_Output("KAVRIui: the markup " + platform::To_Utf8(markup) +
                                      " cannot be loaded: " + page->Load_Error());
        return nullptr;
    }
    return page;
}

// A page that binds its elements, sets its captions and wires its handlers the first time it
// is shown: Page::OnLoaded does that, and its result is the page's Load_Result. Create loads
// Page::Markup.
template <class Page>
class Editor_Page : public platform::xaml::UserControl {
public:
    // A page with its markup loaded; empty when the markup cannot be loaded.
    static std::shared_ptr<platform::xaml::UserControl> Create() { return Load_Page<Page>(Page::Markup); }

    platform::xaml::HRESULT Load_Result() const { return load_result_; }

protected:
    void On_Loaded() override {
        if (Load_Count() == 1) load_result_ = static_cast<Page&>(*this).OnLoaded();
    }

    platform::xaml::HRESULT load_result_ = platform::xaml::E_FAIL;
};

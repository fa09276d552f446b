#pragma once

// The frame every page of the program shares: made and loaded from its markup resource, its
// load step run when the page says, with its result kept.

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

// When a page runs its load step (binds its elements, sets its captions, wires its handlers).
enum class Load_Step {
    // The first time the page is shown; showing it again runs nothing.
    First_Show,
    // Each time the page is shown: a page loaded again for every use rebuilds its lists.
    Every_Show,
    // As it is made, before anything shows it: the home page reads and fills such a page right
    // after making it.
    Creation,
};

// A page that runs its load step, Page::OnLoaded, at the moment `When` says; the step's result
// is the page's Load_Result (E_FAIL until the step ran). Create loads Page::Markup.
template <class Page, Load_Step When = Load_Step::First_Show>
class Editor_Page : public platform::xaml::UserControl {
public:
    // A page with its markup loaded; empty when the markup cannot be loaded.
    static std::shared_ptr<platform::xaml::UserControl> Create() {
        return Made(Load_Page<Page>(Page::Markup));
    }
    // A page loaded from other markup (tests that take an element away); empty when the text
    // cannot be loaded.
    static std::shared_ptr<Page> Create_From_Markup(std::string_view markup) {
        auto page = std::make_shared<Page>();
        if (platform::xaml::Failed(page->Load_Markup_Text(markup))) return nullptr;
        return Made(std::move(page));
    }

    platform::xaml::HRESULT Load_Result() const { return load_result_; }

protected:
    void On_Loaded() override {
        if constexpr (When == Load_Step::Every_Show) {
            Run_Load_Step();
        } else if constexpr (When == Load_Step::First_Show) {
            if (Load_Count() == 1) Run_Load_Step();
        }
    }

private:
    static std::shared_ptr<Page> Made(std::shared_ptr<Page> page) {
        if constexpr (When == Load_Step::Creation) {
            if (page) static_cast<Editor_Page&>(*page).Run_Load_Step();
        }
        return page;
    }
    void Run_Load_Step() { load_result_ = static_cast<Page&>(*this).OnLoaded(); }

    platform::xaml::HRESULT load_result_ = platform::xaml::E_FAIL;
};

#pragma once

// The pages the home page shows over its content area, one of each class, and the one way to make
// and to open them. A page is made on first use through the application's class table and kept
// until it is let go; opening it places it over the whole content area, shows it and puts it into
// the theme's state. The home page is a Sub_Pages: the operations are its own, the pages are held
// here and reached only through them; a page opens through home_steps::Open_Page, as the home
// page's handlers open it, for the tests too.

#include <atomic>
#include <memory>
#include <string_view>
#include <tuple>

#include "platform/xaml/Application.h"
#include "platform/xaml/UserControl.h"
#include "ui/home/MainPage_Sub_Pages.h"

class MainPage;

namespace home_steps {
// The one way a handler, or a test, opens a page (defined in MainPage_Page_Steps.h).
template <class Page>
const std::shared_ptr<Page>& Open_Page(MainPage& page, std::wstring_view element_name = {});
}  // namespace home_steps

namespace home_review {
// The review page over the stored files (MainPage_Review.cpp).
void Open_Review_Page(MainPage& page);
}  // namespace home_review

class Sub_Pages {
public:
    // A page covers the whole content grid.
    static constexpr int Content_Span = 10;

    // The holder reads the application (set once the page is loaded), the content area and the
    // theme (1 white) of the page that holds it, as they are when a page is made or opened; it
    // keeps them, and uses them only then.
    Sub_Pages(platform::xaml::Application* const& application, platform::xaml::Element_Collection& content,
              const std::atomic<int>& theme_colour)
        : application_(application), content_(content), theme_colour_(theme_colour) {}

    // The page of the class, or empty while it is not made.
    template <class Page>
    const std::shared_ptr<Page>& Sub() const {
        return std::get<std::shared_ptr<Page>>(pages_);
    }

    // The page, made on first use, with no place in the content area yet; empty when it cannot be
    // made.
    template <class Page>
    const std::shared_ptr<Page>& Make_Sub() {
        auto& page = std::get<std::shared_ptr<Page>>(pages_);
        if (!page) page = std::dynamic_pointer_cast<Page>(Make_Page(Sub_Page_Class<Page>));
        return page;
    }

    // Takes the page out of the content area and keeps it; nothing when it is not there.
    template <class Page>
    void Close_Sub() {
        Take_Out(Sub<Page>());
    }

    // Takes the page out of the content area and lets it go: the next use makes a new one.
    template <class Page>
    void Release_Sub() {
        auto& page = std::get<std::shared_ptr<Page>>(pages_);
        Take_Out(page);
        page.reset();
    }

    // Holds a page made elsewhere in place of the one held (tests give their own).
    template <class Page>
    void Hold_Sub(std::shared_ptr<Page> page) {
        std::get<std::shared_ptr<Page>>(pages_) = std::move(page);
    }

protected:
    // The page, made on first use, in the content area (added again when it was taken out),
    // spanning it, shown and in the theme's state; named `element_name` when one is given. Empty
    // when it cannot be made. The page opened is over the live view and its pop-ups, which stay:
    // the home page opens a page through home_steps::Open_Page, which gives it the content area,
    // and places one hidden, to be filled before it is shown, through Prepare_Sub; the review
    // opens over the stored files, which took the content area already.
    template <class Page>
    const std::shared_ptr<Page>& Open_Sub(std::wstring_view element_name = {}) {
        const auto& page = Make_Sub<Page>();
        if (page) Place(page, element_name);
        return page;
    }

    // The one way to prepare a page hidden: made on first use and placed in the content area as
    // Open_Sub places it, but collapsed, to be filled from the home page's members before its tab
    // or opener shows it. Empty when it cannot be made.
    template <class Page>
    const std::shared_ptr<Page>& Prepare_Sub() {
        const auto& page = Open_Sub<Page>();
        if (page) page->Set_Visibility(platform::xaml::Visibility::Collapsed);
        return page;
    }

private:
    template <class Page>
    friend const std::shared_ptr<Page>& home_steps::Open_Page(MainPage& page, std::wstring_view element_name);
    friend void home_review::Open_Review_Page(MainPage& page);

    bool In_Content(const std::shared_ptr<platform::xaml::UserControl>& page) const;
    std::shared_ptr<platform::xaml::UserControl> Make_Page(std::wstring_view class_name) const;
    void Place(const std::shared_ptr<platform::xaml::UserControl>& page, std::wstring_view element_name);
    void Take_Out(const std::shared_ptr<platform::xaml::UserControl>& page);

    platform::xaml::Application* const& application_;
    platform::xaml::Element_Collection& content_;
    const std::atomic<int>& theme_colour_;
    std::tuple<std::shared_ptr<ActiveAlarm>, std::shared_ptr<AddAlarm>, std::shared_ptr<AddChannel_DataRange>,
               std::shared_ptr<AddChannel_InputSetup>, std::shared_ptr<AlarmHistory>,
               std::shared_ptr<AlarmSettings>, std::shared_ptr<ChannelList>,
               std::shared_ptr<DataSessionSettings>, std::shared_ptr<DeviceSettings_About>,
               std::shared_ptr<DeviceSettings_Communication>, std::shared_ptr<DeviceSettings_Contrast>,
               std::shared_ptr<DeviceSettings_Diagnostic>, std::shared_ptr<DeviceSettings_Language>,
               std::shared_ptr<DeviceSettings_ScreenOpt>, std::shared_ptr<DisplayChannelSelect>,
               std::shared_ptr<Graph>, std::shared_ptr<ReviewMode>, std::shared_ptr<ReviewModeDispCh>,
               std::shared_ptr<Statistics>, std::shared_ptr<StoredFiles>, std::shared_ptr<TriggerSettings>,
               std::shared_ptr<TriggerSettings_AddThreshold>, std::shared_ptr<TriggerSettings_ThresholdList>,
               std::shared_ptr<UserManagement>>
        pages_;
};

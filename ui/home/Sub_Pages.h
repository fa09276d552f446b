#pragma once

// The pages the home page shows over its content area, one of each class, and the one way to
// open them. A page is made on first use through the application's class table and kept until it
// is let go; opening it places it over the whole content area, shows it, puts it into the theme's
// state and gives it the content area (the holder's Give_Content). The home page is a Sub_Pages:
// its handlers and the review open a page through Open_Sub alike, and prepare one
// hidden, to be filled before it is shown, through Prepare_Sub.

#include <atomic>
#include <memory>
#include <string_view>
#include <tuple>

#include "platform/xaml/Application.h"
#include "platform/xaml/UserControl.h"
#include "ui/home/MainPage_Sub_Pages.h"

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
    virtual ~Sub_Pages() = default;

    // The page of the class, or empty while it is not made.
    template <class Page>
    const std::shared_ptr<Page>& Sub() const {
        return std::get<std::shared_ptr<Page>>(pages_);
    }

    // The page, made on first use, in the content area (added again when it was taken out),
    // spanning it, shown and in the theme's state, named `element_name` when one is given; the
    // holder then gives it the content area. Empty when it cannot be made.
    template <class Page>
    const std::shared_ptr<Page>& Open_Sub(std::wstring_view element_name = {}) {
        const auto& page = Made<Page>();
        if (!page) return page;
        Place(page, element_name);
        Give_Content();
        return page;
    }

    // The page, made on first use and placed in the content area as Open_Sub places it, but
    // collapsed and without taking the content area: filled from the home page's members before
    // its tab or opener shows it. A page already in the content area stays as it is, shown or
    // not (a load while its page is open fills it in place). Empty when it cannot be made.
    template <class Page>
    const std::shared_ptr<Page>& Prepare_Sub(std::wstring_view element_name = {}) {
        const auto& page = Made<Page>();
        if (!page || In_Content(page)) return page;
        Place(page, element_name);
        page->Set_Visibility(platform::xaml::Visibility::Collapsed);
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

protected:
    // A page opened takes the content area from what the holder shows there.
    virtual void Give_Content() = 0;

private:
    template <class Page>
    const std::shared_ptr<Page>& Made() {
        auto& page = std::get<std::shared_ptr<Page>>(pages_);
        if (!page) page = std::dynamic_pointer_cast<Page>(Make_Page(Sub_Page_Class<Page>));
        return page;
    }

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

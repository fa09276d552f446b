#pragma once

// For the home page's tests: markup that holds every named element of the page with its kind
// (and the page's "Mode" states), so that binding, wiring and start-up can be tested apart from
// the page's layout; optionally without some of the names.

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "ui/home/MainPage.h"
#include "ui/home/MainPage_Elements.h"

namespace home_test {

inline std::string Element_Markup(std::initializer_list<std::string_view> left_out = {}) {
    std::string children;
    bool first = true;
    std::string root_tag;
#define HOME_TEST_ELEMENT(kind, name)                                                                    \
    if (first) {                                                                                         \
        first = false;                                                                                   \
    } else if (std::find(left_out.begin(), left_out.end(), std::string_view(#name)) == left_out.end()) { \
        children += "    <" #kind " x:Name=\"" #name "\"/>\n";                                           \
    } else {                                                                                             \
        children += "    <" #kind "/>\n";                                                                \
    }
    MAINPAGE_ELEMENTS(HOME_TEST_ELEMENT)
#undef HOME_TEST_ELEMENT
    const bool root_named =
        std::find(left_out.begin(), left_out.end(), std::string_view("LayoutRoot")) == left_out.end();
    return std::string(
               "<UserControl xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\"\n"
               "             xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\">\n") +
           "  <Grid" + (root_named ? " x:Name=\"LayoutRoot\"" : "") + ">\n" +
           "    <VisualStateManager.VisualStateGroups>\n"
           "      <VisualStateGroup x:Name=\"Mode\">\n"
           "        <VisualState x:Name=\"ResetStatistic\"/><VisualState x:Name=\"FreeRunning\"/>\n"
           "        <VisualState x:Name=\"Armed\"/><VisualState x:Name=\"Logging\"/>\n"
           "      </VisualStateGroup>\n"
           "    </VisualStateManager.VisualStateGroups>\n" +
           children + "  </Grid>\n</UserControl>\n";
}

}  // namespace home_test

// The test driver's look-up of the page's element member by its markup name; empty when unbound
// or not an element of the page. The page itself reaches its elements by member.
inline std::shared_ptr<platform::xaml::Element> Bound_Element(const MainPage& page, std::wstring_view name) {
#define HOME_TEST_BOUND(kind, member) \
    if (name == L## #member) return page.member;
    MAINPAGE_ELEMENTS(HOME_TEST_BOUND)
#undef HOME_TEST_BOUND
    return nullptr;
}

// ---- Set-up steps on the page's live and display state, for what no touch or event brings about ----
struct Display_State_Steps {
    // Fills the sampling-rate table with a value no rate has, so that a test sees it set again.
    static void Spoil_Sample_Interval_Table(MainPage& page, float value) {
        page.live_.sampleIntervalTable.fill(value);
    }
    // The slide show on or off as its button leaves it, without the groups its button asks for.
    static void Slide_Show_Running(MainPage& page, bool on) { page.countdowns_.isSlideShowOn = on ? 1 : 0; }
    // The slide show's period run up to `ticks`.
    static void Count_Slide_Show_To(MainPage& page, int ticks) { page.countdowns_.slideShowCounter = ticks; }
    // The screen left untouched for `ticks` ticks.
    static void Idle_For(MainPage& page, float ticks) { page.countdowns_.idleTicks = ticks; }
    // A log running for a while: the log timer at hours, (minutes,) seconds.
    static void Log_Running_For(MainPage& page, int hours, int seconds) {
        page.countdowns_.logHours = hours;
        page.countdowns_.logSeconds = seconds;
    }
    static void Log_Running_For(MainPage& page, int hours, int minutes, int seconds) {
        Log_Running_For(page, hours, seconds);
        page.countdowns_.logMinutes = minutes;
    }
};

#pragma once

// For the look tests of the pages that the home page shows over its content area: the look test's
// application and renderer (ui/app/Page_Look_Test_Support.h) with the home page made, shown by the
// test's host and loaded, and taken to the state after a log-in, so that a page under test is
// drawn where and as the operator sees it.

#include <gtest/gtest.h>

#include <memory>

#include "ui/app/Page_Look_Test_Support.h"
#include "ui/home/testing/Home_Page_Host.h"

namespace home_testing {

class Home_Page_Look_Test : public page_look::Page_Look_Test {
protected:
    std::shared_ptr<MainPage> page;

    void TearDown() override {
        Page_Look_Test::TearDown();
        page.reset();
    }

    // The home page anew in the current language (the one shown before goes), with its log-in
    // screen as the program starts.
    void Load_Home() {
        host.reset();
        page = Make_Home_Page();
        ASSERT_TRUE(page);
        Show(page);
        ASSERT_EQ(page->Load_Result(), platform::xaml::S_OK);
    }

    // As after a log-in, with no toolbar out: the log-in screen and both home toolbars away.
    void Go_Home() {
        using platform::xaml::Visibility;
        page->LoginScreen->Set_Visibility(Visibility::Collapsed);
        page->Home_Tool_Collapsed->Set_Visibility(Visibility::Collapsed);
        page->Home_Tool_Expanded->Set_Visibility(Visibility::Collapsed);
    }
};

}  // namespace home_testing

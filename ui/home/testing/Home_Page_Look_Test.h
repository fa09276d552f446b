#pragma once

// For the look tests of the pages that the home page shows over its content area: the look test's
// application and renderer (ui/app/testing/Page_Look_Test_Support.h) with the home page made, shown by the
// test's host and loaded, and taken to the state after a log-in, so that a page under test is
// drawn where and as the operator sees it.

#include <gtest/gtest.h>

#include <memory>

#include "ui/app/testing/Page_Look_Test_Support.h"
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

    // As after a log-in, with no toolbar out: the log-in screen and both home toolbars away, the
    // page's rows and sub-pages as they are. No log-in leaves that (every log-in reads its user's
    // settings anew and brings the home toolbar out), so the three elements are set.
    void Go_Home() {
        using platform::xaml::Visibility;
        const platform::xaml::Test_Driver screen(page);
        for (const wchar_t* name : {L"LoginScreen", L"Home_Tool_Collapsed", L"Home_Tool_Expanded"})
            screen.Find(name)->Set_Visibility(Visibility::Collapsed);
    }
};

}  // namespace home_testing

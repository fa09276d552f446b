/*
 * Drives Page_Help on small pages whose HelpScreen is a ScrollViewer, a Grid or null, and reads
 * back Is_Help_Shown, the visibility and the scroll offset. The page template derives from
 * Page_Help of itself, which is what lets the base class reach HelpScreen through its static_cast.
 */
#include "ui/core/Page_Help.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/xaml/Controls.h"

namespace {

using platform::xaml::Grid;
using platform::xaml::ScrollViewer;
using platform::xaml::Visibility;

// A page with a help screen of the kind its markup gives it.
template <class Help_Element>
struct Page_With_Help : Page_Help<Page_With_Help<Help_Element>> {
    std::shared_ptr<Help_Element> HelpScreen = std::make_shared<Help_Element>();
};

TEST(Page_Help, ClosedHelpStartsAtItsTopOnlyWhenAskedElseWhereTheOperatorLeftIt) {
    struct Case {
        bool to_top;
        double offset_after;
    };
    for (const Case c : {Case{true, 0}, Case{false, 120}}) {
        Page_With_Help<ScrollViewer> page;
        page.HelpScreen->Set_Visibility(Visibility::Collapsed);
        EXPECT_FALSE(page.Is_Help_Shown());
        page.Show_Help();
        EXPECT_TRUE(page.Is_Help_Shown());
        EXPECT_EQ(page.HelpScreen->Get_Visibility(), Visibility::Visible);
        // Scrolling to 120 gives Close_Help a place to keep or drop: with to_top it must end at 0,
        // without it at 120, and the second Show_Help must change neither.
        ASSERT_TRUE(page.HelpScreen->Scroll_To_Vertical_Offset(120));
        page.Close_Help(c.to_top);
        EXPECT_FALSE(page.Is_Help_Shown()) << c.to_top;
        EXPECT_EQ(page.HelpScreen->Get_Visibility(), Visibility::Collapsed) << c.to_top;
        EXPECT_EQ(page.HelpScreen->Get_Vertical_Offset(), c.offset_after) << c.to_top;
        page.Show_Help();
        EXPECT_EQ(page.HelpScreen->Get_Vertical_Offset(), c.offset_after) << "showing keeps the place";
    }
}

TEST(Page_Help, AHelpThatDoesNotScrollClosesAndAPageWithoutOneIsLeftAlone) {
    Page_With_Help<Grid> panel;
    panel.Show_Help();
    EXPECT_TRUE(panel.Is_Help_Shown());
    panel.Close_Help(true);
    EXPECT_FALSE(panel.Is_Help_Shown());

    // With a null HelpScreen both calls must return before touching it, and Is_Help_Shown must
    // answer false.
    Page_With_Help<ScrollViewer> missing;
    missing.HelpScreen.reset();
    missing.Show_Help();
    EXPECT_FALSE(missing.Is_Help_Shown());
    missing.Close_Help(true);
    EXPECT_FALSE(missing.Is_Help_Shown());
}

}  // namespace

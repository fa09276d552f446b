// The shared drawing options of the Graph and Statistics pages: every press of Login hands a new
// one to every element of both pages, before the entries are read; none is handed out when it
// cannot be made.

#include <gtest/gtest.h>

#include <set>

#include "platform/xaml/Render_Options.h"
#include "ui/home/testing/MainPage_Page_Fixture.h"

namespace mainpage_graph_styles_test {

using namespace platform::xaml;
using home_test::Loaded_Home_Page;

using Graph_Styles = Loaded_Home_Page;

// The elements of a page that hold an options object, by name, and the distinct objects held.
struct Holders {
    std::set<std::wstring> names;
    std::set<const Render_Options*> objects;
};

void Collect(const Element& element, Holders& holders) {
    if (const auto& options = element.Get_Render_Options()) {
        holders.names.insert(element.Get_Name());
        holders.objects.insert(options.get());
    }
    for (const auto& child : element.Visual_Children()) Collect(*child, holders);
}

Holders Holders_Of(const std::shared_ptr<UserControl>& page) {
    Holders holders;
    for (const auto& child : page->Visual_Children()) Collect(*child, holders);
    return holders;
}

TEST_F(Graph_Styles, EveryLoginPressGivesOneNewObjectToEveryListedElementAndAFailedCreationChangesNone) {
    Test_Driver driver(page);
    ASSERT_TRUE(page->Sub<::Graph>() && page->Sub<::Statistics>());
    EXPECT_TRUE(Holders_Of(page->Sub<::Graph>()).names.empty());
    EXPECT_TRUE(Holders_Of(page->Sub<::Statistics>()).names.empty());

    // Empty entries are refused, yet the pages got their object first.
    ASSERT_TRUE(driver.Click(L"Login"));
    Holders graph = Holders_Of(page->Sub<::Graph>());
    Holders statistics = Holders_Of(page->Sub<::Statistics>());
    EXPECT_EQ(graph.names.size(), 68u)
        << "every element the Graph page binds (textBlock1 ... are distinct names)";
    EXPECT_TRUE(graph.names.count(L"GraphControl") && graph.names.count(L"_1hr") &&
                graph.names.count(L"HelpScreen"));
    EXPECT_EQ(statistics.names.size(), 38u);
    EXPECT_FALSE(statistics.names.count(L"LayoutRoot")) << "the Statistics page's root is not in its list";
    EXPECT_TRUE(statistics.names.count(L"MAximum_Label") && statistics.names.count(L"RMS4"));
    ASSERT_EQ(graph.objects.size(), 1u);
    EXPECT_EQ(graph.objects, statistics.objects) << "one object shared by both pages";
    const Render_Options* first = *graph.objects.begin();
    // Held here, so that the next object cannot be made at the address this one frees.
    const auto first_held = page->Sub<::Graph>()->Find_Name(L"GraphControl")->Get_Render_Options();

    ASSERT_TRUE(driver.Click(L"Login"));
    graph = Holders_Of(page->Sub<::Graph>());
    statistics = Holders_Of(page->Sub<::Statistics>());
    ASSERT_EQ(graph.objects.size(), 1u);
    EXPECT_EQ(graph.objects, statistics.objects);
    ASSERT_NE(first_held, nullptr);
    EXPECT_NE(*graph.objects.begin(), first) << "each press makes a new object";
    EXPECT_EQ(graph.names.size(), 68u);
    const Render_Options* second = *graph.objects.begin();

    // A class that cannot be made: the elements keep the object they had.
    app.Register_Object_Class(Render_Options_Class, [] { return std::shared_ptr<Platform_Object>{}; });
    ASSERT_TRUE(driver.Click(L"Login"));
    EXPECT_EQ(Holders_Of(page->Sub<::Graph>()).objects, std::set<const Render_Options*>{second});
    EXPECT_EQ(Holders_Of(page->Sub<::Statistics>()).objects, std::set<const Render_Options*>{second});
    EXPECT_EQ(page->Apply_Graph_Styles(), E_OUTOFMEMORY);
    // An object that does not offer the interface the pages take it through.
    struct Other : Platform_Object {
        bool Supports(const Interface_Id&) const override { return false; }
    };
    app.Register_Object_Class(Render_Options_Class, [] { return std::make_shared<Other>(); });
    EXPECT_EQ(page->Apply_Graph_Styles(), E_NOINTERFACE);
    EXPECT_EQ(Holders_Of(page->Sub<::Graph>()).objects, std::set<const Render_Options*>{second});
}

}  // namespace mainpage_graph_styles_test

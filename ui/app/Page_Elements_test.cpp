// The one way every page binds the named elements of its markup: what is found is bound, and a
// missing element or one of another kind fails the binding and is named in the trace. The page
// frame runs a page's load step when the page says, and keeps its result.

#include "ui/app/Page_Elements.h"

#include <gtest/gtest.h>

#include "platform/xaml/Application.h"
#include "platform/xaml/Controls.h"
#include "ui/app/Kavri_Page.h"

namespace page_elements_test {
namespace {

using namespace platform::xaml;

// clang-format off
#define SAMPLE_PAGE_ELEMENTS(X) \
    X(Grid, LayoutRoot) X(TextBlock, Title) X(Button, Go) X(TextBox, Entry)
// clang-format on

class Sample_Page : public UserControl {
public:
    SAMPLE_PAGE_ELEMENTS(PAGE_ELEMENT_MEMBER)
    std::shared_ptr<TextBlock> Row1, Row2;

    page_elements::Binder Bind_All() {
        auto binder = BIND_PAGE_ELEMENTS(SAMPLE_PAGE_ELEMENTS);
        binder.Bind(Row1, L"Row1");
        binder.Bind(Row2, L"Row2");
        return binder;
    }
};

constexpr const char* Markup_Head =
    R"(<UserControl xmlns="http://schemas.microsoft.com/winfx/2006/xaml/presentation"
                    xmlns:x="http://schemas.microsoft.com/winfx/2006/xaml">)";

std::shared_ptr<Sample_Page> Sample(const std::string& content) {
    auto page = std::make_shared<Sample_Page>();
    const std::string markup = std::string(Markup_Head) + content + "</UserControl>";
    EXPECT_EQ(page->Load_Markup_Text(markup), S_OK) << page->Load_Error();
    return page;
}

TEST(Page_Elements, EveryElementOfTheListAndEveryNumberedOneFoundBindsAndNothingIsTraced) {
    const auto page = Sample(R"(<Grid x:Name="LayoutRoot"><TextBlock x:Name="Title"/><Button x:Name="Go"/>
        <TextBox x:Name="Entry"/><TextBlock x:Name="Row1"/><TextBlock x:Name="Row2"/></Grid>)");
    testing::internal::CaptureStderr();
    const auto binder = page->Bind_All();
    const HRESULT result = binder.Result();
    const std::string traced = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, S_OK);
    EXPECT_TRUE(binder.Missing().empty());
    EXPECT_EQ(traced, "");
    EXPECT_TRUE(page->LayoutRoot && page->Title && page->Entry && page->Row1 && page->Row2);
    EXPECT_EQ(page->Go, page->Find_In_Scope(L"Go"));
}

TEST(Page_Elements, AMissingElementOrOneOfAnotherKindFailsTheBindingAndIsNamedTheRestStaysBound) {
    // "Go" is missing, "Title" is a button where the list wants a text block, "Row2" is missing.
    const auto page = Sample(R"(<Grid x:Name="LayoutRoot"><Button x:Name="Title"/><TextBox x:Name="Entry"/>
        <TextBlock x:Name="Row1"/></Grid>)");
    testing::internal::CaptureStderr();
    const auto binder = page->Bind_All();
    const HRESULT result = binder.Result();
    const std::string traced = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, E_FAIL);
    EXPECT_EQ(binder.Missing(), (std::vector<std::wstring>{L"Title", L"Go", L"Row2"}));
    EXPECT_NE(traced.find("SAMPLE_PAGE_ELEMENTS: the markup has no element Title"), std::string::npos)
        << traced;
    EXPECT_NE(traced.find("no element Go of its kind"), std::string::npos) << traced;
    EXPECT_NE(traced.find("no element Row2 of its kind"), std::string::npos) << traced;
    EXPECT_EQ(traced.find("LayoutRoot"), std::string::npos) << traced;
    EXPECT_TRUE(page->LayoutRoot);
    EXPECT_TRUE(page->Entry);
    EXPECT_TRUE(page->Row1);
    EXPECT_FALSE(page->Title);
    EXPECT_FALSE(page->Go);
    EXPECT_FALSE(page->Row2);
}

TEST(Page_Elements, APageWhoseMarkupResourceIsMissingIsNotMadeAndTheResourceIsNamed) {
    testing::internal::CaptureStderr();
    const auto page = Load_Page<Sample_Page>(L"NoSuchPage.xaml");
    const std::string traced = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(page);
    EXPECT_NE(traced.find("the markup NoSuchPage.xaml cannot be loaded"), std::string::npos) << traced;
}

// ---- The page frame's load step ----

template <Load_Step When>
class Framed_Page : public Editor_Page<Framed_Page<When>, When> {
public:
    SAMPLE_PAGE_ELEMENTS(PAGE_ELEMENT_MEMBER)
    int load_steps = 0;

    HRESULT OnLoaded() {
        ++load_steps;
        return BIND_PAGE_ELEMENTS(SAMPLE_PAGE_ELEMENTS).Result();
    }
};

constexpr const char* Every_Element = R"(<Grid x:Name="LayoutRoot"><TextBlock x:Name="Title"/>
    <Button x:Name="Go"/><TextBox x:Name="Entry"/></Grid>)";

std::string Framed_Markup(const std::string& content) {
    return std::string(Markup_Head) + content + "</UserControl>";
}

// The load steps a page has run when made, shown, taken off the screen and shown again; at each
// point the page is bound with the step's result kept once a step ran, and not before.
template <Load_Step When>
std::vector<int> Load_Steps_Made_And_Shown_Twice() {
    Application application;
    auto screen = std::make_shared<Grid>();
    const auto host = application.Create_Host(screen);
    EXPECT_TRUE(host);
    const auto page = Framed_Page<When>::Create_From_Markup(Framed_Markup(Every_Element));
    if (!page) {
        ADD_FAILURE() << "the page is not made";
        return {};
    }
    std::vector<int> steps;
    const auto note = [&] {
        steps.push_back(page->load_steps);
        const bool loaded = page->load_steps > 0;
        EXPECT_EQ(page->Load_Result(), loaded ? S_OK : E_FAIL) << steps.size();
        EXPECT_EQ(page->Go != nullptr, loaded) << steps.size();
    };
    note();
    auto children = screen->Get_Children();
    EXPECT_TRUE(children.Add(page));
    note();
    EXPECT_TRUE(children.Remove(page));
    EXPECT_TRUE(children.Add(page));
    note();
    return steps;
}

TEST(Page_Frame, EachPageRunsItsLoadStepWhenItSaysAndKeepsItsResult) {
    // The pages the home page reads and fills as it makes them are bound before they show.
    EXPECT_EQ(Load_Steps_Made_And_Shown_Twice<Load_Step::Creation>(), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(Load_Steps_Made_And_Shown_Twice<Load_Step::First_Show>(), (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(Load_Steps_Made_And_Shown_Twice<Load_Step::Every_Show>(), (std::vector<int>{0, 1, 2}));
}

TEST(Page_Frame, APageMadeBoundKeepsAFailedBindingAsItsResultAndAMarkupTextThatCannotLoadMakesNoPage) {
    testing::internal::CaptureStderr();
    const auto page = Framed_Page<Load_Step::Creation>::Create_From_Markup(Framed_Markup(
        R"(<Grid x:Name="LayoutRoot"><TextBlock x:Name="Title"/><TextBox x:Name="Entry"/></Grid>)"));
    const std::string traced = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->load_steps, 1);
    EXPECT_EQ(page->Load_Result(), E_FAIL);
    EXPECT_NE(traced.find("no element Go"), std::string::npos) << traced;
    EXPECT_TRUE(page->Title && page->Entry);
    EXPECT_FALSE(page->Go);

    EXPECT_FALSE(Framed_Page<Load_Step::Creation>::Create_From_Markup("<UserControl"));
}

}  // namespace
}  // namespace page_elements_test

// The one way every page binds the named elements of its markup: what is found is bound, and a
// missing element or one of another kind fails the binding and is named in the trace. The page
// frame runs a page's load step when the page says, and keeps its result.

#include "ui/app/Page_Elements.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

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
    // The list that declares the members here also drives the binding below, so an entry added to
    // it gets both its member and its lookup.
    SAMPLE_PAGE_ELEMENTS(PAGE_ELEMENT_MEMBER)
    std::shared_ptr<TextBlock> Row1, Row2;

    // Binds the list first and the two rows after it. Missing() gives the names in that order, so
    // the expected Title, Go, Row2 below depends on it. The binder itself is returned because the
    // tests ask it for both the result and the missing names.
    page_elements::Binder Bind_All() {
        auto binder = BIND_PAGE_ELEMENTS(SAMPLE_PAGE_ELEMENTS);
        binder.Bind(Row1, L"Row1");
        binder.Bind(Row2, L"Row2");
        return binder;
    }
};

// Left open on purpose: each user appends the content and the closing tag. The second namespace
// gives x:Name its prefix.
constexpr const char* Markup_Head =
    R"(<UserControl xmlns="http://schemas.microsoft.com/winfx/2006/xaml/presentation"
                    xmlns:x="http://schemas.microsoft.com/winfx/2006/xaml">)";

// A failed load is noted with EXPECT and the page is still returned, since ASSERT cannot be used
// in a function that returns a value.
std::shared_ptr<Sample_Page> Sample(const std::string& content) {
    auto page = std::make_shared<Sample_Page>();
    const std::string markup = std::string(Markup_Head) + content + "</UserControl>";
    EXPECT_EQ(page->Load_Markup_Text(markup), S_OK) << page->Load_Error();
    return page;
}

TEST(Page_Elements, EveryElementOfTheListAndEveryNumberedOneFoundBindsAndNothingIsTraced) {
    const auto page = Sample(R"(<Grid x:Name="LayoutRoot"><TextBlock x:Name="Title"/><Button x:Name="Go"/>
        <TextBox x:Name="Entry"/><TextBlock x:Name="Row1"/><TextBlock x:Name="Row2"/></Grid>)");
    // The capture starts after the page is loaded and ends after Result() is asked for, so it
    // holds what the binding traces, whether Bind or Result writes it.
    testing::internal::CaptureStderr();
    const auto binder = page->Bind_All();
    const HRESULT result = binder.Result();
    const std::string traced = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, S_OK);
    EXPECT_TRUE(binder.Missing().empty());
    EXPECT_EQ(traced, "");
    EXPECT_TRUE(page->LayoutRoot && page->Title && page->Entry && page->Row1 && page->Row2);
    // Comparing pointers shows that the member holds the very element in the page's tree, not
    // merely one of the same kind.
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
    // Title comes first although an element of that name exists: one of another kind counts as
    // missing. Row1 was found between Go and Row2 and leaves no entry.
    EXPECT_EQ(binder.Missing(), (std::vector<std::wstring>{L"Title", L"Go", L"Row2"}));
    EXPECT_NE(traced.find("SAMPLE_PAGE_ELEMENTS: the markup has no element Title"), std::string::npos)
        << traced;
    EXPECT_NE(traced.find("no element Go of its kind"), std::string::npos) << traced;
    EXPECT_NE(traced.find("no element Row2 of its kind"), std::string::npos) << traced;
    // An element that was bound must not turn up in the trace.
    EXPECT_EQ(traced.find("LayoutRoot"), std::string::npos) << traced;
    EXPECT_TRUE(page->LayoutRoot);
    EXPECT_TRUE(page->Entry);
    EXPECT_TRUE(page->Row1);
    // The button named Title is not put into the text block member, which stays null.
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

    // Counts before it binds, so a step whose binding fails still counts as run: the page made
    // without Go below has one step and E_FAIL.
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
    // Declared first, so it is destroyed last, after the page, the host and the screen.
    Application application;
    auto screen = std::make_shared<Grid>();
    const auto host = application.Create_Host(screen);
    EXPECT_TRUE(host);
    const auto page = Framed_Page<When>::Create_From_Markup(Framed_Markup(Every_Element));
    // ASSERT cannot leave a function that returns a vector. The empty result also fails the
    // caller's comparison with three counts.
    if (!page) {
        ADD_FAILURE() << "the page is not made";
        return {};
    }
    std::vector<int> steps;
    // Notes the step count at one point of the page's life and checks the page against it. With
    // First_Show the first note sees 0 steps, so E_FAIL and a null Go are expected; after the
    // first Add it sees 1, so S_OK and a bound Go. The size printed on failure, 1 to 3, tells
    // which point failed.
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
    // Taking the page off and adding the same object again makes the second show; its counter
    // carries on from the first.
    EXPECT_TRUE(children.Remove(page));
    EXPECT_TRUE(children.Add(page));
    note();
    return steps;
}

TEST(Page_Frame, EachPageRunsItsLoadStepWhenItSaysAndKeepsItsResult) {
    // The pages the home page reads and fills as it makes them are bound before they show.
    EXPECT_EQ(Load_Steps_Made_And_Shown_Twice<Load_Step::Creation>(), (std::vector<int>{1, 1, 1}));
    // The three counts are those after creation, the first Add and the second Add. First_Show runs
    // on the first Add alone, giving 0, 1, 1; Every_Show runs on both, giving 0, 1, 2.
    EXPECT_EQ(Load_Steps_Made_And_Shown_Twice<Load_Step::First_Show>(), (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(Load_Steps_Made_And_Shown_Twice<Load_Step::Every_Show>(), (std::vector<int>{0, 1, 2}));
}

TEST(Page_Frame, APageMadeBoundKeepsAFailedBindingAsItsResultAndAMarkupTextThatCannotLoadMakesNoPage) {
    testing::internal::CaptureStderr();
    // Go is left out of the markup. The text itself loads, so the page is made and only its
    // binding fails.
    const auto page = Framed_Page<Load_Step::Creation>::Create_From_Markup(Framed_Markup(
        R"(<Grid x:Name="LayoutRoot"><TextBlock x:Name="Title"/><TextBox x:Name="Entry"/></Grid>)"));
    const std::string traced = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->load_steps, 1);
    EXPECT_EQ(page->Load_Result(), E_FAIL);
    EXPECT_NE(traced.find("no element Go"), std::string::npos) << traced;
    EXPECT_TRUE(page->Title && page->Entry);
    EXPECT_FALSE(page->Go);

    // A tag that is never closed is not well-formed, so here there is no page at all, not one with
    // a failed result.
    EXPECT_FALSE(Framed_Page<Load_Step::Creation>::Create_From_Markup("<UserControl"));
}

// ---- What an element shows or holds ----

// clang-format off
#define HELD_PAGE_ELEMENTS(X) \
    X(Grid, Shown) X(Grid, Hidden) X(TextBox, Entry) X(PasswordBox, Secret) X(ComboBox, Units) \
    X(ComboBox, Unchosen) X(CheckBox, Keep) X(Slider, Level)
// clang-format on

class Held_Page : public UserControl {
public:
    HELD_PAGE_ELEMENTS(PAGE_ELEMENT_MEMBER)
    void Bind() { (void)BIND_PAGE_ELEMENTS(HELD_PAGE_ELEMENTS); }
};

// The page with every element, or (empty markup) with none bound, as a page not made yet.
std::shared_ptr<Held_Page> Held(bool with_elements) {
    auto page = std::make_shared<Held_Page>();
    const std::string content = with_elements ? R"(<Grid x:Name="Shown">
        <Grid x:Name="Hidden" Visibility="Collapsed"/><TextBox x:Name="Entry" Text="12.5 V"/>
        <PasswordBox x:Name="Secret" Password="pa55"/>
        <ComboBox x:Name="Units"><ComboBoxItem Content="mV"/><ComboBoxItem Content="V"/>
          <ComboBoxItem Content="kV"/></ComboBox>
        <ComboBox x:Name="Unchosen"><ComboBoxItem Content="mV"/></ComboBox>
        <CheckBox x:Name="Keep" IsChecked="True"/><Slider x:Name="Level" Maximum="100" Value="40"/></Grid>)"
                                              : "";
    // Without elements the user control is empty but still valid markup, so S_OK is expected in
    // both cases.
    EXPECT_EQ(page->Load_Markup_Text(std::string(Markup_Head) + content + "</UserControl>"), S_OK)
        << page->Load_Error();
    page->Bind();
    // Chooses "V", the second of three entries, as the starting point both tables count on. It has
    // to follow Bind(), which fills Units; on the page without elements Units is null and the step
    // is skipped.
    if (page->Units) {
        EXPECT_TRUE(page->Units->Set_Selected_Index(1));
    }
    return page;
}

// Brings flags, positions and slider values to one text form so that a single table can compare
// them. The cast drops the decimals: true becomes "1", -1 stays "-1" and 40.0 becomes "40" instead
// of "40.000000".
std::wstring Number(double value) { return std::to_wstring(static_cast<int>(value)); }

// One row of the reader table: the same function is run on a page with its elements and on one
// without, each with its own expected text.
struct Reading {
    const char* what;
    std::function<std::wstring(const Held_Page&)> read;
    std::wstring with_element;  // what the element shows or holds
    std::wstring missing;       // what a missing element reads as
};

TEST(Page_Elements, EachReaderGivesWhatTheElementHoldsAndAMissingElementReadsAsNothing) {
    using namespace page_elements;
    const std::vector<Reading> readings = {
        {"shown", [](const Held_Page& p) { return Number(Visible(p.Shown)); }, L"1", L"0"},
        {"collapsed", [](const Held_Page& p) { return Number(Visible(p.Hidden)); }, L"0", L"0"},
        {"text box", [](const Held_Page& p) { return Text_Of(p.Entry); }, L"12.5 V", L""},
        {"password box", [](const Held_Page& p) { return Text_Of(p.Secret); }, L"pa55", L""},
        {"list's chosen entry", [](const Held_Page& p) { return Text_Of(p.Units); }, L"V", L""},
        {"list, nothing chosen", [](const Held_Page& p) { return Text_Of(p.Unchosen); }, L"", L""},
        {"list's chosen position", [](const Held_Page& p) { return Number(Selected_Index(p.Units)); }, L"1",
         L"-1"},
        {"position, nothing chosen", [](const Held_Page& p) { return Number(Selected_Index(p.Unchosen)); },
         L"-1", L"-1"},
        {"check box", [](const Held_Page& p) { return Number(Is_Checked(p.Keep)); }, L"1", L"0"},
        {"slider", [](const Held_Page& p) { return Number(Value_Of(p.Level)); }, L"40", L"0"},
    };
    const auto page = Held(true);
    const auto none = Held(false);
    // The second column means something only if the elements really are unbound, so the test stops
    // here otherwise.
    ASSERT_FALSE(none->Shown);
    for (const Reading& reading : readings) {
        EXPECT_EQ(reading.read(*page), reading.with_element) << reading.what;
        EXPECT_EQ(reading.read(*none), reading.missing) << reading.what;
    }
}

// One row of the writer table: `write` changes a page, then `read` must give `after`.
struct Writing {
    const char* what;
    std::function<void(Held_Page&)> write;
    std::function<std::wstring(const Held_Page&)> read;
    std::wstring after;
};

TEST(Page_Elements,
     EachWriterSetsTheElementAPositionTheListDoesNotHoldChangesNothingAndAMissingElementIsLeftAlone) {
    using namespace page_elements;
    // Shared by both rows that choose an entry.
    const auto chosen = [](const Held_Page& p) { return Number(Selected_Index(p.Units)); };
    // The list holds positions 0 to 2. Choosing 2 moves it from 1, while 7 is out of range and
    // must leave it at 1, neither cleared nor moved to the last entry.
    const std::vector<Writing> writings = {
        {"choose an entry", [](Held_Page& p) { Select(p.Units, 2); }, chosen, L"2"},
        {"choose a position not held", [](Held_Page& p) { Select(p.Units, 7); }, chosen, L"1"},
        {"uncheck", [](Held_Page& p) { Check(p.Keep, false); },
         [](const Held_Page& p) { return Number(Is_Checked(p.Keep)); }, L"0"},
        {"move the slider", [](Held_Page& p) { Set_Value(p.Level, 70.0); },
         [](const Held_Page& p) { return Number(Value_Of(p.Level)); }, L"70"},
    };
    for (const Writing& writing : writings) {
        // A new page for each row, so every writer starts from position 1, a checked box and a
        // slider at 40, whatever the row before it did.
        const auto page = Held(true);
        writing.write(*page);
        EXPECT_EQ(writing.read(*page), writing.after) << writing.what;
        // On a page whose elements are missing the writer has nothing to set, and must not fail.
        const auto none = Held(false);
        writing.write(*none);
    }
}

}  // namespace
}  // namespace page_elements_test

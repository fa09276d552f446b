// The entry filters as the pages use them (in the boxes' change events, typed character by
// character or set whole), select-all, and the information pop-up's 3 s.

#include <gtest/gtest.h>

#include <optional>

#include "platform/xaml/Test_Driver.h"
#include "ui/app/Kavri_Resources.h"
#include "ui/app/User_Controls.h"
#include "ui/core/Utility_Manager.h"
#include "ui/core/testing/Core_Test_Support.h"
#include "ui/home/MainPage.h"
#include "ui/home/testing/MainPage_Test_Support.h"

namespace mainpage_filters_test {

using namespace platform::xaml;

constexpr std::string_view Boxes =
    R"(<UserControl xmlns="http://schemas.microsoft.com/winfx/2006/xaml/presentation"
             xmlns:x="http://schemas.microsoft.com/winfx/2006/xaml">
  <StackPanel>
    <TextBox x:Name="Number"/><TextBox x:Name="Name"/><PasswordBox x:Name="Secret"/>
    <Border x:Name="Home_Info" Visibility="Collapsed"><TextBlock x:Name="Home_InfoMessage"/></Border>
  </StackPanel>
</UserControl>)";

class Filters : public core_test::Device_Root_Test {
protected:
    Application app;
    std::shared_ptr<MainPage> page = MainPage::Create_From_Markup(Boxes);
    std::shared_ptr<Visual_Host> host;
    std::shared_ptr<TextBox> number;
    std::shared_ptr<TextBox> name;
    std::shared_ptr<PasswordBox> secret;

    void SetUp() override {
        ASSERT_TRUE(page);
        host = app.Create_Host(page);
        ASSERT_TRUE(host);
        number = page->Find<TextBox>(L"Number");
        name = page->Find<TextBox>(L"Name");
        secret = page->Find<PasswordBox>(L"Secret");
        ASSERT_TRUE(number && name && secret);
        name->TextChanged.Add(
            [this](Element&, Text_Changed_Args&) { (void)page->Filter_Text_Input(name.get()); });
        secret->PasswordChanged.Add(
            [this](Element&, Routed_Event_Args&) { (void)page->Filter_Password_Input(secret.get()); });
    }

    // The number box with its page's rule: decimal places and whether a sign is refused.
    void Number_Rule(int places, bool no_sign) {
        number->TextChanged.Remove_All();
        number->TextChanged.Add([this, places, no_sign](Element&, Text_Changed_Args&) {
            (void)page->Filter_Numeric_Input(number.get(), places, no_sign ? 1 : 0);
        });
    }
};

struct Number_Case {
    const char* what;
    int places;
    bool no_sign;
    std::wstring_view typed;        // typed one character at a time into the empty box
    std::optional<int> caret;       // then the caret goes here
    std::wstring_view typed_after;  // and these are typed there
    std::wstring_view expected;
};

TEST_F(Filters, NumbersTypedKeepOnlyWhatTheRuleAllows) {
    const Number_Case cases[] = {
        {"third decimal", 2, false, L"12.345", {}, L"", L"12.34"},
        {"second point after the first", 2, false, L"12.3.", {}, L"", L"12.3"},
        {"point in front of a point", 2, false, L"12.34", 1, L".", L"1234"},
        {"middle dot", 2, false, L"12\u00B75", {}, L"", L"12.5"},
        // Typed, the point is refused at once and the digits after it follow on (set whole, the
        // text ends at the point: see below).
        {"whole numbers", 0, false, L"12.5", {}, L"", L"125"},
        {"no sign", 2, true, L"-5", {}, L"", L"5"},
        {"sign behind", 2, false, L"5-", {}, L"", L"5"},
        {"sign in front", 2, false, L"-5", {}, L"", L"-5"},
        {"digit in front of the sign", 2, false, L"-5", 0, L"3", L"-5"},
        {"letters", 2, false, L"abc", {}, L"", L""},
        {"letter between digits", 2, false, L"1a2", {}, L"", L"12"},
        {"second sign", 2, false, L"-1-", {}, L"", L"-1"},
        {"decimals after a sign", 1, false, L"-0.25", {}, L"", L"-0.2"},
    };
    for (const Number_Case& c : cases) {
        Number_Rule(c.places, c.no_sign);
        number->Set_Text(L"");
        Test_Driver driver(page);
        (void)driver.Type(L"Number", c.typed);
        if (c.caret) {
            number->Select(*c.caret, 0);
            (void)driver.Type(L"Number", c.typed_after);
        }
        EXPECT_EQ(number->Get_Text(), c.expected) << c.what;
    }
}

TEST_F(Filters, ANumberSetWholeIsCleanedInOnePass) {
    struct Case {
        int places;
        bool no_sign;
        std::wstring_view text;
        std::wstring_view expected;
    };
    const Case cases[] = {
        // clang-format off
        {2, false, L"1a2.345", L"12.34"},
        {0, false, L"12.5", L"12"},
        {2, true, L"-7.5", L"7.5"},
        {2, false, L"x", L""},
        {3, false, L"0\u00B7125", L"0.125"},
        // clang-format on
    };
    for (const Case& c : cases) {
        Number_Rule(c.places, c.no_sign);
        number->Set_Text(L"");
        number->Set_Text(std::wstring(c.text));
        EXPECT_EQ(number->Get_Text(), c.expected) << Narrow(std::wstring(c.text));
    }
}

TEST_F(Filters, TheCaretStaysWhereTheOperatorTyped) {
    Number_Rule(2, false);
    Test_Driver driver(page);
    ASSERT_TRUE(driver.Type(L"Number", L"125"));
    number->Select(1, 0);
    (void)driver.Type(L"Number", L"x");
    EXPECT_EQ(number->Get_Text(), L"125");
    EXPECT_EQ(number->Get_Selection_Start(), 2);
    EXPECT_EQ(number->Get_Selection_Length(), 0);
}

TEST_F(Filters, NamesLoseUnsafeCharactersAndLeadingBlanks) {
    struct Case {
        std::wstring_view typed;
        std::wstring_view expected;
    };
    const Case cases[] = {
        // clang-format off
        {L"  Tank;1", L"Tank1"},
        {L"Tank 1", L"Tank 1"},
        {L"a/b\\c~d`e", L"abcde"},
        {L"\t x", L"x"},
        {L"Log 2024", L"Log 2024"},
        // clang-format on
    };
    Test_Driver driver(page);
    for (const Case& c : cases) {
        name->Set_Text(L"");
        (void)driver.Type(L"Name", c.typed);
        EXPECT_EQ(name->Get_Text(), c.expected) << Narrow(std::wstring(c.typed));
        name->Set_Text(std::wstring(c.typed));
        EXPECT_EQ(name->Get_Text(), c.expected) << "set whole: " << Narrow(std::wstring(c.typed));
    }
}

TEST_F(Filters, PasswordsLoseUnsafeCharactersButKeepBlanks) {
    struct Case {
        std::wstring_view typed;
        std::wstring_view expected;
    };
    const Case cases[] = {{L"ab/;cd", L"abcd"}, {L" pass", L" pass"}, {L"a b`~\\", L"a b"}};
    Test_Driver driver(page);
    for (const Case& c : cases) {
        secret->Set_Password(L"");
        (void)driver.Type(L"Secret", c.typed);
        EXPECT_EQ(secret->Get_Password(), c.expected) << Narrow(std::wstring(c.typed));
    }
}

TEST_F(Filters, WithoutABoxTheFiltersChangeNothing) {
    EXPECT_EQ(page->Filter_Numeric_Input(nullptr, 2, 0), 0);
    EXPECT_EQ(page->Filter_Text_Input(nullptr), 0);
    EXPECT_EQ(page->Filter_Password_Input(nullptr), 0);
    EXPECT_EQ(page->Select_All_Text(nullptr), -1);
}

TEST_F(Filters, OtherPagesReachTheFiltersThroughTheUtilityManager) {
    const auto services = Utility_Manager::get_Instance()->Get_MainPage();
    ASSERT_EQ(services.get(), static_cast<Main_Page_Services*>(page.get()));
    auto box = std::make_shared<TextBox>();
    box->Set_Text(L" ~Probe");
    EXPECT_EQ(services->Filter_Text_Input(box.get()), 0);
    EXPECT_EQ(box->Get_Text(), L"Probe");
}

TEST_F(Filters, SelectAllTakesTheWholeText) {
    name->Set_Text(L"Channel 7");
    name->Select(3, 0);
    EXPECT_EQ(page->Select_All_Text(name.get()), 1);
    EXPECT_EQ(name->Get_Selection_Start(), 0);
    EXPECT_EQ(name->Get_Selection_Length(), 9);
}

// The pop-up on a page with every element, loaded and wired.
class Info_Popup : public core_test::Device_Root_Test {
protected:
    Application app;
    std::shared_ptr<MainPage> page = MainPage::Create_From_Markup(home_test::Element_Markup());
    std::shared_ptr<Visual_Host> host;

    void SetUp() override {
        ASSERT_TRUE(page);
        // The program's user controls and styles: loaded, the home page makes its graph, and the
        // tick counts down only for the page in the host that has its graph.
        ASSERT_EQ(RegisterUserControls(), S_OK);
        const auto resources = Find_Kavri_Resource(L"App.xaml");
        ASSERT_TRUE(resources);
        ASSERT_EQ(app.Load_Resource_Dictionary_Text(*resources), S_OK) << app.Load_Error();
        host = app.Create_Host(page);
        ASSERT_TRUE(host);
        ASSERT_TRUE(page->Sub<::Graph>());
        // The test's ticks are the only ones: the host's own would shorten the count on a slow run.
        page->Stop_Update_Timer();
    }

    bool Shown() const { return page->Find<Border>(L"Home_Info")->Get_Visibility() == Visibility::Visible; }
    std::wstring Message() const {
        return Test_Driver(page).Read(L"Home_InfoMessage", "Text").value_or(L"<none>");
    }
    void Ticks(int count) {
        for (int i = 0; i < count; ++i) page->Update_Timer_Tick();
    }
};

TEST_F(Info_Popup, ASecondMessageIsShownForItsOwnThreeSeconds) {
    EXPECT_EQ(page->Show_Info_Message(L"first"), 0);
    EXPECT_EQ(page->Countdowns().Popup_Timeout_Ticks(), 75);
    Ticks(25);  // 1 s
    EXPECT_EQ(page->Show_Info_Message(L"second"), 0);
    EXPECT_EQ(Message(), L"second");
    Ticks(74);
    EXPECT_TRUE(Shown());
    Ticks(1);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(page->Countdowns().Popup_Timeout_Ticks(), -1);  // idle until the next message
}

// A message the current language's table lacks comes as an empty text (the display options'
// "saved" in French, for one): no empty box is shown over the page, and one shown before goes.
TEST_F(Info_Popup, AMessageWithoutTextShowsNoEmptyBox) {
    EXPECT_EQ(page->Show_Info_Message(L""), 0);
    EXPECT_FALSE(Shown());
    (void)page->Show_Info_Message(L"Settings saved");
    EXPECT_EQ(page->Show_Info_Message(L""), 0);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Message(), L"");
    Ticks(100);
    EXPECT_FALSE(Shown());
}

TEST_F(Info_Popup, TouchingTheMessageClosesItAtOnce) {
    (void)page->Show_Info_Message(L"Settings saved");
    Test_Driver driver(page);
    ASSERT_TRUE(driver.Pointer_Down(L"Home_InfoMessage", {10, 10}));
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Message(), L"");
    EXPECT_EQ(page->Countdowns().Popup_Timeout_Ticks(), 0);
    // The countdown does not open it again.
    Ticks(100);
    EXPECT_FALSE(Shown());
}

}  // namespace mainpage_filters_test

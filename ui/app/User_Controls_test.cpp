// The program's user-control registrations, its application resources and the main window's
// life, headless.

#include "ui/app/User_Controls.h"

#include <cstdlib>
#include <set>

#include <gtest/gtest.h>

#include "platform/testing/Temp_Device_Root.h"
#include "ui/app/App.h"
#include "ui/app/Kavri_Resources.h"

namespace user_controls_test {

using namespace platform::xaml;

// The application resources, as the program loads them before it creates any page.
void Load_Application_Resources(Application& app) {
    // Checked before it is dereferenced below. The ASSERTs are why this helper returns void.
    auto text = Find_Kavri_Resource(L"App.xaml");
    ASSERT_TRUE(text);
    ASSERT_EQ(app.Load_Resource_Dictionary_Text(*text), S_OK) << app.Load_Error();
}

// The sets drop duplicates, so a name or id used twice would leave fewer than 26 in its set.
TEST(User_Controls, TheTwentySixClassesHaveDistinctNamesAndIdsAndAMarkupResourceEach) {
    std::set<std::wstring_view> names;
    std::set<Class_Id> ids;
    for (const auto& entry : User_Control_Classes) {
        names.insert(entry.name);
        ids.insert(entry.id);
        EXPECT_TRUE(Find_Kavri_Resource(std::wstring(entry.name) + L".xaml"))
            << std::string(entry.name.begin(), entry.name.end());
        // Stops the test before the next line would dereference null.
        ASSERT_NE(Class_Id_Of(entry.name), nullptr);
        EXPECT_EQ(*Class_Id_Of(entry.name), entry.id);
    }
    EXPECT_EQ(names.size(), 26u);
    EXPECT_EQ(ids.size(), 26u);
    // The first two places and the last are pinned because creators are matched to this table by
    // position.
    EXPECT_EQ(User_Control_Classes[0].name, L"Graph");
    EXPECT_EQ(User_Control_Classes[1].name, L"MainPage");
    EXPECT_EQ(User_Control_Classes[25].name, L"DisplayChannelSelect");
    // The lookup is case-sensitive: "MainPage" is in the table, "mainpage" is not.
    EXPECT_EQ(Class_Id_Of(L"mainpage"), nullptr);
    EXPECT_FALSE(Find_Kavri_Resource(L"Nothing.xaml"));
}

TEST(User_Controls, EveryClassIsCreatedByItsIdAndByItsMarkupName) {
    Application app;
    Load_Application_Resources(app);
    ASSERT_EQ(RegisterUserControls(), S_OK);
    for (const auto& entry : User_Control_Classes) {
        const std::string name(entry.name.begin(), entry.name.end());
        auto by_id = app.Create_User_Control(entry.id);
        ASSERT_NE(by_id, nullptr) << name;
        // Finding LayoutRoot shows that the page came with its markup loaded, not as an empty
        // control.
        EXPECT_NE(by_id->Find_In_Scope(L"LayoutRoot"), nullptr) << name;
        // The first page is still held by `by_id`, so the second cannot happen to get the same
        // address.
        auto second = app.Create_User_Control(entry.id);
        EXPECT_NE(second, by_id) << name << ": each creation makes a new instance";
        EXPECT_NE(app.Create_User_Control(Kavri_Xml_Namespace, entry.name), nullptr) << name;
    }
    // Registering again fails on the first class and changes nothing.
    EXPECT_EQ(RegisterUserControls(), E_FAIL);
}

TEST(User_Controls, AFailedRegistrationStopsTheOnesAfterIt) {
    Application app;
    Load_Application_Resources(app);
    const auto& fifth = User_Control_Classes[4];
    // Takes the fifth class's id under a different name and namespace, so that the id alone causes
    // the clash.
    ASSERT_EQ(app.Register_User_Control(fifth.id, L"Taken", L"clr-namespace:Other",
                                        [] { return std::make_shared<UserControl>(); }),
              S_OK);
    EXPECT_EQ(RegisterUserControls(), E_FAIL);
    for (std::size_t i = 0; i < User_Control_Classes.size(); ++i) {
        const auto& entry = User_Control_Classes[i];
        // Asked by name, not by id: the fifth id is registered here, but to the control put in its
        // way above.
        const bool registered = app.Create_User_Control(Kavri_Xml_Namespace, entry.name) != nullptr;
        // Indexes 0 to 3 were registered before the clash at 4; the loop never reached those from
        // 5 on.
        EXPECT_EQ(registered, i < 4) << i;
    }
}

// No Application is created in this test, so there is no current one to register with.
TEST(User_Controls, NoApplicationNoRegistration) { EXPECT_EQ(RegisterUserControls(), E_FAIL); }

// The lookups go by key, so a resource renamed in App.xaml has to be renamed here as well.
TEST(Application_Resources, TheDictionaryHoldsTheFontTheBrushesAndTheStylesThePagesReferTo) {
    Application app;
    Load_Application_Resources(app);
    EXPECT_NE(app.Resources().Find_Text(L"Application Font"), nullptr);
    for (const wchar_t* brush :
         {L"AlarmBlue", L"BlackModeTextColor", L"WhiteModeTextColor", L"OffWhite", L"OffWhiteLight",
          L"OffWhiteMedium", L"KavriBlue", L"KavriDarkBlue", L"StatusButtonLight"}) {
        EXPECT_NE(app.Resources().Find_Brush(brush), nullptr) << brush;
    }
    for (const wchar_t* style : {L"FlatTextButton",
                                 L"FlatTextRoundedButton",
                                 L"FlatImageButton",
                                 L"FlatImageRepeatButton",
                                 L"FlatMultiColorImageButton",
                                 L"ImageToggleButton",
                                 L"StatusButton",
                                 L"StatusImageButton",
                                 L"ExpandButton",
                                 L"RescaleButton",
                                 L"InvertButton",
                                 L"InvertButtonNotFilled",
                                 L"StayInvertButton",
                                 L"StayInvertImageButton",
                                 L"StayInvertTextButton",
                                 L"StayInvertToggle",
                                 L"StayInvertToggleTextButton",
                                 L"StayExpandTextButton",
                                 L"StayExpandToggleButton",
                                 L"KavriButton",
                                 L"BackPanelRadioButton",
                                 L"FlatCheckBox",
                                 L"FlatComboBox",
                                 L"FlatComboboxDisabled",
                                 L"FlatListBox",
                                 L"FlatScrollViewer",
                                 L"FlatScrollBar",
                                 L"FlatSlide",
                                 L"kavriSlider",
                                 L"kavriThumb",
                                 L"FlatProgressBar"}) {
        EXPECT_NE(app.Resources().Find_Style(style), nullptr) << style;
    }
}

class Headless_App : public ::testing::Test {
protected:
    // Set before the test body runs, and so before Initialize(); the last argument replaces a
    // value already in the environment.
    void SetUp() override { ::setenv("DAQ_HEADLESS", "1", 1); }
    // The home screen opens the device's events and folders.
    platform::testing::Temp_Device_Root device_root;
};

// Follows one App through its whole life: started, shown, closed from inside its own loop, and
// shut down.
TEST_F(Headless_App, TheMainWindowShowsTheHomeScreenAndItsLoopGivesTheExitCode) {
    App app;
    ASSERT_EQ(app.Initialize(), S_OK);
    EXPECT_TRUE(app.Runtime_Initialised());
    ASSERT_NE(app.Host(), nullptr);
    EXPECT_EQ(app.Host()->Parameters().title, L"KAVRIui");
    EXPECT_EQ(app.Host()->Parameters().style, platform::xaml::WS_VISIBLE);
    EXPECT_EQ(app.Host()->Parameters().ex_style, platform::xaml::WS_EX_TOPMOST);
    auto root = app.Host()->Get_Root_As<UserControl>();
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root->Find_In_Scope(L"LayoutRoot"), nullptr);
    ASSERT_NE(app.Get_Screen(), nullptr);
    // The screen object exists even in this mode, but without a window behind it.
    EXPECT_FALSE(app.Get_Screen()->Has_Window());

    auto host = app.Host();
    // Posted before Run(), so the close is already waiting when the loop starts and the loop can
    // end. The 7 passed here is what Exit_Code() must give afterwards.
    ASSERT_TRUE(Application::Current()->Get_Dispatcher().Post([host] { host->Close(7); }));
    // The posted function has its own copy of the pointer; the test lets go of its one so as not
    // to keep the host alive through the shutdown.
    host.reset();
    EXPECT_EQ(app.Run(), S_OK);
    EXPECT_EQ(app.Exit_Code(), 7u);
    // By the time Run() returns, the runtime is down and no application is current.
    EXPECT_FALSE(app.Runtime_Initialised());
    EXPECT_EQ(Application::Current(), nullptr);
}

TEST_F(Headless_App, WithoutARuntimeThereIsNoWindowAndNoLoop) {
    Application other;  // the runtime is taken: this program's cannot come up
    App app;
    EXPECT_EQ(app.Initialize(), E_FAIL);
    EXPECT_FALSE(app.Runtime_Initialised());
    EXPECT_EQ(app.Host(), nullptr);
    // Run() after a failed start returns at once with E_FAIL, and the exit code stays 0.
    EXPECT_EQ(app.Run(), E_FAIL);
    EXPECT_EQ(app.Exit_Code(), 0u);
}

}  // namespace user_controls_test

// The home page loaded by the UI runtime on a device root of its own, with the real settings
// library and the program's registered user controls: its start-up state, its element wiring,
// a markup that lacks names, the entry filters and the information pop-up.

#include "ui/home/MainPage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "common/Named_Objects.h"
#include "platform/kernel/Named_Event.h"
#include "platform/xaml/Test_Driver.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "ui/app/User_Control_Classes.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/home/MainPage_Page_Steps.h"
#include "ui/home/MainPage_Wiring.h"
#include "ui/home/testing/MainPage_Page_Fixture.h"
#include "ui/home/testing/MainPage_Test_Support.h"

namespace mainpage_test {

using namespace platform::xaml;
using namespace std::chrono_literals;

// Load and Host put the page under test into the shared members page and host. Named dereferences
// page, so one of the two must run before it.
class Home_Page : public home_test::Home_Page_Root {
protected:
    // Loads the page into a host, which runs its load step.
    void Load(const std::string& markup) { Host(MainPage::Create_From_Markup(markup)); }

    // Comes back null for a name the page did not bind, which the tests on an incomplete markup
    // rely on. Tests that use the result at once must therefore pass names that are in their
    // markup.
    std::shared_ptr<Element> Named(std::wstring_view name) const { return Bound_Element(*page, name); }
};

// ---- Start-up -----------------------------------------------------------------------------------

TEST_F(Home_Page, AfterLoadTheLoginScreenShowsAndEverythingElseWaitsCollapsed) {
    // Called without arguments the helper leaves no name out; Home_Page_Missing passes it the one
    // name to omit.
    Load(home_test::Element_Markup());
    // The load result tells whether the elements were bound: a markup lacking one of the names
    // tried in Home_Page_Missing gives E_FAIL instead, although that page still runs.
    EXPECT_EQ(page->Load_Result(), S_OK);
    EXPECT_EQ(Named(L"LoginScreen")->Get_Visibility(), Visibility::Visible);
    EXPECT_EQ(Named(L"HelpScreen_Waveform")->Get_Visibility(), Visibility::Visible);
    for (const wchar_t* name : {L"DisplayCH1",
                                L"DisplayCH2",
                                L"DisplayCH3",
                                L"DisplayCH4",
                                L"Home_Logging",
                                L"Home_LoggingLabel",
                                L"Home_LoggingOption",
                                L"Home_ChannelGroups",
                                L"Home_LoginOptions",
                                L"Home_HelpOptions",
                                L"LanguageScreen",
                                L"AdminResetPassword",
                                L"Home_ViewChanger",
                                L"Home_AlarmOptions",
                                L"Home_SettingOptions",
                                L"Home_Tool_Expanded",
                                L"Status_Log",
                                L"Home_Ink",
                                L"ReviewModeToolbar",
                                L"StoredFilesToolbar",
                                L"DeviceSettingsToolbar",
                                L"ThresholdListToolbar",
                                L"AddChannelToolBar",
                                L"ChannelListToolbar",
                                L"AlarmSettingsToolbar",
                                L"AnnotateToolbar",
                                L"UserToolbar",
                                L"SaveApplyCancelToolbar",
                                L"DeleteCancelToolbar",
                                L"BackToolbar",
                                L"Home_HelpScreen",
                                L"Home_ScrollUp",
                                L"Home_ScrollDown",
                                L"StoredFiles_ScrollUp",
                                L"StoredFiles_ScrollDown",
                                L"User_ScrollUp",
                                L"User_ScrollDown",
                                L"AlarmListScrollUp",
                                L"AlarmListScrollDown",
                                L"ThresholdScrollUp",
                                L"ThresholdScrollDown",
                                L"ChannelList_ScrollUp",
                                L"ChannelList_ScrollDown",
                                L"Home_Info",
                                L"CopyToInternal"}) {
        // EXPECT lets the loop go on after a failure, so one run reports each element with a wrong
        // start state; the streamed name tells them apart.
        EXPECT_EQ(Named(name)->Get_Visibility(), Visibility::Collapsed) << Narrow(name);
    }
    EXPECT_EQ(Test_Driver(page).State(L"Mode"), L"FreeRunning");
}

// The page's own markup, as the program loads it: the log-in screen is all a person sees
// below the status bar; every toolbar, pop-up, menu and help screen waits collapsed.
TEST_F(Home_Page, ThePagesOwnMarkupStartsOnTheLogInScreen) {
    // A fatal check inside Host returns from Host alone, so this wrapper is what ends the test
    // before page is used. The cast gives null if Create returned something other than a MainPage.
    ASSERT_NO_FATAL_FAILURE(Host(std::dynamic_pointer_cast<MainPage>(MainPage::Create())));
    EXPECT_EQ(page->Load_Result(), S_OK);
    for (const wchar_t* name : {L"LoginScreen", L"Login", L"ForgotPassword", L"CancelLogin",
                                L"Login_Username", L"Login_Password", L"Home_Status", L"Status_Login"}) {
        EXPECT_TRUE(Named(name)->Is_Effectively_Visible()) << Narrow(name);
    }
    for (const wchar_t* name :
         {// toolbars
          L"Home_Tool_Expanded", L"AnnotateToolbar", L"StoredFilesToolbar", L"ReviewModeToolbar",
          L"DeviceSettingsToolbar", L"UserToolbar", L"ThresholdListToolbar", L"ChannelListToolbar",
          L"AddChannelToolBar", L"AlarmSettingsToolbar", L"SaveApplyCancelToolbar", L"DeleteCancelToolbar",
          L"UpgradeToolbar", L"BackToolbar", L"ActiveAlarmToolbar", L"SubmitCancelToolbar",
          // menus and pop-ups
          L"Home_LoggingOption", L"Home_MemoryType", L"Home_ViewChanger", L"Home_ChannelGroups",
          L"Home_SettingOptions", L"Home_HelpOptions", L"Home_LoginOptions", L"Home_AlarmOptions",
          L"popupMessageWindow", L"eulaPopupMessage", L"autoShutdownPopUpMsg", L"AdminResetPassword",
          L"LanguageScreen", L"Home_Info", L"LoadingScreen", L"Home_Ink",
          // help screens
          L"Home_HelpScreen", L"HelpScreen_Home", L"HelpScreen_WaveformTable", L"HelpScreen_Table",
          L"HelpScreen_Digital", L"HelpScreen_Annotate"}) {
        EXPECT_FALSE(Named(name)->Is_Effectively_Visible()) << Narrow(name);
    }
    EXPECT_EQ(Test_Driver(page).State(L"Mode"), L"FreeRunning");
    // The page has to hand out the theme's own brush object here. The comparison is between
    // pointers, so a second brush of the same colour would fail.
    EXPECT_EQ(Named(L"Group1")->Get_Background(), page->Theme().selectedButtonBrush);
    EXPECT_TRUE(page->Sub<::Graph>() && page->Sub<::Statistics>());
}

TEST_F(Home_Page, TheButtonsThatActOnCheckedRowsStartDisabledAndTheDefaultSegmentsSelected) {
    Load(home_test::Element_Markup());
    for (const wchar_t* name :
         {L"CopyChannel", L"DeleteChannel", L"EditChannel", L"User_DeleteUser", L"EditAlarm",
          L"Disable_Alarm", L"Enable_Alarm", L"DeleteAlarm", L"EditTrigger", L"DeleteTrigger",
          L"User_ChangePassword", L"User_DeleteFiles", L"DeleteFileFolder", L"Review", L"CopyToInternal",
          L"CopyToSD", L"CopyToUSB"}) {
        EXPECT_FALSE(Named(name)->Get_Is_Enabled()) << Narrow(name);
    }
    // The counterpart to the loop above: a page that disabled its buttons wholesale would pass the
    // loop and fail here.
    EXPECT_TRUE(Named(L"Login")->Get_Is_Enabled());

    struct Brush_Case {
        const char* what;
        std::shared_ptr<Solid_Color_Brush> brush;
        std::uint32_t argb;
    };
    // Argb packs alpha, red, green and blue from the high byte down, so 0xFFB0B4B7 is an opaque
    // colour with red 0xB0, green 0xB4 and blue 0xB7.
    for (const Brush_Case& c : {Brush_Case{"selected", page->Theme().selectedButtonBrush, 0xFFB0B4B7},
                                Brush_Case{"light", page->Theme().lightButtonBrush, 0xFFF2F2F2},
                                Brush_Case{"white", page->Theme().whiteButtonBrush, 0xFFFFFFFF}}) {
        // Fatal, because the next line dereferences the brush.
        ASSERT_TRUE(c.brush) << c.what;
        EXPECT_EQ(c.brush->Get_Color().Argb(), c.argb) << c.what;
    }
    for (const wchar_t* name : {L"Group1", L"Waveform", L"Internal_Memory"}) {
        EXPECT_EQ(Named(name)->Get_Background(), page->Theme().selectedButtonBrush) << Narrow(name);
    }
    for (const wchar_t* name : {L"Group2", L"Table", L"SD_Memory"}) {
        // The unselected partner of each pair is checked too; without it, a page that painted
        // every segment as selected would pass.
        EXPECT_NE(Named(name)->Get_Background(), page->Theme().selectedButtonBrush) << Narrow(name);
    }
}

// What a page's start values do before anything happened to it: it runs free, and a page it
// opens takes the white theme.
TEST_F(Home_Page, AFreshPageRunsFreeAndOpensItsPagesOnTheWhiteTheme) {
    Load(home_test::Element_Markup());
    EXPECT_EQ(Narrow(Test_Driver(page).State(L"Mode")), "FreeRunning");
    // Slot_Of supplies one record per page class, so two different classes go through the same
    // check. Nothing sets a theme beforehand, which is what makes this the start value.
    for (const home_test::Sub_Page_Slot& slot :
         {home_test::Slot_Of<::DataSessionSettings>, home_test::Slot_Of<::DeviceSettings_ScreenOpt>}) {
        const auto opened = slot.made(*page);
        ASSERT_TRUE(opened);
        EXPECT_EQ(Narrow(Test_Driver(opened).State(L"Background")), "White") << Narrow(opened->Get_Name());
    }
}

TEST_F(Home_Page, TheTablesAreAllocatedWithTheirStartValuesAndTheIntervalsStayTheSame) {
    Load(home_test::Element_Markup());
    // A slot of a table that is not there reads -1.
    for (int slot = 0; slot < 20; ++slot) ASSERT_EQ(page->Is_Channel_Slot_Used(slot), 0) << slot;
    // Kept in a variable so that begin() and end() below belong to the same container.
    const auto math_slots = page->Used_Math_Slots();
    // Counting zeros checks the size and the content together: a shorter table, or one with a slot
    // already marked as used, gives fewer than 16.
    EXPECT_EQ(std::count(math_slots.begin(), math_slots.end(), 0), 16);
    ASSERT_EQ(page->Clear_Virtual_Slot_Used(0), 0) << "the math slots' table is there";
    for (std::size_t group = 0; group < 4; ++group) {
        // Both tables are reached through pointers that the next checks dereference, so a missing
        // one has to end the test here.
        ASSERT_TRUE(page->Groups().Group_Channels(group) && page->Groups().Group_Colours(group));
        EXPECT_EQ(std::count(page->Groups().Group_Channels(group)->begin(),
                             page->Groups().Group_Channels(group)->end(), 0),
                  36);
        // Each group starts with the same four colour indexes, 0 to 3. The message counts groups
        // from 1, so index 0 is reported as group 1.
        EXPECT_EQ(*page->Groups().Group_Colours(group), (std::array<int, 4>{0, 1, 2, 3}))
            << "group " << group + 1;
    }
    for (std::size_t column = 0; column < 4; ++column) {
        // The array index counts from 0 and the stored column number from 1: entry 0 holds column
        // 1 and entry 3 holds column 4.
        EXPECT_EQ(page->Live_Columns()[column].column, static_cast<int>(column) + 1);
        EXPECT_EQ(page->Live_Columns()[column].values.size(), 1u);
    }
    // Exact comparison of floats works here because the values are whole numbers, the largest
    // 3600000, and a float holds whole numbers exactly up to 16777216.
    const std::array<float, 14> intervals = {8,     20,    40,    100,    200,    1000,    5000,
                                             10000, 30000, 60000, 300000, 600000, 1800000, 3600000};
    EXPECT_EQ(page->Live_View().Sample_Interval_Table(), intervals);
    // Overwrites the table first, so that the right values afterwards can come from the rebuild
    // alone and not from the load.
    home_test::Display_State_Steps::Spoil_Sample_Interval_Table(*page, -1);
    // Repeating the rebuild shows that it replaces the entries; one that added to them or scaled
    // them would differ by the second round.
    for (int rebuild = 0; rebuild < 3; ++rebuild) {
        EXPECT_EQ(page->Initialize_Sample_Interval_Table(), 0);
        EXPECT_EQ(page->Live_View().Sample_Interval_Table(), intervals);
    }
}

TEST_F(Home_Page, TheGraphAndStatisticsPagesAreMadeByClassIdInsideTheContentArea) {
    Load(home_test::Element_Markup());
    ASSERT_TRUE(page->Sub<::Graph>());
    ASSERT_TRUE(page->Sub<::Statistics>());
    // Home_Content is the parent that the sub-pages are added to, both the two made at load and
    // the one opened further down.
    const Element_Collection content(Named(L"Home_Content"));
    EXPECT_TRUE(content.Contains(*page->Sub<::Graph>()));
    EXPECT_TRUE(content.Contains(*page->Sub<::Statistics>()));
    EXPECT_EQ(page->Sub<::Graph>()->Get_Name(), L"GraphScreen");
    EXPECT_EQ(page->Sub<::Statistics>()->Get_Name(), L"StatisticsScreen");
    // The two pages have different classes; Pages_Of brings them into one list so that the same
    // span checks run on both.
    for (const auto& sub : Pages_Of(page->Sub<::Graph>(), page->Sub<::Statistics>())) {
        EXPECT_EQ(sub->Get_Grid_Column_Span(), 10);
        EXPECT_EQ(sub->Get_Grid_Row_Span(), 10);
    }
    // Both pages span ten rows and ten columns of the content area, so one is shown while the
    // other waits collapsed.
    EXPECT_EQ(page->Sub<::Graph>()->Get_Visibility(), Visibility::Visible);
    EXPECT_EQ(page->Sub<::Statistics>()->Get_Visibility(), Visibility::Collapsed);
    // The other sub-pages wait for the handlers that open them.
    EXPECT_FALSE(page->Sub<::StoredFiles>());

    // A sub-page made later takes the theme of the moment.
    page->Apply_Theme(1);
    const auto white = page->Open_Sub<::AlarmHistory>();
    ASSERT_TRUE(white);
    EXPECT_TRUE(content.Contains(*white));
    // The theme changes between the two openings, so AlarmHistory is made under theme 1 and
    // ActiveAlarm under theme 0, and both have to come out as usable pages.
    page->Apply_Theme(0);
    const auto black = page->Open_Sub<::ActiveAlarm>();
    ASSERT_TRUE(black);
    EXPECT_EQ(black->Get_Grid_Row_Span(), 10);
    // A class the application's table does not hold makes no page.
    EXPECT_EQ(Class_Id_Of(L"NoSuchPage"), nullptr);
}

TEST_F(Home_Page, TheUserListComesFromTheSettingsLibraryAndItsScrollButtonsStayCollapsed) {
    // Six users besides the built-in administrator: more than the list shows at once.
    for (int i = 0; i < 6; ++i) {
        Param_Store::User_Parameters user;
        ASSERT_TRUE(Param_Store::Set_Record_Text(user.User_Name, L"tech0" + std::to_wstring(i)));
        ASSERT_TRUE(Param_Store::Set_Record_Text(user.Password, L"secret" + std::to_wstring(i)));
        user.Role = 1;
        // The users have to be stored before Load, because the test reads the list straight after
        // loading and asks for no refresh.
        ASSERT_EQ(Configuration_Setting_Mapper::get_Instance()->User_Param_Set(user), 0);
    }
    Load(home_test::Element_Markup());
    // The outer pointer is checked before the double dereference below, which goes through the
    // holder to the collection itself.
    ASSERT_TRUE(page->Users().m_pUserCollection);
    auto& users = **page->Users().m_pUserCollection;
    // Six stored users and the built-in administrator make seven rows. Being fatal, this also
    // stops the loop from running over a list of the wrong length.
    ASSERT_EQ(users.Size(), 7u);
    // Collected by name, so the test does not depend on the order in which the settings library
    // returns the users.
    std::map<std::wstring, std::wstring> roles;
    for (std::size_t i = 0; i < users.Size(); ++i) {
        const auto row = users.Get_Bag(i);
        Bag_Value name, role;
        ASSERT_EQ(row->Get_Value(L"UserName", name), S_OK);
        ASSERT_EQ(row->Get_Value(L"Role", role), S_OK);
        // std::get throws if the bag holds another type than text, which the test framework
        // reports as a failure of this test.
        roles[std::get<std::wstring>(name)] = std::get<std::wstring>(role);
    }
    EXPECT_EQ(roles[L"kavri"], L"Admin");
    // Role 1, as stored above, is shown as Normal. Looking up a name that is not in the map yields
    // an empty text, so a missing user fails the comparison and does not crash.
    EXPECT_EQ(roles[L"tech03"], L"Normal");
    EXPECT_EQ(Named(L"User_ScrollUp")->Get_Visibility(), Visibility::Collapsed);
    EXPECT_EQ(Named(L"User_ScrollDown")->Get_Visibility(), Visibility::Collapsed);
}

TEST_F(Home_Page, TheFirstTickFindsThePageInTheHostWithoutKeepingIt) {
    Load(home_test::Element_Markup());
    // Loading alone leaves the global pointer empty; the first timer tick fills it by looking for
    // the page in the host.
    EXPECT_TRUE(g_pMainPage.expired());
    page->Update_Timer_Tick();
    EXPECT_EQ(g_pMainPage.lock(), page);
    // Let go of by its host and its owner, the page ends, and its threads with it: the pointer the
    // tick took does not keep it for the next page's test.
    const std::weak_ptr<MainPage> left = page;
    // Has to release both the host and the fixture's own pointer: either one would keep the page
    // alive, and the weak pointer taken above would not expire.
    Unload();
    EXPECT_TRUE(left.expired());
    EXPECT_TRUE(g_pMainPage.expired());
    // With no page hosted the search reports a negative result and leaves the global pointer
    // empty, where a stale value would reach the next test.
    EXPECT_LT(MainPage::Refresh_MainPage_Pointer(), 0);
    EXPECT_TRUE(g_pMainPage.expired());
}

TEST_F(Home_Page, TheQueuesReachTheirPeers) {
    Load(home_test::Element_Markup());
    auto* queues = Message_Queue_Manager::get_Instance();
    // Read sides: what a peer writes arrives on the page's handle.
    struct Read_Case {
        std::wstring_view name;
        // A reference to the page's own handle, not a copy; the page stays loaded for the whole
        // test, so it remains valid.
        const Queue_Handle& handle;
    };
    for (const Read_Case& c :
         {Read_Case{named_objects::Comm_Type_Info, page->Queues().hCommTypeQueue},
          Read_Case{named_objects::Alarm_Details, page->Queues().hAlarmDetailsQueue},
          Read_Case{named_objects::Wifi_Credentials, page->Queues().hWifiCredentialsQueue}}) {
        ASSERT_TRUE(c.handle) << Narrow(std::wstring(c.name));
        // The first argument picks the end of the queue: false gives the writing end used here,
        // true the reading end used in the second loop. The shared name joins it to the page's
        // handle.
        const Queue_Handle peer = queues->Create_Queue(false, c.name);
        ASSERT_TRUE(queues->Write_Byte(peer, 4, 1000)) << Narrow(std::wstring(c.name));
        std::uint8_t got = 0;
        // Reads without waiting, so the byte must already have been written. got starts at 0,
        // which differs from the byte sent, so a read that stored nothing would be noticed.
        ASSERT_TRUE(queues->Read_Byte_NoWait(c.handle, &got)) << Narrow(std::wstring(c.name));
        EXPECT_EQ(got, 4);
    }
    // Write sides: what the page writes arrives at the peer.
    for (const auto& [name, handle] :
         {std::pair{named_objects::MSGQ_WIFISTAT, page->Queues().hWifiStatQueue},
          std::pair{named_objects::MSGQ_USERCRED, page->Queues().hUserCredQueue}}) {
        ASSERT_TRUE(handle) << Narrow(std::wstring(name));
        // The reading end is opened before the page's handle writes, so the peer is in place when
        // the byte is sent.
        const Queue_Handle peer = queues->Create_Queue(true, name);
        ASSERT_TRUE(queues->Write_Byte(handle, 7, 1000)) << Narrow(std::wstring(name));
        std::uint8_t got = 0;
        ASSERT_TRUE(queues->Read_Byte_NoWait(peer, &got));
        EXPECT_EQ(got, 7);
    }
}

TEST_F(Home_Page, TheThreeSettingsChangesSetTheirEventsAndAReloadAddsNothingTwice) {
    Load(home_test::Element_Markup());

    // The page shown again (a second host): its load step does not run again.
    const auto login = std::dynamic_pointer_cast<Button>(Named(L"Login"));
    ASSERT_TRUE(login);
    // Taken before the second hosting, as the number to compare with; the absolute count does not
    // matter here.
    const std::size_t login_handlers = login->Click.Count();
    // The old host lets go before the new one takes the page. The page survives the gap because
    // the fixture still holds it.
    host.reset();
    host = app.Create_Host(page);
    ASSERT_TRUE(host);
    // The load is counted a second time while the number of click handlers stays the same, which
    // shows that the wiring is guarded separately from the count.
    EXPECT_EQ(page->Load_Count(), 2);
    EXPECT_EQ(login->Click.Count(), login_handlers);
    // A press runs its handler once: a toggle attached twice would undo itself.
    ASSERT_TRUE(Test_Driver(page).Click(L"Home_Views"));
    EXPECT_EQ(Named(L"Home_ViewChanger")->Get_Visibility(), Visibility::Visible);

    // The registrations outlive the page. It goes first: its event thread waits on the log mode
    // event too, and would take the set this test waits for.
    host.reset();
    // Host and fixture both hold the page, so it ends, and its event thread with it, when the
    // second of them lets go.
    page.reset();
    struct Registration {
        std::wstring_view event;
        Param_Store::CONFIG_NOTIFY_TYPE type;
    };
    const Registration registrations[] = {
        {named_objects::Alarm_History_Update, Param_Store::CONFIG_NOTIFY_TYPE_ALARM_HISTORY},
        {named_objects::Active_Alarm_List_Update, Param_Store::CONFIG_NOTIFY_TYPE_ACTIVE_ALARM},
        {named_objects::Log_Mode_Event, Param_Store::CONFIG_NOTIFY_TYPE_LOG_MODE_ACQ},
    };
    for (const Registration& r : registrations) {
        // Opened by name before the notification is sent, so the test holds the same event that
        // the registration sets.
        auto event = platform::Named_Event::Create_Or_Open(r.event);
        ASSERT_TRUE(event);
        EXPECT_TRUE(Param_Store::Configuration_Manager::Notify(r.type)) << Narrow(std::wstring(r.event));
        // The number is just the longest wait; a set event ends it at once, so a passing run does
        // not take that long.
        EXPECT_EQ(event.Wait(10000), platform::Wait_Result::Signalled) << Narrow(std::wstring(r.event));
    }
}

// ---- Wiring -------------------------------------------------------------------------------------

std::size_t Handlers_On(Element& element, Handler_Event event) {
    // The switch has no default, so a compiler can warn when an event is added to the enumeration
    // without a case here.
    switch (event) {
        // A cast to a reference throws when the element is of another class, so a wrongly typed
        // element fails the test and is not counted as having no handlers. The mouse events belong
        // to Element itself and need no cast.
        case Handler_Event::Click: return dynamic_cast<Button_Base&>(element).Click.Count();
        case Handler_Event::Checked: return dynamic_cast<ToggleButton&>(element).Checked.Count();
        case Handler_Event::Unchecked: return dynamic_cast<ToggleButton&>(element).Unchecked.Count();
        case Handler_Event::MouseLeftButtonDown: return element.MouseLeftButtonDown.Count();
        case Handler_Event::MouseLeftButtonUp: return element.MouseLeftButtonUp.Count();
        case Handler_Event::MouseMove: return element.MouseMove.Count();
        case Handler_Event::TextChanged: return dynamic_cast<TextBox&>(element).TextChanged.Count();
        case Handler_Event::PasswordChanged:
            return dynamic_cast<PasswordBox&>(element).PasswordChanged.Count();
        case Handler_Event::ValueChanged: return dynamic_cast<Range_Base&>(element).ValueChanged.Count();
        case Handler_Event::SelectionChanged:
            return dynamic_cast<Items_Control&>(element).SelectionChanged.Count();
    }
    return 0;
}

TEST(Home_Wiring_Table, HasEveryAttachmentOnce) {
    // The pair is the key, not the element or the handler alone. The four password boxes share
    // Password_PasswordChanged and still make four different pairs, while the same row entered
    // twice is refused by emplace.
    std::set<std::pair<std::wstring_view, std::wstring_view>> element_handler;
    for (const Wiring_Row& row : MainPage_Wiring_Table()) {
        EXPECT_TRUE(element_handler.emplace(row.element, row.handler).second)
            << "twice: " << Narrow(std::wstring(row.element)) << " " << Narrow(std::wstring(row.handler));
    }
}

// The texts must match the ending of the handler names letter for letter. For an event without a
// case the name is empty, so the expected handler becomes the element's name with a bare
// underscore and the row fails.
std::wstring_view Event_Name(Handler_Event event) {
    switch (event) {
        case Handler_Event::Click: return L"Click";
        case Handler_Event::Checked: return L"Checked";
        case Handler_Event::Unchecked: return L"Unchecked";
        case Handler_Event::MouseLeftButtonDown: return L"MouseLeftButtonDown";
        case Handler_Event::MouseLeftButtonUp: return L"MouseLeftButtonUp";
        case Handler_Event::MouseMove: return L"MouseMove";
        case Handler_Event::TextChanged: return L"TextChanged";
        case Handler_Event::PasswordChanged: return L"PasswordChanged";
        case Handler_Event::ValueChanged: return L"ValueChanged";
        case Handler_Event::SelectionChanged: return L"SelectionChanged";
    }
    return L"";
}

// A handler is named after its element and event ("Group1_Click"), except the ones several
// elements share or that run second: a row that reaches another element's handler fails here
// (the row's name and member pointer are one argument, so the name is the handler it calls).
TEST(Home_Wiring_Table, EveryRowReachesTheHandlerOfItsElementsEvent) {
    // An exception is excused as a pair: DisplayCH1_Expanded may reach DisplayCH_Expanded_Click
    // but no other handler. A new row that departs from the naming rule has to be entered here.
    const std::set<std::pair<std::wstring_view, std::wstring_view>> shared = {
        {L"LayoutRoot", L"LayoutRoot_MouseDown"},
        {L"ChannelGroups", L"CustomGroup_Click"},
        {L"DisplayCH1_Expanded", L"DisplayCH_Expanded_Click"},
        {L"DisplayCH2_Expanded", L"DisplayCH_Expanded_Click"},
        {L"DisplayCH3_Expanded", L"DisplayCH_Expanded_Click"},
        {L"DisplayCH4_Expanded", L"DisplayCH_Expanded_Click"},
        {L"CopyChannel", L"EditChannel_Click"},
        {L"btnCursorLeft", L"btnCursor_MouseLeftButtonUp"},
        {L"btnCursorRight", L"btnCursor_MouseLeftButtonUp"},
        {L"Login_Password", L"Password_PasswordChanged"},
        {L"AdminPassword", L"Password_PasswordChanged"},
        {L"NewUserPassword", L"Password_PasswordChanged"},
        {L"NewConfirmUserPassword", L"Password_PasswordChanged"},
        {L"btnZoomIn", L"btnZoomIn_Click_2"},
        {L"btnZoomOut", L"btnZoomOut_Click_2"},
    };
    std::size_t shared_rows = 0;
    for (const Wiring_Row& row : MainPage_Wiring_Table()) {
        // For btnZoomIn and Click this gives btnZoomIn_Click, so the row that calls
        // btnZoomIn_Click_2 passes through the exceptions above and not through this comparison.
        const std::wstring own = std::wstring(row.element) + L"_" + std::wstring(Event_Name(row.event));
        if (shared.contains({row.element, row.handler})) {
            ++shared_rows;
            continue;
        }
        EXPECT_EQ(Narrow(std::wstring(row.handler)), Narrow(own)) << Narrow(std::wstring(row.element));
    }
    // The set holds 15 pairs. As the test before this one rules out repeated rows, reaching 15
    // means that each pair was met once; dropping one row from the table gives 14.
    EXPECT_EQ(shared_rows, shared.size()) << "every shared handler is still wired";
}

TEST_F(Home_Page, TheSliderTakesItsStepAndEachPasswordBoxOneHandler) {
    Load(home_test::Element_Markup());
    for (const wchar_t* box :
         {L"Login_Password", L"AdminPassword", L"NewUserPassword", L"NewConfirmUserPassword"}) {
        // The four boxes share one handler, and a count of 1 means that a change in a box runs it
        // once.
        EXPECT_EQ(Handlers_On(*Named(box), Handler_Event::PasswordChanged), 1u) << Narrow(box);
    }
    const auto slider = std::dynamic_pointer_cast<Slider>(Named(L"PageSlider"));
    ASSERT_TRUE(slider);
    // The slider's range starts at 1, not 0, and the small and the large step both move it by a
    // single unit.
    EXPECT_EQ(slider->Get_Minimum(), 1.0);
    EXPECT_EQ(slider->Get_Small_Change(), 1.0);
    EXPECT_EQ(slider->Get_Large_Change(), 1.0);
}

// The page's own markup pressed through, one touch after the other, as a person goes through the
// home toolbar: each press shows what its own handler shows. A row wired to another element's
// handler, an element left unwired or wired twice (a toggle undone at once) shows otherwise.
class Home_Page_Presses : public home_test::Loaded_Home_Page {};

// The rows form one session and not separate cases: each starts from what the presses before it
// left behind, so moving or removing a row changes what the later ones should expect.
TEST_F(Home_Page_Presses, EachPressShowsWhatItsOwnHandlerShows) {
    Log_In();
    struct Press_Case {
        const wchar_t* press;
        std::vector<std::wstring_view> shown;
        std::vector<std::wstring_view> hidden;
        const wchar_t* group_label;  // the group label's text after, or null to leave it unread
    };
    // The groups are pressed in the order 3, 1, 4, 2. The page starts on Group1, so each press
    // moves to a different group and the label has to change; a handler that did nothing would
    // leave the previous text.
    const Press_Case presses[] = {
        {L"Home_Views", {L"Home_ViewChanger"}, {}, nullptr},
        {L"Home_Views", {}, {L"Home_ViewChanger"}, nullptr},
        {L"Home_Settings", {L"Home_SettingOptions"}, {L"Home_ViewChanger"}, nullptr},
        {L"Home_Settings", {}, {L"Home_SettingOptions"}, nullptr},
        {L"Home_DisplayChannel", {L"Home_ChannelGroups", L"CustomGroup"}, {}, nullptr},
        {L"Group3", {}, {L"Home_ChannelGroups"}, L"Group 3"},
        {L"Home_DisplayChannel", {L"Home_ChannelGroups"}, {}, nullptr},
        {L"Group1", {}, {L"Home_ChannelGroups"}, L"Group 1"},
        {L"Home_DisplayChannel", {L"Home_ChannelGroups"}, {}, nullptr},
        {L"Group4", {}, {L"Home_ChannelGroups"}, L"Group 4"},
        {L"Home_DisplayChannel", {L"Home_ChannelGroups"}, {}, nullptr},
        {L"Group2", {}, {L"Home_ChannelGroups"}, L"Group 2"},
        {L"Home_Help", {L"Home_HelpScreen", L"HelpScreen_Home", L"BackToolbar"}, {}, nullptr},
        {L"Back", {}, {L"Home_HelpScreen", L"BackToolbar"}, nullptr},
        {L"Home_Annotate", {L"Home_Ink", L"AnnotateToolbar"}, {}, nullptr},
        {L"CancelAnnotate", {}, {L"Home_Ink", L"AnnotateToolbar"}, nullptr},
        {L"HomeToolbarBack", {L"Home_Tool_Collapsed"}, {L"Home_Tool_Expanded"}, nullptr},
        {L"Home_Tools", {L"Home_Tool_Expanded"}, {L"Home_Tool_Collapsed"}, nullptr},
        {L"Status_Login", {L"LoginScreen"}, {}, nullptr},
    };
    Test_Driver driver(page);
    // An element that is not bound counts as not shown. Names in the hidden lists must therefore
    // be spelled as in the markup, since a wrong one would read as hidden.
    const auto shown = [&](std::wstring_view name) {
        const auto element = Bound_Element(*page, name);
        return element && element->Get_Visibility() == Visibility::Visible;
    };
    for (const Press_Case& c : presses) {
        // Fatal, because the rows after this one build on the press having happened.
        ASSERT_TRUE(driver.Click(c.press)) << Narrow(c.press);
        // Runs the work that the press left queued, so the visibilities are read after the page
        // has settled.
        driver.Run_Pending();
        for (std::wstring_view name : c.shown)
            EXPECT_TRUE(shown(name)) << Narrow(c.press) << ": " << Narrow(std::wstring(name));
        for (std::wstring_view name : c.hidden)
            EXPECT_FALSE(shown(name)) << Narrow(c.press) << ": " << Narrow(std::wstring(name));
        if (c.group_label) {
            // The fallback text differs from the group labels, so a label that cannot be read
            // fails with a message that says so.
            EXPECT_EQ(Narrow(driver.Read(L"Home_GroupLabel", "Text").value_or(L"<no text>")),
                      Narrow(c.group_label))
                << Narrow(c.press);
        }
    }
}

// The information pop-up is shown until a touch on its text, which closes it and empties it; with
// nothing shown there is nothing to touch.
TEST_F(Home_Page, ATouchOnTheInformationClosesItAndEmptiesIt) {
    ASSERT_NO_FATAL_FAILURE(Host(std::dynamic_pointer_cast<MainPage>(MainPage::Create())));
    Test_Driver driver(page);
    // The driver refuses to press an element that is not shown. This also proves that the pop-up
    // starts closed, so the later press succeeds because of Show_Info_Message.
    EXPECT_FALSE(driver.Click(L"Home_InfoMessage")) << "nothing shown";
    ASSERT_EQ(page->Show_Info_Message(L"still here"), 0);
    EXPECT_EQ(Named(L"Home_Info")->Get_Visibility(), Visibility::Visible);
    EXPECT_EQ(driver.Read(L"Home_InfoMessage", "Text").value_or(L"<none>"), L"still here");
    ASSERT_TRUE(driver.Click(L"Home_InfoMessage"));
    EXPECT_EQ(Named(L"Home_Info")->Get_Visibility(), Visibility::Collapsed);
    EXPECT_EQ(driver.Read(L"Home_InfoMessage", "Text").value_or(L"<none>"), L"");
}

// ---- A markup without some names ------------------------------------------------------------------

struct Missing_Case {
    const char* name;
    Visibility login_screen;  // what the page shows after start
};

// The test framework finds this by argument-dependent lookup, so it has to stay in the namespace
// of Missing_Case. Without it a failing case would be printed as raw bytes.
void PrintTo(const Missing_Case& c, std::ostream* os) { *os << c.name; }

// Home_Page already brings the framework's Test base, so just the parameter interface is added;
// TestWithParam would bring in a second Test.
class Home_Page_Missing : public Home_Page, public ::testing::WithParamInterface<Missing_Case> {};

TEST_P(Home_Page_Missing, OnlyTheMissingElementIsUnboundAndUnwired) {
    const Missing_Case& c = GetParam();
    Load(home_test::Element_Markup({c.name}));
    // The failure is reported, but loading does not stop at the missing name: the checks below
    // expect the remaining elements to be bound and answering.
    EXPECT_EQ(page->Load_Result(), E_FAIL);
    const std::wstring missing = Widen(c.name);
    EXPECT_FALSE(Named(missing));
    for (const Wiring_Row& row : MainPage_Wiring_Table()) {
        // Skips by name, because one element can have several rows in the table. Every other wired
        // element must be bound, so one gap may not cost its neighbours their binding.
        if (row.element != missing) {
            ASSERT_TRUE(Named(row.element)) << Narrow(std::wstring(row.element));
        }
    }
    // The page runs on without it.
    if (const auto login_screen = Named(L"LoginScreen")) {
        // In the LoginScreen case there is no element to ask, so this check is skipped and the
        // visibility given for that case goes unused.
        EXPECT_EQ(login_screen->Get_Visibility(), c.login_screen);
    }
    // Expected to succeed even in the cases that leave out Home_InfoMessage or Home_Info, the very
    // elements the message is shown in.
    EXPECT_EQ(page->Show_Info_Message(L"still here"), 0);
    // The ticks reach the page's periodic work, which must also cope with the missing element; the
    // stored-files state is then expected to be the same in each case.
    for (int tick = 0; tick < 80; ++tick) page->Update_Timer_Tick();
    EXPECT_EQ(page->Stored_File_State().storedFilesShowInternal, 1);
    // The other elements still answer a touch, each with what its own handler shows.
    Test_Driver driver(page);
    const auto shown = [&](std::wstring_view name) {
        // Dereferences without a check, as the three names asked for below are not among those
        // left out. A new case that omits one of them needs a check here first.
        return Named(name)->Get_Visibility() == Visibility::Visible;
    };
    ASSERT_TRUE(driver.Click(L"Home_Views"));
    EXPECT_TRUE(shown(L"Home_ViewChanger"));
    // Pressed while the view changer is still open, so the same press has to show the setting
    // options and close the other menu.
    ASSERT_TRUE(driver.Click(L"Home_Settings"));
    EXPECT_TRUE(shown(L"Home_SettingOptions"));
    EXPECT_FALSE(shown(L"Home_ViewChanger"));
    ASSERT_TRUE(driver.Click(L"Home_Help"));
    EXPECT_TRUE(shown(L"Home_HelpScreen"));
}

// Each case leaves out a single name, ranging from a lone control such as PageSlider to containers
// such as Home_Content and LayoutRoot.
INSTANTIATE_TEST_SUITE_P(Names, Home_Page_Missing,
                         ::testing::Values(Missing_Case{"Home_InfoMessage", Visibility::Visible},
                                           Missing_Case{"Home_Info", Visibility::Visible},
                                           Missing_Case{"PageSlider", Visibility::Visible},
                                           Missing_Case{"btnZoomIn", Visibility::Visible},
                                           Missing_Case{"LoginScreen", Visibility::Visible},
                                           Missing_Case{"Home_Content", Visibility::Visible},
                                           Missing_Case{"Login_Password", Visibility::Visible},
                                           Missing_Case{"LayoutRoot", Visibility::Visible}),
                         [](const ::testing::TestParamInfo<Missing_Case>& param) {
                             // The framework accepts letters, digits and underscores in a case
                             // name and requires the names to differ. The element names meet both
                             // rules, so a failure can be read by name, for example as ending in
                             // PageSlider.
                             return std::string(param.param.name);
                         });

}  // namespace mainpage_test

// Every page and tab reached from the home screen by touches, with two channels in the shown
// display group and each pop-up of the home screen open before: the page owns the content area.
// The check reads what the renderer drew, not a list of known faults: inside the content area
// nothing marks the frame but the page itself and what it lies on, and every control the page
// shows enabled takes a touch at its middle. Besides, by touches as well: Log Data's caption and
// icon, the pages of the home help, the alarm list Settings opens, the open lists (entries kept
// only for their place, colour swatches) and the stored-files listings drawn over each other.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "companions/samplestore/Log_File_Format.h"
#include "platform/fs/File_Stream.h"
#include "platform/render/Input_Router.h"
#include "platform/render/Renderer.h"
#include "platform/xaml/Test_Driver.h"
#include "settings/Record_Text.h"
#include "ui/core/Message_Texts.h"
#include "ui/home/MainPage_Tick.h"
#include "ui/home/testing/Home_Page_Host.h"
#include "ui/home/testing/MainPage_Page_Fixture.h"
#include "ui/review/Graph.h"
#include "ui/setup/AddChannel_InputSetup.h"

namespace mainpage_pages_test {

using namespace home_test;
namespace render = platform::render;

bool Within(const Element* element, const Element* ancestor) {
    for (const Element* e = element; e != nullptr; e = e->Get_Parent()) {
        if (e == ancestor) return true;
    }
    return false;
}

// The element's name, else its kind and the nearest named ancestor's name.
std::string Described(const Element& element) {
    if (!element.Get_Name().empty()) return Narrow(element.Get_Name());
    for (const Element* e = element.Get_Parent(); e != nullptr; e = e->Get_Parent()) {
        if (!e->Get_Name().empty()) return "(in " + Narrow(e->Get_Name()) + ")";
    }
    return "(unnamed)";
}

bool Overlap(const render::Rect& a, const render::Rect& b) {
    const render::Rect cut = a.Intersect(b);
    return cut.width >= 1 && cut.height >= 1;
}

bool Covers(const render::Rect& a, const render::Rect& b) {
    return a.x <= b.x + 0.5 && a.y <= b.y + 0.5 && a.Right() >= b.Right() - 0.5 &&
           a.Bottom() >= b.Bottom() - 0.5;
}

// A panel that fills its box with a colour one cannot see through.
bool Opaque_Panel(const Element& element) {
    const auto background = element.Get_Background();
    return background && background->Get_Color().a == 255;
}

bool Touched_By_A_Finger(Element_Kind k) {
    return k == Element_Kind::Button || k == Element_Kind::RepeatButton || k == Element_Kind::ToggleButton ||
           k == Element_Kind::RadioButton || k == Element_Kind::CheckBox || k == Element_Kind::TextBox ||
           k == Element_Kind::PasswordBox || k == Element_Kind::ComboBox || k == Element_Kind::ListBoxItem ||
           k == Element_Kind::Slider;
}

class Home_Pages : public Logged_In_Home_Page {
protected:
    render::Renderer screen{800, 480, nullptr};
    std::unique_ptr<Test_Driver> driver;

    void SetUp() override {
        Logged_In_Home_Page::SetUp();
        if (HasFatalFailure()) return;
        Log_In();
        // The administrator's session is open, as the log-in screen leaves it: the status bar's
        // log-in button offers its pop-up.
        Settings_State_Steps::Session_Open(*page, true);
        // A model with sixteen inputs and the network interface, whose settings have the
        // communication tab.
        home_test::Settings_State_Steps::Model_Reported(*page, 4);
        driver = std::make_unique<Test_Driver>(page);
        Group_Channels({L"Oven", L"Ramp"});
    }

    void TearDown() override {
        driver.reset();
        Logged_In_Home_Page::TearDown();
    }

    // Voltage channels on inputs 1, 2, ... in the first display group, stored as the wizard
    // stores them and read in as the log-in reads them: the tiles show them.
    void Group_Channels(std::initializer_list<const wchar_t*> names) {
        int input = 0;
        for (const wchar_t* name : names) ASSERT_NO_FATAL_FAILURE(Store_Voltage_Channel(name, input++));
        page->Init_Configuration_Setting();
        ASSERT_EQ(page->Get_Channel_Count(), input);
        page->Choose_Group(0);
        ASSERT_EQ(page->Update_Channel_Tiles(), 0);
    }

    // The touches one after the other; each must reach its element, once the page's thread has
    // enabled it. "Box=text" types the text into the box, "List#n" picks the list's entry n,
    // "?Name" checks the stored-files row of that name. "!MemoryType" opens the stored files' medium
    // pop-up and leaves the page by its Back, "!LoggingOption" arms Log Data with a start trigger and
    // opens its options. What no touch reaches is done as the device does it: "!ActiveAlarms" opens the
    // active alarms as a raised alarm does, "!LoadReview" loads the opened log as the tick does,
    // "!StoredThresholdTrigger" stores a threshold start trigger, as the PC stores the type that the trigger
    // page's list does not offer.
    void Touch(const std::vector<std::wstring_view>& touches) {
        for (std::wstring_view step : touches) {
            if (step.starts_with(L'!')) {
                ASSERT_NO_FATAL_FAILURE(Act(step.substr(1)));
            } else if (step.starts_with(L'?')) {
                ASSERT_NO_FATAL_FAILURE(Check_Stored_Row(step.substr(1)));
            } else if (const auto at = step.find(L'='); at != std::wstring_view::npos) {
                ASSERT_TRUE(driver->Type(step.substr(0, at), step.substr(at + 1))) << Narrow(step);
            } else if (const auto hash = step.find(L'#'); hash != std::wstring_view::npos) {
                ASSERT_TRUE(
                    driver->Select(step.substr(0, hash), std::stoi(std::wstring(step.substr(hash + 1)))))
                    << Narrow(step);
            } else {
                ASSERT_TRUE(driver->Click(step) || Eventually([&] { return driver->Click(step); }))
                    << Narrow(step);
            }
            driver->Run_Pending();
        }
    }

    void Act(std::wstring_view what) {
        if (what == L"MemoryType") {
            ASSERT_NO_FATAL_FAILURE(Touch({L"Home_StoredFiles", L"StorageSelect"}));
            ASSERT_TRUE(Shown(L"Home_MemoryType"));
            ASSERT_NO_FATAL_FAILURE(Touch({L"StoredFilesBack"}));
        } else if (what == L"LoggingOption") {
            page->Set_Start_Trigger(1);
            ASSERT_NO_FATAL_FAILURE(Touch({L"Home_Log", L"Home_Log"}));
            ASSERT_TRUE(Shown(L"Home_LoggingOption"));
        } else if (what == L"ActiveAlarms") {
            page->Open_Active_Alarm_Page();
        } else if (what == L"LoadReview") {
            // The tick loads the log block by block; the loading screen is up until then.
            for (int i = 0; i < 4000 && page->Review_Page_State().Log_Loading(); ++i)
                page->Load_Review_Block();
            // The page's own tick may have loaded the last block: its first view, which takes the
            // loading screen away, reaches the UI thread a moment later.
            ASSERT_TRUE(Eventually([&] { return driver->State(L"LoadingScreenState") == L"NotLoading"; }));
        } else if (what == L"CheckOtherUser") {
            // A touch on the check box of the first account other than the built-in one.
            const auto list = page->Sub<::UserManagement>()
                                  ? page->Sub<::UserManagement>()->Find<Items_Control>(L"UserList")
                                  : nullptr;
            ASSERT_TRUE(list);
            const auto rows = list->Get_Items_Source();
            std::size_t row = 0;
            while (rows && row < rows->Size() && rows->Get_Bag(row)->Get_Text(L"UserName") == L"kavri") ++row;
            ASSERT_TRUE(rows && row < rows->Size()) << "no other account listed";
            const auto box = Check_Box_In(list->Get_Item(row));
            ASSERT_TRUE(box && box->Input_Click());
        } else if (what == L"StoredThresholdTrigger") {
            home_testing::Store_Threshold_Trigger(true, false);
        } else {
            FAIL() << "no such step " << Narrow(what);
        }
    }

    // A touch on the check box of the stored-files row of that name.
    void Check_Stored_Row(std::wstring_view name) {
        const auto list = page->Sub<::StoredFiles>()
                              ? page->Sub<::StoredFiles>()->Find<Items_Control>(L"StoredList")
                              : nullptr;
        ASSERT_TRUE(list);
        // The page's thread lists the folder a moment after the touch.
        const auto row_of = [&]() -> int {
            const auto rows = list->Get_Items_Source();
            for (std::size_t i = 0; rows && i < rows->Size(); ++i) {
                if (rows->Get_Bag(i)->Get_Text(L"FileName") == name) return static_cast<int>(i);
            }
            return -1;
        };
        const auto listed = [&] {
            std::string names;
            const auto rows = list->Get_Items_Source();
            for (std::size_t i = 0; rows && i < rows->Size(); ++i)
                names += " " + Narrow(rows->Get_Bag(i)->Get_Text(L"FileName"));
            return names;
        };
        ASSERT_TRUE(Eventually([&] { return row_of() >= 0; }))
            << Narrow(name) << " is not listed:" << listed();
        const auto box = Check_Box_In(list->Get_Item(static_cast<std::size_t>(row_of())));
        ASSERT_TRUE(box && box->Input_Click());
    }

    // The check box a list row holds.
    static std::shared_ptr<CheckBox> Check_Box_In(const std::shared_ptr<Element>& row) {
        if (!row) return nullptr;
        if (auto box = std::dynamic_pointer_cast<CheckBox>(row)) return box;
        for (const auto& child : row->Visual_Children()) {
            if (auto box = Check_Box_In(child)) return box;
        }
        return nullptr;
    }

    // A message the page put up is read and touched away, as the operator does.
    void Close_Message() {
        // The page's thread may put it up a moment after the touch.
        ASSERT_TRUE(Eventually([&] {
            if (Shown(L"Home_Info")) (void)driver->Click(L"Home_Info");
            return !Shown(L"Home_Info");
        }));
    }

    // The whole frame drawn again, so that the renderer's records hold all of it.
    void Draw() {
        screen.Invalidate_All();
        screen.Render(*page);
    }

    render::Rect Box_Of(const Element& element) { return screen.Get_Layout().Find(&element)->bounds; }

    // What marks the content area and is neither the page, inside it, nor beneath it in the tree.
    std::vector<std::string> Foreign_Marks(const Element& owner) {
        Draw();
        const auto content = page->Find<Element>(L"Home_Content");
        EXPECT_TRUE(content);
        if (!content) return {"no content area"};
        const render::Rect area = Box_Of(*content);
        std::vector<std::string> found;
        bool owner_drawn = false;
        for (const render::Drawn_Element& d : screen.Last_Drawn()) {
            if (d.element == &owner) owner_drawn = true;
            // What the page's own background covers whole does not show.
            if (Within(d.element, &owner) && d.marks && Covers(d.box, area) && Opaque_Panel(*d.element))
                found.clear();
            if (!d.marks || !Overlap(d.box, area)) continue;
            if (Within(d.element, &owner) || Within(&owner, d.element)) continue;
            found.push_back(Described(*d.element));
        }
        if (!owner_drawn)
            found.push_back("the page itself is not drawn");
        else if (!Covers(Box_Of(owner), area))
            found.push_back("the page does not fill the content area");
        return found;
    }

    // The controls drawn enabled inside the page, or on the toolbar beneath the content area,
    // that a touch at their middle does not reach.
    std::vector<std::string> Unreachable_Controls(const Element& owner) {
        Draw();
        const auto content = page->Find<Element>(L"Home_Content");
        const render::Rect area = Box_Of(*content);
        std::vector<std::string> found;
        for (const render::Drawn_Element& d : screen.Last_Drawn()) {
            const Element& e = *d.element;
            if (!Touched_By_A_Finger(e.Kind()) || !e.Is_Effectively_Enabled()) continue;
            if (d.box.width < 2 || d.box.height < 2) continue;
            const bool on_toolbar = d.box.y >= area.Bottom() - 0.5;
            if (!Within(&e, &owner) && !on_toolbar) continue;
            const Point middle{d.box.x + d.box.width / 2, d.box.y + d.box.height / 2};
            Element* hit = screen.Hit_Test(*page, middle);
            if (hit == nullptr || !Within(hit, &e)) {
                found.push_back(Described(e) + " is covered by " +
                                (hit ? Described(*hit) : std::string("nothing")));
            }
        }
        return found;
    }
};

// ---- Every page reached from the home screen ---------------------------------------------------------

struct Page_Path {
    const char* name;
    std::vector<std::wstring_view> touches;  // from the home screen
    std::function<std::shared_ptr<Element>(MainPage&)> owner;
};

void PrintTo(const Page_Path& path, std::ostream* os) { *os << path.name; }

template <class Page>
std::shared_ptr<Element> Sub_Page(MainPage& page) {
    return page.Sub<Page>();
}

std::shared_ptr<Element> Home_Help(MainPage& page) { return page.Find<Element>(L"Home_HelpScreen"); }

const std::vector<std::wstring_view> Device_Settings = {L"Home_Settings", L"DeviceSetting"};
const std::vector<std::wstring_view> Log_Folder = {L"Home_StoredFiles", L"?Log", L"Review", L"?run.csv"};
const std::vector<std::wstring_view> Start_Thresholds = {L"Home_Settings", L"!StoredThresholdTrigger",
                                                         L"TriggerSetting", L"StartThreshold"};

std::vector<std::wstring_view> Then(std::vector<std::wstring_view> first,
                                    std::initializer_list<std::wstring_view> more) {
    first.insert(first.end(), more);
    return first;
}

const Page_Path Paths[] = {
    {"ChannelWizard", {L"Home_AddChannel"}, Sub_Page<::AddChannel_InputSetup>},
    {"ChannelWizardDataRange",
     {L"Home_AddChannel", L"SensorType#0", L"SensorRange#1", L"ChannelName=Oven 2", L"DataRange"},
     Sub_Page<::AddChannel_DataRange>},
    {"ChannelList", {L"Home_ChannelList"}, Sub_Page<::ChannelList>},
    {"StoredFiles", {L"Home_StoredFiles"}, Sub_Page<::StoredFiles>},
    {"Rename", Then(Log_Folder, {L"Rename"}), Sub_Page<::StoredFiles>},
    {"Review", Then(Log_Folder, {L"Review", L"!LoadReview"}), Sub_Page<::ReviewMode>},
    {"DisplayGroups", {L"Home_DisplayChannel", L"CustomGroup"}, Sub_Page<::DisplayChannelSelect>},
    {"TriggerSettings", {L"Home_Settings", L"TriggerSetting"}, Sub_Page<::TriggerSettings>},
    {"ThresholdList", Start_Thresholds, Sub_Page<::TriggerSettings_ThresholdList>},
    {"AddThreshold", Then(Start_Thresholds, {L"AddTrigger"}), Sub_Page<::TriggerSettings_AddThreshold>},
    {"AlarmSettings", {L"Home_Settings", L"AlarmSetting"}, Sub_Page<::AlarmSettings>},
    {"AddAlarm", {L"Home_Settings", L"AlarmSetting", L"AddAlarm"}, Sub_Page<::AddAlarm>},
    {"ShowAlarm", {L"Alarm1", L"ShowAlarm"}, Sub_Page<::AlarmSettings>},
    {"ActiveAlarms", {L"!ActiveAlarms"}, Sub_Page<::ActiveAlarm>},
    {"AlarmHistory", {L"!ActiveAlarms", L"AlarmHistory"}, Sub_Page<::AlarmHistory>},
    {"DataSession", {L"Home_Settings", L"DataSessionSetting"}, Sub_Page<::DataSessionSettings>},
    {"DeviceGeneral", Device_Settings, Sub_Page<::DeviceSettings_Language>},
    {"DeviceDisplayOptions", Then(Device_Settings, {L"DeviceSettings_ScreenOptions"}),
     Sub_Page<::DeviceSettings_ScreenOpt>},
    {"DeviceCommunication", Then(Device_Settings, {L"DeviceSettings_Communication"}),
     Sub_Page<::DeviceSettings_Communication>},
    {"DeviceDiagnostics", Then(Device_Settings, {L"DeviceSettings_Diagnostics"}),
     Sub_Page<::DeviceSettings_Diagnostic>},
    {"DeviceAbout", Then(Device_Settings, {L"DeviceSettings_About"}), Sub_Page<::DeviceSettings_About>},
    {"UserManagement", Then(Device_Settings, {L"DeviceSettings_UserManagement"}), Sub_Page<::UserManagement>},
    {"ChangePassword", {L"Status_Login", L"ChangePassword"}, Sub_Page<::UserManagement>},
    {"ChangePasswordOverDeviceSettings", Then(Device_Settings, {L"Status_Login", L"ChangePassword"}),
     Sub_Page<::UserManagement>},
    {"HomeHelp", {L"Home_Help"}, Home_Help},
    {"HomeHelpNextPage", {L"Home_Help", L"Back_ScrollDown"}, Home_Help},
    {"ReviewChannels", Then(Log_Folder, {L"Review", L"!LoadReview", L"Review_DisplayChannel"}),
     Sub_Page<::ReviewModeDispCh>},
};

// The home screen's pop-ups, opened by their buttons; the last two open on the stored-files
// page and while armed. (The help options' pop-up is shown by nothing.)
const std::wstring_view Home_Popups[] = {L"Home_Views",   L"Home_DisplayChannel", L"Home_Settings", L"Alarm1",
                                         L"Status_Login", L"!MemoryType",         L"!LoggingOption"};

// A short log in the storage program's format, two channels, in the internal memory's log folder.
void Write_Log(const std::wstring& path) {
    samplestore::Log_Header header;
    header.model = "2";
    header.logging_rate_name = "8 ms";
    for (const char* name : {"Oven", "Ramp"}) {
        samplestore::Channel_Info info;
        info.number = std::to_string(header.channels.size() + 1);
        info.name = name;
        info.input_type = "Voltage";
        info.graph_high = 100.0;
        info.display_high = 100.0;
        info.decimal_places = 2;
        info.unit = "V";
        info.colour = "Blue";
        header.channels.push_back(info);
    }
    auto stream = platform::fs::Open_Stream(path, "wb");
    ASSERT_TRUE(stream);
    std::string text = samplestore::Format_Header(header);
    platform::System_Time time{};
    time.wYear = 2026;
    time.wMonth = 12;
    time.wDay = 14;
    for (int n = 1; n <= 200; ++n) {
        time.wMilliseconds = static_cast<unsigned short>(8 * n % 1000);
        time.wSecond = static_cast<unsigned short>(8 * n / 1000);
        text += samplestore::Format_Row(static_cast<std::uint64_t>(n), time, {n * 0.1, 50.0 - n * 0.1},
                                        header.channels);
    }
    ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), stream.get()), text.size());
}

class Home_Page_Path : public Home_Pages, public ::testing::WithParamInterface<Page_Path> {
protected:
    void TearDown() override {
        if (page) (void)Test_Driver(page).Click(L"ReviewBack");
        Home_Pages::TearDown();
    }
};

// The page is opened once after each of the home pop-ups; the device's home key brings the live
// view back between them.
// The names of the home page's buttons that show an icon: a caption given to one of them goes
// under its icon, never in its place.
std::vector<std::wstring> Icon_Buttons(const Element& element) {
    std::vector<std::wstring> found;
    if (const auto* button = dynamic_cast<const Button*>(&element)) {
        if (std::dynamic_pointer_cast<Path>(button->Get_Content_Element()))
            found.push_back(button->Get_Name());
    }
    for (const auto& child : element.Visual_Children()) {
        for (std::wstring& name : Icon_Buttons(*child)) found.push_back(std::move(name));
    }
    return found;
}

TEST_P(Home_Page_Path, OwnsTheContentAreaAndEveryControlItEnablesTakesATouch) {
    const Page_Path& path = GetParam();
    const std::vector<std::wstring> icon_buttons = Icon_Buttons(*page);
    const std::wstring internal = Configuration_Setting_Mapper::get_Instance()->Get_Default_Profile_Path(2);
    for (const wchar_t* folder : {L"/Log", L"/Screen_Capture"}) Make_Folders(internal + folder);
    ASSERT_NO_FATAL_FAILURE(Write_Log(internal + L"/Log/run.csv"));
    for (std::wstring_view popup : Home_Popups) {
        SCOPED_TRACE("after the pop-up of " + Narrow(popup));
        // The tiles are out before the page opens: they are what a page must hide.
        Draw();
        ASSERT_TRUE(Shown(L"DisplayCH1"));
        // The path's own pop-up is open before it anyway.
        if (popup != path.touches.front()) {
            ASSERT_NO_FATAL_FAILURE(Touch({popup}));
        }
        ASSERT_NO_FATAL_FAILURE(Touch(path.touches));
        ASSERT_NO_FATAL_FAILURE(Close_Message());
        const auto owner = path.owner(*page);
        ASSERT_TRUE(owner);
        ASSERT_TRUE(Shown(owner)) << Narrow(Text_Of(L"Home_InfoMessage"));
        EXPECT_EQ(Foreign_Marks(*owner), std::vector<std::string>{});
        EXPECT_EQ(Unreachable_Controls(*owner), std::vector<std::string>{});
        std::vector<std::string> lost;
        const std::vector<std::wstring> now = Icon_Buttons(*page);
        for (const std::wstring& name : icon_buttons) {
            if (std::find(now.begin(), now.end(), name) == now.end()) lost.push_back(Narrow(name));
        }
        EXPECT_EQ(lost, std::vector<std::string>{}) << "buttons whose icon a caption replaced";
        if (page->Sub<::ReviewMode>() && Shown(page->Sub<::ReviewMode>())) {
            ASSERT_TRUE(driver->Click(L"ReviewBack"));
        }
        (void)page->Reset_User_Setting(false, true);
        Log_In();
        driver->Run_Pending();
        // Armed for the logging options' pop-up: disarmed again by its Free Running.
        if (page->Connection().logMode.load() == 1) {
            ASSERT_NO_FATAL_FAILURE(Touch({L"Home_Log", L"Home_FreeRunning"}));
            page->Set_Start_Trigger(0);
        }
    }
}

// Each path runs through every pop-up and mostly waits on the openers' prescribed steps: four
// suites of a quarter of the paths each, so that CTest runs them side by side.
std::string Path_Name(const ::testing::TestParamInfo<Page_Path>& param) {
    return std::string(param.param.name);
}
constexpr std::size_t Path_Count = std::size(Paths);
constexpr std::size_t Quarter = (Path_Count + 3) / 4;
INSTANTIATE_TEST_SUITE_P(Pages1, Home_Page_Path, ::testing::ValuesIn(Paths, Paths + Quarter), Path_Name);
INSTANTIATE_TEST_SUITE_P(Pages2, Home_Page_Path, ::testing::ValuesIn(Paths + Quarter, Paths + 2 * Quarter),
                         Path_Name);
INSTANTIATE_TEST_SUITE_P(Pages3, Home_Page_Path,
                         ::testing::ValuesIn(Paths + 2 * Quarter, Paths + 3 * Quarter), Path_Name);
INSTANTIATE_TEST_SUITE_P(Pages4, Home_Page_Path, ::testing::ValuesIn(Paths + 3 * Quarter, Paths + Path_Count),
                         Path_Name);

// ---- The home screen after a log-in --------------------------------------------------------------------

// The settings the log-in reads in make pages of their own (data session, display options) and
// put some into the content area: nothing of any of them shows over the live view after it, nor
// after the communication settings are read for a Wi-Fi request of the PC.
TEST_F(Home_Pages, AfterTheLogInReloadAndAWifiRequestTheLiveViewShowsNoSettingsPage) {
    // The fixture's channels came in through the log-in's reload; a second one reads them again.
    page->Init_Configuration_Setting();
    // What the page's thread runs on the UI thread for the PC's request, before it connects.
    page->Communication_Load_Parameters();
    driver->Run_Pending();
    Draw();
    const auto content = page->Find<Element>(L"Home_Content");
    ASSERT_TRUE(content);
    const render::Rect area = Box_Of(*content);
    std::vector<std::string> shown;
    for (const auto& sub : Pages_Of(
             page->Sub<::DeviceSettings_Language>(), page->Sub<::DeviceSettings_ScreenOpt>(),
             page->Sub<::DeviceSettings_Contrast>(), page->Sub<::DeviceSettings_Communication>(),
             page->Sub<::DeviceSettings_Diagnostic>(), page->Sub<::DeviceSettings_About>(),
             page->Sub<::UserManagement>(), page->Sub<::DisplayChannelSelect>(), page->Sub<::ActiveAlarm>(),
             page->Sub<::AddAlarm>(), page->Sub<::AlarmHistory>(), page->Sub<::AlarmSettings>(),
             page->Sub<::TriggerSettings>(), page->Sub<::TriggerSettings_AddThreshold>(),
             page->Sub<::TriggerSettings_ThresholdList>(), page->Sub<::DataSessionSettings>(),
             page->Sub<::AddChannel_InputSetup>(), page->Sub<::AddChannel_DataRange>(),
             page->Sub<::ChannelList>(), page->Sub<::ReviewMode>(), page->Sub<::StoredFiles>())) {
        if (!sub) continue;
        for (const render::Drawn_Element& d : screen.Last_Drawn()) {
            if (d.marks && Overlap(d.box, area) && Within(d.element, sub.get())) {
                shown.push_back(Described(*sub));
                break;
            }
        }
    }
    EXPECT_EQ(shown, std::vector<std::string>{});
    EXPECT_TRUE(Shown(L"DisplayCH1"));
    EXPECT_TRUE(Shown(page->Sub<::Graph>()));
}

// A page the settings are read into while it is open is filled where it stands, shown: the log-in's
// reload and a PC's Wi-Fi request read into every page they prepare, and no page they prepare
// hidden may vanish from under the operator.
TEST_F(Home_Pages, ASettingsLoadFillsTheOpenPageWhereItStands) {
    struct Case {
        Page_Path path;
        std::function<void(MainPage&)> load;
    };
    auto* mapper = Configuration_Setting_Mapper::get_Instance();
    const Case cases[] = {
        {{"TriggerSettings", {L"Home_Settings", L"TriggerSetting"}, Sub_Page<::TriggerSettings>},
         [mapper](MainPage& p) { p.Map_Trigger_Parameter_List(mapper->Trigger_Param_Get()); }},
        {{"AlarmSettings", {L"Home_Settings", L"AlarmSetting"}, Sub_Page<::AlarmSettings>},
         [mapper](MainPage& p) {
             Param_Store::Alarm_Parameter_List alarms;
             (void)mapper->Alarm_Parameter_List_Get(alarms);
             p.Map_Alarm_Parameter_List(alarms);
         }},
        {{"DataSession", {L"Home_Settings", L"DataSessionSetting"}, Sub_Page<::DataSessionSettings>},
         [](MainPage& p) { p.Data_Session_Load_Parameters(false); }},
        {{"DisplayOptions", Then(Device_Settings, {L"DeviceSettings_ScreenOptions"}),
          Sub_Page<::DeviceSettings_ScreenOpt>},
         [](MainPage& p) { p.Screen_Option_Load_Parameters(); }},
        {{"Communication", Then(Device_Settings, {L"DeviceSettings_Communication"}),
          Sub_Page<::DeviceSettings_Communication>},
         [](MainPage& p) { p.Communication_Load_Parameters(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.name);
        ASSERT_NO_FATAL_FAILURE(Touch(c.path.touches));
        ASSERT_NO_FATAL_FAILURE(Close_Message());
        ASSERT_TRUE(Shown(c.path.owner(*page)));
        c.load(*page);
        driver->Run_Pending();
        const auto owner = c.path.owner(*page);
        ASSERT_TRUE(owner);
        EXPECT_TRUE(Shown(owner));
        EXPECT_TRUE(page->Content_Children().Contains(*owner));
        // The home key, back to the live view.
        (void)page->Reset_User_Setting(false, true);
        driver->Run_Pending();
    }
}

// The display-group editor opened from the channel list's toolbar takes the list's place: Apply
// and Cancel both go to the live view, where nothing of the list or its toolbar may stay.
TEST_F(Home_Pages, TheGroupEditorOpenedFromTheChannelListLeavesNoListBehind) {
    for (std::wstring_view answer : {L"Apply", L"Cancel"}) {
        SCOPED_TRACE(Narrow(answer));
        ASSERT_NO_FATAL_FAILURE(Touch({L"Home_ChannelList", L"ChannelGroups"}));
        ASSERT_TRUE(page->Sub<::DisplayChannelSelect>() && Shown(page->Sub<::DisplayChannelSelect>()));
        ASSERT_NO_FATAL_FAILURE(Touch({answer}));
        ASSERT_NO_FATAL_FAILURE(Close_Message());
        driver->Run_Pending();
        Draw();
        EXPECT_FALSE(Shown(L"ChannelListToolbar"));
        const auto content = page->Find<Element>(L"Home_Content");
        ASSERT_TRUE(content);
        const render::Rect area = Box_Of(*content);
        for (const render::Drawn_Element& d : screen.Last_Drawn()) {
            if (page->Sub<::ChannelList>() && d.marks && Overlap(d.box, area) &&
                Within(d.element, page->Sub<::ChannelList>().get())) {
                ADD_FAILURE() << "the channel list is drawn over the live view";
                break;
            }
        }
        EXPECT_TRUE(Shown(L"DisplayCH1"));
        EXPECT_TRUE(Shown(L"Home_Tool_Expanded"));
    }
}

// ---- The live graph ------------------------------------------------------------------------------------------

// On a device fresh from the log-in the graph's axis shows the first curve's range with its
// unit, drawn left of the plot, before any tile or range is touched; an enlarged tile shows its
// channel's, and the expand button the first curve's again.
TEST_F(Home_Pages, TheLiveGraphsAxisIsLabelledFromTheStartAndFollowsTheEnlargedTile) {
    // The second channel another range and decimals, as the log-in's reload reads them.
    Configuration_Setting_Mapper* mapper = Configuration_Setting_Mapper::get_Instance();
    Param_Store::Channel_Parameters ramp;
    (void)mapper->Get_Channel_Data(1, ramp);
    ASSERT_EQ(ramp.Graph_Range_High, 100.0F);
    ramp.Display_Range_Low = ramp.Graph_Range_Low = -5.0F;
    ramp.Graph_Range_High = 20.0F;
    ramp.Decimal_Places = 1;
    ASSERT_EQ(mapper->Channel_Param_Set(ramp, 1), 0);
    page->Init_Configuration_Setting();
    ASSERT_EQ(page->Update_Channel_Tiles(), 0);
    const std::wstring unit = page->Get_Channel_Row(0)->Get_Text(L"EngUnits");
    ASSERT_FALSE(unit.empty());
    const auto* graph = dynamic_cast<const Graph*>(page->Sub<::Graph>().get());
    ASSERT_TRUE(graph);
    const auto plot = graph->Find<Grid>(L"graphGrid");
    const auto axis = [&] {
        Draw();
        std::vector<std::wstring> shown;
        for (const auto& label : {graph->Find<TextBlock>(L"GraphY1"), graph->Find<TextBlock>(L"GraphY2"),
                                  graph->Find<TextBlock>(L"GraphY3"), graph->Find<TextBlock>(L"GraphY4"),
                                  graph->Find<TextBlock>(L"GraphY5"), graph->Find<TextBlock>(L"GraphY6")}) {
            const render::Rect box = Box_Of(*label);
            const bool beside_plot = box.width >= 1 && box.Right() <= Box_Of(*plot).x + 0.5;
            shown.push_back(beside_plot ? label->Get_Text() : L"(not drawn left of the plot)");
        }
        // The unit once, over the plot.
        const auto title = graph->Find<TextBlock>(L"GraphYUnit");
        const render::Rect box = Box_Of(*title);
        const bool over_plot = box.width >= 1 && box.Bottom() <= Box_Of(*plot).y + 0.5;
        shown.push_back(over_plot ? title->Get_Text() : L"(not drawn over the plot)");
        return shown;
    };
    const auto labels = [&](std::initializer_list<const wchar_t*> values) {
        std::vector<std::wstring> expected(values.begin(), values.end());
        expected.push_back(graph_page::Shown_Unit(unit));
        return expected;
    };

    ASSERT_NO_FATAL_FAILURE(Touch({L"Home_Views", L"Waveform"}));
    ASSERT_TRUE(Shown(page->Sub<::Graph>()));
    EXPECT_EQ(axis(), labels({L"100.00", L"80.00", L"60.00", L"40.00", L"20.00", L"0.00"}));
    ASSERT_NO_FATAL_FAILURE(Touch({L"DisplayCH2_Collapsed"}));
    EXPECT_EQ(axis(), labels({L"20.0", L"15.0", L"10.0", L"5.0", L"0.0", L"-5.0"}));
    ASSERT_NO_FATAL_FAILURE(Touch({L"DisplayCH2_Expanded"}));
    EXPECT_EQ(axis(), labels({L"100.00", L"80.00", L"60.00", L"40.00", L"20.00", L"0.00"}));
}

// ---- The home toolbar's Log Data and Help ----------------------------------------------------------------

// Log Data while logging and after the stop: one caption under the button, its icon drawn.
TEST_F(Home_Pages, TheLogDataButtonKeepsItsIconAndShowsOneCaption) {
    const auto icon_drawn = [&] {
        Draw();
        for (const render::Drawn_Element& d : screen.Last_Drawn()) {
            if (d.element->Kind() == Element_Kind::Path &&
                d.element->Get_Parent() == On_Screen(L"Home_Log").get() && d.marks)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(icon_drawn());
    ASSERT_NO_FATAL_FAILURE(Touch({L"Home_Log"}));
    ASSERT_EQ(page->Connection().logMode.load(), 2);
    EXPECT_EQ(On_Screen(L"Home_Log")->Get_Tag(), Message_Text(L"HOME_TBI_111"));
    EXPECT_EQ(Content_Of(L"Home_Log"), L"") << "a text beside the caption";
    EXPECT_TRUE(icon_drawn()) << "logging";
    ASSERT_NO_FATAL_FAILURE(Touch({L"Home_Log", L"Apply"}));
    ASSERT_EQ(page->Connection().logMode.load(), 0);
    EXPECT_EQ(On_Screen(L"Home_Log")->Get_Tag(), Message_Text(L"HOME_TBI_101"));
    EXPECT_EQ(Content_Of(L"Home_Log"), L"");
    EXPECT_TRUE(icon_drawn()) << "stopped";
}

// The home help and each of its pages the arrows step to show their texts; Back returns to the
// live view with the home toolbar.
TEST_F(Home_Pages, EachPageOfTheHomeHelpShowsItsTexts) {
    const auto texts_drawn = [&] {
        Draw();
        std::size_t texts = 0;
        for (const render::Drawn_Element& d : screen.Last_Drawn()) {
            if (d.element->Kind() == Element_Kind::TextBlock && d.marks &&
                Within(d.element, On_Screen(L"Home_HelpScreen").get()))
                ++texts;
        }
        return texts;
    };
    ASSERT_NO_FATAL_FAILURE(Touch({L"Home_Help"}));
    EXPECT_GE(texts_drawn(), 6u) << "the overview";
    for (int step = 0; step < 5; ++step) {
        ASSERT_NO_FATAL_FAILURE(Touch({L"Back_ScrollDown"}));
        EXPECT_GE(texts_drawn(), 2u) << "page " << page->View().Home_Help_Page();
        EXPECT_EQ(Foreign_Marks(*On_Screen(L"Home_HelpScreen")), std::vector<std::string>{});
    }
    ASSERT_NO_FATAL_FAILURE(Touch({L"Back"}));
    EXPECT_FALSE(Shown(L"Home_HelpScreen"));
    EXPECT_TRUE(Shown(L"Home_Tool_Expanded"));
    EXPECT_TRUE(Shown(L"DisplayCH1")) << "the tiles are back";
    EXPECT_TRUE(Shown(page->Sub<::Graph>()));
}

// ---- The alarm list reached through Settings --------------------------------------------------------

// An alarm added from the list that Settings -> Alarm Settings opens is listed there, and again
// when the list is opened anew, as the status bar's Show Alarm lists it; the editor's outputs all
// take a touch.
TEST_F(Home_Pages, AnAlarmAddedThroughTheSettingsListIsListedThereAndThroughShowAlarm) {
    // The rows the screen draws in the list, each wholly inside the list's view.
    const auto listed = [&] {
        const auto list = page->Sub<::AlarmSettings>()
                              ? page->Sub<::AlarmSettings>()->Find<Items_Control>(L"Alarms")
                              : nullptr;
        if (!list) return std::size_t{999};
        Draw();
        const render::Rect view = Box_Of(*list);
        std::size_t rows = 0;
        for (const render::Drawn_Element& d : screen.Last_Drawn()) {
            if (d.element->Kind() == Element_Kind::ListBoxItem && d.element->Get_Parent() == list.get() &&
                d.box.height >= 20 && d.box.y >= view.y - 0.5 && d.box.Bottom() <= view.Bottom() + 0.5) {
                ++rows;
            }
        }
        return rows;
    };
    ASSERT_NO_FATAL_FAILURE(Touch({L"Home_Settings", L"AlarmSetting"}));
    EXPECT_EQ(listed(), 0u);
    ASSERT_NO_FATAL_FAILURE(Touch({L"AddAlarm"}));
    ASSERT_TRUE(page->Sub<::AddAlarm>());
    EXPECT_EQ(Unreachable_Controls(*page->Sub<::AddAlarm>()), std::vector<std::string>{});
    Test_Driver editor(page->Sub<::AddAlarm>());
    ASSERT_TRUE(editor.Select(L"ChannelListAlarm", 0));
    ASSERT_TRUE(editor.Select(L"AlarmType", 0));
    ASSERT_TRUE(editor.Type(L"AlarmHighThreshold", L"50"));
    ASSERT_TRUE(editor.Retype(L"AlarmHysteresis", L"5"));
    ASSERT_TRUE(editor.Click(L"AlarmOutput4"));
    ASSERT_NO_FATAL_FAILURE(Touch({L"Save"}));
    ASSERT_FALSE(page->Sub<::AddAlarm>()) << Narrow(Text_Of(L"Home_InfoMessage"));
    EXPECT_EQ(listed(), 1u) << "after Save";
    EXPECT_EQ(Foreign_Marks(*page->Sub<::AlarmSettings>()), std::vector<std::string>{});
    EXPECT_EQ(Unreachable_Controls(*page->Sub<::AlarmSettings>()), std::vector<std::string>{});
    ASSERT_NO_FATAL_FAILURE(Touch({L"AlarmListBack", L"Home_Settings", L"AlarmSetting"}));
    EXPECT_EQ(listed(), 1u) << "opened again";
    ASSERT_NO_FATAL_FAILURE(Touch({L"AlarmListBack", L"Alarm1", L"ShowAlarm"}));
    EXPECT_EQ(listed(), 1u) << "through Show Alarm";
}

// ---- Lists opened by a touch ---------------------------------------------------------------------------

class Home_Pages_Lists : public Home_Pages {
protected:
    std::unique_ptr<render::Input_Router> touch;

    void SetUp() override {
        Home_Pages::SetUp();
        if (HasFatalFailure()) return;
        touch = std::make_unique<render::Input_Router>(screen, page);
        screen.Render(*page);
    }

    // A row of the open list: the item it picks and where it stands.
    struct Row {
        int item;
        double top, bottom;
    };

    // A finger on the middle of the combo box opens its list; the rows a touch can pick, top
    // down, found by touching down the list's middle (an empty row picks nothing: item -1).
    std::vector<Row> Open_List(const std::shared_ptr<Element>& combo) {
        EXPECT_TRUE(combo);
        if (!combo) return {};
        screen.Render(*page);
        const render::Rect box = Box_Of(*combo);
        const Point middle{box.x + box.width / 2, box.y + box.height / 2};
        touch->Pointer_Down(middle);
        touch->Pointer_Up(middle);
        screen.Render(*page);
        EXPECT_EQ(screen.Drop_Down(), combo) << Narrow(combo->Get_Name());
        return Rows(box.x + 30);
    }

    // The rows of the open list as it stands, found by touching down the list at x.
    std::vector<Row> Rows(double x) {
        std::vector<Row> rows;
        for (double y = 0; y < 480; y += 1) {
            const int at = screen.Drop_Down_Item_At({x, y});
            if (at == -2) continue;
            if (!rows.empty() && rows.back().item == at && rows.back().bottom == y) {
                rows.back().bottom = y + 1;
            } else {
                rows.push_back({at, y, y + 1});
            }
        }
        return rows;
    }

    // The frame's colour at the point, 0xRRGGBB.
    std::uint32_t Pixel(double x, double y) const {
        const auto* row = reinterpret_cast<const std::uint8_t*>(screen.Pixels()) +
                          static_cast<std::size_t>(y) * static_cast<std::size_t>(screen.Stride());
        return reinterpret_cast<const std::uint32_t*>(row)[static_cast<std::size_t>(x)] & 0xFFFFFF;
    }

    // The items of the open list's rows, top down.
    static std::vector<int> Items_Of(const std::vector<Row>& rows) {
        std::vector<int> items;
        for (const Row& r : rows) items.push_back(r.item);
        return items;
    }

    // The entries of the list one can see and pick.
    static std::vector<int> Shown_Items(const Items_Control& list) {
        std::vector<int> items;
        for (std::size_t i = 0; i < list.Item_Count(); ++i) {
            if (list.Item_Shown(i)) items.push_back(static_cast<int>(i));
        }
        return items;
    }

    // Each row of the open list shows its entry's colour at its left, in the order of `colours`.
    void Expect_Swatches(const std::shared_ptr<ComboBox>& combo, const std::vector<std::uint32_t>& colours) {
        auto rows = Open_List(combo);
        if (rows.size() > colours.size()) rows.resize(colours.size());
        ASSERT_EQ(rows.size(), colours.size());
        const double x = Box_Of(*combo).x + 8 + 12;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].item, static_cast<int>(i));
            EXPECT_EQ(Pixel(x, (rows[i].top + rows[i].bottom) / 2), colours[i] & 0xFFFFFF)
                << Narrow(combo->Get_Name()) << " row " << i;
        }
    }
};

// The RTD sub types the wizard keeps at height 0 (two-wire) and the trigger type kept collapsed
// (entry 5) take no row of the open list and cannot be picked; every other entry has its row.
TEST_F(Home_Pages_Lists, AnEntryKeptOnlyForItsPlaceTakesNoRowOfTheOpenList) {
    ASSERT_NO_FATAL_FAILURE(Touch({L"Home_AddChannel", L"SensorType#2"}));
    const auto subtypes = page->Sub<::AddChannel_InputSetup>()->Find<ComboBox>(L"SensorRange");
    ASSERT_TRUE(subtypes);
    ASSERT_EQ(subtypes->Item_Count(), 18u) << "RTD";
    const std::vector<int> wirings = Shown_Items(*subtypes);
    EXPECT_EQ(wirings, (std::vector<int>{3, 4, 5, 6, 7, 8, 12, 13, 14, 15, 16, 17}));
    std::vector<int> seen;
    const auto add = [&](const std::vector<Row>& rows) {
        for (const Row& r : rows) {
            if (std::find(seen.begin(), seen.end(), r.item) == seen.end()) seen.push_back(r.item);
        }
    };
    add(Open_List(subtypes));
    // The list shows some rows at once; scrolling it brings the others.
    for (int step = 0; step < 6; ++step) {
        screen.Scroll_Drop_Down(120);
        screen.Render(*page);
        add(Rows(Box_Of(*subtypes).x + 30));
    }
    screen.Set_Drop_Down(nullptr);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, wirings);
    for (int hidden : {0, 1, 2, 9, 10, 11})
        EXPECT_FALSE(Test_Driver(page->Sub<::AddChannel_InputSetup>()).Select(L"SensorRange", hidden));

    page->Reset_User_Setting(false, true);
    Log_In();
    ASSERT_NO_FATAL_FAILURE(Touch({L"Home_Settings", L"TriggerSetting"}));
    const auto types = page->Sub<::TriggerSettings>()->Find<ComboBox>(L"StartTriggerType");
    ASSERT_TRUE(types);
    const auto rows = Open_List(types);
    EXPECT_EQ(Items_Of(rows), Shown_Items(*types));
    EXPECT_EQ(Items_Of(rows), (std::vector<int>{0, 1, 2, 3, 4, 6}));
}

// The colour lists show their colours: the wizard's sixteen channel colours, the display
// options' background (white, black) and grid colours, in the list and on the closed box.
TEST_F(Home_Pages_Lists, EachColourListShowsItsSwatches) {
    ASSERT_NO_FATAL_FAILURE(Touch({L"Home_AddChannel"}));
    std::vector<std::uint32_t> channel_colours;
    for (const auto& swatch : Channel_Colour_Swatches) channel_colours.push_back(swatch.fill);
    const auto channel_colour = page->Sub<::AddChannel_InputSetup>()->Find<ComboBox>(L"ChannelColor");
    // The list shows some rows at once: the first ones are held against the colours.
    auto rows = Open_List(channel_colour);
    ASSERT_GE(rows.size(), 4u);
    // The last row the list's height cuts is left out.
    if (rows.back().bottom - rows.back().top < rows.front().bottom - rows.front().top) rows.pop_back();
    channel_colours.resize(rows.size());
    screen.Set_Drop_Down(nullptr);
    ASSERT_NO_FATAL_FAILURE(Expect_Swatches(channel_colour, channel_colours));
    screen.Set_Drop_Down(nullptr);

    page->Reset_User_Setting(false, true);
    Log_In();
    ASSERT_NO_FATAL_FAILURE(Touch({L"Home_Settings", L"DeviceSetting", L"DeviceSettings_ScreenOptions"}));
    const auto background = page->Sub<::DeviceSettings_ScreenOpt>()->Find<ComboBox>(L"BackgroundColor");
    ASSERT_NO_FATAL_FAILURE(Expect_Swatches(background, {0xFFFFFFFF, 0xFF000000}));
    screen.Set_Drop_Down(nullptr);
    ASSERT_TRUE(Test_Driver(page->Sub<::DeviceSettings_ScreenOpt>()).Select(L"BackgroundColor", 1));
    screen.Render(*page);
    const render::Rect closed = Box_Of(*background);
    EXPECT_EQ(Pixel(closed.x + 20, closed.y + closed.height / 2), 0x000000u) << "the closed box shows black";
    ASSERT_NO_FATAL_FAILURE(
        Expect_Swatches(page->Sub<::DeviceSettings_ScreenOpt>()->Find<ComboBox>(L"GridColor"),
                        {0xFF015EAB, 0xFFAB0701, 0xFF01AB04, 0xFFF2FF00, 0xFFFFFFFF}));
}

// ---- What the frame shows after a page changed: drawn again in part, the same as drawn whole --------

class Home_Pages_Redrawn : public Home_Pages {
protected:
    // The screen drawn as the program draws it, only what changed since its last frame; then
    // the pixels that differ from the frame a new screen draws of the same page, which knows
    // nothing of the frames before, as "n pixels differ".
    std::string Stale_Pixels() {
        screen.Render(*page);
        render::Renderer whole{800, 480, nullptr};
        whole.Render(*page);
        std::size_t differing = 0;
        for (int y = 0; y < 480; ++y) {
            const auto* a = reinterpret_cast<const std::uint32_t*>(
                reinterpret_cast<const std::uint8_t*>(screen.Pixels()) +
                static_cast<std::size_t>(y) * static_cast<std::size_t>(screen.Stride()));
            const auto* b = reinterpret_cast<const std::uint32_t*>(
                reinterpret_cast<const std::uint8_t*>(whole.Pixels()) +
                static_cast<std::size_t>(y) * static_cast<std::size_t>(whole.Stride()));
            for (int x = 0; x < 800; ++x) differing += (a[x] & 0xFFFFFF) != (b[x] & 0xFFFFFF) ? 1 : 0;
        }
        return std::to_string(differing) + " pixels differ";
    }
};

// Into a folder of the stored files and back to the top level: each listing replaces the one
// before on the screen, no row or date of it left behind, the header not drawn over a row.
TEST_F(Home_Pages_Redrawn, EachStoredFilesListingReplacesTheOneBefore) {
    const std::wstring internal = Configuration_Setting_Mapper::get_Instance()->Get_Default_Profile_Path(2);
    for (const wchar_t* folder : {L"/Log", L"/Screen_Capture"}) Make_Folders(internal + folder);
    for (int i = 1; i <= 7; ++i) {
        Write_File(internal + L"/Log/Oven_run_2026_12_14_0" + std::to_wstring(i) + L".csv", "Time,Oven\n");
    }
    screen.Render(*page);
    ASSERT_NO_FATAL_FAILURE(Touch({L"Home_StoredFiles"}));
    EXPECT_EQ(Stale_Pixels(), "0 pixels differ") << "top level";
    ASSERT_NO_FATAL_FAILURE(Check_Stored_Row(L"Log"));
    ASSERT_TRUE(Eventually([&] { return On_Screen(L"Review")->Get_Is_Enabled(); }));
    EXPECT_EQ(Stale_Pixels(), "0 pixels differ") << "row checked";
    ASSERT_NO_FATAL_FAILURE(Touch({L"Review"}));
    ASSERT_EQ(page->Stored_File_State().storedFolderOpen.load(), 1);
    EXPECT_EQ(Stale_Pixels(), "0 pixels differ") << "log folder";
    ASSERT_NO_FATAL_FAILURE(Touch({L"StoredFilesBack"}));
    EXPECT_EQ(Stale_Pixels(), "0 pixels differ") << "back to the top level";
    ASSERT_NO_FATAL_FAILURE(Touch({L"StorageSelect", L"Internal_Memory"}));
    EXPECT_EQ(Stale_Pixels(), "0 pixels differ") << "internal memory chosen";
    const auto owner = page->Sub<::StoredFiles>();
    ASSERT_TRUE(owner);
    EXPECT_EQ(Foreign_Marks(*owner), std::vector<std::string>{});
    EXPECT_EQ(Unreachable_Controls(*owner), std::vector<std::string>{});
}

// ---- Back from every help screen ---------------------------------------------------------------------

// Each page's help opened by its help button and read down, then closed by Back: the help and
// the Back toolbar go, and the help opens again where the operator left it or at its top.
TEST_F(Home_Pages, BackClosesTheHelpScreenOfEveryContextAndNothingWithoutOne) {
    const std::wstring internal = Configuration_Setting_Mapper::get_Instance()->Get_Default_Profile_Path(2);
    for (const wchar_t* folder : {L"/Log", L"/Screen_Capture"}) Make_Folders(internal + folder);
    ASSERT_NO_FATAL_FAILURE(Write_Log(internal + L"/Log/run.csv"));
    // An account besides the built-in one, whose password the administrator may set.
    Param_Store::User_Parameters other;
    ASSERT_TRUE(Param_Store::Set_Record_Text(other.User_Name, L"ines"));
    ASSERT_TRUE(Param_Store::Set_Record_Text(other.Password, L"pass1"));
    other.Role = 1;
    ASSERT_EQ(Configuration_Setting_Mapper::get_Instance()->User_Param_Set(other), 0);
    const std::vector<std::wstring_view> users = Then(Device_Settings, {L"DeviceSettings_UserManagement"});
    const std::vector<std::wstring_view> review = Then(Log_Folder, {L"Review", L"!LoadReview"});
    struct Case {
        int context;
        std::vector<std::wstring_view> touches;
        home_test::Sub_Page_Slot slot;
    };
    const Case cases[] = {
        // An alarm raised while the alarm list is open: the active alarms over it, under the list's
        // toolbar, whose Help shows both pages' help (the context then taken as the active alarms').
        {2,
         {L"Home_Settings", L"AlarmSetting", L"!ActiveAlarms", L"AlarmListHelp"},
         home_test::Slot_Of<::ActiveAlarm>},
        {3, {L"Home_Settings", L"AlarmSetting", L"AddAlarm", L"Help"}, home_test::Slot_Of<::AddAlarm>},
        {4,
         {L"Home_AddChannel", L"SensorType#0", L"SensorRange#1", L"ChannelName=Oven 2", L"DataRange",
          L"AddChannel_Help"},
         home_test::Slot_Of<::AddChannel_DataRange>},
        {5, {L"Home_AddChannel", L"AddChannel_Help"}, home_test::Slot_Of<::AddChannel_InputSetup>},
        {7, {L"Home_Settings", L"AlarmSetting", L"AlarmListHelp"}, home_test::Slot_Of<::AlarmSettings>},
        {8, {L"Home_ChannelList", L"ChannelList_Help"}, home_test::Slot_Of<::ChannelList>},
        {9, {L"Home_Settings", L"DataSessionSetting", L"Help"}, home_test::Slot_Of<::DataSessionSettings>},
        {10, Then(Device_Settings, {L"DeviceSettings_About", L"DeviceSettings_Help"}),
         home_test::Slot_Of<::DeviceSettings_About>},
        {11, Then(Device_Settings, {L"DeviceSettings_Communication", L"DeviceSettings_Help"}),
         home_test::Slot_Of<::DeviceSettings_Communication>},
        {13, Then(Device_Settings, {L"DeviceSettings_Diagnostics", L"DeviceSettings_Help"}),
         home_test::Slot_Of<::DeviceSettings_Diagnostic>},
        {14, Then(Device_Settings, {L"DeviceSettings_Help"}), home_test::Slot_Of<::DeviceSettings_Language>},
        {15, Then(Device_Settings, {L"DeviceSettings_ScreenOptions", L"DeviceSettings_Help"}),
         home_test::Slot_Of<::DeviceSettings_ScreenOpt>},
        {16, {L"Home_DisplayChannel", L"CustomGroup", L"Help"}, home_test::Slot_Of<::DisplayChannelSelect>},
        {17, Then(review, {L"Review_Help"}), home_test::Slot_Of<::ReviewMode>},
        {18, {L"Home_StoredFiles", L"StoredFiles_Help"}, home_test::Slot_Of<::StoredFiles>},
        {19, {L"Home_Settings", L"TriggerSetting", L"Help"}, home_test::Slot_Of<::TriggerSettings>},
        {20, Then(Start_Thresholds, {L"AddTrigger", L"Help"}),
         home_test::Slot_Of<::TriggerSettings_AddThreshold>},
        {21, Then(Start_Thresholds, {L"ThresholdListHelp"}),
         home_test::Slot_Of<::TriggerSettings_ThresholdList>},
        {22, Then(users, {L"User_Help"}), home_test::Slot_Of<::UserManagement>},
        {25, Then(users, {L"User_Add", L"Help"}), home_test::Slot_Of<::UserManagement>},
        {27,
         {L"Status_Login", L"ChangePassword", L"ChangePasswordHelp"},
         home_test::Slot_Of<::UserManagement>},
        {28, Then(users, {L"!CheckOtherUser", L"User_ChangePassword", L"Help"}),
         home_test::Slot_Of<::UserManagement>},
        {29, Then(review, {L"Review_DisplayChannel", L"Review_Help"}),
         home_test::Slot_Of<::ReviewModeDispCh>},
    };
    // These help screens open again where the operator left them; every other one at its top.
    const std::set<int> kept_where_left = {2, 11, 20, 21};
    // Read down the text before leaving it. (At this screen's size the English help texts fit, so
    // the finger has nothing to scroll: the viewer is put where a longer text would be read to.)
    const auto read_down = [](const std::shared_ptr<ScrollViewer>& viewer, double offset) {
        return viewer->Scroll_To_Vertical_Offset(offset) ? offset : 0.0;
    };
    const auto home_key = [&] {
        if (page->Sub<::ReviewMode>() && Shown(L"ReviewBack")) {
            ASSERT_TRUE(driver->Click(L"ReviewBack"));
        }
        (void)page->Reset_User_Setting(false, true);
        Log_In();
        driver->Run_Pending();
    };
    std::size_t scrolled = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("help context " + std::to_string(c.context));
        ASSERT_NO_FATAL_FAILURE(Touch(c.touches));
        if (c.context == 2) Settings_State_Steps::Help_Open(*page, 2);
        const auto sub = c.slot.held(*page);
        ASSERT_TRUE(sub);
        EXPECT_EQ(page->Toolbar_Contexts().helpContext.load(), c.context);
        const auto help = sub->Find<Element>(L"HelpScreen");
        if (help) {
            EXPECT_TRUE(Shown(help));
        }
        const auto viewer = std::dynamic_pointer_cast<ScrollViewer>(help);
        const double read_to = viewer ? read_down(viewer, 120) : 0;
        ASSERT_TRUE(driver->Click(L"Back"));
        if (help) {
            EXPECT_FALSE(Shown(help));
        }
        EXPECT_FALSE(Shown(L"BackToolbar"));
        EXPECT_EQ(page->Toolbar_Contexts().helpContext.load(), -1);
        if (read_to > 0) {
            ++scrolled;
            EXPECT_EQ(viewer->Get_Vertical_Offset(), kept_where_left.contains(c.context) ? read_to : 0);
        }
        // Closing the stored files' help lists the medium's folders again; the password help gives
        // its toolbar back.
        if (c.context == 18) {
            EXPECT_EQ(page->Stored_File_State().storedFilesShowInternal.load(), 1);
        }
        if (c.context == 27) {
            EXPECT_TRUE(Shown(L"SubmitCancelToolbar"));
        }
        ASSERT_NO_FATAL_FAILURE(home_key());
    }
    EXPECT_GE(scrolled, 18u) << "the pages' help screens are scroll viewers";

    // The home help, closed from its own page and from the annotation's, opens at its top.
    const auto home_help = std::dynamic_pointer_cast<ScrollViewer>(On_Screen(L"Home_HelpScreen"));
    ASSERT_TRUE(home_help);
    for (const auto& [context, touches] :
         {std::pair<int, std::vector<std::wstring_view>>{0, {L"Home_Help"}},
          std::pair<int, std::vector<std::wstring_view>>{26, {L"Home_Annotate", L"AnnotateHelp"}}}) {
        SCOPED_TRACE("help context " + std::to_string(context));
        ASSERT_NO_FATAL_FAILURE(Touch(touches));
        ASSERT_EQ(page->Toolbar_Contexts().helpContext.load(), context);
        EXPECT_GT(read_down(home_help, 80), 0);
        ASSERT_TRUE(driver->Click(L"Back"));
        EXPECT_FALSE(Shown(home_help));
        EXPECT_EQ(home_help->Get_Vertical_Offset(), 0);
        if (context == 26) {
            ASSERT_NO_FATAL_FAILURE(Touch({L"CancelAnnotate"}));
        }
        ASSERT_NO_FATAL_FAILURE(home_key());
    }

    // The about page's Back in the context of the help options' About goes altogether. (No touch
    // shows the help options: the toolbar's Help opens the home help itself. The page is opened
    // from its tab, its help shown, and the context is the help options'.)
    ASSERT_NO_FATAL_FAILURE(Touch(Then(Device_Settings, {L"DeviceSettings_About", L"DeviceSettings_Help"})));
    const auto about = page->Sub<::DeviceSettings_About>();
    ASSERT_TRUE(about);
    Settings_State_Steps::Help_Open(*page, 23);
    ASSERT_TRUE(driver->Click(L"Back"));
    EXPECT_FALSE(page->Sub<::DeviceSettings_About>() || page->Content_Children().Contains(*about));
    EXPECT_FALSE(Shown(L"BackToolbar") || Shown(L"Home_HelpOptions"));
    ASSERT_NO_FATAL_FAILURE(home_key());

    // With a context no help screen gives, Back does nothing: the home help stays with its toolbar.
    for (const int context : {-1, 1, 6, 12, 30}) {
        ASSERT_NO_FATAL_FAILURE(Touch({L"Home_Help"}));
        Settings_State_Steps::Help_Open(*page, context);
        ASSERT_TRUE(driver->Click(L"Back"));
        EXPECT_TRUE(Shown(L"BackToolbar")) << context;
        EXPECT_EQ(page->Toolbar_Contexts().helpContext.load(), context);
        ASSERT_NO_FATAL_FAILURE(home_key());
    }
}

// ---- The alarm list reloaded while its rows are checked --------------------------------------------

// Every row checked by the select-all box, then the list reloaded under the operator's eyes (a
// PC's channel change, the log-in's load): the rows come back unchecked, and so do the box and
// the buttons that act on checked rows, there and when the list is opened again.
TEST_F(Home_Pages, AnAlarmListReloadedWhileEveryRowIsCheckedLeavesNothingChecked) {
    auto* mapper = Configuration_Setting_Mapper::get_Instance();
    for (int input = 0; input < 2; ++input) {
        Param_Store::Alarm_Parameters alarm;
        alarm.Channel_Number = input;
        alarm.Alarm_Output = 1;
        alarm.Upper_Limit = 10.0F;
        alarm.Enable = 0;  // disabled: Delete acts on it
        ASSERT_EQ(mapper->Alarm_Param_Set(alarm, -1), 0);
    }
    page->Init_Configuration_Setting();
    Param_Store::Configuration_Manager other;  // another program's, as the server's
    (void)other.Initialize_Channel(false);
    struct Reload {
        const char* name;
        std::function<void()> run;
        int channels_after;
    };
    Param_Store::Channel_Parameters lid;
    lid.Channel_Type = 1;
    lid.Channel_Number = 2;
    ASSERT_TRUE(Param_Store::Set_Record_Text(lid.Channel_Name, L"Lid"));
    const Reload reloads[] = {
        {"another program's new channel", [&] { ASSERT_EQ(other.Channel_Settings_Set(lid), 0); }, 3},
        {"the log-in's load", [&] { page->Init_Configuration_Setting(); }, 3},
    };
    const auto box = [&] { return page->Sub<::AlarmSettings>()->Find<CheckBox>(L"SelectAllAlarm"); };
    const auto rows_checked = [&] {
        int n = 0;
        for (std::size_t r = 0; r < (*page->Alarm_Rows())->Size(); ++r)
            n += (*page->Alarm_Rows())->Get(r)->Get_Bool(L"AlarmSelected") ? 1 : 0;
        return n;
    };
    for (const Reload& reload : reloads) {
        SCOPED_TRACE(reload.name);
        ASSERT_NO_FATAL_FAILURE(Touch({L"Alarm1", L"ShowAlarm", L"SelectAllAlarm"}));
        ASSERT_TRUE(Eventually([&] { return On_Screen(L"DeleteAlarm")->Get_Is_Enabled(); }));
        ASSERT_TRUE(box()->Get_Is_Checked());
        ASSERT_NO_FATAL_FAILURE(reload.run());
        ASSERT_TRUE(Eventually([&] { return page->Get_Channel_Count() == reload.channels_after; }));
        ASSERT_EQ((*page->Alarm_Rows())->Size(), 2u);
        EXPECT_EQ(rows_checked(), 0);
        EXPECT_TRUE(Eventually([&] {
            return !box()->Get_Is_Checked() && !On_Screen(L"DeleteAlarm")->Get_Is_Enabled() &&
                   !On_Screen(L"Disable_Alarm")->Get_Is_Enabled() && On_Screen(L"AddAlarm")->Get_Is_Enabled();
        })) << "box "
            << box()->Get_Is_Checked() << ", " << (*page->Alarm_Rows()).Selection().i32Checked_Count.load()
            << " counted";
        ASSERT_NO_FATAL_FAILURE(Touch({L"AlarmListBack", L"Alarm1", L"ShowAlarm"}));
        EXPECT_FALSE(box()->Get_Is_Checked()) << "opened again";
        EXPECT_EQ(rows_checked(), 0);
        EXPECT_EQ((*page->Alarm_Rows()).Selection().i32Checked_Count.load(), 0);
        ASSERT_NO_FATAL_FAILURE(Touch({L"AlarmListBack"}));
    }
}

}  // namespace mainpage_pages_test

// The screen and a PC on one device: the home page loaded in this process as the touch-screen
// program loads it, beside the real board, "AcqEngine.exe" and "server.exe", the test as the PC on
// the far side of the USB serial port. A second user logs in on the screen by touches; a PC that
// never logged in adds a type K channel with only its unit's list positions, and the screen's user
// sees it with the board's temperature, its unit and a curve inside the graph; a screen time-out
// chosen by touches is what the PC reads next; the PC deletes the channel and its row and tile go;
// no settings file is ever written at the device root.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/fs/Wide_Text.h"
#include "platform/registry/Registry.h"
#include "platform/render/Renderer.h"
#include "platform/testing/Child_Process.h"
#include "server/testing/PC_Serial_Client.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "tests/ui/Home_Page_E2E.h"
#include "ui/review/Graph.h"
#include "ui/review/Statistics.h"

namespace engine_test {
namespace {

using namespace platform::xaml;
using ui_test::Home_Page_Data_E2E;

constexpr const wchar_t* Second_User = L"anna";
constexpr const wchar_t* Second_Password = L"anna12";

class PC_And_Screen_E2E : public Home_Page_Data_E2E {
protected:
    void TearDown() override {
        pc_.Close();
        if (server_) server_->Kill();
        Home_Page_Data_E2E::TearDown();
    }

    // "server.exe" started, the cable plugged by opening the PC's side of the port; returns once
    // the server answers.
    void Start_Server() {
        server_ = std::make_unique<platform::testing::Child_Process>("server.exe");
        const auto port = root_.Path() / "run" / "COM8";
        ASSERT_TRUE(Eventually([&] { return std::filesystem::exists(port); })) << "no serial port";
        ASSERT_NO_FATAL_FAILURE(pc_.Plug(port));
    }

    // One request from the PC (none when empty) and the text of its reply frame.
    std::string PC(std::string_view request, std::chrono::milliseconds limit = 30s) {
        return pc_.Request(request, limit);
    }

    // The second user, added earlier by the administrator, logs in on the screen by touches.
    void Log_In_On_The_Screen() {
        Param_Store::User_Parameter_List users;
        (void)settings_.Initialize_User(users);
        Param_Store::User_Parameters user;
        ASSERT_TRUE(Param_Store::Set_Record_Text(user.User_Name, Second_User));
        ASSERT_TRUE(Param_Store::Set_Record_Text(user.Password, Second_Password));
        user.Role = 1;
        ASSERT_EQ(settings_.Save_User(user), Param_Store::User_Success);
        ASSERT_TRUE(driver->Retype(L"Login_Username", Second_User));
        ASSERT_TRUE(driver->Type(L"Login_Password", Second_Password));
        ASSERT_TRUE(driver->Click(L"Login"));
        ASSERT_EQ(page->Session().isSessionActive.load(), 1);
        std::wstring device_user;
        (void)Param_Store::Configuration_Manager().Get_Current_User_Path(device_user);
        ASSERT_EQ(device_user, Second_User);
    }

    // The value the first channel's row shows, as a number; NaN while it shows none.
    double Value_Of_Row(int row) const {
        if (page->Get_Channel_Count() <= row) return std::nan("");
        const std::wstring text = Data(row);
        return text.empty() ? std::nan("") : std::wcstod(text.c_str(), nullptr);
    }

    // Settings files at the top of the device root or of its storage roots: each must be a user's.
    std::vector<std::string> Stray_Settings_Files() const {
        std::vector<std::string> stray;
        for (const auto& folder : {root_.Path(), root_.Path() / "NANDFlash"}) {
            if (!std::filesystem::exists(folder)) continue;
            for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                const std::string name = entry.path().filename().string();
                if (entry.is_regular_file() && name.ends_with("Conf.txt"))
                    stray.push_back(entry.path().string());
            }
        }
        return stray;
    }

    // With DAQ_LOOK_DIR set, the screen as it is now, saved there as a picture to be looked at.
    void Save_Look(const char* name) {
        const char* folder = std::getenv("DAQ_LOOK_DIR");
        if (folder == nullptr) return;
        platform::render::Renderer screen(800, 480, nullptr);
        (void)screen.Render(*page);
        std::string error;
        EXPECT_TRUE(screen.Save_Png(std::filesystem::path(folder) / name, error)) << error;
    }

    Statistics& Digital_View() const { return *dynamic_cast<Statistics*>(page->Sub<::Statistics>().get()); }
    Graph& Graph_Page() const { return *dynamic_cast<Graph*>(page->Sub<::Graph>().get()); }

    std::unique_ptr<platform::testing::Child_Process> server_;
    server::testing::PC_Serial_Client pc_;
};

TEST_F(PC_And_Screen_E2E, APcWithoutLogInWorksOnTheScreensUserAndTheScreenFollowsIt) {
    // The registry's keys, as the device's boot leaves them: the current user is kept there.
    ASSERT_TRUE(platform::registry::Provision());
    Ask("scenario input 0 thermocouple K temperature constant 100");
    Ask("scenario cold-junction constant 25");
    ASSERT_NO_FATAL_FAILURE(Start_Engine_On_Settings());
    ASSERT_NO_FATAL_FAILURE(Start_Server());
    ASSERT_NO_FATAL_FAILURE(Log_In_On_The_Screen());
    ASSERT_EQ(page->Get_Channel_Count(), 0);

    // The PC adds a type K thermocouple on input 1 with a metric unit, no range and no log-in.
    ASSERT_EQ(
        PC("% 0 0 00516 CHID 1; CTYPE 0; ITYPE 0; STYPE 0; SSTYP 1; CPINO 0; NAME Oven; DECP 1; UTYPE 1; "
           "UNIT 0;"),
        "0xA5 0x00 0x00 00516 12 ERRID 15001; ");
    const auto added = std::chrono::steady_clock::now();
    ASSERT_TRUE(Pumping([&] { return std::abs(Value_Of_Row(0) - 100.0) < 0.5; }))
        << page->Get_Channel_Count() << " rows, "
        << (page->Get_Channel_Count() > 0 ? platform::To_Utf8(Data(0)) : std::string());
    const auto shown_after =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - added);
    std::printf("the PC's channel showed the board's value on the screen %lld ms after the reply\n",
                static_cast<long long>(shown_after.count()));
    EXPECT_EQ(Row(0)->Get_Text(L"ChannelName"), L"Oven");
    EXPECT_EQ(Data(0), L"100.0");
    EXPECT_EQ(Row(0)->Get_Text(L"EngUnits"), L"\u00B0C");
    // The channel is the screen user's: in her file, in nobody else's.
    EXPECT_TRUE(
        std::filesystem::exists(root_.Path() / "NANDFlash/0409/profiles/anna/Config/ChannelConf.txt"));
    EXPECT_FALSE(
        std::filesystem::exists(root_.Path() / "NANDFlash/0409/profiles/GUEST/Config/ChannelConf.txt"));

    // Grouped by touches, its tile comes; the digital view reads the value with its unit and the
    // live graph draws its curve inside the graph.
    ASSERT_TRUE(Shown(L"Home_Tool_Expanded"));
    ASSERT_TRUE(driver->Click(L"Home_DisplayChannel"));
    ASSERT_TRUE(driver->Click(L"CustomGroup"));
    ASSERT_TRUE(page->Sub<::DisplayChannelSelect>());
    ASSERT_TRUE(Test_Driver(page->Sub<::DisplayChannelSelect>()).Set_Checked(L"groupCheck1", true));
    ASSERT_TRUE(driver->Click(L"Apply"));
    ASSERT_NO_FATAL_FAILURE(Show_First_Group());
    EXPECT_EQ(Text(L"DisplayCH1_Collapsed"), Row(0)->Get_Text(L"ChannenlNum") + L" : Oven");
    Ask("scenario input 0 thermocouple K temperature constant 123.4");
    ASSERT_TRUE(driver->Click(L"Home_Views"));
    ASSERT_TRUE(driver->Click(L"Digital"));
    // Value and unit as for a channel of the wizard (the box joins them without a blank).
    ASSERT_TRUE(Pumping([&] {
        return Digital_View().Find<TextBlock>(L"CH1Value")->Get_Text() == L"123.4\u00B0C";
    })) << platform::To_Utf8(Digital_View().Find<TextBlock>(L"CH1Value")->Get_Text());
    Save_Look("PC_Channel_Digital.png");
    ASSERT_TRUE(driver->Click(L"Home_Views"));
    ASSERT_TRUE(driver->Click(L"Waveform"));
    TrendChart& chart = *Graph_Page().Chart();
    ASSERT_TRUE(Pumping([&] { return chart.Current_Point() > 3 || chart.Is_Scrolling(); }));
    TrendCurve& oven = *chart.Get_Curve(1);
    EXPECT_LT(oven.Range_Min(), 123.4F);
    EXPECT_GT(oven.Range_Max(), 123.4F);
    const int last = chart.Is_Scrolling() ? chart.Point_Count() - 2 : chart.Current_Point() - 1;
    ASSERT_GT(last, 0);
    EXPECT_GT(oven.Point(last).y, 0) << "the curve lies on the graph's top edge";
    Save_Look("PC_Channel_Graph.png");

    // The screen time-out chosen by touches on the screen-options page, saved as the tab is left:
    // the PC's next question answers it.
    ASSERT_TRUE(driver->Click(L"Home_Settings"));
    ASSERT_TRUE(driver->Click(L"DeviceSetting"));
    ASSERT_TRUE(driver->Set_Checked(L"DeviceSettings_ScreenOptions", true));
    ASSERT_TRUE(page->Sub<::DeviceSettings_ScreenOpt>());
    ASSERT_TRUE(Test_Driver(page->Sub<::DeviceSettings_ScreenOpt>()).Select(L"ScreenTimeout", 5));
    ASSERT_TRUE(driver->Set_Checked(L"DeviceSettings_About", true));
    EXPECT_EQ(PC("% 0 0 00592 STIMO ?;"), "0xA5 0x00 0x00 00592 8 STIMO 5; ");

    // The PC deletes the channel: its row and its tile go.
    ASSERT_EQ(PC("% 0 0 00518 CHID 1;"), "0xA5 0x00 0x00 00518 12 ERRID 15001; ");
    ASSERT_TRUE(Pumping([&] { return page->Get_Channel_Count() == 0; }));
    EXPECT_EQ(page->Groups().Displayed_Channel_Count(), 0);
    EXPECT_FALSE(Shown(L"DisplayCH1"));

    EXPECT_TRUE(Stray_Settings_Files().empty()) << Stray_Settings_Files().front();
    EXPECT_TRUE(Engine_Running());
}

// A start trigger made of thresholds is set up from the PC only: the trigger page offers no
// threshold type. The PC's threshold and trigger reach the screen's user at the next log-in; the
// trigger page shows the type, its threshold button opens the list with the PC's threshold, and
// the list's Edit opens the editor on it.
TEST_F(PC_And_Screen_E2E, APcStoredStartThresholdTriggerOpensItsListAndEditorOnTheScreen) {
    ASSERT_TRUE(platform::registry::Provision());
    ASSERT_NO_FATAL_FAILURE(Start_Engine_On_Settings());
    ASSERT_NO_FATAL_FAILURE(Start_Server());
    ASSERT_NO_FATAL_FAILURE(Log_In_On_The_Screen());
    const std::string accepted = "0xA5 0x00 0x00 00534 12 ERRID 15001; ";
    ASSERT_EQ(
        PC("% 0 0 00516 CHID 1; CTYPE 0; ITYPE 0; STYPE 0; SSTYP 1; CPINO 0; NAME Oven; DECP 1; UTYPE 1; "
           "UNIT 0;"),
        "0xA5 0x00 0x00 00516 12 ERRID 15001; ");
    ASSERT_EQ(PC("% 0 0 00517 CHL ?;"), "0xA5 0x00 0x00 00517 8 CHL 1:1; ");
    // At or above 150 on the oven's channel starts the log.
    ASSERT_EQ(PC("% 0 0 00535 TTHID 1 CHID 1 TFT 1;TUPR 150;"), "0xA5 0x00 0x00 00535 12 ERRID 15001; ");
    ASSERT_EQ(PC("% 0 0 00534 TTYPE 1 TEVNT 5;"), accepted);
    ASSERT_EQ(PC("% 0 0 00534 TTYPE 1 TEVNT ?;"), "0xA5 0x00 0x00 00534 8 TEVNT 5; ");

    // The operator logs out and in again.
    ASSERT_TRUE(driver->Click(L"Status_Login"));
    ASSERT_TRUE(driver->Click(L"Logout"));
    ASSERT_TRUE(driver->Type(L"Login_Username", Second_User));
    ASSERT_TRUE(driver->Type(L"Login_Password", Second_Password));
    ASSERT_TRUE(driver->Click(L"Login"));
    ASSERT_EQ(page->Session().isSessionActive.load(), 1);
    ASSERT_TRUE(Pumping([&] { return page->Get_Channel_Count() == 1; }));
    ASSERT_TRUE(Pumping([&] { return driver->State(L"LoadingScreenState") == L"NotLoading"; }));

    ASSERT_TRUE(Shown(L"Home_Tool_Expanded"));
    ASSERT_TRUE(driver->Click(L"Home_Settings"));
    ASSERT_TRUE(driver->Click(L"TriggerSetting"));
    ASSERT_TRUE(page->Sub<::TriggerSettings>());
    Test_Driver trigger(page->Sub<::TriggerSettings>());
    EXPECT_EQ(page->Sub<::TriggerSettings>()->Find<ComboBox>(L"StartTriggerType")->Get_Selected_Index(), 5);
    ASSERT_TRUE(trigger.Click(L"StartThreshold"));
    ASSERT_TRUE(page->Sub<::TriggerSettings_ThresholdList>());
    const auto list = page->Sub<::TriggerSettings_ThresholdList>()->Find<ListBox>(L"ThresholdList");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->Item_Count(), 1u);
    const auto rows = list->Get_Items_Source();
    ASSERT_TRUE(rows && rows->Size() == 1);
    EXPECT_EQ(rows->Get_Bag(0)->Get_Text(L"ChannelName"), L"Oven");
    EXPECT_EQ(rows->Get_Bag(0)->Get_Text(L"threshold"), L"150.00");
    Save_Look("PC_Threshold_List.png");

    // The row checked by a touch on its check box; Edit opens the editor on it.
    std::shared_ptr<Element> item = list->Get_Item(0);
    while (item && item->Kind() != Element_Kind::CheckBox)
        item = item->Visual_Children().empty() ? nullptr : item->Visual_Children().front();
    const auto box = std::dynamic_pointer_cast<CheckBox>(item);
    ASSERT_TRUE(box);
    ASSERT_TRUE(box->Input_Click());
    ASSERT_TRUE(Pumping([&] { return Enabled(L"EditTrigger"); }));
    ASSERT_TRUE(driver->Click(L"EditTrigger"));
    ASSERT_TRUE(page->Sub<::TriggerSettings_AddThreshold>());
    EXPECT_EQ(page->Threshold_Edit().isThresholdEdit.load(), 1);
    EXPECT_EQ(page->Threshold_Edit().editThresholdIndex.load(), 0);
    const auto editor = page->Sub<::TriggerSettings_AddThreshold>();
    EXPECT_EQ(editor->Find<TextBlock>(L"textBlock")->Get_Text(), L"Edit Channel Threshold");
    const auto channel = editor->Find<ComboBox>(L"ThresholdChannelSelect");
    ASSERT_GE(channel->Get_Selected_Index(), 0);
    EXPECT_EQ(channel->Get_Item_Text(static_cast<std::size_t>(channel->Get_Selected_Index())), L"Oven");
    EXPECT_EQ(editor->Find<ComboBox>(L"ThresholdType")->Get_Selected_Index(), 0) << "High";
    EXPECT_EQ(editor->Find<TextBox>(L"txtUpperThreshold")->Get_Text(), L"150.0")
        << "in the channel's decimals";
    Save_Look("PC_Threshold_Editor.png");
    EXPECT_TRUE(Engine_Running());
}

}  // namespace
}  // namespace engine_test

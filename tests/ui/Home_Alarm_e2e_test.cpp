// The status bar's alarm indicators against the real engine: the board ramps a voltage through a
// High limit, "AcqEngine.exe" raises and clears the alarm on "Alarm_Details", and the home page,
// loaded here as the touch-screen program loads it, turns the indicator of the alarm's output
// with its own 40 ms tick. The self-test rows follow the real "Diagnostics.exe".

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "common/Named_Objects.h"
#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/testing/Board_Lines.h"
#include "platform/xaml/Test_Driver.h"
#include "settings/Configuration_Manager.h"
#include "tests/engine/Test_Channels.h"
#include "tests/ui/Home_Page_E2E.h"
#include "ui/device/DeviceSettings_Diagnostic.h"
#include "ui/home/MainPage_Tick.h"

namespace engine_test {
namespace {

using namespace platform::xaml;
using ui_test::Home_Page_E2E;

// A High alarm on the level channel (0-100 % over 0-10 V), cleared 5 % below its limit.
Param_Store::Alarm_Parameters Level_Alarm(float limit, int output, std::uint8_t latch) {
    auto alarm = High_Alarm(0, limit, 5.0f, output);
    alarm.Latch = latch;
    return alarm;
}

class Home_Alarm_E2E : public Home_Page_E2E {
protected:
    std::pair<std::wstring, std::wstring> Indicator(int output) const {
        const std::wstring n = std::to_wstring(output);
        return {driver->State(L"ColorA" + n), driver->State(L"A" + n)};
    }

    // The engine on the board at 10 %, with the level channel and the alarms stored through the
    // settings library; the page holds them enabled, as its alarm list does once loaded.
    void Start_With_Alarms(const std::vector<Param_Store::Alarm_Parameters>& alarms) {
        Ask("scenario input 0 voltage constant 1");
        ASSERT_NO_FATAL_FAILURE(Start_Engine_On_Settings());
        const std::uint32_t before = Last_Command();
        ASSERT_EQ(settings_.Channel_Settings_Set(Percent_Of_Ten_Volts()), 0);
        ASSERT_TRUE(Wait_For("START_MSP_DATA_ACQ", before, 30s));
        (void)settings_.Initialize_Alarm(false);
        for (std::size_t i = 0; i < alarms.size(); ++i) {
            ASSERT_EQ(settings_.Alarm_Settings_Set(alarms[i]), 0);
            page->Set_Alarm_Enabled(i, 1);
        }
    }

    // The alarm list's Disable for one alarm: its flag stored and the engine told, the entry is
    // no longer enabled, and the indicator of its output is updated.
    void Disable(int position, int output) {
        Param_Store::Alarm_Parameter_List list;
        ASSERT_EQ(settings_.Alarm_Settings_Get(list), 0);
        ASSERT_LT(position, list.Count);
        Param_Store::Alarm_Parameters record = list.Records[position];
        record.Enable = 0;
        ASSERT_EQ(settings_.Alarm_Settings_Edit(position, record), 0);
        auto request = platform::Named_Event::Create_Or_Open(named_objects::Alarm_State_Change);
        ASSERT_TRUE(request.Set());
        page->Set_Alarm_Enabled(static_cast<std::size_t>(position), 0);
        (void)page->Update_Alarm_Indication(output - 1, 0, -1, 0, position);
    }
};

const std::pair<std::wstring, std::wstring> Untouched{L"", L""};

TEST_F(Home_Alarm_E2E, ARampThroughTheHighLimitTurnsItsOutputsIndicatorAndBack) {
    // One alarm without an output (below) and one on output 2.
    ASSERT_NO_FATAL_FAILURE(Start_With_Alarms({Level_Alarm(30.0f, 0, 0), Level_Alarm(50.0f, 2, 0)}));
    const auto dropped = page->Tick().Alarm_Messages_Dropped();
    Ask("scenario input 0 voltage ramp 1 9 3");
    ASSERT_TRUE(Pumping([&] { return Indicator(2).first == L"HighA2"; }))
        << platform::To_Utf8(Indicator(2).first);
    EXPECT_EQ(Indicator(2).second, L"DefaultA2");
    Ask("scenario input 0 voltage constant 1");
    ASSERT_TRUE(Pumping([&] { return Indicator(2).first == L"GreenA2"; }))
        << platform::To_Utf8(Indicator(2).first);
    EXPECT_EQ(Indicator(2).second, L"DefaultA2");
    // The alarm without an output raised and cleared as well, and turned no indicator.
    for (int output : {1, 3, 4}) EXPECT_EQ(Indicator(output), Untouched) << output;
    EXPECT_EQ(page->Tick().Alarm_Messages_Dropped(), dropped);
    EXPECT_TRUE(Engine_Running());
}

TEST_F(Home_Alarm_E2E, ALatchedAlarmStaysShownAfterItClearsUntilItIsDisabled) {
    // The latched alarm on output 2; a plain one on output 3 below it shows when the level is
    // back down.
    ASSERT_NO_FATAL_FAILURE(Start_With_Alarms({Level_Alarm(50.0f, 2, 1), Level_Alarm(30.0f, 3, 0)}));
    Ask("scenario input 0 voltage ramp 1 9 3");
    ASSERT_TRUE(Pumping([&] { return Indicator(2).first == L"HighA2" && Indicator(3).first == L"HighA3"; }));
    EXPECT_EQ(Indicator(2).second, L"LatchA2");
    Ask("scenario input 0 voltage constant 1");
    // Both clear on the same sample; the latched one is first in the list and on the queue.
    ASSERT_TRUE(Pumping([&] { return Indicator(3).first == L"GreenA3"; }));
    EXPECT_EQ(Indicator(2), std::make_pair(std::wstring(L"HighA2"), std::wstring(L"LatchA2")));

    ASSERT_NO_FATAL_FAILURE(Disable(0, 2));
    ASSERT_TRUE(Pumping([&] { return Indicator(2).first == L"GreenA2"; }));
    EXPECT_EQ(Indicator(2).second, L"DefaultA2");
    EXPECT_TRUE(Engine_Running());
}

// The page maps its alarm list (as a log-in does) while the engine's listener is busy with a
// channel change (as a log-in's is, just before): in whatever order the enabled and disabled
// alarms come, each alarm in the engine is as its record says, seen on the board's lines with the
// level above both limits. A full-charge count, sent once the channel change has ended, is served
// after the list: once the board has it, the listener has served the list.
TEST_F(Home_Alarm_E2E, MappedWhileTheEnginesListenerIsBusyEachAlarmIsAsItsRecordInEveryOrder) {
    ASSERT_NO_FATAL_FAILURE(Start_With_Alarms({Level_Alarm(30.0f, 1, 0), Level_Alarm(50.0f, 2, 0)}));
    Ask("scenario input 0 voltage constant 9");
    auto channel_change = platform::Named_Event::Create_Or_Open(named_objects::Channel_Param_Event);
    auto coulomb_write = platform::Named_Event::Create_Or_Open(named_objects::MSP_Coulomb_Write);
    auto coulomb =
        Message_Queue_Manager::get_Instance()->Create_Queue_Int2(false, named_objects::Send_Coulomb_To_MSP);
    ASSERT_TRUE(channel_change && coulomb_write && coulomb);
    const struct {
        const char* name;
        std::array<std::uint8_t, 2> enabled;
    } cases[] = {
        {"on, off", {1, 0}},
        {"off, on", {0, 1}},
        {"off, off", {0, 0}},
        {"on, on", {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Param_Store::Alarm_Parameter_List list;
        ASSERT_EQ(settings_.Alarm_Settings_Get(list), 0);
        ASSERT_EQ(list.Count, 2);
        for (int k = 0; k < 2; ++k) {
            Param_Store::Alarm_Parameters record = list.Records[k];
            record.Enable = c.enabled[static_cast<std::size_t>(k)];
            ASSERT_EQ(settings_.Alarm_Settings_Edit(k, record), 0);
        }
        ASSERT_EQ(settings_.Alarm_Settings_Get(list), 0);
        const std::uint32_t before = Last_Command();
        ASSERT_TRUE(channel_change.Set());
        page->Map_Alarm_Parameter_List(list);
        // The channel change ends with the front end's start; the count sent then is served after
        // the list, which was told before it.
        const auto restarted = Wait_For("START_MSP_DATA_ACQ", before);
        ASSERT_TRUE(restarted) << "the channel change did not end";
        ASSERT_TRUE(Message_Queue_Manager::get_Instance()->Write_Int(coulomb, 0x0304, 5000));
        ASSERT_TRUE(coulomb_write.Set());
        ASSERT_TRUE(Wait_For("WRITE_COULOMB_COUNT_COMMAND", restarted->sequence))
            << "the count sent was not served";
        std::vector<int> expected;
        if (c.enabled[0] != 0) expected.insert(expected.end(), {1, 5});
        if (c.enabled[1] != 0) expected.insert(expected.end(), {2, 6});
        if (!expected.empty()) expected.push_back(9);
        std::sort(expected.begin(), expected.end());
        std::vector<int> high;
        EXPECT_TRUE(Eventually([&] {
            high = platform::testing::High_Alarm_Lines();
            std::sort(high.begin(), high.end());
            return high == expected;
        })) << "high lines: "
            << ::testing::PrintToString(high);
    }
    EXPECT_TRUE(Engine_Running());
}

// The self-test program's messages fill the Diagnostic page's rows, the last one ends the
// self-test display. The engine answers the front end's part of it.
TEST_F(Home_Alarm_E2E, TheSelfTestProgramsMessagesFillTheProgressRows) {
    Start_Engine();
    ASSERT_TRUE(Wait_For_Start_Up());
    // The Diagnostic page, opened from the device settings by touches.
    ASSERT_NO_FATAL_FAILURE(Log_In_Administrator());
    ASSERT_NO_FATAL_FAILURE(Log_In_On_Screen());
    ASSERT_TRUE(driver->Click(L"Home_Settings"));
    ASSERT_TRUE(driver->Click(L"DeviceSetting"));
    ASSERT_TRUE(driver->Set_Checked(L"DeviceSettings_Diagnostics", true));
    const auto diagnostic = page->Sub<::DeviceSettings_Diagnostic>();
    ASSERT_TRUE(diagnostic);
    Test_Driver rows(diagnostic);
    const auto text = [&](std::wstring_view name) { return rows.Read(name, "Text").value_or(L"<none>"); };
    // The page's Diagnostic button: the display runs and the program is asked.
    Child_Process diagnostics("Diagnostics.exe");
    ASSERT_TRUE(rows.Click(L"Diagnostic"));
    ASSERT_TRUE(Pumping([&] { return page->Self_Test().Diagnostics_Running() == 0; }, 120s))
        << platform::To_Utf8(text(L"Current_Test"));
    driver->Run_Pending();
    EXPECT_EQ(text(L"Current_Test"), L"Auto Shutdown");
    EXPECT_EQ(rows.Read(L"Diag_ProgressBar", "Value"), L"9");
    // Every row has its outcome and the time it came.
    for (const wchar_t* prefix :
         {L"Buzzer", L"LED", L"SD", L"USB", L"NAND", L"AFE", L"RTC", L"Batt", L"Shutdown"}) {
        const std::wstring row = prefix;
        EXPECT_NE(text(row + L"_Result"), L"") << platform::To_Utf8(row);
        EXPECT_NE(text(row + L"_Result"), L"In Progress") << platform::To_Utf8(row);
        EXPECT_EQ(text(row + L"_Time").size(), 8u) << platform::To_Utf8(row);
    }
    // The board has the card, the flash and the clock: those pass.
    for (const wchar_t* prefix : {L"NAND", L"RTC", L"Buzzer", L"LED"}) {
        EXPECT_EQ(text(std::wstring(prefix) + L"_Status"), L"Passed") << platform::To_Utf8(prefix);
        EXPECT_EQ(rows.Read(std::wstring(prefix) + L"_ProgressBar", "Value"), L"100")
            << platform::To_Utf8(prefix);
    }
    EXPECT_EQ(text(L"Shutdown_Result"), L"Not Tested");
    diagnostics.Kill();
}

}  // namespace
}  // namespace engine_test

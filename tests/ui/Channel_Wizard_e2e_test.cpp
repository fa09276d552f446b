// The channel wizard against the real engine and board, driven as an operator drives it: a type K
// thermocouple added through the wizard's two pages is written to the channel file, "AcqEngine.exe"
// configures the front end again (the board sees STOP, WRITE_CONFIG, START) and the new channel
// shows the board's temperature; a copy of it comes as "<name>_Copy"; an edit asks first, then
// removes the edited channel's alarms and leaves another channel's alarm alone.

#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/xaml/Test_Driver.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "tests/engine/Test_Channels.h"
#include "tests/ui/Home_Page_E2E.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/core/Message_Texts.h"

namespace engine_test {
namespace {

using namespace platform::xaml;
using ui_test::Home_Page_Data_E2E;

class Channel_Wizard_E2E : public Home_Page_Data_E2E {
protected:
    // The board's commands after `before` up to its first start: the engine's reconfiguration.
    // (The sample interval a new input needs may follow it with a configuration of its own.)
    std::vector<std::string> Reconfiguration_After(std::uint32_t before) {
        if (!Wait_For("START_MSP_DATA_ACQ", before, 30s)) return {};
        std::vector<std::string> round;
        for (const auto& name : Names(Log_After(before))) {
            round.push_back(name);
            if (name == "START_MSP_DATA_ACQ") break;
        }
        return round;
    }

    std::string Channel_File() const {
        std::ifstream in(
            root_.Path() / "NANDFlash" / "0409" / "Profiles" / "kavri" / "Config" / "ChannelConf.txt",
            std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    Param_Store::Channel_Parameter_List Stored_Channels() const { return *mapper->Initialize_Channel(); }
    Param_Store::Alarm_Parameter_List Stored_Alarms() const {
        Param_Store::Alarm_Parameter_List alarms;
        (void)mapper->Alarm_Parameter_List_Get(alarms);
        return alarms;
    }

    std::wstring Info() const { return Text(L"Home_InfoMessage"); }

    // The witness channel stored before the engine runs; the page then holds the user's settings
    // as its log-in loads them.
    void Start() {
        Ask("scenario input 0 voltage constant 2.5");
        Ask("scenario cold-junction constant 25");
        for (int input = 1; input < 4; ++input)
            Ask("scenario input " + std::to_string(input) + " thermocouple K temperature constant 100");
        ASSERT_NO_FATAL_FAILURE(Log_In_Administrator());
        ASSERT_NO_FATAL_FAILURE(Start_Engine_On_Settings());
        const std::uint32_t before = Last_Command();
        ASSERT_EQ(settings_.Channel_Settings_Set(Percent_Of_Ten_Volts()), 0);
        ASSERT_TRUE(Wait_For("START_MSP_DATA_ACQ", before, 30s));
        ASSERT_NO_FATAL_FAILURE(Log_In_On_Screen());
        ASSERT_EQ(page->Get_Channel_Count(), 1);
    }

    // The channel list with exactly that row checked, as its check boxes are touched.
    void Check_Only(int row) {
        ASSERT_TRUE(driver->Click(L"Home_ChannelList"));
        // A touch writes a box whose state it changes, and only that one.
        for (int i = 0; i < page->Get_Channel_Count(); ++i) {
            if (Row(i)->Get_Bool(L"Selected") != (i == row)) {
                ASSERT_EQ(Row(i)->Set_Value(L"Selected", i == row), S_OK);
            }
        }
    }

    void Type_Name(std::wstring_view name) {
        ASSERT_TRUE(Test_Driver(page->Sub<::AddChannel_InputSetup>()).Retype(L"ChannelName", name));
    }
};

TEST_F(Channel_Wizard_E2E,
       AThermocoupleAddedCopiedAndEditedThroughTheWizardReachesTheFileTheEngineAndTheAlarms) {
    ASSERT_NO_FATAL_FAILURE(Start());

    // Add: a type K thermocouple named "Oven".
    ASSERT_TRUE(driver->Click(L"Home_AddChannel"));
    ASSERT_TRUE(page->Sub<::AddChannel_InputSetup>() && page->Sub<::AddChannel_DataRange>());
    Test_Driver input(page->Sub<::AddChannel_InputSetup>());
    ASSERT_TRUE(input.Select(L"SensorType", 0));
    ASSERT_TRUE(input.Select(L"SensorRange", 1));
    ASSERT_NO_FATAL_FAILURE(Type_Name(L"Oven"));
    ASSERT_TRUE(driver->Click(L"DataRange"));
    std::uint32_t before = Last_Command();
    ASSERT_TRUE(driver->Click(L"AddChannel_Save"));
    EXPECT_EQ(Info(), Message_Text(L"15081"));
    const auto round = Reconfiguration_After(before);
    ASSERT_GE(round.size(), 3u);
    EXPECT_EQ(round.front(), "STOP_MSP_DATA_ACQ");
    EXPECT_EQ(round[1], "WRITE_CONFIG");
    EXPECT_EQ(round.back(), "START_MSP_DATA_ACQ");
    auto channels = Stored_Channels();
    ASSERT_EQ(channels.Count, 2);
    const auto& oven = channels.Records[1];
    EXPECT_EQ(Param_Store::Record_Text(oven.Channel_Name), L"Oven");
    EXPECT_EQ(oven.Input_Type, 0);
    EXPECT_EQ(oven.Sensor_Type, 0);
    EXPECT_EQ(oven.Sub_Type, 1);
    EXPECT_EQ(oven.Channel_Number, 1) << "the next free input";
    EXPECT_NE(Channel_File().find("Oven"), std::string::npos) << Channel_File();
    ASSERT_EQ(page->Get_Channel_Count(), 2);
    // The board's 100 degrees on the new channel's row, as its tile shows it.
    ASSERT_TRUE(Pumping([&] {
        const std::wstring value = Row(1)->Get_Text(L"ChannelData");
        return !value.empty() && std::abs(std::wcstod(value.c_str(), nullptr) - 100.0) < 1.0;
    })) << platform::To_Utf8(Row(1)->Get_Text(L"ChannelData"));

    // Copy: the wizard opens on it with the name "Oven_Copy"; saved as a third channel.
    ASSERT_NO_FATAL_FAILURE(Check_Only(1));
    ASSERT_TRUE(Pumping([&] { return Enabled(L"CopyChannel"); }));
    ASSERT_TRUE(driver->Click(L"CopyChannel"));
    EXPECT_EQ(page->Sub<::AddChannel_InputSetup>()->Find<TextBox>(L"ChannelName")->Get_Text(), L"Oven_Copy");
    EXPECT_EQ(page->Wizard().isCopying(), 1);
    ASSERT_TRUE(driver->Click(L"DataRange"));
    before = Last_Command();
    ASSERT_TRUE(driver->Click(L"AddChannel_Save"));
    EXPECT_EQ(Info(), Message_Text(L"15081"));
    ASSERT_FALSE(Reconfiguration_After(before).empty());
    channels = Stored_Channels();
    ASSERT_EQ(channels.Count, 3);
    EXPECT_EQ(Param_Store::Record_Text(channels.Records[2].Channel_Name), L"Oven_Copy");
    EXPECT_EQ(channels.Records[2].Sub_Type, 1);
    EXPECT_EQ(channels.Records[2].Channel_Number, 2);

    // Alarms on the witness and on the thermocouple, as the alarm list holds them.
    ASSERT_EQ(mapper->Alarm_Param_Set(High_Alarm(0, 90.0f, 1.0f, 1), -1), 0);
    ASSERT_EQ(mapper->Alarm_Param_Set(High_Alarm(1, 500.0f, 1.0f, 1), -1), 0);
    ASSERT_EQ(mapper->Alarm_Param_Set(High_Alarm(2, 400.0f, 1.0f, 1), -1), 0);
    page->Map_Alarm_Parameter_List(mapper->Initialize_Alarm());
    ASSERT_EQ(Stored_Alarms().Count, 3);

    // Edit: renamed, the question first, then stored on Yes; only its own alarm goes.
    ASSERT_NO_FATAL_FAILURE(Check_Only(1));
    ASSERT_TRUE(Pumping([&] { return Enabled(L"EditChannel"); }));
    ASSERT_TRUE(driver->Click(L"EditChannel"));
    EXPECT_EQ(page->Wizard().isEditing(), 1);
    EXPECT_EQ(page->Sub<::AddChannel_InputSetup>()->Find<TextBox>(L"ChannelName")->Get_Text(), L"Oven");
    ASSERT_NO_FATAL_FAILURE(Type_Name(L"Kiln"));
    ASSERT_TRUE(driver->Click(L"DataRange"));
    ASSERT_TRUE(driver->Click(L"AddChannel_Save"));
    EXPECT_NE(Text(L"SaveApplyText").find(L"Alarms configured for this channels wil be deleted"),
              std::wstring::npos);
    EXPECT_EQ(page->Toolbar_Contexts().saveApplyContext.load(), 18);
    EXPECT_EQ(Stored_Alarms().Count, 3) << "nothing happens before the answer";
    ASSERT_TRUE(driver->Click(L"AddChannel_Save"));  // asked again: nothing more
    EXPECT_EQ(Param_Store::Record_Text(Stored_Channels().Records[1].Channel_Name), L"Oven");
    before = Last_Command();
    ASSERT_TRUE(driver->Click(L"Apply"));
    EXPECT_EQ(Info(), Message_Text(L"15081"));
    EXPECT_EQ(page->Toolbar_Contexts().saveApplyContext.load(), -1);
    EXPECT_EQ(page->Wizard().isEditing(), 0);
    ASSERT_FALSE(Reconfiguration_After(before).empty());
    channels = Stored_Channels();
    ASSERT_EQ(channels.Count, 3);
    EXPECT_EQ(Param_Store::Record_Text(channels.Records[1].Channel_Name), L"Kiln");
    EXPECT_EQ(channels.Records[1].Channel_Number, 1);
    EXPECT_EQ(Row(1)->Get_Text(L"ChannelName"), L"Kiln");
    const auto alarms = Stored_Alarms();
    ASSERT_EQ(alarms.Count, 2);
    EXPECT_EQ(alarms.Records[0].Channel_Number, 0);
    EXPECT_EQ(alarms.Records[0].Upper_Limit, 90.0f);
    EXPECT_EQ(alarms.Records[1].Channel_Number, 2);
    EXPECT_EQ(alarms.Records[1].Upper_Limit, 400.0f);
    const auto tables = page->Alarms();
    for (const auto& output : tables->alarmIdicationTable)
        for (const int entry : output) EXPECT_EQ(entry, -1);
    EXPECT_TRUE(Engine_Running());
}

}  // namespace
}  // namespace engine_test

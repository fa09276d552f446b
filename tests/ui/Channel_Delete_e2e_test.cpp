// Deleting channels from the channel list against the real engine and board: four voltage channels
// on inputs 1-4 with an alarm each, stored on the device root while "AcqEngine.exe" runs; the
// home page, loaded here as the touch-screen program loads it, deletes the first and the third by
// the list's check boxes and the question's Delete. Exactly those go, from the list, the settings
// and the front end's configuration; their slots, group places and alarms are freed and the
// other channels keep theirs, still showing the board's values.

#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <memory>
#include <regex>
#include <thread>

#include "platform/xaml/Test_Driver.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "tests/engine/Test_Channels.h"
#include "tests/ui/Home_Page_E2E.h"

namespace engine_test {
namespace {

using namespace platform::xaml;
using ui_test::Home_Page_Data_E2E;

constexpr const wchar_t* Channel_Names[] = {L"North", L"East", L"South", L"West"};

class Channel_Delete_E2E : public Home_Page_Data_E2E {
protected:
    bool Reads(int row, double percent) const {
        const auto channel = page->Get_Channel_Row(row);
        return channel && std::abs(std::wcstod(Data(row).c_str(), nullptr) - percent) < 0.5;
    }

    std::vector<std::wstring> Row_Names() const {
        std::vector<std::wstring> names;
        for (std::size_t i = 0; i < (*page->Channel_Rows())->Size(); ++i) {
            names.push_back((*page->Channel_Rows())->Get_Bag(i)->Get_Text(L"ChannelName"));
        }
        return names;
    }

    // The inputs of the front end's running configuration, as the board reports it.
    std::vector<int> Front_End_Inputs() {
        static const std::regex entry(R"(\((\d+),\d+,\d+,\d+\))");
        for (const auto& line : Ask("state").lines) {
            if (!line.starts_with("frontend running")) continue;
            std::vector<int> inputs;
            for (auto it = std::sregex_iterator(line.begin(), line.end(), entry);
                 it != std::sregex_iterator(); ++it) {
                inputs.push_back(std::stoi((*it)[1]));
            }
            return inputs;
        }
        return {};
    }

    // The board at 1, 2, 3 and 4 V; the channels and their alarms stored while the engine runs,
    // then the log-in's reload into the page.
    void Start() {
        for (int input = 0; input < 4; ++input) {
            Ask("scenario input " + std::to_string(input) + " voltage constant " + std::to_string(input + 1));
        }
        ASSERT_NO_FATAL_FAILURE(Log_In_Administrator());
        ASSERT_NO_FATAL_FAILURE(Start_Engine_On_Settings());
        Poll_Commands();
        for (int input = 0; input < 4; ++input) {
            auto channel = Percent_Of_Ten_Volts();
            channel.Channel_Number = input;
            channel.Filter = 0;
            channel.Color_Index = 10 + input;
            channel.Channel_Group[0] = 1;
            ASSERT_TRUE(Param_Store::Set_Record_Text(channel.Channel_Name, Channel_Names[input]));
            const std::uint32_t before = log_.empty() ? 0 : log_.rbegin()->first;
            ASSERT_EQ(settings_.Channel_Settings_Set(channel), 0);
            ASSERT_TRUE(Wait_For("START_MSP_DATA_ACQ", before, 30s));
        }
        (void)settings_.Initialize_Alarm(false);
        for (int input = 0; input < 4; ++input) {
            ASSERT_EQ(settings_.Alarm_Settings_Set(High_Alarm(input, 90.0F, 1.0F, input + 1)), 0);
        }
        ASSERT_NO_FATAL_FAILURE(Log_In_On_Screen());
        ASSERT_EQ(page->Get_Channel_Count(), 4);
        ASSERT_NO_FATAL_FAILURE(Show_First_Group());
    }
};

TEST_F(Channel_Delete_E2E, TwoCheckedRowsApartGoWithTheirAlarmsAndTheEngineMeasuresTheOthers) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(Pumping([&] { return Reads(0, 10) && Reads(1, 20) && Reads(2, 30) && Reads(3, 40); }))
        << platform::To_Utf8(Data(0) + L" " + Data(1) + L" " + Data(2) + L" " + Data(3));
    ASSERT_EQ(Front_End_Inputs(), (std::vector<int>{0, 1, 2, 3}));

    // The toolbar's channel list; the first and third rows checked by their boxes.
    ASSERT_TRUE(driver->Click(L"Home_ChannelList"));
    ASSERT_TRUE(page->Sub<::ChannelList>());
    for (std::size_t row : {0u, 2u}) {
        ASSERT_EQ((*page->Channel_Rows())->Get(row)->Set_Value(L"Selected", true), S_OK);
    }
    ASSERT_TRUE(Pumping([&] { return driver->Click(L"DeleteChannel"); }));
    ASSERT_EQ(page->Delete_Asked().deleteContext.load(), 1);
    const std::uint32_t before = Last_Command();
    ASSERT_TRUE(driver->Click(L"Delete"));

    // The list and the settings keep the second and the fourth.
    EXPECT_EQ(Row_Names(), (std::vector<std::wstring>{L"East", L"West"}));
    {
        Param_Store::Configuration_Manager reader;
        Param_Store::Channel_Parameter_List stored;
        (void)reader.Initialize_Channel(true);
        ASSERT_EQ(reader.Channel_Settings_Get(stored), 0);
        ASSERT_EQ(stored.Count, 2);
        EXPECT_EQ(Param_Store::Record_Text(stored.Records[0].Channel_Name), L"East");
        EXPECT_EQ(Param_Store::Record_Text(stored.Records[1].Channel_Name), L"West");
        // Their alarms stay, the deleted channels' are gone.
        Param_Store::Alarm_Parameter_List alarms;
        ASSERT_EQ(reader.Alarm_Settings_Get(alarms), 0);
        ASSERT_EQ(alarms.Count, 2);
        EXPECT_EQ(alarms.Records[0].Channel_Number, 1);
        EXPECT_EQ(alarms.Records[0].Alarm_Output, 2);
        EXPECT_EQ(alarms.Records[1].Channel_Number, 3);
        EXPECT_EQ(alarms.Records[1].Alarm_Output, 4);
    }
    ASSERT_EQ((*page->Alarm_Rows())->Size(), 2u);
    EXPECT_EQ((*page->Alarm_Rows())->Get_Bag(0)->Get_Text(L"ChannelName"), L"East");
    EXPECT_EQ((*page->Alarm_Rows())->Get_Bag(1)->Get_Text(L"ChannelName"), L"West");
    // Slots and the group's places: the deleted inputs are free, East and West move up in the
    // group with their colours.
    for (int slot : {0, 2}) EXPECT_EQ(page->Is_Channel_Slot_Used(slot), 0) << slot;
    for (int slot : {1, 3}) EXPECT_EQ(page->Is_Channel_Slot_Used(slot), 1) << slot;
    const auto& members = *page->Groups().Group_Channels(0);
    EXPECT_EQ(std::vector<int>(members.begin(), members.begin() + 4), (std::vector<int>{1, 1, 0, 0}));
    EXPECT_EQ((*page->Groups().Group_Colours(0))[0], 11);
    EXPECT_EQ((*page->Groups().Group_Colours(0))[1], 13);
    EXPECT_EQ(page->Delete_Asked().deleteContext.load(), -1);
    EXPECT_FALSE(Shown(L"DeleteCancelToolbar"));

    // The engine reconfigures the front end for the two channels left and goes on measuring them.
    ASSERT_TRUE(Wait_For("START_MSP_DATA_ACQ", before, 30s));
    ASSERT_TRUE(Eventually([&] { return Front_End_Inputs() == std::vector<int>{1, 3}; }));
    // The last configuration written is the two channels'. A reconfiguration the engine had
    // queued before the delete (a loaded machine delays it past the click) may write the four
    // channels' first.
    Poll_Commands();
    std::optional<Logged_Command> configuration;
    for (const auto& command : Log_After(before)) {
        if (command.name == "WRITE_CONFIG") configuration = command;
    }
    ASSERT_TRUE(configuration);
    EXPECT_EQ(configuration->Length(), 15) << configuration->hex;
    ASSERT_TRUE(Pumping([&] { return page->Get_Channel_Count() == 2 && Reads(0, 20) && Reads(1, 40); }))
        << platform::To_Utf8(Data(0) + L" " + Data(1));
    EXPECT_TRUE(Engine_Running());
}

}  // namespace
}  // namespace engine_test

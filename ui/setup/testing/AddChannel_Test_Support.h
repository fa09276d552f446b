#pragma once

// For the channel wizard's page tests: the home page loaded on a device root of its own (with the
// language folders the settings library writes at its first start), the wizard's two pages made
// as the home page makes its sub-pages, channel rows with their slots, and the three ways the home
// page opens the wizard.

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/xaml/Test_Driver.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "ui/home/MainPage_Page_Steps.h"
#include "ui/home/testing/MainPage_Page_Fixture.h"
#include "ui/setup/AddChannel_DataRange.h"
#include "ui/setup/AddChannel_InputSetup.h"
#include "ui/setup/Input_Setup_Tables.h"

namespace wizard_test {

using namespace platform::xaml;

// A stored channel as the channel list shows it.
struct Row {
    std::wstring name;
    std::wstring input_type;  // "Temperature", ..., "Virtual"
    std::wstring number;      // "5", "3 - 4", "D2", "M1"
    int sensor_type = 0;
    int subtype = 0;
    int input_unit_type = 0;
    int decimal_places = 1;
};

class Wizard_Page : public home_test::Loaded_Home_Page {
protected:
    std::shared_ptr<AddChannel_InputSetup> wizard;
    std::shared_ptr<AddChannel_DataRange> range;

    void SetUp() override {
        // The settings library's first start on this device root: the message files.
        (void)Param_Store::Configuration_Manager{}.Initialize_Language_List();
        Loaded_Home_Page::SetUp();
        No_Stored_Channels();
    }

    // The channel list empty, as on a device without a stored channel.
    void No_Stored_Channels() { home_test::Settings_State_Steps::Empty_Channel_Rows(*page); }

    void TearDown() override {
        wizard.reset();
        range.reset();
        Loaded_Home_Page::TearDown();
    }

    // The wizard pages made as the home page makes them on the first opening, for a device of
    // that model. The model is known before: the page hides the terminals it lacks at load.
    void Create_Wizard(int model) {
        home_test::Settings_State_Steps::Model_Reported(*page, model);
        // The range page is made once and kept, as the home page keeps it between wizards.
        range = page->Open_Sub<::AddChannel_DataRange>();
        ASSERT_TRUE(range);
        ASSERT_EQ(range->Load_Result(), S_OK);
        // A new wizard page each time, as after the wizard was let go.
        page->Release_Sub<::AddChannel_InputSetup>();
        wizard = page->Open_Sub<::AddChannel_InputSetup>();
        ASSERT_TRUE(wizard);
        ASSERT_EQ(wizard->Load_Result(), S_OK);
    }

    // A configured channel: its row and the slot flags it takes.
    void Add_Row(const Row& r) {
        auto row = std::make_shared<InputChannel>();
        ASSERT_EQ(row->InitializeProperties(), S_OK);
        ASSERT_EQ(row->Set_Value(L"ChannelName", r.name), S_OK);
        ASSERT_EQ(row->Set_Value(L"InputType", r.input_type), S_OK);
        ASSERT_EQ(row->Set_Value(L"ChannenlNum", r.number), S_OK);
        ASSERT_EQ(row->Set_Value(L"SensorType", r.sensor_type), S_OK);
        ASSERT_EQ(row->Set_Value(L"Subtype", r.subtype), S_OK);
        ASSERT_EQ(row->Set_Value(L"InputUnitType", r.input_unit_type), S_OK);
        ASSERT_EQ(row->Set_Value(L"DecimalPlaces", r.decimal_places), S_OK);
        ASSERT_EQ(row->Set_Value(L"ChannelType", r.input_type == L"Virtual" ? 1 : 0), S_OK);
        if (r.input_type == L"Virtual") {
            ASSERT_EQ(row->Set_Value(L"VirtualChannelNumberComboBox", r.number), S_OK);
            ASSERT_EQ(row->Set_Value(L"CHALinearScaleConstTextbox", std::wstring(L"2.5")), S_OK);
            ASSERT_EQ(row->Set_Value(L"CHBLinearScaleConstTextbox", std::wstring(L"-1")), S_OK);
        }
        (*page->Channel_Rows())->Append(row);
        Take_Slots(r.number);
    }

    void Take_Slots(const std::wstring& number) {
        using namespace input_setup;
        for (std::size_t i = 0; i < Single_Channel_Texts.size(); ++i)
            if (number == Single_Channel_Texts[i]) (void)page->Set_Channel_Slot_Used(static_cast<int>(i));
        for (std::size_t p = 0; p < Pair_Channel_Texts.size(); ++p)
            if (number == Pair_Channel_Texts[p]) {
                (void)page->Set_Channel_Slot_Used(static_cast<int>(2 * p));
                (void)page->Set_Channel_Slot_Used(static_cast<int>(2 * p + 1));
            }
        for (std::size_t d = 0; d < Digital_Channel_Texts.size(); ++d)
            if (number == Digital_Channel_Texts[d])
                (void)page->Set_Channel_Slot_Used(static_cast<int>(16 + d));
        for (std::size_t m = 0; m < Math_Channel_Texts.size(); ++m)
            if (number == Math_Channel_Texts[m]) (void)page->Set_Virtual_Slot_Used(static_cast<int>(m));
    }

    // Rows named "A0", "A1", ... on the analog terminals 1, 2, ...
    void Add_Analog_Rows(int count) {
        for (int i = 0; i < count; ++i)
            Add_Row({L"A" + std::to_wstring(i), L"Voltage", std::to_wstring(i + 1)});
    }
    void Add_Digital_Rows(int count) {
        for (int i = 0; i < count; ++i)
            Add_Row({L"D" + std::to_wstring(i), L"Digital", L"D" + std::to_wstring(i + 1)});
    }

    // The content area as the home page leaves it to the wizard, opened by its Add button after a
    // log-in: the log-in screen and the home toolbars gone, the range page made but hidden, the
    // wizard's toolbar below; and two temperature channels stored (a math channel's sources).
    void Wizard_Screen_With_Two_Channels() {
        Log_In();
        ASSERT_TRUE(Touch_On(L"Home_AddChannel"));
        Add_Row({L"Inlet", L"Temperature", L"1"});
        Add_Row({L"Outlet", L"Temperature", L"2"});
    }

    // A view of the wizard's pages, reached by touches on the input page of a newly opened wizard.
    struct View {
        const char* name;
        std::function<void(Test_Driver&)> reach;
    };

    // Add, as the home page's Add button opens the wizard: a new channel, physical, its sources
    // offered from two channels on.
    void Open_Add() {
        page->Wizard().Open_New();
        wizard->Start_New_Channel(page->Get_Channel_Count() >= 2);
    }

    // Edit or Copy of row `index`, as the home page's buttons open the wizard: the page's kind
    // fixed to the row's, then the stored channel (here the row's fields, the first two rows as a
    // math channel's sources) loaded.
    void Open_Edit(std::size_t index, bool copy = false) {
        auto row = (*page->Channel_Rows())->Get(index);
        ASSERT_TRUE(row);
        const bool is_virtual = row->Get_Int(L"ChannelType") == 1;
        page->Wizard().Open_Stored(copy, !is_virtual);
        home_test::Settings_State_Steps::Edited_Row_Is(*page, row);
        wizard->Enable_Input_Type_Selection();
        wizard->Lock_Channel_Kind(is_virtual);
        wizard->Reset_Input_Type();
        Param_Store::Channel_Parameters record;
        record.Channel_Type = is_virtual ? 0 : 1;
        const std::wstring type = row->Get_Text(L"InputType");
        for (std::size_t t = 0; t < Input_Type_Names.size(); ++t)
            if (type == Input_Type_Names[t]) record.Input_Type = static_cast<int>(t);
        record.Sensor_Type = row->Get_Int(L"SensorType");
        record.Sub_Type = row->Get_Int(L"Subtype");
        record.Decimal_Places = row->Get_Int(L"DecimalPlaces");
        record.Input_Unit_Type = row->Get_Int(L"InputUnitType");
        ASSERT_TRUE(Param_Store::Set_Record_Text(record.Channel_Name, row->Get_Text(L"ChannelName")));
        const auto& rows = *page->Channel_Rows();
        if (rows->Size() >= 2) {
            ASSERT_TRUE(Param_Store::Set_Record_Text(record.Source_Channel_A,
                                                     rows->Get(0)->Get_Text(L"ChannelName")));
            ASSERT_TRUE(Param_Store::Set_Record_Text(record.Source_Channel_B,
                                                     rows->Get(1)->Get_Text(L"ChannelName")));
        }
        page->Wizard().Load_Record(&record);
        if (copy) page->Wizard().Name_As_Copy();
    }

    Test_Driver Driver() const { return Test_Driver(wizard); }

    // What the range page shows: a text box's or text block's text, a list's chosen position
    // (-2 without the list), the state of its range group.
    std::wstring Range_Text(std::wstring_view name) const {
        return Test_Driver(range).Read(name, "Text").value_or(L"<missing>");
    }
    int Range_Selected(std::wstring_view name) const {
        const auto list = Test_Driver(range).Find_As<ComboBox>(name);
        return list ? list->Get_Selected_Index() : -2;
    }
    std::wstring Range_State() const { return Test_Driver(range).State(L"RangeState"); }

    std::vector<std::wstring> Items(const std::shared_ptr<ComboBox>& list) const {
        std::vector<std::wstring> texts;
        for (std::size_t i = 0; i < list->Item_Count(); ++i) texts.push_back(list->Get_Item_Text(i));
        return texts;
    }
    std::vector<double> Heights(const std::shared_ptr<ComboBox>& list) const {
        std::vector<double> heights;
        for (std::size_t i = 0; i < list->Item_Count(); ++i)
            heights.push_back(list->Get_Item(i)->Get_Height());
        return heights;
    }
    std::wstring Selected_Text(const std::shared_ptr<ComboBox>& list) const {
        const int i = list->Get_Selected_Index();
        return i < 0 ? L"<none>" : list->Get_Item_Text(static_cast<std::size_t>(i));
    }
    std::wstring State(std::wstring_view group) const { return Test_Driver(wizard).State(group); }

    static constexpr std::array<std::wstring_view, 5> Input_Type_Names = {L"Temperature", L"Strain Gauge",
                                                                          L"Voltage", L"Current", L"Digital"};
};

}  // namespace wizard_test

// The delete question's Delete on the home page, with the settings stored through the real
// settings library and read in as the log-in reads them: the checked rows go from the list and
// from the settings, and nothing else does. Rows are checked as their check boxes write a touch
// through; the toolbar buttons are pressed once the page's event thread has offered them.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/xaml/Test_Driver.h"
#include "settings/Record_Text.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/home/MainPage_Page_Steps.h"
#include "ui/home/testing/Home_Page_Host.h"
#include "ui/home/testing/MainPage_Page_Fixture.h"
#include "ui/home/testing/MainPage_Test_Support.h"

namespace mainpage_delete_test {

using namespace platform::xaml;
using namespace std::chrono_literals;

// The channels every case starts from: a single input, a strain gauge on the pair "3 - 4", a
// digital input, a strain gauge on the pair "5 - 6" and a virtual channel computed from the
// first and the fourth. The first, second and fourth are in display group 1.
struct Stored_Channel {
    const wchar_t* name;
    int input_type;  // -1 virtual
    int number;
    int colour;
    bool group1;
};
constexpr Stored_Channel Channels[] = {
    // clang-format off
    {L"Tank", 2, 0, 5, true},
    {L"Beam1", 1, 1, 6, true},
    {L"Door", 4, 16, 7, false},
    {L"Beam2", 1, 2, 8, true},
    {L"Mix", -1, -1, 9, false},
    // clang-format on
};

class Delete_Question : public home_test::Logged_In_Home_Page {
protected:
    Configuration_Setting_Mapper* mapper = Configuration_Setting_Mapper::get_Instance();

    void TearDown() override {
        page->Release_Sub<::ChannelList>();
        page->Release_Sub<::AlarmSettings>();
        page->Release_Sub<::TriggerSettings>();
        page->Release_Sub<::TriggerSettings_ThresholdList>();
        page->Release_Sub<::UserManagement>();
        home_test::Logged_In_Home_Page::TearDown();
    }

    Test_Driver Driver() const { return Test_Driver(page); }

    using Logged_In_Home_Page::Shown;
    bool Shown(std::wstring_view name) const { return Shown(Driver().Find(name)); }

    // The channels, one alarm on each (the second on output 2), read in by the log-in's reload.
    void Store_Channels_And_Alarms() {
        Log_In();
        for (const Stored_Channel& c : Channels) {
            Param_Store::Channel_Parameters record;
            record.Channel_Type = c.input_type < 0 ? 0 : 1;
            record.Input_Type = std::max(c.input_type, 0);
            record.Channel_Number = c.number;
            record.Virtual_Channel_Number = c.input_type < 0 ? 0 : -1;
            record.Color_Index = c.colour;
            record.Channel_Group[0] = c.group1 ? 1 : 0;
            ASSERT_TRUE(Param_Store::Set_Record_Text(record.Channel_Name, c.name));
            if (c.input_type < 0) {
                ASSERT_TRUE(Param_Store::Set_Record_Text(record.Source_Channel_A, L"Tank"));
                ASSERT_TRUE(Param_Store::Set_Record_Text(record.Source_Channel_B, L"Beam2"));
            }
            ASSERT_EQ(mapper->Channel_Param_Set(record, -1), 0);
        }
        (void)mapper->Initialize_Alarm();
        for (const Stored_Channel& c : Channels) {
            Param_Store::Alarm_Parameters alarm;
            alarm.Channel_Number = c.number;
            alarm.Alarm_Output = c.number == 1 ? 2 : 0;
            alarm.Upper_Limit = 10.0F;
            // Disabled, as an alarm must be to be deleted from the alarm list.
            alarm.Enable = 0;
            ASSERT_EQ(mapper->Alarm_Param_Set(alarm, -1), 0) << platform::To_Utf8(c.name);
        }
        page->Init_Configuration_Setting();
        ASSERT_EQ(page->Get_Channel_Count(), 5);
        ASSERT_EQ(Alarm_Channels().size(), 5u);
    }

    std::vector<std::wstring> Stored_Names() {
        std::vector<std::wstring> names;
        const auto list = mapper->Initialize_Channel();
        for (int i = 0; list && i < list->Count; ++i)
            names.push_back(Param_Store::Record_Text(list->Records[i].Channel_Name));
        return names;
    }

    std::vector<std::wstring> Row_Names() const {
        std::vector<std::wstring> names;
        for (std::size_t i = 0; i < (*page->Channel_Rows())->Size(); ++i) {
            names.push_back((*page->Channel_Rows())->Get_Bag(i)->Get_Text(L"ChannelName"));
        }
        return names;
    }

    // The channel numbers of the stored alarms, in list order.
    std::vector<int> Alarm_Channels() {
        Param_Store::Alarm_Parameter_List alarms;
        (void)mapper->Alarm_Parameter_List_Get(alarms);
        std::vector<int> numbers;
        for (int i = 0; i < alarms.Count; ++i) numbers.push_back(alarms.Records[i].Channel_Number);
        return numbers;
    }

    // Whether the page's event thread has offered the toolbar button (for the rows checked).
    bool Offered(const std::shared_ptr<platform::xaml::Element>& button) {
        return Eventually(
            [&] { return button->Is_Effectively_Visible() && button->Is_Effectively_Enabled(); });
    }

    // A toolbar button touched once the event thread has offered it for the rows checked.
    void Press(std::wstring_view button) {
        const auto element = page->Find_Name(button);
        ASSERT_TRUE(element) << platform::To_Utf8(button);
        ASSERT_TRUE(Offered(element))
            << platform::To_Utf8(button) << " shown " << element->Is_Effectively_Visible() << " enabled "
            << element->Is_Effectively_Enabled();
        ASSERT_TRUE(Driver().Click(button)) << platform::To_Utf8(button);
    }

    // The button offered for a row the user checked and touched just after he unchecked it again,
    // before the page's thread took the offer back: pressed with nothing checked.
    void Press_With_Nothing_Checked(std::wstring_view button, const std::function<void(bool)>& check) {
        const auto element = page->Find_Name(button);
        ASSERT_TRUE(element);
        check(true);
        ASSERT_TRUE(Offered(element)) << platform::To_Utf8(button);
        check(false);
        ASSERT_TRUE(Driver().Click(button)) << platform::To_Utf8(button);
    }

    // The channel list's Delete asks the question; the question's Delete answers it.
    void Delete_Checked_Channels(const std::vector<std::size_t>& checked) {
        ASSERT_TRUE(Driver().Click(L"Home_ChannelList"));
        ASSERT_TRUE(page->Sub<::ChannelList>());
        for (std::size_t row : checked) {
            ASSERT_EQ((*page->Channel_Rows())->Get(row)->Set_Value(L"Selected", true), S_OK);
        }
        if (checked.empty()) {
            // The button is offered only for checked rows; its handler asks all the same.
            ASSERT_NO_FATAL_FAILURE(Press_With_Nothing_Checked(L"DeleteChannel", [&](bool on) {
                ASSERT_EQ((*page->Channel_Rows())->Get(0)->Set_Value(L"Selected", on), S_OK);
            }));
        } else {
            ASSERT_NO_FATAL_FAILURE(Press(L"DeleteChannel"));
        }
        ASSERT_TRUE(Shown(L"DeleteCancelToolbar"));
        ASSERT_TRUE(Driver().Click(L"Delete"));
    }

    // The alarm list as the status bar's alarm button opens it.
    void Open_Alarm_List() {
        ASSERT_TRUE(home_testing::Touch_In_Turn(page, {L"Alarm1", L"ShowAlarm"}));
        ASSERT_TRUE(page->Sub<::AlarmSettings>());
    }

    // Set-up steps for states no touch reaches (a question with a context no list gives it) or only
    // the clock's ticks do: written here, in one place.
    void Slide_Show_Counted_To(int ticks) {
        home_test::Display_State_Steps::Count_Slide_Show_To(*page, ticks);
    }
    // The question asked as the alarm list, opened from the status bar, asks it for its checked
    // first row, then given the context.
    void Question_With_Unknown_Context(int context) {
        ASSERT_NO_FATAL_FAILURE(Open_Alarm_List());
        if (!(*page->Alarm_Rows())->Get(0)->Get_Bool(L"AlarmSelected")) {
            ASSERT_EQ((*page->Alarm_Rows())->Get(0)->Set_Value(L"AlarmSelected", true), S_OK);
        }
        ASSERT_NO_FATAL_FAILURE(Press(L"DeleteAlarm"));
        ASSERT_TRUE(Shown(L"DeleteCancelToolbar"));
        home_test::Settings_State_Steps::Delete_Asked_For(*page, context);
    }
};

struct Channel_Case {
    const char* what;
    std::vector<std::size_t> checked;
    std::vector<std::wstring> left;
    std::vector<int> alarms_left;  // channel numbers
    std::vector<int> slots_used, slots_free;
    bool virtual_slot_used;
};

class Channel_Delete : public Delete_Question, public ::testing::WithParamInterface<Channel_Case> {};

TEST_P(Channel_Delete, TakesExactlyTheCheckedRowsWithTheirAlarmsAndSlots) {
    const Channel_Case& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Store_Channels_And_Alarms());
    ASSERT_NO_FATAL_FAILURE(Delete_Checked_Channels(c.checked));

    EXPECT_EQ(Row_Names(), c.left);
    EXPECT_EQ(Stored_Names(), c.left);
    EXPECT_EQ(Alarm_Channels(), c.alarms_left);
    EXPECT_EQ((*page->Alarm_Rows())->Size(), c.alarms_left.size());
    for (int slot : c.slots_used) EXPECT_EQ(page->Is_Channel_Slot_Used(slot), 1) << slot;
    for (int slot : c.slots_free) EXPECT_EQ(page->Is_Channel_Slot_Used(slot), 0) << slot;
    EXPECT_EQ(page->Used_Math_Slots()[0], c.virtual_slot_used ? 1 : 0);
    EXPECT_EQ(page->Channel_Rows()->Selection().i32Checked_Count.load(), 0)
        << "every removed row took its check along";
    // The question is closed and the list usable again.
    EXPECT_EQ(page->Delete_Asked().deleteContext.load(), -1);
    EXPECT_FALSE(Shown(L"DeleteCancelToolbar"));
    EXPECT_TRUE(page->Sub<::ChannelList>()->Find_Name(L"Channels")->Get_Is_Enabled());
    EXPECT_TRUE(page->Sub<::ChannelList>()->Find_Name(L"SelectAllChannels")->Get_Is_Enabled());
    // The alarm indications start afresh.
    const auto tables = page->Alarms();
    for (const auto& output : tables->alarmIdicationTable) {
        EXPECT_TRUE(std::all_of(output.begin(), output.end(), [](int v) { return v == -1; }));
    }
}

// Alarm channel numbers: Tank 0, Beam1 1 (pair index), Door 16, Beam2 2 (pair index), Mix -1.
const Channel_Case Channel_Cases[] = {
    // clang-format off
    // "3 - 4" would match the alarm of channel number 2 (Beam2's) by its text and "D1" none.
    {"pair and digital", {1, 2}, {L"Tank", L"Beam2", L"Mix"}, {0, 2, -1}, {0, 4, 5}, {2, 3, 16}, true},
    {"a source of the virtual channel", {0}, {L"Beam1", L"Door", L"Beam2"}, {1, 16, 2}, {2, 3, 16, 4, 5}, {0}, false},
    {"the virtual channel", {4}, {L"Tank", L"Beam1", L"Door", L"Beam2"}, {0, 1, 16, 2}, {0, 2, 3, 16}, {}, false},
    {"nothing checked", {}, {L"Tank", L"Beam1", L"Door", L"Beam2", L"Mix"}, {0, 1, 16, 2, -1}, {0, 2, 3, 4, 5, 16}, {}, true},
    {"every row", {0, 1, 2, 3, 4}, {}, {}, {}, {0, 2, 3, 4, 5, 16}, false},
    // clang-format on
};

INSTANTIATE_TEST_SUITE_P(Cases, Channel_Delete, ::testing::ValuesIn(Channel_Cases),
                         [](const ::testing::TestParamInfo<Channel_Case>& param) {
                             std::string name = param.param.what;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST_F(Delete_Question, ADeletedGroupMemberLeavesTheOthersTheirColoursAndMemberships) {
    ASSERT_NO_FATAL_FAILURE(Store_Channels_And_Alarms());
    ASSERT_EQ((*page->Groups().Group_Colours(0))[0], 5);
    ASSERT_EQ((*page->Groups().Group_Colours(0))[1], 6);
    ASSERT_EQ((*page->Groups().Group_Colours(0))[2], 8);
    ASSERT_EQ(page->Inputs_Counted().Digital_Channel_Count(), 1) << "Door";
    ASSERT_NO_FATAL_FAILURE(Delete_Checked_Channels({1, 2}));
    const auto& members = *page->Groups().Group_Channels(0);
    EXPECT_EQ(members[0], 1);  // Tank
    EXPECT_EQ(members[1], 1);  // Beam2, one place up
    EXPECT_EQ(members[2], 0);  // Mix
    EXPECT_EQ(members[3], 0);
    EXPECT_EQ((*page->Groups().Group_Colours(0))[0], 5);
    EXPECT_EQ((*page->Groups().Group_Colours(0))[1], 8);
    EXPECT_EQ(page->Inputs_Counted().Digital_Channel_Count(), 0);
}

TEST_F(Delete_Question, EveryChannelGoneStopsTheSlideShowAndClearsTheCounters) {
    ASSERT_NO_FATAL_FAILURE(Store_Channels_And_Alarms());
    Log_In();
    ASSERT_TRUE(Driver().Click(L"Home_Views"));
    ASSERT_TRUE(Driver().Click(L"SlideShow"));
    ASSERT_EQ(page->Countdowns().Slide_Show_On(), 1);
    Slide_Show_Counted_To(40);
    ASSERT_NO_FATAL_FAILURE(Delete_Checked_Channels({0, 1, 2, 3, 4}));
    EXPECT_EQ(page->Countdowns().Slide_Show_On(), 0);
    EXPECT_EQ(page->Countdowns().Slide_Show_Counter(), 0);
    EXPECT_EQ(Driver().Find_As<Button>(L"SlideShow")->Get_Content(), L"Slide Show - OFF");
    EXPECT_EQ(page->Inputs_Counted().Analog_Slot_Count(), 0);
    EXPECT_EQ(page->Inputs_Counted().Digital_Channel_Count(), 0);
    EXPECT_EQ(page->Groups().Displayed_Channel_Count(), 0);
    EXPECT_EQ(page->Get_Used_Channel_Slot_Count(), 0);
    EXPECT_EQ(Mode_State(), L"FreeRunning");
}

TEST_F(Delete_Question, AlarmsCheckedInTheAlarmListGoAndNothingCheckedKeepsThemAll) {
    ASSERT_NO_FATAL_FAILURE(Store_Channels_And_Alarms());
    ASSERT_NO_FATAL_FAILURE(Open_Alarm_List());

    // The question answered with no row checked: an empty list would have meant every alarm. The
    // button is offered only for checked rows; its handler asks all the same.
    ASSERT_NO_FATAL_FAILURE(Press_With_Nothing_Checked(L"DeleteAlarm", [&](bool on) {
        ASSERT_EQ((*page->Alarm_Rows())->Get(0)->Set_Value(L"AlarmSelected", on), S_OK);
    }));
    ASSERT_TRUE(Driver().Click(L"Delete"));
    EXPECT_EQ(Alarm_Channels(), (std::vector<int>{0, 1, 16, 2, -1}));

    for (std::size_t row : {0u, 3u}) {
        ASSERT_EQ((*page->Alarm_Rows())->Get(row)->Set_Value(L"AlarmSelected", true), S_OK);
    }
    ASSERT_NO_FATAL_FAILURE(Press(L"DeleteAlarm"));
    EXPECT_FALSE(page->Sub<::AlarmSettings>()->Find_Name(L"Alarms")->Get_Is_Enabled());
    ASSERT_TRUE(Driver().Click(L"Delete"));
    EXPECT_EQ(Alarm_Channels(), (std::vector<int>{1, 16, -1}));
    ASSERT_EQ((*page->Alarm_Rows())->Size(), 3u);
    EXPECT_EQ((*page->Alarm_Rows())->Get_Bag(0)->Get_Text(L"ChannelName"), L"Beam1");
    EXPECT_EQ(page->Alarm_Rows()->Selection().i32Checked_Count.load(), 0);
    EXPECT_TRUE(page->Sub<::AlarmSettings>()->Find_Name(L"Alarms")->Get_Is_Enabled());
    EXPECT_EQ(Stored_Names().size(), 5u) << "the channels stay";
    EXPECT_FALSE(Shown(L"DeleteCancelToolbar"));
    EXPECT_EQ(page->Delete_Asked().deleteContext.load(), -1);
}

TEST_F(Delete_Question, CheckedStartThresholdsGoByTheirPlaceInTheList) {
    ASSERT_NO_FATAL_FAILURE(Store_Channels_And_Alarms());
    for (int number : {0, 1, 16}) {
        Param_Store::Threshold_Parameters threshold;
        threshold.Channel_Number = number;
        threshold.Upper_Level = 5.0F;
        ASSERT_EQ(mapper->Threshold_Param_Set(threshold, -1, true), 0);
    }
    page->Init_Configuration_Setting();
    const auto stored = [this] {
        Param_Store::Threshold_Parameter_List list;
        (void)mapper->Initialize_Threshold(true, list);
        std::vector<int> numbers;
        for (int i = 0; i < list.Count; ++i) numbers.push_back(list.Records[i].Channel_Number);
        return numbers;
    };
    ASSERT_EQ(stored(), (std::vector<int>{0, 1, 16}));
    Log_In();
    ASSERT_TRUE(home_testing::Open_Threshold_Trigger(page, true, false));
    ASSERT_TRUE(page->Sub<::TriggerSettings>());
    ASSERT_TRUE(Test_Driver(page->Sub<::TriggerSettings>()).Click(L"StartThreshold"));
    ASSERT_TRUE(page->Sub<::TriggerSettings_ThresholdList>());
    ASSERT_EQ((*page->Threshold_Rows(true))->Size(), 3u);

    for (std::size_t row : {0u, 2u}) {
        ASSERT_EQ((*page->Threshold_Rows(true))->Get(row)->Set_Value(L"ThresholdSelected", true), S_OK);
    }
    ASSERT_NO_FATAL_FAILURE(Press(L"DeleteTrigger"));
    ASSERT_TRUE(Driver().Click(L"Delete"));
    EXPECT_EQ(stored(), (std::vector<int>{1}));
    ASSERT_EQ((*page->Threshold_Rows(true))->Size(), 1u);
    EXPECT_EQ(page->Threshold_Rows(true)->Selection().i32Checked_Count.load(), 0);
    EXPECT_TRUE(page->Sub<::TriggerSettings_ThresholdList>()->Find_Name(L"ThresholdList")->Get_Is_Enabled());

    // The last row checked is every row: the list goes, and Delete with it.
    ASSERT_EQ((*page->Threshold_Rows(true))->Get(0)->Set_Value(L"ThresholdSelected", true), S_OK);
    ASSERT_NO_FATAL_FAILURE(Press(L"DeleteTrigger"));
    ASSERT_TRUE(Driver().Click(L"Delete"));
    EXPECT_EQ(stored(), (std::vector<int>{}));
    EXPECT_FALSE(page->Threshold_Rows(true));
    EXPECT_FALSE(Driver().Find(L"DeleteTrigger")->Get_Is_Enabled());
    EXPECT_FALSE(Shown(L"ThresholdScrollUp"));
    EXPECT_EQ(Alarm_Channels().size(), 5u) << "the alarms stay";
}

TEST_F(Delete_Question, CheckedUsersAndThenTheFilesOfACheckedUserGo) {
    // The administrator logs in on the screen: the users page refuses to delete him.
    ASSERT_TRUE(Driver().Retype(L"Login_Username", L"kavri"));
    ASSERT_TRUE(Driver().Retype(L"Login_Password", L"brisk"));
    ASSERT_TRUE(Driver().Click(L"Login"));
    ASSERT_FALSE(Shown(L"LoginScreen"));
    for (const wchar_t* name : {L"ann", L"bob", L"cy"}) {
        Param_Store::User_Parameters user;
        Param_Store::Put_Record_Text_Cut(user.User_Name, name);
        Param_Store::Put_Record_Text_Cut(user.Password, L"sing");
        user.Role = 1;
        ASSERT_EQ(mapper->User_Param_Set(user), 0);
    }
    ASSERT_TRUE(home_testing::Open_Device_Settings_On(page, L"DeviceSettings_UserManagement"));
    ASSERT_TRUE(page->Sub<::UserManagement>());
    const auto list = page->Sub<::UserManagement>()->Find<Items_Control>(L"UserList");
    ASSERT_TRUE(list);
    const auto names = [this] {
        const Param_Store::User_Parameter_List users = mapper->Initialize_User();
        std::vector<std::wstring> found;
        for (int i = 0; i < users.Count; ++i)
            found.push_back(Param_Store::Record_Text(users.Records[i].User_Name));
        return found;
    };
    ASSERT_EQ(names(), (std::vector<std::wstring>{L"kavri", L"ann", L"bob", L"cy"}));
    const auto check = [this](std::size_t row, bool checked) {
        ASSERT_EQ(
            (*page->Users().m_pUserCollection)->Get(row)->Set_Value(L"UserSelected", Bag_Value(checked)),
            S_OK);
    };

    // Two rows apart: exactly those accounts go, by their places before the delete.
    check(1, true);
    check(3, true);
    ASSERT_NO_FATAL_FAILURE(Press(L"User_DeleteUser"));
    EXPECT_FALSE(list->Get_Is_Enabled());
    ASSERT_TRUE(Driver().Click(L"Delete"));
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"kavri", L"bob"}));
    ASSERT_EQ((*page->Users().m_pUserCollection)->Size(), 2u);
    EXPECT_TRUE(list->Get_Is_Enabled());
    EXPECT_FALSE(Shown(L"DeleteCancelToolbar"));

    // The question answered with nothing checked: an empty list would have meant every user. The
    // button is offered only for checked rows; its handler asks all the same.
    ASSERT_NO_FATAL_FAILURE(Press_With_Nothing_Checked(L"User_DeleteUser", [&](bool on) { check(1, on); }));
    ASSERT_TRUE(Driver().Click(L"Delete"));
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"kavri", L"bob"}));

    // The files of the checked user go; his account and the others' files stay.
    for (const wchar_t* name : {L"bob", L"kavri"}) {
        const std::wstring folder = std::wstring(L"/NANDFlash/0409/profiles/") + name + L"/Config";
        Make_Folders(folder);
        Write_File(folder + L"/AlarmConf.txt", "x");
    }
    check(1, true);
    ASSERT_NO_FATAL_FAILURE(Press(L"User_DeleteFiles"));
    ASSERT_TRUE(Driver().Click(L"Delete"));
    EXPECT_EQ(Read_File(L"/NANDFlash/0409/profiles/bob/Config/AlarmConf.txt"), "<missing>");
    EXPECT_EQ(Read_File(L"/NANDFlash/0409/profiles/kavri/Config/AlarmConf.txt"), "x");
    EXPECT_EQ(names(), (std::vector<std::wstring>{L"kavri", L"bob"}));
    EXPECT_TRUE(list->Get_Is_Enabled());
    EXPECT_EQ(page->Delete_Asked().deleteContext.load(), -1);
}

TEST_F(Delete_Question, AnUnknownContextDeletesNothingAndClosesTheQuestion) {
    ASSERT_NO_FATAL_FAILURE(Store_Channels_And_Alarms());
    for (int context : {-1, 0, 2, 42}) {
        ASSERT_NO_FATAL_FAILURE(Question_With_Unknown_Context(context));
        ASSERT_TRUE(Driver().Click(L"Delete")) << context;
        EXPECT_FALSE(Shown(L"DeleteCancelToolbar")) << context;
        EXPECT_EQ(page->Delete_Asked().deleteContext.load(), -1) << context;
    }
    EXPECT_EQ(Stored_Names().size(), 5u);
    EXPECT_EQ(Alarm_Channels().size(), 5u);
    // Asked and answered again, the question closes again.
    ASSERT_NO_FATAL_FAILURE(Question_With_Unknown_Context(42));
    ASSERT_TRUE(Driver().Click(L"Delete"));
    EXPECT_FALSE(Shown(L"DeleteCancelToolbar"));
}

}  // namespace mainpage_delete_test

// The shared Save/Apply/Cancel toolbar and its Help for every value of saveApplyContext, on the
// page's own markup with the real settings library: each form opened by the touches that open it,
// its entries typed and chosen as the operator does, the checks of the entries with their
// messages, what is kept and what the screen shows after.

#include <algorithm>
#include <functional>

#include "platform/power/Power.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "ui/core/Message_Texts.h"
#include "ui/home/Home_Events.h"
#include "ui/home/MainPage_Page_Steps.h"
#include "ui/home/testing/Home_Page_Host.h"
#include "ui/home/testing/Settings_Page_Test_Support.h"

namespace mainpage_save_apply_test {

using namespace home_test;
using namespace platform::xaml;

// A stored input channel: its name, input type (0 temperature, 2 voltage, 3 current, 4 digital),
// channel number and display range.
struct Input {
    const wchar_t* name;
    int input_type;
    int number;
    float low, high;
};

// The first check box in the element or below it, as in a list row's template.
std::shared_ptr<CheckBox> Check_Box_In(const std::shared_ptr<Element>& element) {
    if (!element) return nullptr;
    if (auto box = std::dynamic_pointer_cast<CheckBox>(element)) return box;
    for (const auto& child : element->Visual_Children()) {
        if (auto box = Check_Box_In(child)) return box;
    }
    return nullptr;
}

class Home_Save_Apply : public Settings_Pages {
protected:
    bool Click(std::wstring_view name) { return Test_Driver(page).Click(name); }
    int Save_Context() const { return page->Toolbar_Contexts().saveApplyContext.load(); }
    int Help_Context() const { return page->Toolbar_Contexts().helpContext.load(); }

    // The channels stored, then read in by the administrator's log-in on the log-in screen.
    void Log_In_With(std::initializer_list<Input> inputs) {
        for (const Input& input : inputs) {
            Param_Store::Channel_Parameters record;
            record.Channel_Type = 1;
            record.Input_Type = input.input_type;
            record.Channel_Number = input.number;
            record.Virtual_Channel_Number = -1;
            record.Decimal_Places = 2;
            record.Display_Range_Low = input.low;
            record.Display_Range_High = input.high;
            ASSERT_TRUE(Param_Store::Set_Record_Text(record.Channel_Name, input.name));
            ASSERT_EQ(mapper->Channel_Param_Set(record, -1), 0);
        }
        ASSERT_NO_FATAL_FAILURE(Log_In_By_Touches());
        ASSERT_EQ(page->Get_Channel_Count(), static_cast<int>(inputs.size()));
    }

    // A touch on the information pop-up closes it and empties its text.
    void Dismiss_Info() {
        if (Shown(L"Home_Info")) {
            ASSERT_TRUE(Click(L"Home_InfoMessage"));
        }
        ASSERT_EQ(Info_Text(), L"");
    }

    // A toolbar button touched once the page's event thread has offered it for the rows checked
    // (or, for Add, for the list shown).
    void Press(std::wstring_view button) {
        const auto element = On_Screen(button);
        ASSERT_TRUE(element) << Narrow(button);
        ASSERT_TRUE(Eventually([&] {
            return element->Is_Effectively_Visible() && element->Is_Effectively_Enabled();
        })) << Narrow(button)
            << " shown " << element->Is_Effectively_Visible() << " enabled "
            << element->Is_Effectively_Enabled();
        ASSERT_TRUE(Click(button)) << Narrow(button);
    }

    // The row's box in the page's list touched once, as the operator checks a row, then the
    // button pressed once the page has offered it for that check.
    template <class Rows>
    void Check_And_Press(const std::function<Rows()>& rows, const std::shared_ptr<UserControl>& owner,
                         std::wstring_view list, std::size_t row, std::wstring_view flag,
                         std::wstring_view button) {
        const Rows shown = rows();
        ASSERT_TRUE(shown && row < (*shown)->Size()) << Narrow(list) << " " << row;
        if (!(*shown)->Get(row)->Get_Bool(std::wstring(flag))) {
            ASSERT_NO_FATAL_FAILURE(Touch_Row(owner, list, row));
        }
        ASSERT_TRUE((*shown)->Get(row)->Get_Bool(std::wstring(flag))) << Narrow(list) << " " << row;
        ASSERT_NO_FATAL_FAILURE(Press(button));
    }

    void Check_Alarm_And_Press(std::size_t row, std::wstring_view button) {
        Check_And_Press<std::shared_ptr<Row_List<::AlarmSetting>>>([&] { return page->Alarm_Rows(); },
                                                                   page->Sub<::AlarmSettings>(), L"Alarms",
                                                                   row, L"AlarmSelected", button);
    }

    // A touch on the check box of the row of a page's list, as the list shows it: the screen's
    // pending work (the rows laid out anew after the list changed) is done before a finger lands.
    void Touch_Row(const std::shared_ptr<UserControl>& owner, std::wstring_view list, std::size_t row) {
        ASSERT_TRUE(owner);
        Test_Driver(page).Run_Pending();
        const auto items = owner->Find<Items_Control>(list);
        ASSERT_TRUE(items) << Narrow(list);
        const auto box = Check_Box_In(items->Get_Item(row));
        ASSERT_TRUE(box) << Narrow(list) << " " << row;
        ASSERT_TRUE(box->Input_Click()) << Narrow(list) << " " << row;
    }

    // After Cancel: put away with Help back (Save or Apply stays as the opener left it).
    bool Put_Away() const {
        return !Shown(L"SaveApplyCancelToolbar") && Shown(L"Help") && Save_Context() == -1;
    }

    // After a Save or Apply that went through: put away with both default buttons back.
    bool Toolbar_At_Rest() const {
        return !Shown(L"SaveApplyCancelToolbar") && Shown(L"Save") && Shown(L"Apply") && Shown(L"Help") &&
               Save_Context() == -1;
    }

    static int Alarm_Type_Index(std::wstring_view detection) {
        const std::wstring_view types[] = {L"High", L"Low", L"Window In", L"Window Out", L"Open Sensor"};
        for (int i = 0; i < 5; ++i) {
            if (types[i] == detection) return i;
        }
        return -1;
    }

    // An entry of a list chosen as a touch chooses it; one already chosen stays.
    static bool Choose(const std::shared_ptr<UserControl>& form, std::wstring_view list, int index) {
        const auto items = form->Find<Items_Control>(list);
        if (items && items->Get_Selected_Index() == index) return true;
        return Test_Driver(form).Select(list, index);
    }

    // The start trigger's threshold list on a stored threshold start trigger: the settings pop-up's
    // trigger button, then the trigger page's threshold button.
    bool Open_Start_Threshold_List() {
        EXPECT_TRUE(home_testing::Open_Threshold_Trigger(page, true, false));
        EXPECT_TRUE(page->Sub<::TriggerSettings>());
        if (!page->Sub<::TriggerSettings>()) return false;
        EXPECT_TRUE(Test_Driver(page->Sub<::TriggerSettings>()).Click(L"StartThreshold"));
        return page->Sub<::TriggerSettings_ThresholdList>() && Shown(L"ThresholdListToolbar");
    }

    // The list's Add button: the threshold editor with Save and Cancel.
    std::shared_ptr<UserControl> Open_Threshold_Editor() {
        if (!Click(L"AddTrigger")) return nullptr;
        return page->Sub<::TriggerSettings_AddThreshold>();
    }

    // The alarm list's Add button: the alarm editor with Save and Cancel.
    std::shared_ptr<UserControl> Open_Alarm_Editor() {
        if (!Click(L"AddAlarm")) return nullptr;
        return page->Sub<::AddAlarm>();
    }

    // The alarm list from the settings pop-up.
    void Open_Alarm_List() {
        ASSERT_TRUE(home_testing::Touch_In_Turn(page, {L"Home_Settings", L"AlarmSetting"}));
        ASSERT_TRUE(page->Sub<::AlarmSettings>());
    }

    // A box emptied and typed into, as the operator replaces its text; an empty text only empties.
    // False when the box refused a character.
    static bool Enter(const std::shared_ptr<UserControl>& form, std::wstring_view box,
                      std::wstring_view text) {
        return Test_Driver(form).Retype(box, text);
    }

    // The shared toolbar up with Save (the data session page) or Apply (the trigger page) as their
    // buttons put it up, then told to act on nothing, as the page's own parts tell it once their
    // question is answered.
    void Toolbar_Over_Nothing(bool save_shown) {
        if (save_shown) {
            ASSERT_TRUE(Open_Page<::DataSessionSettings>());
        } else {
            ASSERT_TRUE(Open_Page<::TriggerSettings>());
        }
        ASSERT_TRUE(Shown(L"SaveApplyCancelToolbar"));
        ASSERT_EQ(Shown(L"Save"), save_shown);
        ASSERT_EQ(Shown(L"Apply"), !save_shown);
        page->Save_Apply_Acts_On(-1);
    }
};

TEST_F(Home_Save_Apply, WithNothingBehindItEachButtonOnlyPutsTheToolbarAway) {
    ASSERT_NO_FATAL_FAILURE(Log_In_By_Touches());
    for (const wchar_t* button : {L"Save", L"Apply", L"Cancel"}) {
        ASSERT_NO_FATAL_FAILURE(Toolbar_Over_Nothing(std::wstring_view(button) == L"Save")) << Narrow(button);
        ASSERT_TRUE(Click(button)) << Narrow(button);
        EXPECT_TRUE(std::wstring_view(button) == L"Cancel" ? Put_Away() : Toolbar_At_Rest())
            << Narrow(button);
    }
    // Help with nothing behind it shows nothing.
    ASSERT_NO_FATAL_FAILURE(Toolbar_Over_Nothing(true));
    ASSERT_TRUE(Click(L"Help"));
    EXPECT_EQ(Help_Context(), -1);
    EXPECT_FALSE(Shown(L"BackToolbar"));
}

// ---- New user and password --------------------------------------------------------------------------------

TEST_F(Home_Save_Apply, ANewUserIsCheckedInTheOrderOfItsMessages) {
    ASSERT_NO_FATAL_FAILURE(Log_In_By_Touches());
    // The user list with its toolbar, from the device settings: its Add shows the new user's form.
    const auto form = Open_Page<::UserManagement>();
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->Find<TextBox>(L"UserName") && form->Find<PasswordBox>(L"Password") &&
                form->Find<PasswordBox>(L"ConfirmPassword"));
    ASSERT_TRUE(Shown(L"UserToolbar"));
    Test_Driver entries(form);
    const auto fill = [&](std::wstring_view user, std::wstring_view password, std::wstring_view confirm) {
        return entries.Retype(L"UserName", user) && entries.Retype(L"Password", password) &&
               entries.Retype(L"ConfirmPassword", confirm) && entries.Select(L"RoleList", 1);
    };
    struct Case {
        const wchar_t* user;
        const wchar_t* password;
        const wchar_t* confirm;
        const wchar_t* message;  // empty: accepted
    };
    const Case cases[] = {
        // clang-format off
        {L"", L"secret", L"secret", L"15054"},
        {L"abc", L"abcdefghijkl", L"abcdefghijkl", L"15056"},
        {L"abc", L"secret", L"secret", L"15055"},
        {L"abcdefghijk", L"secret", L"secret", L"15055"},
        {L"abcdef", L"abc", L"abc", L"15052"},
        {L"abcdef", L"secret", L"", L"15052"},
        {L"abcdef", L"secret", L"secreT", L"15058"},
        {L"abcdef", L"secret", L"secret", L""},
        // clang-format on
    };
    const std::size_t users_before = (*page->Users().m_pUserCollection)->Size();
    for (const Case& c : cases) {
        ASSERT_TRUE(Click(L"User_Add"));
        ASSERT_NO_FATAL_FAILURE(Dismiss_Info());
        ASSERT_TRUE(fill(c.user, c.password, c.confirm)) << Narrow(c.user);
        ASSERT_TRUE(Click(L"Save"));
        const std::string what = Narrow(c.user) + "/" + Narrow(c.password) + "/" + Narrow(c.confirm);
        if (*c.message != 0) {
            EXPECT_EQ(Info_Text(), Message_Text(c.message)) << what;
            EXPECT_EQ(Save_Context(), 7) << what << ": the form stays for a correction";
            EXPECT_TRUE(Shown(L"SaveApplyCancelToolbar")) << what;
        } else {
            EXPECT_TRUE(Toolbar_At_Rest()) << what;
        }
    }
    ASSERT_EQ((*page->Users().m_pUserCollection)->Size(), users_before + 1);
    const auto added = (*page->Users().m_pUserCollection)->Get(users_before);
    EXPECT_EQ(added->Get_Text(L"UserName"), L"abcdef");
    EXPECT_EQ(added->Get_Text(L"Role"), L"Normal");
    // Stored by the settings library.
    const auto stored = Configuration_Setting_Mapper::get_Instance()->Initialize_User();
    bool found = false;
    for (int i = 0; i < stored.Count; ++i)
        found = found || Param_Store::Record_Text(stored.Records[i].User_Name) == L"abcdef";
    EXPECT_TRUE(found);

    const auto add = [&](const std::wstring& name) {
        Dismiss_Info();
        return !HasFatalFailure() && Click(L"User_Add") && fill(name, L"secret", L"secret") && Click(L"Save");
    };
    // The same name again.
    ASSERT_TRUE(add(L"abcdef"));
    EXPECT_EQ(Info_Text(), Message_Text(L"15059"));
    EXPECT_EQ((*page->Users().m_pUserCollection)->Size(), users_before + 1);

    // The list scrolls from its sixth user on and takes ten: the eleventh is refused, no row added.
    for (wchar_t letter = L'a'; letter <= L'k'; ++letter) {
        const std::size_t before = (*page->Users().m_pUserCollection)->Size();
        ASSERT_TRUE(add(std::wstring(L"extra") + letter));
        if (Save_Context() != -1) break;  // refused
        ASSERT_EQ((*page->Users().m_pUserCollection)->Size(), before + 1);
        EXPECT_EQ(Shown(L"User_ScrollUp") && Shown(L"User_ScrollDown"), before + 1 > 5) << before + 1;
    }
    EXPECT_EQ(Save_Context(), 7) << "refused once the list is full";
    EXPECT_EQ(Info_Text(), L"Cannot add more than ten users.");
    EXPECT_EQ((*page->Users().m_pUserCollection)->Size(), 10u);
}

TEST_F(Home_Save_Apply, APasswordChangeIsCheckedAndCancelReturnsToTheUserList) {
    ASSERT_NO_FATAL_FAILURE(Log_In_By_Touches());
    const auto form = Open_Page<::UserManagement>();
    ASSERT_TRUE(form);
    // A user added on the page, then checked in the list: Change Password opens his form.
    Test_Driver entries(form);
    ASSERT_TRUE(Click(L"User_Add"));
    ASSERT_TRUE(entries.Retype(L"UserName", L"opera") && entries.Retype(L"Password", L"first1") &&
                entries.Retype(L"ConfirmPassword", L"first1") && entries.Select(L"RoleList", 1));
    ASSERT_TRUE(Click(L"Save"));
    ASSERT_TRUE(Toolbar_At_Rest()) << Narrow(Info_Text());
    const auto& users = page->Users().m_pUserCollection;
    ASSERT_TRUE(users);
    std::size_t row = 0;
    while (row < (*users)->Size() && (*users)->Get(row)->Get_Text(L"UserName") != L"opera") ++row;
    ASSERT_NO_FATAL_FAILURE(Check_And_Press<std::shared_ptr<Row_List<UserData>>>(
        [&] { return page->Users().m_pUserCollection; }, form, L"UserList", row, L"UserSelected",
        L"User_ChangePassword"));
    ASSERT_EQ(Save_Context(), 8);
    struct Case {
        const wchar_t* password;
        const wchar_t* confirm;
        const wchar_t* message;
    };
    const Case cases[] = {
        {L"", L"secret", L"15005"},
        {L"abc", L"abc", L"15052"},
        {L"abcdefghijk", L"abcdefghijk", L"15052"},
        {L"secret", L"secreT", L"15058"},
        {L"secret", L"secret", L""},
    };
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(Dismiss_Info());
        ASSERT_TRUE(entries.Retype(L"NewChangePassword", c.password)) << Narrow(c.password);
        ASSERT_TRUE(entries.Retype(L"ConfirmChangePassword", c.confirm)) << Narrow(c.password);
        ASSERT_TRUE(Click(L"Apply"));
        if (*c.message != 0) {
            EXPECT_EQ(Info_Text(), Message_Text(c.message)) << Narrow(c.password);
            EXPECT_EQ(Save_Context(), 8);
        } else {
            EXPECT_TRUE(Toolbar_At_Rest());
        }
    }
    {
        Param_Store::Configuration_Manager other;
        EXPECT_EQ(other.User_Login(L"opera", L"secret"), 0) << "the new password is stored";
    }
    // Help of the password form, then Cancel.
    ASSERT_NO_FATAL_FAILURE(Press(L"User_ChangePassword"));
    ASSERT_TRUE(Click(L"Help"));
    EXPECT_EQ(Help_Context(), 28);
    ASSERT_TRUE(Click(L"Back"));
    ASSERT_TRUE(Click(L"Cancel"));
    EXPECT_TRUE(Put_Away());
}

// ---- Thresholds and alarms --------------------------------------------------------------------------------

TEST_F(Home_Save_Apply, AThresholdIsCheckedAgainstItsChannelAndJoinsItsList) {
    ASSERT_NO_FATAL_FAILURE(Log_In_With(
        {{L"Tank", 2, 0, 0, 100}, {L"Door", 4, 17, 0, 1}, {L"Flow", 3, 1, 0, 20}, {L"Heat", 0, 2, 0, 500}}));
    // The start trigger's threshold list, reached from the settings pop-up and the trigger page.
    ASSERT_TRUE(Open_Start_Threshold_List());
    struct Case {
        const char* what;
        int channel;
        int type;  // -1: a digital channel offers no type
        const wchar_t* lower;
        const wchar_t* upper;
        int then_type;           // -1: the type stays; else chosen once the boxes are typed
        const wchar_t* message;  // empty: stored
        const wchar_t* stored_detection;
        const wchar_t* stored_value;
    };
    const Case cases[] = {
        {"window lower equal to upper", 0, 2, L"10", L"10", -1, L"15136", L"", L""},
        {"window without values", 0, 3, L"", L"50", -1, L"15133", L"", L""},
        {"a dash alone", 0, 2, L"-", L"50", -1, L"15132", L"", L""},
        {"window past the display range", 0, 2, L"-5", L"50", -1, L"15136", L"", L""},
        {"window", 0, 2, L"10", L"50", -1, L"", L"Window In", L"10.00-50.00"},
        {"the same channel again", 0, 0, L"", L"60", -1, L"15140", L"", L""},
        // A type chosen once the boxes are typed takes the boxes it shows: High its upper one
        // alone, the lower one hidden with a level past the range.
        {"high after a window reads the upper box alone", 2, 2, L"-5", L"15", 0, L"", L"High", L"15.00"},
        {"a digital channel", 1, -1, L"1", L"", -1, L"", L"-----", L"1.00"},
    };
    std::size_t stored = 0;
    for (const Case& c : cases) {
        const auto form = Open_Threshold_Editor();
        ASSERT_TRUE(form) << c.what;
        Test_Driver editor(form);
        ASSERT_TRUE(Choose(form, L"ThresholdChannelSelect", c.channel)) << c.what;
        if (c.type >= 0) {
            ASSERT_TRUE(Choose(form, L"ThresholdType", c.type)) << c.what;
        }
        if (*c.lower != 0) {
            EXPECT_TRUE(editor.Type(L"txtLowerThreshold", c.lower)) << c.what;
        }
        if (*c.upper != 0) {
            EXPECT_TRUE(editor.Type(L"txtUpperThreshold", c.upper)) << c.what;
        }
        if (c.then_type >= 0) {
            ASSERT_TRUE(Choose(form, L"ThresholdType", c.then_type)) << c.what;
        }
        ASSERT_NO_FATAL_FAILURE(Dismiss_Info());
        ASSERT_TRUE(Click(L"Save")) << c.what;
        if (*c.message != 0) {
            EXPECT_EQ(Info_Text(), Message_Text(c.message)) << c.what;
            EXPECT_EQ(Save_Context(), 3) << c.what;
            EXPECT_EQ(page->Sub<::TriggerSettings_AddThreshold>(), form) << c.what;
            // Cancel lets the refused form go: the next one starts empty.
            ASSERT_TRUE(Click(L"Cancel")) << c.what;
            EXPECT_FALSE(page->Sub<::TriggerSettings_AddThreshold>()) << c.what;
            continue;
        }
        ++stored;
        EXPECT_TRUE(Toolbar_At_Rest()) << c.what;
        EXPECT_FALSE(page->Sub<::TriggerSettings_AddThreshold>()) << c.what << ": the form is let go";
        ASSERT_TRUE(page->Threshold_Rows(true));
        ASSERT_EQ((*page->Threshold_Rows(true))->Size(), stored) << c.what;
        const auto row = (*page->Threshold_Rows(true))->Get(stored - 1);
        EXPECT_EQ(row->Get_Text(L"detection"), c.stored_detection) << c.what;
        EXPECT_EQ(row->Get_Text(L"threshold"), c.stored_value) << c.what;
    }
    // Editing the first checked row keeps its place and lets the same channel be chosen.
    ASSERT_NO_FATAL_FAILURE(Check_And_Press<std::shared_ptr<Row_List<Threshold>>>(
        [&] { return page->Threshold_Rows(true); }, page->Sub<::TriggerSettings_ThresholdList>(),
        L"ThresholdList", 0, L"ThresholdSelected", L"EditTrigger"));
    auto form = page->Sub<::TriggerSettings_AddThreshold>();
    ASSERT_TRUE(form);
    EXPECT_EQ(page->Threshold_Edit().editThresholdIndex.load(), 0);
    ASSERT_TRUE(Choose(form, L"ThresholdType", 0));
    ASSERT_TRUE(Test_Driver(form).Retype(L"txtUpperThreshold", L"70"));
    ASSERT_TRUE(Click(L"Save"));

    // Three rows fit; the fourth brings the scroll buttons.
    EXPECT_FALSE(Shown(L"ThresholdScrollUp"));
    ASSERT_NO_FATAL_FAILURE(Press(L"AddTrigger"));
    form = page->Sub<::TriggerSettings_AddThreshold>();
    ASSERT_TRUE(form);
    ASSERT_TRUE(Choose(form, L"ThresholdChannelSelect", 3));
    ASSERT_TRUE(Choose(form, L"ThresholdType", 0));
    ASSERT_TRUE(Test_Driver(form).Type(L"txtUpperThreshold", L"300"));
    ASSERT_TRUE(Click(L"Save"));
    EXPECT_TRUE(Shown(L"ThresholdScrollUp") && Shown(L"ThresholdScrollDown"));
    EXPECT_EQ((*page->Threshold_Rows(true))->Size(), 4u);
    EXPECT_EQ((*page->Threshold_Rows(true))->Get(0)->Get_Text(L"threshold"), L"70.00");
    EXPECT_EQ((*page->Threshold_Rows(true))->Get(0)->Get_Text(L"detection"), L"High");
}

TEST_F(Home_Save_Apply, AnAlarmIsCheckedAndAChannelTakesTwoAtMost) {
    // The stored channels as the log-in loads them; the voltage input shows 0 to 100.
    ASSERT_NO_FATAL_FAILURE(
        Log_In_With({{L"Volts", 2, 0, 0, 100}, {L"Door", 4, 17, 0, 1}, {L"Flow", 3, 1, 0, 20}}));
    // The alarm settings from the settings pop-up.
    ASSERT_NO_FATAL_FAILURE(Open_Alarm_List());
    struct Case {
        const char* what;
        const wchar_t* detection;
        const wchar_t* low;
        const wchar_t* high;
        const wchar_t* hysteresis;
        const wchar_t* message;                     // empty: added
        const wchar_t* hysteresis_shown = nullptr;  // what the box makes of the typing; null: as typed
    };
    const Case cases[] = {
        {"window low equal to high", L"Window In", L"10", L"10", L"5", L"15137"},
        {"window with a dash", L"Window Out", L"-", L"10", L"5", L"15132"},
        {"window without a value", L"Window Out", L"", L"10", L"5", L"15133"},
        {"high past the display range", L"High", L"", L"101", L"5", L"15136"},
        {"hysteresis missing", L"High", L"", L"90", L"", L"15134"},
        {"hysteresis above 20", L"High", L"", L"90", L"20.5", L"15135"},
        // The box takes no sign, so a hysteresis below 0 cannot be typed.
        {"hysteresis below 0", L"High", L"", L"90", L"-20.1", L"15135", L"20.1"},
        {"hysteresis of 20", L"High", L"", L"90", L"20", L""},
        {"open sensor without hysteresis", L"Open Sensor", L"", L"", L"", L""},
        {"a third alarm", L"Low", L"5", L"", L"1", L"15141"},
    };
    std::size_t added = 0;
    for (const Case& c : cases) {
        const auto form = Open_Alarm_Editor();
        ASSERT_TRUE(form) << c.what;
        ASSERT_TRUE(Choose(form, L"ChannelListAlarm", 0)) << c.what;
        // The boxes typed under a window type, which shows them all; the type chosen then hides
        // those it does not read, with what they hold.
        ASSERT_TRUE(Choose(form, L"AlarmType", Alarm_Type_Index(L"Window In"))) << c.what;
        EXPECT_TRUE(Enter(form, L"AlarmLowThreshold", c.low)) << c.what;
        EXPECT_TRUE(Enter(form, L"AlarmHighThreshold", c.high)) << c.what;
        EXPECT_EQ(Enter(form, L"AlarmHysteresis", c.hysteresis), c.hysteresis_shown == nullptr) << c.what;
        ASSERT_TRUE(Choose(form, L"AlarmType", Alarm_Type_Index(c.detection))) << c.what;
        EXPECT_EQ(form->Find<TextBox>(L"AlarmHysteresis")->Get_Text(),
                  c.hysteresis_shown ? c.hysteresis_shown : c.hysteresis)
            << c.what;
        ASSERT_NO_FATAL_FAILURE(Dismiss_Info());
        ASSERT_TRUE(Click(L"Save")) << c.what;
        if (*c.message != 0) {
            EXPECT_EQ(Info_Text(), Message_Text(c.message)) << c.what;
            EXPECT_EQ(Save_Context(), 1) << c.what;
            EXPECT_EQ(page->Sub<::AddAlarm>(), form) << c.what;
            ASSERT_TRUE(Click(L"Cancel")) << c.what;
            EXPECT_FALSE(page->Sub<::AddAlarm>()) << c.what;
            continue;
        }
        ++added;
        EXPECT_TRUE(Toolbar_At_Rest()) << c.what;
        EXPECT_FALSE(page->Sub<::AddAlarm>()) << c.what;
        EXPECT_TRUE(Shown(page->Sub<::AlarmSettings>())) << c.what;
        ASSERT_EQ((*page->Alarm_Rows())->Size(), added) << c.what;
    }
    // Stored: the open-sensor alarm with its hysteresis set to 0.
    Param_Store::Alarm_Parameter_List alarms;
    (void)mapper->Alarm_Parameter_List_Get(alarms);
    ASSERT_EQ(alarms.Count, 2);
    EXPECT_EQ(alarms.Records[0].Alarm_Type, 0);
    EXPECT_EQ(alarms.Records[0].Hysteresis, 20.0F);
    EXPECT_EQ(alarms.Records[1].Alarm_Type, 4);
    EXPECT_EQ(alarms.Records[1].Hysteresis, 0.0F);

    // Editing the first checked row is accepted, in its place. The home page's event thread
    // offers Edit for the one checked row.
    ASSERT_NO_FATAL_FAILURE(Check_Alarm_And_Press(0, L"EditAlarm"));
    ASSERT_TRUE(page->Sub<::AddAlarm>());
    EXPECT_EQ(page->Alarm_Edit().editAlarmIndex.load(), 0);
    EXPECT_EQ(page->Sub<::AddAlarm>()->Find<TextBox>(L"AlarmHighThreshold")->Get_Text(), L"90.00");
    EXPECT_EQ((*page->Alarm_Rows())->Get(0)->Get_Text(L"AlarmOutput"), L"None");
    ASSERT_TRUE(Choose(page->Sub<::AddAlarm>(), L"AlarmType", 1));
    EXPECT_TRUE(Enter(page->Sub<::AddAlarm>(), L"AlarmLowThreshold", L"5"));
    EXPECT_TRUE(Enter(page->Sub<::AddAlarm>(), L"AlarmHysteresis", L"1"));
    ASSERT_TRUE(Test_Driver(page->Sub<::AddAlarm>()).Set_Checked(L"AlarmOutput3", true));
    ASSERT_TRUE(Click(L"Save"));
    EXPECT_TRUE(Toolbar_At_Rest());
    (void)mapper->Alarm_Parameter_List_Get(alarms);
    ASSERT_EQ(alarms.Count, 2);
    EXPECT_EQ(alarms.Records[0].Alarm_Type, 1);
    EXPECT_EQ(alarms.Records[0].Lower_Limit, 5.0F);
    EXPECT_EQ(alarms.Records[0].Alarm_Output, 3);
    EXPECT_EQ((*page->Alarm_Rows())->Size(), 2u);
    // The list's row names the output, so that the next edit shows it chosen.
    EXPECT_EQ((*page->Alarm_Rows())->Get(0)->Get_Text(L"AlarmOutput"), L"3");

    // Cancel lets the form go and gives the list back. (The edited row is no longer checked: Add
    // comes back.)
    ASSERT_NO_FATAL_FAILURE(Press(L"AddAlarm"));
    ASSERT_TRUE(page->Sub<::AddAlarm>());
    ASSERT_TRUE(Click(L"Help"));
    EXPECT_EQ(Help_Context(), 3);
    ASSERT_TRUE(Click(L"Back"));
    ASSERT_TRUE(Click(L"Cancel"));
    EXPECT_FALSE(page->Sub<::AddAlarm>());
    EXPECT_TRUE(Put_Away());
}

// A window alarm typed into the editor reads in the list as the same alarm does after a reload,
// and an edit gives its two levels back to their boxes.
TEST_F(Home_Save_Apply, AWindowAlarmReadsInTheListAsItsStoredRecordDoes) {
    ASSERT_NO_FATAL_FAILURE(Log_In_With({{L"Volts", 2, 0, -20, 100}, {L"Door", 4, 17, 0, 1}}));
    ASSERT_NO_FATAL_FAILURE(Open_Alarm_List());
    const auto form = Open_Alarm_Editor();
    ASSERT_TRUE(form);
    ASSERT_TRUE(Choose(form, L"ChannelListAlarm", 0));
    ASSERT_TRUE(Choose(form, L"AlarmType", Alarm_Type_Index(L"Window Out")));
    EXPECT_TRUE(Enter(form, L"AlarmLowThreshold", L"-5.00"));
    EXPECT_TRUE(Enter(form, L"AlarmHighThreshold", L"40.00"));
    EXPECT_TRUE(Enter(form, L"AlarmHysteresis", L"1"));
    ASSERT_TRUE(Click(L"Save"));
    ASSERT_EQ((*page->Alarm_Rows())->Size(), 1u);
    Param_Store::Alarm_Parameter_List alarms;
    (void)mapper->Alarm_Parameter_List_Get(alarms);
    ASSERT_EQ(alarms.Count, 1);
    EXPECT_EQ((*page->Alarm_Rows())->Get(0)->Get_Text(L"Threshold"), L"-5.00 - 40.00");
    EXPECT_EQ((*page->Alarm_Rows())->Get(0)->Get_Text(L"Threshold"), Alarm_Threshold_Text(alarms.Records[0]));

    ASSERT_NO_FATAL_FAILURE(Check_Alarm_And_Press(0, L"EditAlarm"));
    ASSERT_TRUE(page->Sub<::AddAlarm>());
    EXPECT_EQ(page->Sub<::AddAlarm>()->Find<TextBox>(L"AlarmLowThreshold")->Get_Text(), L"-5.00");
    EXPECT_EQ(page->Sub<::AddAlarm>()->Find<TextBox>(L"AlarmHighThreshold")->Get_Text(), L"40.00");
    ASSERT_TRUE(Click(L"Save"));
    (void)mapper->Alarm_Parameter_List_Get(alarms);
    ASSERT_EQ(alarms.Count, 1);
    EXPECT_EQ(alarms.Records[0].Lower_Limit, -5.0F);
    EXPECT_EQ(alarms.Records[0].Upper_Limit, 40.0F);
    EXPECT_EQ((*page->Alarm_Rows())->Get(0)->Get_Text(L"Threshold"), L"-5.00 - 40.00");
}

// Apply on the trigger page: the page's own checks first, its message, nothing stored until they pass.
TEST_F(Home_Save_Apply, TheTriggerPageIsCheckedBeforeApplyStoresIt) {
    ASSERT_NO_FATAL_FAILURE(Log_In_By_Touches());
    const auto stored_start = [&] { return mapper->Trigger_Param_Get().Records[0].Event_Type[0]; };
    const int before = stored_start();
    const auto triggers = Open_Page<::TriggerSettings>();
    ASSERT_TRUE(triggers);
    ASSERT_TRUE(Choose(triggers, L"StartTriggerType", 1));  // a timer
    EXPECT_TRUE(Enter(triggers, L"hour", L"1"));
    EXPECT_TRUE(Enter(triggers, L"min", L""));
    EXPECT_TRUE(Enter(triggers, L"sec", L"0"));
    ASSERT_NO_FATAL_FAILURE(Dismiss_Info());
    ASSERT_TRUE(Click(L"Apply"));
    EXPECT_EQ(Info_Text(), L"Please fill in all of the fields");
    EXPECT_EQ(Save_Context(), 0);
    EXPECT_EQ(page->Sub<::TriggerSettings>(), triggers) << "the page stays with its entries";
    EXPECT_TRUE(Shown(triggers) && Shown(L"SaveApplyCancelToolbar") && Shown(L"Apply"));
    EXPECT_EQ(stored_start(), before) << "nothing stored";

    EXPECT_TRUE(Enter(triggers, L"min", L"30"));
    ASSERT_TRUE(Click(L"Apply"));
    EXPECT_EQ(Info_Text(), Message_Text(L"15003"));
    EXPECT_TRUE(Toolbar_At_Rest());
    EXPECT_FALSE(page->Sub<::TriggerSettings>());
    const auto stored = mapper->Trigger_Param_Get().Records[0];
    EXPECT_EQ(stored.Event_Type[0], 1);
    EXPECT_EQ(stored.Hour[0], 1);
    EXPECT_EQ(stored.Minute[0], 30);
}

// ---- Data session and rename --------------------------------------------------------------------------------

TEST_F(Home_Save_Apply, TheDataSessionNeedsACustomNameAndIsKeptAfterSave) {
    ASSERT_NO_FATAL_FAILURE(Log_In_By_Touches());
    const auto form = Open_Page<::DataSessionSettings>();
    ASSERT_TRUE(form);
    Test_Driver session(form);
    // A custom name chosen and none typed; the rates of 1 s and 5 s.
    ASSERT_TRUE(session.Select(L"FileNaming", 1));
    ASSERT_TRUE(session.Clear(L"FileNameValue"));
    ASSERT_TRUE(Choose(form, L"SamplingRate", 5));
    ASSERT_TRUE(Choose(form, L"LoggingRate", 6));
    ASSERT_TRUE(Click(L"Save"));
    EXPECT_EQ(Info_Text(), Message_Text(L"15201"));
    EXPECT_EQ(Save_Context(), 0);

    // Help while Apply is hidden is the data session's.
    ASSERT_TRUE(Click(L"Help"));
    EXPECT_EQ(Help_Context(), 9);
    ASSERT_TRUE(Click(L"Back"));

    // A name typed is held to the rule of every file name: refused, never stored.
    for (std::wstring refused : {L"NUL", L"nul.csv", L"CLOCK$", L"COM1", L"run.", L"a,b", L"a:b",
                                 L"run\u00A0", L"\uFEFFrun", L"a\u3000b"}) {
        ASSERT_TRUE(session.Retype(L"FileNameValue", refused)) << refused.size();
        ASSERT_NO_FATAL_FAILURE(Dismiss_Info());
        ASSERT_TRUE(Click(L"Save"));
        EXPECT_EQ(Info_Text(), Message_Text(L"15203")) << refused.size();
        EXPECT_EQ(Save_Context(), 0);
    }
    ASSERT_TRUE(session.Clear(L"FileNameValue"));

    ASSERT_TRUE(session.Select(L"FileNaming", 0));
    ASSERT_TRUE(Click(L"Save"));
    EXPECT_EQ(Info_Text(), Message_Text(L"15003"));
    EXPECT_TRUE(Toolbar_At_Rest());
    EXPECT_TRUE(page->Sub<::DataSessionSettings>()) << "kept, with its entries";
    EXPECT_FALSE(Shown(page->Sub<::DataSessionSettings>()));
    EXPECT_EQ(page->Live_View().Sample_Interval_Ms(), 1000);
    EXPECT_EQ(page->Live_View().Logging_Interval_Ms(), 5000);
    // Stored by the settings library.
    const auto sessions = mapper->Initialize_DataSession(0);
    ASSERT_GE(sessions.Count, 1);
    EXPECT_EQ(sessions.Records[0].Sampling_Rate_Index, 5);
    EXPECT_EQ(sessions.Records[0].File_Naming, 0);
}

TEST_F(Home_Save_Apply, ARenameNeedsANameAndCancelClosesTheForm) {
    ASSERT_NO_FATAL_FAILURE(Log_In_By_Touches());
    const std::wstring log_folder =
        Configuration_Setting_Mapper::get_Instance()->Get_Default_Profile_Path(2) + L"/Log";
    Write_File(log_folder + L"/run1.csv", "x");
    // The internal memory's log folder listed from the home toolbar; its file checked, Rename opens
    // the form on it.
    ASSERT_TRUE(Click(L"Home_StoredFiles"));
    const auto form = page->Sub<::StoredFiles>();
    ASSERT_TRUE(form);
    const auto list = form->Find<Items_Control>(L"StoredList");
    ASSERT_TRUE(list);
    const auto check_and_press = [&](std::wstring_view name, std::wstring_view button) {
        const auto rows = list->Get_Items_Source();
        std::size_t row = 0;
        while (rows && row < rows->Size() && rows->Get_Bag(row)->Get_Text(L"FileName") != name) ++row;
        ASSERT_TRUE(rows && row < rows->Size()) << Narrow(name);
        const auto box = Check_Box_In(list->Get_Item(row));
        ASSERT_TRUE(box && box->Input_Click()) << Narrow(name);
        ASSERT_NO_FATAL_FAILURE(Press(button));
    };
    ASSERT_NO_FATAL_FAILURE(check_and_press(L"Log", L"Review"));
    ASSERT_NO_FATAL_FAILURE(check_and_press(L"run1.csv", L"Rename"));
    ASSERT_TRUE(Shown(form->Find<Element>(L"Rename_Grid")));
    EXPECT_FALSE(Shown(form->Find<Element>(L"StoredList")));
    EXPECT_EQ(form->Find<TextBox>(L"Source_Name")->Get_Text(), L"run1.csv");
    ASSERT_TRUE(Click(L"Save"));
    EXPECT_EQ(Info_Text(), Message_Text(L"15201"));
    EXPECT_EQ(Save_Context(), 15);
    ASSERT_TRUE(Click(L"Help"));
    EXPECT_EQ(Help_Context(), 18);
    ASSERT_TRUE(Click(L"Back"));
    ASSERT_TRUE(Click(L"Cancel"));
    EXPECT_FALSE(Shown(form->Find<Element>(L"Rename_Grid")));
    EXPECT_TRUE(Shown(form->Find<Element>(L"StoredList")));
    EXPECT_TRUE(Put_Away());
}

// ---- The channel wizard's questions ---------------------------------------------------------------------------

TEST_F(Home_Save_Apply, DiscardingTheWizardKeepsItsPagesAndNoStaysInIt) {
    // A voltage input, a digital input and a virtual channel on a 16-input device, listed from the
    // home toolbar.
    Store_Channels();
    ASSERT_NO_FATAL_FAILURE(Log_In_By_Touches());
    home_test::Settings_State_Steps::Model_Reported(*page, 2);
    ASSERT_EQ(page->Get_Model_Number(), 2);
    ASSERT_EQ(page->Get_Channel_Count(), 3);
    ASSERT_TRUE(Click(L"Home_ChannelList"));
    ASSERT_TRUE(page->Sub<::ChannelList>());
    // The list's Edit or Copy on one checked row opens the wizard on its stored channel.
    const auto open_stored = [&](std::size_t row, std::wstring_view button) {
        for (std::size_t i = 0; i < 3; ++i) {
            if ((*page->Channel_Rows())->Get(i)->Get_Bool(L"Selected") != (i == row)) {
                ASSERT_NO_FATAL_FAILURE(Touch_Row(page->Sub<::ChannelList>(), L"Channels", i));
            }
        }
        ASSERT_NO_FATAL_FAILURE(Press(button));
        ASSERT_TRUE(page->Sub<::AddChannel_InputSetup>() && page->Sub<::AddChannel_DataRange>());
        ASSERT_TRUE(Shown(L"AddChannelToolBar"));
    };
    for (const bool copy : {false, true}) {
        ASSERT_NO_FATAL_FAILURE(open_stored(0, copy ? L"CopyChannel" : L"EditChannel")) << copy;
        ASSERT_EQ(page->Wizard().editMode() + page->Wizard().copyMode(), 1) << copy;
        // The wizard's Cancel asks; No stays in the wizard.
        ASSERT_TRUE(Click(L"AddChannel_Cancel"));
        ASSERT_EQ(Save_Context(), 5);
        ASSERT_TRUE(Click(L"Cancel"));
        EXPECT_EQ(page->Wizard().editMode(), 0) << copy;
        EXPECT_EQ(page->Wizard().copyMode(), 0) << copy;
        EXPECT_TRUE(page->Content_Children().Contains(*page->Sub<::AddChannel_InputSetup>()))
            << "No: the wizard stays";
        // Yes leaves it, back to the list.
        ASSERT_TRUE(Click(L"AddChannel_Cancel"));
        ASSERT_TRUE(Click(L"Apply"));
        ASSERT_TRUE(Shown(L"ChannelListToolbar")) << copy;
    }

    // The virtual channel's edit discarded: the wizard leaves its math section.
    ASSERT_NO_FATAL_FAILURE(open_stored(2, L"EditChannel"));
    ASSERT_EQ(page->Wizard().Is_Physical_Input(), 0);
    ASSERT_TRUE(Click(L"AddChannel_Cancel"));
    ASSERT_TRUE(Click(L"Apply"));
    EXPECT_TRUE(page->Sub<::AddChannel_InputSetup>() && page->Sub<::AddChannel_DataRange>())
        << "both pages are kept";
    EXPECT_FALSE(page->Content_Children().Contains(*page->Sub<::AddChannel_InputSetup>()));
    EXPECT_FALSE(page->Content_Children().Contains(*page->Sub<::AddChannel_DataRange>()));
    EXPECT_FALSE(Shown(L"AddChannelToolBar"));
    EXPECT_EQ(page->Wizard().isEditing(), 0);
    EXPECT_EQ(page->Wizard().Is_Physical_Input(), 1);
    EXPECT_TRUE(Toolbar_At_Rest());

    // Yes to the warning about an edited channel's alarms hands the save back to the wizard.
    ASSERT_NO_FATAL_FAILURE(open_stored(0, L"EditChannel"));
    ASSERT_TRUE(Click(L"AddChannel_Save"));
    ASSERT_EQ(Save_Context(), 18) << Narrow(Info_Text()) << " | " << Narrow(Text_Of(L"SaveApplyText"));
    ASSERT_TRUE(Click(L"Apply"));
    EXPECT_NE(Save_Context(), 18);
    EXPECT_FALSE(Shown(L"SaveApplyCancelToolbar"));
}

// ---- Language and year ---------------------------------------------------------------------------------------

class Home_Save_Apply_Language : public Home_Save_Apply {
protected:
    // The language page from the device settings: the device runs in English.
    void SetUp() override {
        Home_Save_Apply::SetUp();
        if (HasFatalFailure()) return;
        (void)Param_Store::Configuration_Manager{}.Initialize_Language_List();
        ASSERT_NO_FATAL_FAILURE(Log_In_By_Touches());
        language_page = Open_Page<::DeviceSettings_Language>();
        ASSERT_TRUE(language_page);
        warning = language_page->Find<Element>(L"Restart_Warning");
        ASSERT_TRUE(warning);
    }

    // Italian chosen in the page's list: the toolbar asks for the restart. (English first, when
    // it is chosen already, so that the choice is a change.)
    void Choose_Italian() {
        Test_Driver languages(language_page);
        if (language_page->Find<Items_Control>(L"Language")->Get_Selected_Index() == Italian) {
            ASSERT_TRUE(languages.Select(L"Language", 0));
        }
        ASSERT_TRUE(languages.Select(L"Language", Italian));
        ASSERT_EQ(Save_Context(), 17);
        ASSERT_TRUE(Shown(L"SaveApplyCancelToolbar") && Shown(L"Apply"));
    }

    static constexpr int Italian = 2;
    std::shared_ptr<DeviceSettings_Language> language_page;
    std::shared_ptr<Element> warning;
};

TEST_F(Home_Save_Apply_Language, ApplyStoresTheLanguageAndRestartsUnlessALogRunsAndCancelWarns) {
    const std::size_t resets = Restarts_Asked();
    EXPECT_FALSE(Shown(warning));
    ASSERT_NO_FATAL_FAILURE(Choose_Italian());
    ASSERT_TRUE(Click(L"Cancel"));
    EXPECT_TRUE(Shown(warning)) << "another language than the current one is still chosen";
    EXPECT_EQ(Language_After_Restart(), L"0409") << "nothing stored";

    // An armed logger keeps the question up, with the reason.
    page->Update_Log_Status(1);
    ASSERT_NO_FATAL_FAILURE(Choose_Italian());
    ASSERT_TRUE(Click(L"Apply"));
    EXPECT_EQ(Info_Text(), Message_Text(L"15142"));
    EXPECT_EQ(Save_Context(), 17);
    EXPECT_EQ(Restarts_Asked(), resets);
    EXPECT_EQ(Language_After_Restart(), L"0409");

    page->Update_Log_Status(0);
    ASSERT_TRUE(Click(L"Apply"));
    EXPECT_EQ(Restarts_Asked(), resets + 1);
    EXPECT_EQ(Language_After_Restart(), L"0410");
}

TEST_F(Home_Save_Apply_Language, TheYearResetLeavesTheDeviceSettingsAndCancelGivesHelpBack) {
    ASSERT_TRUE(Shown(L"DeviceSettingsToolbar"));
    ASSERT_EQ(page->Toolbar_Contexts().deviceSettingsTab.load(), 14);
    // The page's Reset Year asks, Help put away while the question stands.
    ASSERT_TRUE(Test_Driver(language_page).Click(L"ResetYearButton"));
    ASSERT_EQ(Save_Context(), 20);
    ASSERT_FALSE(Shown(L"Help"));
    ASSERT_TRUE(Click(L"Cancel"));
    EXPECT_TRUE(Put_Away());
    EXPECT_TRUE(Shown(L"DeviceSettingsToolbar"));

    ASSERT_TRUE(Test_Driver(language_page).Click(L"ResetYearButton"));
    ASSERT_FALSE(Shown(L"Help"));
    ASSERT_TRUE(Click(L"Apply"));
    EXPECT_FALSE(Shown(L"DeviceSettingsToolbar"));
    EXPECT_FALSE(page->Sub<::DeviceSettings_Language>());
    EXPECT_EQ(page->Toolbar_Contexts().deviceSettingsTab.load(), -1);
    EXPECT_TRUE(Shown(L"Help"));
}

}  // namespace mainpage_save_apply_test

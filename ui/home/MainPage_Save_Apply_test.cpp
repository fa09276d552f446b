// The shared Save/Apply/Cancel toolbar and its Help for every value of saveApplyContext, on the
// page's own markup with the real settings library: the checks of the entries with their
// messages, what is kept and what the screen shows after. The forms' entries are given to the
// pages here under the names the forms use.

#include <algorithm>

#include "platform/power/Power.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "ui/core/Message_Texts.h"
#include "ui/home/MainPage_Page_Steps.h"
#include "ui/home/testing/Home_Page_Host.h"
#include "ui/home/testing/Settings_Page_Test_Support.h"

namespace mainpage_save_apply_test {

using namespace home_test;
using namespace platform::xaml;

class Home_Save_Apply : public Settings_Pages {
protected:
    bool Click(std::wstring_view name) { return Test_Driver(page).Click(name); }

    // The shared toolbar as an opening handler leaves it.
    void Ask(int context, bool save_shown) {
        page->SaveApplyCancelToolbar->Set_Visibility(Visibility::Visible);
        page->Save->Set_Visibility(save_shown ? Visibility::Visible : Visibility::Collapsed);
        page->Apply->Set_Visibility(save_shown ? Visibility::Collapsed : Visibility::Visible);
        home_test::Settings_State_Steps::Save_Apply_Asks(*page, context);
    }

    // An entry of a form: the page's own when its markup has it, else added under its name.
    template <class T>
    std::shared_ptr<T> Give(const std::shared_ptr<UserControl>& form, std::wstring_view name) {
        if (auto own = form->Find<T>(name)) return own;
        auto element = std::make_shared<T>();
        element->Set_Name(std::wstring(name));
        EXPECT_TRUE(Element_Collection(form->Visual_Children().front()).Add(element));
        return element;
    }

    std::shared_ptr<ComboBox> Give_List(const std::shared_ptr<UserControl>& form, std::wstring_view name,
                                        std::initializer_list<const wchar_t*> entries, int chosen) {
        auto list = Give<ComboBox>(form, name);
        list->Get_Items().Clear();
        for (const wchar_t* entry : entries) {
            auto item = std::make_shared<ComboBoxItem>();
            item->Set_Content(entry);
            EXPECT_TRUE(list->Get_Items().Add(item));
        }
        EXPECT_TRUE(list->Set_Selected_Index(chosen));
        return list;
    }

    // Channel rows: name, input type, display range.
    void Add_Channel(const wchar_t* name, const wchar_t* type, const wchar_t* low, const wchar_t* high) {
        if (!page->Channel_Rows()) home_test::Settings_State_Steps::Empty_Channel_Rows(*page);
        auto row = std::make_shared<InputChannel>();
        ASSERT_EQ(row->InitializeProperties(), S_OK);
        ASSERT_EQ(row->Set_Value(L"ChannelName", std::wstring(name)), S_OK);
        ASSERT_EQ(row->Set_Value(L"ChannenlNum", std::to_wstring((*page->Channel_Rows())->Size() + 1)), S_OK);
        ASSERT_EQ(row->Set_Value(L"InputType", std::wstring(type)), S_OK);
        ASSERT_EQ(row->Set_Value(L"DisplayRangeLow", std::wstring(low)), S_OK);
        ASSERT_EQ(row->Set_Value(L"DisplayRangeHigh", std::wstring(high)), S_OK);
        (*page->Channel_Rows())->Append(row);
    }

    // After Cancel: put away with Help back (Save or Apply stays as the opener left it).
    bool Put_Away() const {
        return !Shown(page->SaveApplyCancelToolbar) && Shown(page->Help) &&
               page->Toolbar_Contexts().saveApplyContext.load() == -1;
    }

    // After a Save or Apply that went through: put away with both default buttons back.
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

    // The settings pop-up's trigger button on a stored threshold start trigger, then its threshold
    // button.
    bool Open_Start_Threshold_List() {
        home_testing::Store_Threshold_Trigger(true, false);
        page->Home_SettingOptions->Set_Visibility(Visibility::Visible);
        EXPECT_TRUE(Click(L"TriggerSetting"));
        EXPECT_TRUE(page->Sub<::TriggerSettings>());
        if (!page->Sub<::TriggerSettings>()) return false;
        EXPECT_TRUE(Test_Driver(page->Sub<::TriggerSettings>()).Click(L"StartThreshold"));
        return page->Sub<::TriggerSettings_ThresholdList>() && Shown(page->ThresholdListToolbar);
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

    // A box emptied and typed into, as the operator replaces its text; an empty text only empties.
    // False when the box refused a character.
    static bool Enter(const std::shared_ptr<UserControl>& form, std::wstring_view box,
                      std::wstring_view text) {
        return Test_Driver(form).Retype(box, text);
    }

    bool Toolbar_At_Rest() const {
        return !Shown(page->SaveApplyCancelToolbar) && Shown(page->Save) && Shown(page->Apply) &&
               Shown(page->Help) && page->Toolbar_Contexts().saveApplyContext.load() == -1;
    }
};

TEST_F(Home_Save_Apply, WithNothingBehindItEachButtonOnlyPutsTheToolbarAway) {
    Log_In();
    for (const wchar_t* button : {L"Save", L"Apply", L"Cancel"}) {
        Ask(-1, std::wstring_view(button) == L"Save");
        page->Help->Set_Visibility(Visibility::Collapsed);
        page->Help->Set_Visibility(Visibility::Visible);
        ASSERT_TRUE(Click(button)) << Narrow(button);
        EXPECT_TRUE(std::wstring_view(button) == L"Cancel" ? Put_Away() : Toolbar_At_Rest())
            << Narrow(button);
    }
    // Help with nothing behind it shows nothing.
    Ask(-1, true);
    ASSERT_TRUE(Click(L"Help"));
    EXPECT_EQ(page->Toolbar_Contexts().helpContext.load(), -1);
    EXPECT_FALSE(Shown(page->BackToolbar));
}

// ---- New user and password --------------------------------------------------------------------------------

TEST_F(Home_Save_Apply, ANewUserIsCheckedInTheOrderOfItsMessages) {
    Log_In();
    page->Release_Sub<::UserManagement>();
    (void)page->Open_Sub<::UserManagement>();
    const auto& form = page->Sub<::UserManagement>();
    ASSERT_TRUE(form->Find<TextBox>(L"UserName") && form->Find<PasswordBox>(L"Password") &&
                form->Find<PasswordBox>(L"ConfirmPassword"));
    Test_Driver entries(form);
    const auto fill = [&](std::wstring_view user, std::wstring_view password, std::wstring_view confirm) {
        return entries.Retype(L"UserName", user) && entries.Retype(L"Password", password) &&
               entries.Retype(L"ConfirmPassword", confirm) && entries.Select(L"RoleList", 1);
    };
    (void)Give_List(form, L"RoleList", {L"Admin", L"Normal"}, 1);
    // The user list's toolbar, as the list opens with it: its Add shows the new user's form.
    page->UserToolbar->Set_Visibility(Visibility::Visible);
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
        page->Home_InfoMessage->Set_Text(L"");
        ASSERT_TRUE(fill(c.user, c.password, c.confirm)) << Narrow(c.user);
        ASSERT_TRUE(Click(L"Save"));
        const std::string what = Narrow(c.user) + "/" + Narrow(c.password) + "/" + Narrow(c.confirm);
        if (*c.message != 0) {
            EXPECT_EQ(Info_Text(), Message_Text(c.message)) << what;
            EXPECT_EQ(page->Toolbar_Contexts().saveApplyContext.load(), 7)
                << what << ": the form stays for a correction";
            EXPECT_TRUE(Shown(page->SaveApplyCancelToolbar)) << what;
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
        page->Home_InfoMessage->Set_Text(L"");
        return Click(L"User_Add") && fill(name, L"secret", L"secret") && Click(L"Save");
    };
    // The same name again.
    ASSERT_TRUE(add(L"abcdef"));
    EXPECT_EQ(Info_Text(), Message_Text(L"15059"));
    EXPECT_EQ((*page->Users().m_pUserCollection)->Size(), users_before + 1);

    // The list scrolls from its sixth user on and takes ten: the eleventh is refused, no row added.
    for (wchar_t letter = L'a'; letter <= L'k'; ++letter) {
        const std::size_t before = (*page->Users().m_pUserCollection)->Size();
        ASSERT_TRUE(add(std::wstring(L"extra") + letter));
        if (page->Toolbar_Contexts().saveApplyContext.load() != -1) break;  // refused
        ASSERT_EQ((*page->Users().m_pUserCollection)->Size(), before + 1);
        EXPECT_EQ(Shown(page->User_ScrollUp) && Shown(page->User_ScrollDown), before + 1 > 5) << before + 1;
    }
    EXPECT_EQ(page->Toolbar_Contexts().saveApplyContext.load(), 7) << "refused once the list is full";
    EXPECT_EQ(Info_Text(), L"Cannot add more than ten users.");
    EXPECT_EQ((*page->Users().m_pUserCollection)->Size(), 10u);
}

TEST_F(Home_Save_Apply, APasswordChangeIsCheckedAndCancelReturnsToTheUserList) {
    Log_In();
    page->Release_Sub<::UserManagement>();
    (void)page->Open_Sub<::UserManagement>();
    auto password = Give<PasswordBox>(page->Sub<::UserManagement>(), L"NewChangePassword");
    auto confirm = Give<PasswordBox>(page->Sub<::UserManagement>(), L"ConfirmChangePassword");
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
        Ask(8, false);
        password->Set_Password(c.password);
        confirm->Set_Password(c.confirm);
        ASSERT_TRUE(Click(L"Apply"));
        if (*c.message != 0) {
            EXPECT_EQ(Info_Text(), Message_Text(c.message)) << Narrow(c.password);
            EXPECT_EQ(page->Toolbar_Contexts().saveApplyContext.load(), 8);
        } else {
            EXPECT_TRUE(Toolbar_At_Rest());
        }
    }
    // Help of the password form, then Cancel.
    Ask(8, false);
    ASSERT_TRUE(Click(L"Help"));
    EXPECT_EQ(page->Toolbar_Contexts().helpContext.load(), 28);
    ASSERT_TRUE(Click(L"Back"));
    ASSERT_TRUE(Click(L"Cancel"));
    EXPECT_TRUE(Put_Away());
}

// ---- Thresholds and alarms --------------------------------------------------------------------------------

TEST_F(Home_Save_Apply, AThresholdIsCheckedAgainstItsChannelAndJoinsItsList) {
    Log_In();
    Add_Channel(L"Tank", L"Voltage", L"0", L"100");
    Add_Channel(L"Door", L"Digital", L"0", L"1");
    Add_Channel(L"Flow", L"Current", L"0", L"20");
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
        page->Home_InfoMessage->Set_Text(L"");
        ASSERT_TRUE(Click(L"Save")) << c.what;
        if (*c.message != 0) {
            EXPECT_EQ(Info_Text(), Message_Text(c.message)) << c.what;
            EXPECT_EQ(page->Toolbar_Contexts().saveApplyContext.load(), 3) << c.what;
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
    // Three rows fit; the fourth brings the scroll buttons.
    EXPECT_FALSE(Shown(page->ThresholdScrollUp));
    Add_Channel(L"Heat", L"Temperature", L"0", L"500");
    auto form = Open_Threshold_Editor();
    ASSERT_TRUE(form);
    ASSERT_TRUE(Choose(form, L"ThresholdChannelSelect", 3));
    ASSERT_TRUE(Choose(form, L"ThresholdType", 0));
    ASSERT_TRUE(Test_Driver(form).Type(L"txtUpperThreshold", L"300"));
    ASSERT_TRUE(Click(L"Save"));
    EXPECT_TRUE(Shown(page->ThresholdScrollUp) && Shown(page->ThresholdScrollDown));

    // Editing the first checked row keeps its place and lets the same channel be chosen.
    (void)(*page->Threshold_Rows(true))->Get(0)->Set_Value(L"ThresholdSelected", true);
    (void)page->EditTrigger_Click(nullptr, nullptr);
    form = page->Sub<::TriggerSettings_AddThreshold>();
    ASSERT_TRUE(form);
    EXPECT_EQ(page->Threshold_Edit().editThresholdIndex.load(), 0);
    ASSERT_TRUE(Choose(form, L"ThresholdType", 0));
    ASSERT_TRUE(Test_Driver(form).Retype(L"txtUpperThreshold", L"70"));
    ASSERT_TRUE(Click(L"Save"));
    EXPECT_EQ((*page->Threshold_Rows(true))->Size(), 4u);
    EXPECT_EQ((*page->Threshold_Rows(true))->Get(0)->Get_Text(L"threshold"), L"70.00");
    EXPECT_EQ((*page->Threshold_Rows(true))->Get(0)->Get_Text(L"detection"), L"High");
}

TEST_F(Home_Save_Apply, AnAlarmIsCheckedAndAChannelTakesTwoAtMost) {
    Log_In();
    // The stored channels as the log-in loads them; the voltage input shows 0 to 100.
    Store_Channels();
    page->Init_Configuration_Setting();
    ASSERT_EQ(page->Get_Channel_Count(), 3);
    const auto volts = (*page->Channel_Rows())->Get(0);
    ASSERT_EQ(volts->Set_Value(L"DisplayRangeLow", std::wstring(L"0")), S_OK);
    ASSERT_EQ(volts->Set_Value(L"DisplayRangeHigh", std::wstring(L"100")), S_OK);
    // The alarm settings from the settings pop-up.
    page->Home_SettingOptions->Set_Visibility(Visibility::Visible);
    ASSERT_TRUE(Click(L"AlarmSetting"));
    ASSERT_TRUE(page->Sub<::AlarmSettings>());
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
        page->Home_InfoMessage->Set_Text(L"");
        ASSERT_TRUE(Click(L"Save")) << c.what;
        if (*c.message != 0) {
            EXPECT_EQ(Info_Text(), Message_Text(c.message)) << c.what;
            EXPECT_EQ(page->Toolbar_Contexts().saveApplyContext.load(), 1) << c.what;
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

    // Editing the first checked row is accepted, in its place.
    ASSERT_EQ((*page->Alarm_Rows())->Get(0)->Set_Value(L"AlarmSelected", true), S_OK);
    // The home page's event thread enables Edit for the one checked row.
    ASSERT_TRUE(Eventually([&] { return page->EditAlarm->Get_Is_Enabled(); }));
    ASSERT_TRUE(Click(L"EditAlarm"));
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
    ASSERT_TRUE(Eventually([&] { return page->AddAlarm->Get_Is_Enabled(); }));
    ASSERT_TRUE(Open_Alarm_Editor());
    ASSERT_TRUE(Click(L"Help"));
    EXPECT_EQ(page->Toolbar_Contexts().helpContext.load(), 3);
    ASSERT_TRUE(Click(L"Back"));
    ASSERT_TRUE(Click(L"Cancel"));
    EXPECT_FALSE(page->Sub<::AddAlarm>());
    EXPECT_TRUE(Put_Away());
}

// A window alarm typed into the editor reads in the list as the same alarm does after a reload,
// and an edit gives its two levels back to their boxes.
TEST_F(Home_Save_Apply, AWindowAlarmReadsInTheListAsItsStoredRecordDoes) {
    Log_In();
    Store_Channels();
    page->Init_Configuration_Setting();
    const auto volts = (*page->Channel_Rows())->Get(0);
    ASSERT_EQ(volts->Set_Value(L"DisplayRangeLow", std::wstring(L"-20")), S_OK);
    ASSERT_EQ(volts->Set_Value(L"DisplayRangeHigh", std::wstring(L"100")), S_OK);
    page->Home_SettingOptions->Set_Visibility(Visibility::Visible);
    ASSERT_TRUE(Click(L"AlarmSetting"));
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

    ASSERT_EQ((*page->Alarm_Rows())->Get(0)->Set_Value(L"AlarmSelected", true), S_OK);
    ASSERT_TRUE(Eventually([&] { return page->EditAlarm->Get_Is_Enabled(); }));
    ASSERT_TRUE(Click(L"EditAlarm"));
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
    Log_In();
    const auto stored_start = [&] { return mapper->Trigger_Param_Get().Records[0].Event_Type[0]; };
    const int before = stored_start();
    page->Home_SettingOptions->Set_Visibility(Visibility::Visible);
    ASSERT_TRUE(Click(L"TriggerSetting"));
    const auto triggers = page->Sub<::TriggerSettings>();
    ASSERT_TRUE(triggers);
    Test_Driver form(triggers);
    ASSERT_TRUE(Choose(triggers, L"StartTriggerType", 1));  // a timer
    EXPECT_TRUE(Enter(triggers, L"hour", L"1"));
    EXPECT_TRUE(Enter(triggers, L"min", L""));
    EXPECT_TRUE(Enter(triggers, L"sec", L"0"));
    page->Home_InfoMessage->Set_Text(L"");
    ASSERT_TRUE(Click(L"Apply"));
    EXPECT_EQ(Info_Text(), L"Please fill in all of the fields");
    EXPECT_EQ(page->Toolbar_Contexts().saveApplyContext.load(), 0);
    EXPECT_EQ(page->Sub<::TriggerSettings>(), triggers) << "the page stays with its entries";
    EXPECT_TRUE(Shown(triggers) && Shown(page->SaveApplyCancelToolbar) && Shown(page->Apply));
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
    Log_In();
    page->Release_Sub<::DataSessionSettings>();
    (void)page->Open_Sub<::DataSessionSettings>();
    const auto& form = page->Sub<::DataSessionSettings>();
    (void)Give_List(form, L"FileNaming", {L"Auto", L"Custom"}, 1);
    auto name = Give<TextBox>(form, L"FileNameValue");
    (void)Give_List(form, L"SamplingRate", {L"8 ms", L"20 ms", L"40 ms", L"100 ms", L"200 ms", L"1 s"}, 5);
    (void)Give_List(form, L"LoggingRate", {L"8 ms", L"20 ms", L"40 ms", L"100 ms", L"200 ms", L"1 s", L"5 s"},
                    6);
    Ask(0, true);
    ASSERT_TRUE(Click(L"Save"));
    EXPECT_EQ(Info_Text(), Message_Text(L"15201"));
    EXPECT_EQ(page->Toolbar_Contexts().saveApplyContext.load(), 0);

    // Help while Apply is hidden is the data session's.
    ASSERT_TRUE(Click(L"Help"));
    EXPECT_EQ(page->Toolbar_Contexts().helpContext.load(), 9);
    ASSERT_TRUE(Click(L"Back"));

    // A name typed is held to the rule of every file name: refused, never stored.
    Test_Driver session(form);
    for (std::wstring refused : {L"NUL", L"nul.csv", L"CLOCK$", L"COM1", L"run.", L"a,b", L"a:b",
                                 L"run\u00A0", L"\uFEFFrun", L"a\u3000b"}) {
        ASSERT_TRUE(session.Retype(L"FileNameValue", refused)) << refused.size();
        ASSERT_TRUE(Click(L"Save"));
        EXPECT_EQ(Info_Text(), Message_Text(L"15203")) << refused.size();
        EXPECT_EQ(page->Toolbar_Contexts().saveApplyContext.load(), 0);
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
    (void)name;
}

TEST_F(Home_Save_Apply, ARenameNeedsANameAndCancelClosesTheForm) {
    Log_In();
    page->Release_Sub<::StoredFiles>();
    (void)page->Open_Sub<::StoredFiles>();
    const auto& form = page->Sub<::StoredFiles>();
    // The internal memory listed with its log folder's row checked; Rename opens the form on it.
    page->Sub<::StoredFiles>()->Fill(home_test::Settings_State_Steps::Internal_Top_Level_Listed(*page));
    ASSERT_EQ((*page->Stored_File_State().m_pStoredFileCollection)->Get(1)->Set_Value(L"FileSelected", true),
              S_OK);
    (void)page->Rename_Click(page->Rename.get(), nullptr);
    ASSERT_TRUE(Shown(form->Find<Element>(L"Rename_Grid")));
    EXPECT_FALSE(Shown(form->Find<Element>(L"StoredList")));
    EXPECT_EQ(form->Find<TextBox>(L"Source_Name")->Get_Text(), L"Log");
    ASSERT_TRUE(Click(L"Save"));
    EXPECT_EQ(Info_Text(), Message_Text(L"15201"));
    EXPECT_EQ(page->Toolbar_Contexts().saveApplyContext.load(), 15);
    ASSERT_TRUE(Click(L"Help"));
    EXPECT_EQ(page->Toolbar_Contexts().helpContext.load(), 18);
    ASSERT_TRUE(Click(L"Back"));
    ASSERT_TRUE(Click(L"Cancel"));
    EXPECT_FALSE(Shown(form->Find<Element>(L"Rename_Grid")));
    EXPECT_TRUE(Shown(form->Find<Element>(L"StoredList")));
    EXPECT_TRUE(Put_Away());
}

// ---- The channel wizard's questions ---------------------------------------------------------------------------

TEST_F(Home_Save_Apply, DiscardingTheWizardKeepsItsPagesAndNoStaysInIt) {
    Log_In();
    page->Release_Sub<::AddChannel_InputSetup>();
    (void)page->Open_Sub<::AddChannel_InputSetup>();
    page->Release_Sub<::AddChannel_DataRange>();
    (void)page->Open_Sub<::AddChannel_DataRange>();
    page->AddChannelToolBar->Set_Visibility(Visibility::Visible);
    for (const bool copy : {false, true}) {
        page->Wizard().Open_Stored(copy, true);
        ASSERT_EQ(page->Wizard().editMode() + page->Wizard().copyMode(), 1) << copy;
        Ask(5, false);
        ASSERT_TRUE(Click(L"Cancel"));
        EXPECT_EQ(page->Wizard().editMode(), 0) << copy;
        EXPECT_EQ(page->Wizard().copyMode(), 0) << copy;
        EXPECT_TRUE(page->Content_Children().Contains(*page->Sub<::AddChannel_InputSetup>()))
            << "No: the wizard stays";
    }

    page->Wizard().Open_Stored(false, false);
    Ask(5, false);
    ASSERT_TRUE(Click(L"Apply"));
    EXPECT_TRUE(page->Sub<::AddChannel_InputSetup>() && page->Sub<::AddChannel_DataRange>())
        << "both pages are kept";
    EXPECT_FALSE(page->Content_Children().Contains(*page->Sub<::AddChannel_InputSetup>()));
    EXPECT_FALSE(page->Content_Children().Contains(*page->Sub<::AddChannel_DataRange>()));
    EXPECT_FALSE(Shown(page->AddChannelToolBar));
    EXPECT_EQ(page->Wizard().isEditing(), 0);
    EXPECT_EQ(page->Wizard().Is_Physical_Input(), 1);
    EXPECT_TRUE(Toolbar_At_Rest());

    // Yes to the warning about an edited channel's alarms hands the save back to the wizard.
    Ask(18, false);
    ASSERT_TRUE(Click(L"Apply"));
    EXPECT_NE(page->Toolbar_Contexts().saveApplyContext.load(), 18);
    EXPECT_FALSE(Shown(page->SaveApplyCancelToolbar));
}

// ---- Language and year ---------------------------------------------------------------------------------------

class Home_Save_Apply_Language : public Home_Save_Apply {
protected:
    void SetUp() override {
        Home_Save_Apply::SetUp();
        (void)Param_Store::Configuration_Manager{}.Initialize_Language_List();
        page->Release_Sub<::DeviceSettings_Language>();
        (void)page->Open_Sub<::DeviceSettings_Language>();
        language = Give_List(page->Sub<::DeviceSettings_Language>(), L"Language",
                             {L"English", L"français", L"italiano"}, 2);
        warning = Give<TextBlock>(page->Sub<::DeviceSettings_Language>(), L"Restart_Warning");
        warning->Set_Visibility(Visibility::Collapsed);
    }

    std::shared_ptr<ComboBox> language;
    std::shared_ptr<TextBlock> warning;
};

TEST_F(Home_Save_Apply_Language, ApplyStoresTheLanguageAndRestartsUnlessALogRunsAndCancelWarns) {
    Log_In();
    const std::size_t resets = Restarts_Asked();
    Ask(17, false);
    ASSERT_TRUE(Click(L"Cancel"));
    EXPECT_TRUE(Shown(warning)) << "another language than the current one is still chosen";
    EXPECT_EQ(Language_After_Restart(), L"0409") << "nothing stored";

    // An armed logger keeps the question up, with the reason.
    page->Update_Log_Status(1);
    Ask(17, false);
    ASSERT_TRUE(Click(L"Apply"));
    EXPECT_EQ(Info_Text(), Message_Text(L"15142"));
    EXPECT_EQ(page->Toolbar_Contexts().saveApplyContext.load(), 17);
    EXPECT_EQ(Restarts_Asked(), resets);
    EXPECT_EQ(Language_After_Restart(), L"0409");

    page->Update_Log_Status(0);
    ASSERT_TRUE(Click(L"Apply"));
    EXPECT_EQ(Restarts_Asked(), resets + 1);
    EXPECT_EQ(Language_After_Restart(), L"0410");
}

TEST_F(Home_Save_Apply_Language, TheYearResetLeavesTheDeviceSettingsAndCancelGivesHelpBack) {
    Log_In();
    page->DeviceSettingsToolbar->Set_Visibility(Visibility::Visible);
    ASSERT_TRUE(Click(L"DeviceSettings_Language"));
    ASSERT_EQ(page->Toolbar_Contexts().deviceSettingsTab.load(), 14);
    Ask(20, false);
    page->Help->Set_Visibility(Visibility::Collapsed);
    ASSERT_TRUE(Click(L"Cancel"));
    EXPECT_TRUE(Put_Away());
    EXPECT_TRUE(Shown(page->DeviceSettingsToolbar));

    Ask(20, false);
    page->Help->Set_Visibility(Visibility::Collapsed);
    ASSERT_TRUE(Click(L"Apply"));
    EXPECT_FALSE(Shown(page->DeviceSettingsToolbar));
    EXPECT_FALSE(page->Sub<::DeviceSettings_Language>());
    EXPECT_EQ(page->Toolbar_Contexts().deviceSettingsTab.load(), -1);
    EXPECT_TRUE(Shown(page->Help));
}

}  // namespace mainpage_save_apply_test

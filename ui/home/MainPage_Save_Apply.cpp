// The shared Save/Apply/Cancel toolbar and its Help: what each value of saveApplyContext
// stands for, the checks of the entries with their messages, the stores, and the screen after.

#include <algorithm>
#include <cstdint>
#include <cwchar>

#include "platform/clock/Clock.h"
#include "platform/power/Power.h"
#include "settings/users/Names.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/core/Message_Texts.h"
#include "ui/device/Data_Session_Rules.h"
#include "ui/home/Home_Events.h"
#include "ui/home/MainPage.h"
#include "ui/home/MainPage_Page_Steps.h"
#include "ui/home/MainPage_Settings_Load.h"
#include "ui/home/MainPage_Sub_Pages.h"
#include "ui/home/MainPage_Wizard_Parts.h"
#include "ui/setup/Alarm_Page_Interfaces.h"

using home_steps::Among;
using home_steps::Collapse;
using home_steps::Context_Alarm;
using home_steps::Context_Channel_Alarms;
using home_steps::Context_Channel_Confirmed;
using home_steps::Context_Discard_Channel;
using home_steps::Context_Display_Groups;
using home_steps::Context_Language;
using home_steps::Context_New_User;
using home_steps::Context_None;
using home_steps::Context_Pages;
using home_steps::Context_Password;
using home_steps::Context_Rename;
using home_steps::Context_Stop_Logging;
using home_steps::Context_Stop_Logging_Log_Out;
using home_steps::Context_Threshold;
using home_steps::Context_Year_Reset;
using home_steps::Enable;
using home_steps::Log_Free_Running;
using home_steps::Show;
using home_steps::Tell;
using home_steps::Users_Per_Screen;
using home_steps::Visible;
using platform::xaml::CheckBox;
using platform::xaml::Element;
using platform::xaml::Items_Control;
using platform::xaml::PasswordBox;
using platform::xaml::Property_Bag;
using platform::xaml::Routed_Event_Args;
using platform::xaml::TextBox;

namespace {

// Waits of the device between a list's change and its store, kept so that the list's event
// thread sees the rows in the order it expects.
constexpr std::uint32_t Row_Settle_Ms = 200;
constexpr std::uint32_t Row_Settle_Short_Ms = 100;

constexpr int Thresholds_Per_Screen = 3;
constexpr int Alarms_Per_Channel = 2;
constexpr std::size_t Users_Kept = 10;
// The message files have no text for a full user list: the page keeps its own, by the language
// the device runs in (the languages whose message files are English take the English text).
struct Language_Text {
    std::wstring_view language;
    std::wstring_view text;
};
constexpr Language_Text Users_Full_Texts[] = {
    {L"0409", L"Cannot add more than ten users."},
    {L"040C", L"Impossible d'ajouter plus de dix utilisateurs."},
    {L"0410", L"Impossibile aggiungere più di dieci utenti."},
    {L"0413", L"Es können nicht mehr als zehn Benutzer hinzugefügt werden."},
    {L"0407", L"No se pueden añadir más de diez usuarios."},
    {L"0416", L"Não é possível adicionar mais de dez usuários."},
};

std::wstring Users_Full_Text() {
    std::wstring language;
    (void)Param_Store::Configuration_Manager::Get_Current_Language_ID(language);
    for (const Language_Text& entry : Users_Full_Texts) {
        if (entry.language == language) return std::wstring(entry.text);
    }
    return std::wstring(Users_Full_Texts[0].text);
}

bool Length_In(const std::wstring& text, std::size_t low, std::size_t high) {
    return text.size() >= low && text.size() <= high;
}

void Show_Or_Collapse(const std::shared_ptr<Element>& element, bool shown) {
    if (shown) {
        Show(element);
    } else {
        Collapse(element);
    }
}

// The users page back at its list.
void Users_Page_Back_To_List(MainPage& page) {
    if (!page.Sub<::UserManagement>()) return;
    page.Sub<::UserManagement>()->Back_To_List();
}

// A message by ID in the information pop-up.

}  // namespace

struct MainPage::Save_Apply_Parts {
    // The saves by the toolbar's context: false when an entry was refused (its message shown).
    static bool Save_New_User(MainPage& page, User_Rows& users);
    static bool Save_Threshold(MainPage& page, Setting_Rows& lists);
    static bool Save_Alarm(MainPage& page);
    static bool Save_Data_Session(MainPage& page);
    static bool Save_Rename(MainPage& page);
    static void Toolbar_Tail(MainPage& page, const std::shared_ptr<Element>& restored);
    // The applies by the toolbar's context; those that return false were refused.
    static bool Apply_Triggers(MainPage& page);
    static void Apply_Stop_Logging_And_Log_Out(MainPage& page);
    static void Apply_Discard_Channel(MainPage& page);
    static bool Apply_Display_Groups(MainPage& page);
    static void Apply_Year_Reset(MainPage& page);
};

// ---- Save ------------------------------------------------------------------------------------------

// False when an entry was refused (its message shown).
bool MainPage::Save_Apply_Parts::Save_New_User(MainPage& page, User_Rows& users) {
    if (!users.m_pUserCollection) users.m_pUserCollection = std::make_shared<Row_List<UserData>>();
    if (!users.m_pUserContext) {
        auto context = std::make_shared<UserData>();
        (void)context->Initialize(L"", L"", L"");
        (void)context->SetCollection(users.m_pUserCollection->Get_Collection());
        users.m_pUserContext = context;
        if (page.Sub<::UserManagement>()) page.Sub<::UserManagement>()->Bind_List(users.m_pUserContext);
    }
    const New_User_Record entry = page.Sub<::UserManagement>()
                                      ? page.Sub<::UserManagement>()->Collect_Record(New_User_Record{})
                                      : New_User_Record{{}, {}, {}, -1};
    const std::wstring& user = entry.User_Name;
    const int role = entry.Role;
    const std::wstring& password = entry.Password;
    const std::wstring& confirm = entry.Confirm_Password;
    const bool user_fits = Length_In(user, 4, 10);
    const bool password_fits = Length_In(password, 4, 10);
    if (user.empty()) return Tell(page, L"15054"), false;
    if (!user_fits && !password_fits) return Tell(page, L"15056"), false;
    if (!user_fits) return Tell(page, L"15055"), false;
    if (!password_fits || password.empty() || confirm.empty()) return Tell(page, L"15052"), false;
    if (password != confirm) return Tell(page, L"15058"), false;
    // The library keeps ten users; its "list full" is not a stored user.
    if ((*users.m_pUserCollection)->Size() >= Users_Kept)
        return (void)page.Show_Info_Message(Users_Full_Text()), false;
    switch (page.User_Save_Parameters()) {
        case 0: break;
        case -1: return Tell(page, L"15059"), false;
        case -2: return (void)page.Show_Info_Message(Users_Full_Text()), false;
        default: return Tell(page, L"15055"), false;  // a name or password the record cannot hold
    }
    auto row = std::make_shared<UserData>();
    // A row shows a name and a role; the password stays with the settings library.
    (void)row->Initialize(user, L"", role == 0 ? L"Admin" : L"Normal");
    (*users.m_pUserCollection)->Append(std::move(row));
    const bool scroll = (*users.m_pUserCollection)->Size() > Users_Per_Screen;
    Show_Or_Collapse(page.User_ScrollUp, scroll);
    Show_Or_Collapse(page.User_ScrollDown, scroll);
    Users_Page_Back_To_List(page);
    return true;
}

bool MainPage::Save_Apply_Parts::Save_Threshold(MainPage& page, Setting_Rows& lists) {
    const auto& form = page.Sub<::TriggerSettings_AddThreshold>();
    if (!form || !form->Has_Channels()) return Tell(page, L"15084"), false;
    const Threshold_Entry entry = form->Collect_Record({});
    const std::wstring& name = entry.channel_name;
    const bool start = page.Shows_Start_Thresholds();
    auto& rows = page.Threshold_Rows(start);
    auto& context = start ? lists.m_pStartThresholdContext : lists.m_pStopThresholdContext;
    if (page.Threshold_Edit().isThresholdEdit.load() == 0 && rows) {
        for (std::size_t i = 0; i < (*rows)->Size(); ++i) {
            const auto row = (*rows)->Get(i);
            if (row && row->Get_Text(L"ChannelName") == name) return Tell(page, L"15140"), false;
        }
    }
    if (entry.refusal != nullptr) return Tell(page, entry.refusal), false;
    auto row = std::make_shared<Threshold>();
    // The level as the list shows it after the next log-in, not as it was typed.
    (void)row->Initialize(entry.channel_number, name, entry.detection, Threshold_Level_Text(entry.record));
    page.Make_Threshold_Rows(start);
    if (page.Threshold_Edit().isThresholdEdit.load() != 0) {
        const int at = page.Threshold_Edit().editThresholdIndex.load();
        if (at >= 0 && at < static_cast<int>((*rows)->Size())) {
            (void)(*rows)->Remove_At(static_cast<std::size_t>(at));
            (void)(*rows)->Insert(static_cast<std::size_t>(at), row);
        }
        if (context) {
            rows->Selection().Decrement_Checked_Count();
            rows->Selection().Reset_Selected_Flag();
            (void)page.Signal_Home_Event(Slot_Threshold_Select);
        }
        page.Save_Threshold_Parameters(page.Threshold_Edit().editThresholdIndex.load(), row.get(), start);
    } else {
        if (!context) {
            auto made = std::make_shared<Threshold>();
            (void)made->Initialize(L"", L"", L"", L"");
            (void)made->SetCollection(rows->Get_Collection());
            context = made;
            if (page.Sub<::TriggerSettings_ThresholdList>())
                page.Sub<::TriggerSettings_ThresholdList>()->Show_Rows(context);
        }
        platform::Sleep(start ? Row_Settle_Ms : Row_Settle_Short_Ms);
        (*rows)->Append(row);
        page.Save_Threshold_Parameters(-1, row.get(), start);
    }
    const bool scroll = (*rows)->Size() > Thresholds_Per_Screen;
    Show_Or_Collapse(page.ThresholdScrollUp, scroll);
    Show_Or_Collapse(page.ThresholdScrollDown, scroll);
    Collapse(page.SaveApplyCancelToolbar);
    page.Release_Sub<::TriggerSettings_AddThreshold>();
    Show(page.ThresholdListToolbar);
    return true;
}

bool MainPage::Save_Apply_Parts::Save_Alarm(MainPage& page) {
    if (!page.Sub<::AddAlarm>()) return Tell(page, L"15084"), false;
    const Alarm_Entry entry = page.Sub<::AddAlarm>()->Collect_Record({});
    if (entry.refusal != nullptr) return Tell(page, entry.refusal), false;
    const std::wstring& name = entry.channel_name;
    const Param_Store::Alarm_Parameters& form = entry.record;
    const bool latched = form.Latch != 0;
    page.Make_Alarm_Rows();
    auto& rows = *page.Alarm_Rows();
    const bool editing = page.Alarm_Edit().isAlarmEdit.load() != 0;
    auto row = std::make_shared<::AlarmSetting>();
    (void)row->Initialize(name, entry.channel_number, entry.detection, entry.threshold, entry.hysteresis,
                          form.Screenshot != 0, form.Send_Mail != 0, form.Buzzer != 0, latched,
                          latched ? L"Y" : L"N", form.Sensor_Check != 0 ? L"Y" : L"N", entry.output,
                          editing ? L"" : L"Disabled");
    if (!editing) {
        int same = 0;
        for (std::size_t i = 0; i < rows->Size(); ++i) {
            const auto existing = rows->Get(i);
            if (existing && existing->Get_Text(L"ChannelName") == name) ++same;
        }
        if (same >= Alarms_Per_Channel) return Tell(page, L"15141"), false;
        rows->Append(row);
        platform::Sleep(Row_Settle_Short_Ms);
        page.Save_Alarm_Parameters(-1);
    } else {
        const int at = page.Alarm_Edit().editAlarmIndex.load();
        if (at >= 0 && at < static_cast<int>(rows->Size())) {
            (void)rows->Remove_At(static_cast<std::size_t>(at));
            (void)rows->Insert(static_cast<std::size_t>(at), row);
            const bool enabled = page.Alarms()->alarmEnabledTable[static_cast<std::size_t>(at)] == 1;
            (void)row->Set_Value(L"AlarmStatus", std::wstring(enabled ? L"Enabled" : L"Disabled"));
        }
        if (page.Setting_Lists().m_pAlarmData) page.Alarm_Rows()->Selection().Decrement_Checked_Count();
        (void)page.Signal_Home_Event(Slot_Alarm_Select);
        page.Save_Alarm_Parameters(page.Alarm_Edit().editAlarmIndex.load());
    }
    page.Show_Alarm_List_Scroll(rows->Size());
    Show(page.Sub<::AlarmSettings>());
    Collapse(page.SaveApplyCancelToolbar);
    // The list's own toolbar comes back with the list.
    Show(page.AlarmSettingsToolbar);
    page.Release_Sub<::AddAlarm>();
    return true;
}

bool MainPage::Save_Apply_Parts::Save_Data_Session(MainPage& page) {
    // What the page shows; a list with nothing chosen keeps -1, and changes no rate.
    Param_Store::Data_Session_Parameters chosen{};
    chosen.Sampling_Rate_Index = chosen.Logging_Rate_Index = -1;
    if (page.Sub<::DataSessionSettings>()) chosen = page.Sub<::DataSessionSettings>()->Collect_Record(chosen);
    if (page.Sub<::DataSessionSettings>() && chosen.File_Naming == 1) {
        const std::wstring name = page.Sub<::DataSessionSettings>()->Typed_File_Name();
        if (name.empty()) return Tell(page, L"15201"), false;
        // The log is named by it: the rule of every file name, as a PC's name is held to it.
        if (!Param_Store::File_Name_Is_Valid(name, data_session::File_Name_Limit))
            return Tell(page, L"15203"), false;
    }
    const auto interval = [&](int at) {
        return at >= 0 && at < static_cast<int>(page.Live_View().Sample_Interval_Table().size())
                   ? static_cast<int>(page.Live_View().Sample_Interval_Table()[static_cast<std::size_t>(at)])
                   : -1;
    };
    if (const int logging = interval(chosen.Logging_Rate_Index); logging >= 0)
        (void)page.SetLoggingRate(logging);
    if (const int sampling = interval(chosen.Sampling_Rate_Index); sampling >= 0)
        (void)page.SetSamplingRate(sampling);
    page.Data_Session_Save_Parameters();
    Collapse(page.Sub<::DataSessionSettings>());
    (void)page.Reset_Main_Page();
    Collapse(page.SaveApplyCancelToolbar);
    Tell(page, L"15003");
    return true;
}

bool MainPage::Save_Apply_Parts::Save_Rename(MainPage& page) {
    const auto record =
        page.Sub<::StoredFiles>() ? page.Sub<::StoredFiles>()->Collect_Record({}) : Stored_File_Rename{};
    std::wstring target = record.target;
    if (target.empty()) return Tell(page, L"15201"), false;
    if (!Param_Store::File_Name_Is_Valid(target, data_session::File_Name_Limit))
        return Tell(page, L"15203"), false;
    page.Rename_Stored_File(record.source, target);
    const int at = page.Stored_File_State().renameRowIndex.load();
    const Stored_Files_State& files = page.Stored_File_State();
    for (const auto* rows : {&files.m_pLogFileCollection, &files.m_pScreenCaptureCollection}) {
        if (!*rows || at < 0 || at >= static_cast<int>((**rows)->Size())) continue;
        if (const auto row = (**rows)->Get(static_cast<std::size_t>(at)))
            (void)row->Set_Value(L"FileName", target);
    }
    if (page.Sub<::StoredFiles>()) page.Sub<::StoredFiles>()->Close_Rename();
    Show(page.StoredFilesToolbar);
    return true;
}

// The toolbar's common last steps: hidden, its default buttons back, the graph's range tools
// closed.
void MainPage::Save_Apply_Parts::Toolbar_Tail(MainPage& page, const std::shared_ptr<Element>& restored) {
    Collapse(page.SaveApplyCancelToolbar);
    Show(restored);
    Show(page.Help);
    if (page.Sub<::Graph>()) page.Sub<::Graph>()->Close_Range_Tools();
}

HRESULT MainPage::Save_Click(Element* sender, Routed_Event_Args* args) {
    const HRESULT result = Handler_Result(sender, args);
    bool accepted = true;
    bool handled = true;
    switch (toolbar_.saveApplyContext.load()) {
        case Context_New_User: accepted = Save_Apply_Parts::Save_New_User(*this, users_); break;
        case Context_Threshold: accepted = Save_Apply_Parts::Save_Threshold(*this, settingRows_); break;
        case Context_Alarm: accepted = Save_Apply_Parts::Save_Alarm(*this); break;
        case Context_Pages: accepted = Save_Apply_Parts::Save_Data_Session(*this); break;
        case Context_Rename: accepted = Save_Apply_Parts::Save_Rename(*this); break;
        default: handled = false; break;
    }
    // A refused entry leaves the page and the toolbar for the operator to correct.
    if (!accepted) return result;
    if (handled) Save_Apply_Acts_On(Context_None);
    Save_Apply_Parts::Toolbar_Tail(*this, Apply);
    return result;
}

// ---- Apply ------------------------------------------------------------------------------------------

namespace {

bool Apply_Password(MainPage& page) {
    const Password_Change_Record entry =
        page.Sub<::UserManagement>() ? page.Sub<::UserManagement>()->Collect_Record(Password_Change_Record{})
                                     : Password_Change_Record{};
    const std::wstring& password = entry.New_Password;
    const std::wstring& confirm = entry.Confirm_Password;
    if (password.empty() || confirm.empty()) return Tell(page, L"15005"), false;
    if (!Length_In(password.substr(0, 20), 4, 10)) return Tell(page, L"15052"), false;
    if (password != confirm) return Tell(page, L"15058"), false;
    // The store is the users page's own: the user it holds as selected, without the old password
    // (the library lets a logged-in administrator reset another user's).
    if (page.Sub<::UserManagement>()) (void)page.Sub<::UserManagement>()->Save_Updated_Password(1);
    Users_Page_Back_To_List(page);
    return true;
}

void Apply_Stop_Logging(MainPage& page) {
    (void)page.Reset_Main_Page();
    page.Update_Log_Status(Log_Free_Running);
    (void)page.Show_Info_Message(L"Logged file saved at " +
                                 Configuration_Setting_Mapper::get_Instance()->Get_Log_Path());
    page.Save_Apply_Acts_On(Context_None);
    (void)page.Set_Log_Mode(Log_Free_Running);
}

// The editor leaves the content area with its working copy; the next opening makes a new one.
void Close_Group_Editor(MainPage& page) {
    if (!Among(page.Content_Children(), page.Sub<::DisplayChannelSelect>())) return;
    page.Close_Sub<::DisplayChannelSelect>();
    if (page.Sub<::DisplayChannelSelect>()) page.Sub<::DisplayChannelSelect>()->Free_Group_Selection();
    page.Release_Sub<::DisplayChannelSelect>();
}

// The editor's groups as the operator left them: the group shown is read off its boxes first.
// False when the page is gone (nothing to take).
bool Edited_Groups(MainPage& page, Group_Flags& flags, Group_Colours& colours, int& group) {
    Display_Group_Page* editor = page.Sub<::DisplayChannelSelect>().get();
    if (editor == nullptr) return false;
    (void)editor->calculateSelected();
    editor->Get_Current_Group(group);
    editor->Get_Group_Selection(flags, colours);
    return true;
}

// Two channels of one colour in a group are told apart by nothing on the screen. A group counts
// its first four channels, as the editor does.
bool Colours_Repeat_In_A_Group(const MainPage& page, const Group_Flags& flags) {
    const int channels = std::min(page.Get_Channel_Count(), 36);
    for (const auto& group : flags) {
        std::vector<int> colours;
        for (int channel = 0; channel < channels && colours.size() < 4; ++channel) {
            if (group[static_cast<std::size_t>(channel)] == 0) continue;
            const auto row = (*page.Channel_Rows())->Get(static_cast<std::size_t>(channel));
            const int colour = row ? row->Get_Int(L"ChannelColorIndex") : -1;
            if (std::find(colours.begin(), colours.end(), colour) != colours.end()) return true;
            colours.push_back(colour);
        }
    }
    return false;
}

// False when refused (its message shown).
bool Apply_Language(MainPage& page) {
    const int index = page.Sub<::DeviceSettings_Language>()
                          ? page.Sub<::DeviceSettings_Language>()->Collect_Record({}).Language_Index
                          : -1;
    // With nothing chosen there is no language to change to.
    if (index < 0) return true;
    // The restart would cut an armed or running log mid-file.
    if (page.Connection().logMode.load() != Log_Free_Running) return Tell(page, L"15142"), false;
    Param_Store::Language_Parameters record{};
    record.Language_Index = index;
    (void)Configuration_Setting_Mapper::get_Instance()->Language_Configuration_Set(record, index);
    (void)platform::power::Set_System_Power_State({}, platform::power::Power_State_Reset, 0);
    page.Save_Apply_Acts_On(Context_None);
    return true;
}

}  // namespace

bool MainPage::Save_Apply_Parts::Apply_Triggers(MainPage& page) {
    // The page's own checks run before anything is stored; a refusal leaves the page as it is.
    if (::TriggerSettings* triggers = page.Sub<::TriggerSettings>().get()) {
        if (!triggers->Validate_Trigger_Settings()) {
            if (!triggers->Validation_Message().empty())
                (void)page.Show_Info_Message(triggers->Validation_Message());
            return false;
        }
    }
    page.Save_Trigger_Parameters();
    page.Release_Sub<::TriggerSettings>();
    Tell(page, L"15003");
    Collapse(page.SaveApplyCancelToolbar);
    (void)page.Reset_Main_Page();
    return true;
}

// Yes to the question a log-out asked while logging: the log ends as the operator's stop, then the
// session; the stop's words are shown over the log-in screen, where the next user sees them.
void MainPage::Save_Apply_Parts::Apply_Stop_Logging_And_Log_Out(MainPage& page) {
    const std::wstring folder = Configuration_Setting_Mapper::get_Instance()->Get_Log_Path();
    (void)page.Reset_Main_Page();
    page.Update_Log_Status(Log_Free_Running);
    page.Save_Apply_Acts_On(Context_None);
    (void)page.Set_Log_Mode(Log_Free_Running);
    (void)page.Logout_Click(nullptr, nullptr);
    (void)page.Show_Info_Message(L"Logged file saved at " + folder);
}

void MainPage::Save_Apply_Parts::Apply_Discard_Channel(MainPage& page) {
    page.Wizard().Cancelled();
    Wizard_Parts::Close_Channel_Wizard(page);
    page.Save_Apply_Acts_On(Context_None);
}

bool MainPage::Save_Apply_Parts::Apply_Display_Groups(MainPage& page) {
    page.Reset_Popups();
    Group_Flags flags{};
    Group_Colours colours{};
    int group = page.Groups().Current_Group();
    // Without the editor the home page's own tables stand: Apply then stores them unchanged.
    const bool edited = Edited_Groups(page, flags, colours, group);
    if (!edited) {
        for (std::size_t g = 0; g < flags.size(); ++g) {
            if (const auto* members = page.Groups().Group_Channels(g)) flags[g] = *members;
        }
    }
    // Checked before anything is taken over, so a refusal leaves the stored groups and the tiles.
    if (Colours_Repeat_In_A_Group(page, flags)) {
        // The operator must read which ticks to change before the editor is touched again: the
        // refusal stays until it is touched.
        Tell(page, L"15103");
        page.Count_Info_Message(0);
        return false;
    }
    if (edited) {
        page.Choose_Group(std::clamp(group, 0, static_cast<int>(flags.size()) - 1));
        page.Take_Display_Groups(flags, colours);
    }
    platform::Sleep(Row_Settle_Short_Ms);
    (void)page.Update_Channel_Tiles();
    if (page.Home_GroupLabel)
        page.Home_GroupLabel->Set_Text(L"Group " + std::to_wstring(page.Groups().Current_Group() + 1));
    Close_Group_Editor(page);
    (void)page.Reset_Main_Page();
    if (page.Sub<::Graph>()) page.Sub<::Graph>()->Take_Channel_Count(page.Groups().Displayed_Channel_Count());
    for (int channel = 0; channel < page.Get_Channel_Count() && channel < 36; ++channel) {
        std::vector<bool> group_flags;
        for (std::size_t g = 0; g < Display_Groups::Groups; ++g) {
            const auto* row = page.Groups().Group_Channels(g);
            group_flags.push_back(row && (*row)[static_cast<std::size_t>(channel)] != 0);
        }
        (void)Configuration_Setting_Mapper::get_Instance()->Update_Channel_Group(channel, group_flags);
    }
    Tell(page, L"15082");
    page.Save_Apply_Acts_On(Context_None);
    return true;
}

void MainPage::Save_Apply_Parts::Apply_Year_Reset(MainPage& page) {
    page.Language_Save_Parameters(true);
    (void)page.DeviceSettingsBack_Click(nullptr, nullptr);
    Show(page.Help);
}

HRESULT MainPage::Apply_Click(Element* sender, Routed_Event_Args* args) {
    const HRESULT result = Handler_Result(sender, args);
    switch (toolbar_.saveApplyContext.load()) {
        case Context_Password:
            if (!Apply_Password(*this)) return result;
            Save_Apply_Acts_On(Context_None);
            break;
        case Context_Pages:
            if (!Save_Apply_Parts::Apply_Triggers(*this)) return result;
            Save_Apply_Acts_On(Context_None);
            break;
        case Context_Stop_Logging: Apply_Stop_Logging(*this); break;
        case Context_Stop_Logging_Log_Out: Save_Apply_Parts::Apply_Stop_Logging_And_Log_Out(*this); break;
        case Context_Discard_Channel: Save_Apply_Parts::Apply_Discard_Channel(*this); break;
        case Context_Display_Groups:
            if (!Save_Apply_Parts::Apply_Display_Groups(*this)) return result;
            break;
        case Context_Channel_Alarms:
            Save_Apply_Acts_On(Context_Channel_Confirmed);
            (void)AddChannel_Save_Click(nullptr, nullptr);
            break;
        default: break;
    }
    // These two are looked at whatever happened above.
    if (toolbar_.saveApplyContext.load() == Context_Language && !Apply_Language(*this)) return result;
    if (toolbar_.saveApplyContext.load() == Context_Year_Reset) Save_Apply_Parts::Apply_Year_Reset(*this);
    // The confirmed channel save is the wizard's until it ends it.
    if (toolbar_.saveApplyContext.load() != Context_Channel_Confirmed) Save_Apply_Acts_On(Context_None);
    Save_Apply_Parts::Toolbar_Tail(*this, Save);
    return result;
}

// ---- Cancel -----------------------------------------------------------------------------------------

HRESULT MainPage::Cancel_Click(Element* sender, Routed_Event_Args* args) {
    const int context = toolbar_.saveApplyContext.load();
    switch (context) {
        case Context_New_User:
        case Context_Password:
            Users_Page_Back_To_List(*this);
            Collapse(SaveApplyCancelToolbar);
            break;
        case Context_Pages:
            // The excitation output was switched as the box was touched: what was not saved goes
            // back to the stored state with the rest, and the page opened again shows it so.
            if (Sub<::DataSessionSettings>()) {
                const Param_Store::Data_Session_Parameter_List stored =
                    Configuration_Setting_Mapper::get_Instance()->Initialize_DataSession(0);
                Sub<::DataSessionSettings>()->Show_Excitation(stored.Count > 0 &&
                                                              stored.Records[0].External_Excitation == 1);
            }
            Release_Sub<::DataSessionSettings>();
            Collapse(Sub<::TriggerSettings>());
            (void)Reset_Main_Page();
            break;
        case Context_Alarm:
            Show(Sub<::AlarmSettings>());
            Show(AlarmSettingsToolbar);
            Release_Sub<::AddAlarm>();
            if (Sub<::AlarmSettings>()) Sub<::AlarmSettings>()->Enable_Select_All(true);
            if (Sub<::AlarmHistory>()) Sub<::AlarmHistory>()->Enable_List(true);
            break;
        case Context_Threshold:
            Release_Sub<::TriggerSettings_AddThreshold>();
            Show(ThresholdListToolbar);
            break;
        case Context_Discard_Channel: Wizard().Cancel_Declined(); break;
        case Context_Display_Groups:
            Close_Group_Editor(*this);
            (void)Reset_Main_Page();
            break;
        default: break;
    }
    if (Sub<::StoredFiles>() && Sub<::StoredFiles>()->Is_Renaming()) {
        Sub<::StoredFiles>()->Close_Rename();
        Show(StoredFilesToolbar);
    }
    if (context == Context_Language) {
        const int index = Sub<::DeviceSettings_Language>()
                              ? Sub<::DeviceSettings_Language>()->Collect_Record({}).Language_Index
                              : -1;
        if (Sub<::DeviceSettings_Language>() &&
            Configuration_Setting_Mapper::get_Instance()->Is_Selected_Language(index) == 0)
            Sub<::DeviceSettings_Language>()->Show_Restart_Warning();
    }
    if (context == Context_Year_Reset) Show(Help);
    Save_Apply_Acts_On(Context_None);
    Collapse(SaveApplyCancelToolbar);
    Show(Help);
    return Handler_Result(sender, args);
}

// ---- Help -------------------------------------------------------------------------------------------

HRESULT MainPage::Help_Click(Element* sender, Routed_Event_Args* args) {
    const auto open = [this](const auto& page, int help_context) {
        if (page) page->Show_Help();
        Show(BackToolbar);
        Help_Shows(help_context);
    };
    switch (toolbar_.saveApplyContext.load()) {
        case Context_Alarm: open(Sub<::AddAlarm>(), 3); break;
        case Context_Pages:
            if (!Visible(Apply)) {
                if (Visible(Sub<::DataSessionSettings>())) open(Sub<::DataSessionSettings>(), 9);
            } else if (Visible(Sub<::TriggerSettings>())) {
                open(Sub<::TriggerSettings>(), 19);
            }
            break;
        case Context_Display_Groups: open(Sub<::DisplayChannelSelect>(), 16); break;
        case Context_Threshold: open(Sub<::TriggerSettings_AddThreshold>(), 20); break;
        case Context_New_User: open(Sub<::UserManagement>(), 25); break;
        case Context_Password: open(Sub<::UserManagement>(), 28); break;
        case Context_Rename:
            if (Sub<::StoredFiles>()) Sub<::StoredFiles>()->Show_Rename_Help();
            Show(BackToolbar);
            Help_Shows(18);
            break;
        default: break;
    }
    return Handler_Result(sender, args);
}

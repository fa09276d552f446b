// Log-in, "Login as Guest", lock and log-out, the administrator's reset of a forgotten password,
// the own-password change, the users toolbar over the user management page, the battery pop-up,
// the firmware result pop-up, the log-in boxes' filters and the paging of the home help.
//
// Passwords pass from the boxes to the settings library, which alone compares them with the
// stored hashes; the page keeps none, and none is traced. The only copy that leaves the program
// is the pair of credential messages the server needs for the log-in of a network link.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cwchar>

#include "common/User_Credential_Message.h"
#include "platform/clock/Clock.h"
#include "platform/trace/Trace.h"
#include "settings/Record_Text.h"
#include "ui/core/Brightness_Control.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/core/Message_Texts.h"
#include "ui/core/Screen_Log_Out.h"
#include "ui/device/UserManagement.h"
#include "ui/home/Home_Events.h"
#include "ui/home/MainPage.h"
#include "ui/home/MainPage_Page_Steps.h"

using home_steps::Collapse;
using home_steps::Context_New_User;
using home_steps::Context_Stop_Logging_Log_Out;
using home_steps::Delete_User_Files;
using home_steps::Delete_Users;
using home_steps::Enable;
using home_steps::Log_Logging;
using home_steps::Show;
using home_steps::Show_Stop_Question;
using home_steps::Tell;
using home_steps::Visible;
using platform::xaml::Element;
using platform::xaml::PasswordBox;
using platform::xaml::Path;
using platform::xaml::Property;
using platform::xaml::Routed_Event_Args;
using platform::xaml::TextBox;
using platform::xaml::UserControl;
using platform::xaml::Visibility;

namespace {

// A language's built-in administrator: his password is in the manual, not reset from here, and
// not changed from the status bar.
bool Built_In_Administrator(const std::wstring& name) {
    return Param_Store::Configuration_Manager::Is_Built_In_Administrator(name);
}
// The name shown on the status bar and handed to User_Logout; the session calls in
// CancelLogin_Click take the upper-case spelling instead, so the two are not interchangeable.
constexpr std::wstring_view Guest_Name = L"Guest";

// Toolbar_Context::helpContext and saveApplyContext values set here.
constexpr int Help_User_List = 22;
constexpr int Help_Own_Password = 27;
// Save_Apply_Acts_On stores it when an administrator opens the form for another user's password,
// so that the shared toolbar's Apply knows what it is to store.
constexpr int Context_User_Password = 8;

// Three places rely on this count: the jump in Step_User_List_Scroll, the scroll handlers, which
// do nothing for five rows or fewer, and the deletion, which hides both scroll buttons at that
// size. It has to agree with the rows the list shows at once.
constexpr int Users_In_View = 5;
// Both the length of the panel array in Show_Home_Help_Page and the modulus of the paging
// handlers; a further help page needs its panel added there and this count raised.
constexpr int Help_Pages = 5;
// Both ends are allowed: three characters are refused, four and ten are taken, eleven are refused.
// Submit_Click spells the limits out in its message, so a change here needs that text changed too.
constexpr std::size_t Password_Length_Min = 4, Password_Length_Max = 10;
constexpr std::uint32_t Logout_Step_Pause_Ms = 100;
// The server may not run yet: a credential message that finds no room is given up.
constexpr platform::Milliseconds Credential_Write_Wait = 1000;

using page_elements::Text_Of;
// A box the layout does not hold is passed over, so callers need no check of their own.
void Clear(const std::shared_ptr<PasswordBox>& box) {
    if (box) box->Set_Password(L"");
}
bool Length_Fits(const std::wstring& text) {
    return text.size() >= Password_Length_Min && text.size() <= Password_Length_Max;
}

// The status bar's log-in button as the layout draws it before anyone logs in: the person icon
// over its "Login" caption. A log-in shows the user's name in its place; a log-out puts it back.
constexpr std::wstring_view Log_In_Icon_Data =
    L"M12,3 A4.5,4.5 0 1 0 12.01,3 Z M4,21 C4,14 20,14 20,21 V22 H4 Z";
// The XAML Stretch value Uniform: the outline is scaled to the 20 by 20 box with its proportions
// kept.
constexpr int Uniform_Stretch = 2;

// Puts one text into a fixed-size message and queues it. The message starts zeroed, so a short
// text is followed by zeros; a text longer than Max_Characters is cut, and each character is
// narrowed to 16 bits.
void Send_Credential(const Queue_Handle& queue, const std::wstring& text) {
    User_Credential_Message message{};
    const std::size_t length = std::min(text.size(), User_Credential_Message::Max_Characters);
    for (std::size_t i = 0; i < length; ++i) message.text[i] = static_cast<char16_t>(text[i]);
    // Each message may hold the caller for up to Credential_Write_Wait, so a log-in, which sends
    // two, may wait twice that. A failure is traced without the text and does not undo the log-in.
    if (!Message_Queue_Manager::get_Instance()->Write_Buffer(queue, &message, sizeof message,
                                                             Credential_Write_Wait)) {
        platform::trace::Debug_Output("KAVRIui: the server was not told the user logged in");
    }
}

}  // namespace

// Nested in MainPage, so that these helpers can reach the page's own members while the page's
// header need not list them.
struct MainPage::Login_Parts {
    static void Show_Log_In_Icon(MainPage& page) {
        if (!page.Status_Login) return;
        auto icon = std::make_shared<Path>();
        icon->Set_Data(std::wstring(Log_In_Icon_Data));
        icon->Set_Width(20);
        icon->Set_Height(20);
        (void)icon->Set_Property(Property::Stretch, Uniform_Stretch);
        // Without an application object or the brush the icon is still set, just with no fill
        // chosen here.
        if (page.App() != nullptr) {
            if (auto brush = page.App()->Resources().Find_Brush(L"BlackModeTextColor"))
                icon->Set_Fill(std::move(brush));
        }
        (void)page.Status_Login->Set_Content_Element(std::move(icon));
        // The caption goes into the tag because the button's content is now the icon; written as
        // content it would take the icon's place. If the message table gives no text, the plain
        // word stands in.
        const std::wstring caption = Message_Text(L"HOME_TBI_140");
        page.Status_Login->Set_Tag(caption.empty() ? std::wstring(L"Login") : caption);
    }

    // Shows the panel whose position equals the page number in View() and collapses the other
    // four. The number must be turned first, as both paging handlers do, since it is read here and
    // not passed in.
    static void Show_Home_Help_Page(MainPage& page) {
        // The order is the page numbering: 0 is the waveform help, 3 the digital help and 4 the
        // home overview.
        const std::shared_ptr<Element> panels[Help_Pages] = {
            page.HelpScreen_Waveform, page.HelpScreen_WaveformTable, page.HelpScreen_Table,
            page.HelpScreen_Digital, page.HelpScreen_Home};
        for (int i = 0; i < Help_Pages; ++i) {
            if (i == page.View().Home_Help_Page()) {
                Show(panels[i]);
            } else {
                Collapse(panels[i]);
            }
        }
    }
};

std::wstring Battery_Popup_Text(int charge_state, int on_battery, int level, float seconds_to_empty) {
    // Zeroed so that a state matching no branch gives an empty text: charge state 0 with the
    // adapter in and a level of 101 falls through all three.
    wchar_t text[160] = {};
    // The reported charge state is asked before the adapter and the level. State 1 at 100 percent
    // therefore reads "Charging", and state 2 at 97 percent on battery reads "Fully Charged"; the
    // level decides only when the state says neither and the adapter is in.
    if (charge_state == 1 || (on_battery != 1 && level <= 99)) {
        std::swprintf(text, std::size(text), L"Battery Status: %ls\nBattery Level: %.0f%%", L"Charging",
                      static_cast<double>(level));
    } else if (charge_state == 2 || (on_battery != 1 && level == 100)) {
        std::swprintf(text, std::size(text), L"Battery Status: %ls", L"Fully Charged");
    } else if (on_battery == 1) {
        const long seconds = static_cast<long>(seconds_to_empty);
        // Whole hours, cut down: 35964 seconds give 9 hours, and the 3564 seconds left give 59
        // minutes. At 36000 seconds the hours reach 10, and the text says the time is still being
        // calculated.
        const long hours = static_cast<long>(seconds_to_empty / 3600.0F);
        const long minutes = (seconds % 3600) / 60;
        // The percent sign before the line break forms no conversion: the line break alone is printed.
        if (hours < 10) {
            std::swprintf(text, std::size(text),
                          L"Battery Status: %ls\nBattery Level: %.0f%%\n%ld Hrs %ld Mins on battery",
                          L"Discharging", static_cast<double>(level), hours, minutes);
        } else {
            std::swprintf(text, std::size(text),
                          L"Battery Status: %ls\nBattery Level: %.0f%%\nCalculating remaining time...",
                          L"Discharging", static_cast<double>(level));
        }
    }
    return text;
}

// Moves the remembered row one press and returns it for scrolling into view. Going on in the same
// direction moves one row; turning round jumps five, because the rows between are already on the
// screen and a single step would move nothing visible. With eight rows, from the top: down gives
// 5, 6, 7, 7, then up gives 2, 1, 0.
int Step_User_List_Scroll(Scroll_State& state, int n, bool down) {
    if (down) {
        if (state.row < n) {
            if (state.direction == -1) {
                state.row += Users_In_View;
                state.direction = 1;
            } else {
                ++state.row;
            }
            // The jump or step may pass the end: with eight rows a press at row 7 gives 8, which
            // is brought back to 7.
            state.row = std::min(state.row, n - 1);
        }
    } else if (state.row >= 1) {
        // At row 0 an upward press does not come here, so the direction also stays as it was.
        if (state.direction != -1) {
            state.row -= Users_In_View;
            state.direction = -1;
        } else {
            --state.row;
        }
        state.row = std::max(state.row, 0);
    }
    if (state.row < 1) state.row = 0;
    return state.row;
}

// ---- Log-in and sessions ------------------------------------------------------------------------

HRESULT MainPage::Status_Login_Click(Element* sender, Routed_Event_Args* args) {
    const std::wstring user = Status_Login ? Status_Login->Get_Content() : std::wstring();
    // Without a session the button leads to the log-in screen; with one it opens or closes the
    // options pop-up.
    if (session_.isSessionActive.load() == 0) {
        Show(LoginScreen);
        return Handler_Result(sender, args);
    }
    // The other pop-ups are closed first so that none is left standing beside this one.
    // Home_LoginOptions is not in the list, since whether it is open decides the toggle below.
    for (const auto& popup : {Home_SettingOptions, Home_LoggingOption, Home_ChannelGroups, Home_AlarmOptions,
                              Home_ViewChanger, Home_HelpOptions, Home_MemoryType}) {
        Collapse(popup);
    }
    if (Visible(Home_LoginOptions)) {
        Collapse(Home_LoginOptions);
        return Handler_Result(sender, args);
    }
    // Worked out anew from the caption at each opening, so whatever state another handler left the
    // button in is replaced.
    Enable(ChangePassword, !Built_In_Administrator(user));
    Show(Home_LoginOptions);
    return Handler_Result(sender, args);
}

HRESULT MainPage::Login_Click(Element* sender, Routed_Event_Args* args) {
    (void)Apply_Graph_Styles();
    // During a session this box is closed to typing, so on the lock screen the password asked for
    // is that of the name it already holds.
    const std::wstring name = Text_Of(Login_Username);
    const std::wstring password = Text_Of(Login_Password);
    // Caught here before the library is asked: an empty name or password gets its own message, and
    // nothing is sent to the server.
    if (name.empty() || password.empty()) {
        Tell(*this, L"15051");
        return Handler_Result(sender, args);
    }
    if (Configuration_Setting_Mapper::get_Instance()->User_Login(name, password) != 0) {
        // Both boxes keep what was typed, so a slip in one character is mended where it stands.
        Tell(*this, L"15060");
        return Handler_Result(sender, args);
    }
    // Unlocking the screen of an open session loads nothing (After_Login keeps the session): the
    // loading screen ("LoadingEvent") would only stand over the home screen for its four seconds
    // and take the operator's first touches, so only a log-in that opens a session asks for it.
    const bool unlock = session_.isSessionActive.load() == 1 && session_.isGuestSession.load() != 1;
    // A log-in that opens a session ends a PC's log-in; an unlock leaves it.
    if (unlock) {
        Configuration_Setting_Mapper::Unlock_Screen_Session(name);
    } else {
        Configuration_Setting_Mapper::Begin_Screen_Session(name);
    }
    // The flag was read before After_Login, which marks the session active; read after it, a fresh
    // log-in could pass for an unlock.
    if (!unlock) (void)Signal_Home_Event(Slot_Loading);
    After_Login();
    // The caption is also the page's record of who is logged in: the log-out, the own-password
    // option and both user deletion checks read the name back from it.
    if (Status_Login) Status_Login->Set_Content(name);
    Collapse(LoginScreen);
    backlight_.Set_Logged_Out(false);
    // The name goes first and the password second. The messages carry no mark of which is which,
    // so the order is all the reader has. An unlock sends the pair again.
    Send_Credential(queues_.hUserCredQueue, name);
    Send_Credential(queues_.hUserCredQueue, password);
    return Handler_Result(sender, args);
}

// Shared by the named and the guest log-in. Settings are loaded unless a named session is already
// open, so an unlock keeps what is loaded, while a guest session is loaded over. The guest mark is
// not touched here: CancelLogin_Click sets it and the log-out clears it.
void MainPage::After_Login() {
    const bool named_session_open =
        session_.isSessionActive.load() == 1 && session_.isGuestSession.load() != 1;
    if (!named_session_open) {
        (void)Reset_User_Setting(false, false);
        session_.isSessionActive = 1;
        // The name stays fixed for the whole session, so the lock screen asks for the password of
        // the same name; the log-out opens the box again.
        Enable(Login_Username, false);
        Init_Configuration_Setting();
    }
    const Param_Store::Language_Parameter_List languages =
        Configuration_Setting_Mapper::get_Instance()->Initialize_Language();
    // The first language record decides; with no record at all the clock falls to 12 hours.
    const bool hours_24 = languages.Count > 0 && languages.Records[0].Clock_24_Hour;
    Set_Time_Format(hours_24 ? 1 : 0);
    if (hours_24) {
        Signal_Time_Format_24H();
    } else {
        Signal_Time_Format_12H();
    }
}

// Enters as guest when no session is open or the open one is a guest's. Over a locked named
// session the log-in screen stays, so this button is no way round the password.
HRESULT MainPage::CancelLogin_Click(Element* sender, Routed_Event_Args* args) {
    const bool named_session_open =
        session_.isSessionActive.load() != 0 && session_.isGuestSession.load() == 0;
    if (!named_session_open) {
        // The guest's own locked screen opened again is no new session: a PC's log-in stays.
        if (session_.isSessionActive.load() != 0) {
            Configuration_Setting_Mapper::Unlock_Screen_Session(L"GUEST");
        } else {
            Configuration_Setting_Mapper::Begin_Screen_Session(L"GUEST");
        }
        (void)Configuration_Setting_Mapper::get_Instance()->User_Logout(std::wstring(Guest_Name));
        Collapse(LoginScreen);
        if (Status_Login) Status_Login->Set_Content(std::wstring(Guest_Name));
        After_Login();
        session_.isGuestSession = 1;
        Enable(ChangePassword, false);
    }
    backlight_.Set_Logged_Out(false);
    return Handler_Result(sender, args);
}

HRESULT MainPage::LockDataLogger_Click(Element* sender, Routed_Event_Args* args) {
    // The session flag stays 1, which is what makes the next Login_Click an unlock instead of a
    // new session.
    Configuration_Setting_Mapper::Lock_Screen_Session();
    Show(LoginScreen);
    // A successful log-in leaves the password in the box; without this the lock screen would open
    // at a touch on Login.
    Clear(Login_Password);
    Collapse(Home_LoginOptions);
    return Handler_Result(sender, args);
}

HRESULT MainPage::Logout_Click(Element* sender, Routed_Event_Args* args) {
    // A log-out touched while a log runs asks first: the log cannot outlive the session unsaid,
    // and No keeps both. A log-out the device makes itself (a PC's CONN 1) asks nobody.
    if (sender != nullptr && connection_.logMode.load() == Log_Logging) {
        Collapse(Home_LoginOptions);
        // Nothing is logged out yet. The context ties the toolbar's answer to this question: Apply
        // stops the log and then ends the session.
        Show_Stop_Question(*this, Context_Stop_Logging_Log_Out);
        return Handler_Result(sender, args);
    }
    // Taken before the steps run, because forget_user replaces the caption with the icon and the
    // name could no longer be read.
    const std::wstring user = Status_Login ? Status_Login->Get_Content() : std::wstring();
    // The page supplies what each step does to it; Log_Out_Of_Screen calls them together with the
    // library's part of the log-out.
    Screen_Log_Out_Steps steps;
    steps.forget_user = [this] {
        // Both flags go back to 0, so the next entry, named or guest, counts as a new session and
        // loads its settings.
        session_.isSessionActive = 0;
        session_.isGuestSession = 0;
        Enable(Login_Username, true);
        Login_Parts::Show_Log_In_Icon(*this);
        if (Login_Username) Login_Username->Set_Text(L"");
        Clear(Login_Password);
        // The next user never finds the rows or the account an administrator chose.
        if (UserManagement* users = Sub<::UserManagement>().get()) {
            users->Uncheck_All();
            users->Clear_Selected_User();
        }
    };
    steps.reset_user_settings = [this] {
        (void)Reset_User_Setting(true, false);
        Disable_Toolbar_Buttons();
    };
    steps.reset_page = [this] { (void)Reset_Main_Page(); };
    steps.load_guest_configuration = [this] { Init_Configuration_Setting(); };
    steps.show_log_in = [this] {
        backlight_.Set_Logged_Out(true);
        Show(LoginScreen);
        Collapse(Home_LoginOptions);
    };
    Log_Out_Of_Screen(*Configuration_Setting_Mapper::get_Instance(), user, steps, Logout_Step_Pause_Ms);
    return Handler_Result(sender, args);
}

// ---- Forgotten password -------------------------------------------------------------------------

HRESULT MainPage::ForgotPassword_Click(Element* sender, Routed_Event_Args* args) {
    const std::wstring name = Text_Of(Login_Username);
    // The form is emptied on each request, before any check, so it does not open with names or
    // passwords left from an earlier attempt.
    if (AdminUserName) AdminUserName->Set_Text(L"");
    Clear(AdminPassword);
    Clear(NewUserPassword);
    Clear(NewConfirmUserPassword);
    // Asked before the search, since this account is listed among the users too and would
    // otherwise get the reset form.
    if (Built_In_Administrator(name)) {
        (void)Show_Info_Message(L"Password is in the manual.");
        return Handler_Result(sender, args);
    }
    if (name.empty()) {
        Tell(*this, L"15054");
        return Handler_Result(sender, args);
    }
    bool found = false;
    // A list not yet made counts as having no rows, and the name is then reported as unknown.
    const std::size_t rows = users_.m_pUserCollection ? (*users_.m_pUserCollection)->Size() : 0;
    for (std::size_t i = 0; i < rows && !found; ++i) {
        const auto row = (*users_.m_pUserCollection)->Get_Bag(i);
        // The comparison is exact, capitals included: "Opera" does not find "opera".
        found = row && row->Get_Text(L"UserName") == name;
    }
    if (found) {
        Show(AdminResetPassword);
    } else {
        Tell(*this, L"15060");
    }
    return Handler_Result(sender, args);
}

// The checks run in a fixed order and the first failure alone is told, with the form left open:
// administrator's entries, new password entries, their match, then the length. The library is
// asked last, so it sees only complete, matching entries of a fitting length.
HRESULT MainPage::AcceptChangePass_Click(Element* sender, Routed_Event_Args* args) {
    const std::wstring admin = Text_Of(AdminUserName);
    const std::wstring admin_password = Text_Of(AdminPassword);
    const std::wstring password = Text_Of(NewUserPassword);
    const std::wstring confirm = Text_Of(NewConfirmUserPassword);
    if (admin.empty() || admin_password.empty()) {
        Tell(*this, L"15062");
    } else if (password.empty() || confirm.empty()) {
        Tell(*this, L"15053");
    } else if (password != confirm) {
        Tell(*this, L"15058");
    } else if (!Length_Fits(password)) {
        Tell(*this, L"15052");
    } else {
        // The account to be reset is the name still standing in the log-in box behind the form.
        // Whether the first name may do this is the library's decision: an ordinary user with his
        // right password is refused as well.
        const int result = Configuration_Setting_Mapper::get_Instance()->User_Forgot_Password(
            admin, Text_Of(Login_Username), admin_password, password);
        if (result == -2 || result == -3) {
            Tell(*this, L"15063");
        } else {
            Collapse(AdminResetPassword);
        }
    }
    return Handler_Result(sender, args);
}

HRESULT MainPage::CancelChangePass_Click(Element* sender, Routed_Event_Args* args) {
    Collapse(AdminResetPassword);
    return Handler_Result(sender, args);
}

// ---- The own password -----------------------------------------------------------------------------

HRESULT MainPage::ChangePassword_Click(Element* sender, Routed_Event_Args* args) {
    // The status bar reaches this over any page: the device settings' tab page would stay drawn
    // over the form and their toolbar beside it, so they are left first, as from the home screen.
    if (Visible(DeviceSettingsToolbar)) (void)Close_Device_Settings();
    // The toolbar buttons are shared by several forms, which give them different captions, so the
    // labels are set at each opening.
    if (Apply) Apply->Set_Tag(Message_Text(L"HOME_TBI_137"));
    if (Cancel) Cancel->Set_Tag(Message_Text(L"HOME_TBI_114"));
    // The bar's own button carries the same label.
    if (Submit) Submit->Set_Tag(Message_Text(L"HOME_TBI_137"));
    Show(SubmitCancelToolbar);
    if (Open_Sub<::UserManagement>(L"UserMgt")) {
        Sub<::UserManagement>()->Set_Name(L"UserMgt");
        Sub<::UserManagement>()->Show_Password_Form();
        const Password_Change_Record empty;
        // A blank record empties the old, new and confirmation boxes.
        Sub<::UserManagement>()->Load_Record(&empty);
    }
    Collapse(Home_LoginOptions);
    if (Sub<::UserManagement>()) (void)Sub<::UserManagement>()->Go_To_State(L"ChangePassword");
    return Handler_Result(sender, args);
}

HRESULT MainPage::Submit_Click(Element* sender, Routed_Event_Args* args) {
    if (UserManagement* users = Sub<::UserManagement>().get()) {
        // A copy of the three boxes, so the checks below work on one fixed set of entries.
        const Password_Change_Record entry = users->Collect_Record(Password_Change_Record{});
        const std::wstring& password = entry.New_Password;
        // The order decides which message appears: a wrong old password with "new" and "other" is
        // reported as the wrong old password, though the other two also differ and "new" is too
        // short. Each refusal returns with the form still open.
        if (entry.Old_Password.empty() || password.empty() || entry.Confirm_Password.empty()) {
            (void)Show_Info_Message(L"Please fill all the fields");
            return Handler_Result(sender, args);
        }
        if (!Configuration_Setting_Mapper::get_Instance()->Is_Current_User_Password(entry.Old_Password)) {
            (void)Show_Info_Message(L"Old password is incorrect");
            return Handler_Result(sender, args);
        }
        if (password != entry.Confirm_Password) {
            (void)Show_Info_Message(L"Mismatch in password and confirm password");
            return Handler_Result(sender, args);
        }
        if (!Length_Fits(password)) {
            (void)Show_Info_Message(L"User password must be between 4 to 10 characters long");
            return Handler_Result(sender, args);
        }
        // Always the logged-in account: an administrator's earlier choice on the page is not
        // this user's to change.
        (void)users->Save_Updated_Password(0);
        // The page is closed before it is let go. The plain pointer taken above does not keep it
        // alive, so nothing may use it after the release.
        Close_Sub<::UserManagement>();
        Release_Sub<::UserManagement>();
    }
    Collapse(SubmitCancelToolbar);
    (void)Reset_Main_Page();
    return Handler_Result(sender, args);
}

HRESULT MainPage::CancelChange_Click(Element* sender, Routed_Event_Args* args) {
    if (Sub<::UserManagement>()) {
        Close_Sub<::UserManagement>();
        Release_Sub<::UserManagement>();
    }
    Collapse(SubmitCancelToolbar);
    (void)Reset_Main_Page();
    return Handler_Result(sender, args);
}

HRESULT MainPage::ChangePasswordHelp_Click(Element* sender, Routed_Event_Args* args) {
    if (UserManagement* users = Sub<::UserManagement>().get()) {
        // Show_Help takes no panel, so the choice has to be made before it.
        users->Choose_Help(::UserManagement::Help_Panel::Own_Password);
        users->Show_Help();
        Collapse(SubmitCancelToolbar);
        Show(BackToolbar);
        Help_Shows(Help_Own_Password);
    }
    return Handler_Result(sender, args);
}

// ---- Users toolbar --------------------------------------------------------------------------------

HRESULT MainPage::User_Back_Click(Element* sender, Routed_Event_Args* args) {
    Show(DeviceSettingsToolbar);
    Collapse(UserToolbar);
    Close_Sub<::UserManagement>();
    Enable(ChangePassword, true);
    if (DeviceSettings_Language) DeviceSettings_Language->Set_Is_Checked(true);
    (void)Open_Sub<::DeviceSettings_Language>(L"DeviceSettings_Lang");
    return Handler_Result(sender, args);
}

HRESULT MainPage::User_Add_Click(Element* sender, Routed_Event_Args* args) {
    if (Sub<::UserManagement>()) (void)Sub<::UserManagement>()->Go_To_State(L"AddUser");
    Show(SaveApplyCancelToolbar);
    // Save and Apply share this toolbar: adding a user shows Save, and the administrator's
    // password change shows Apply.
    Collapse(Apply);
    Show(Save);
    if (Cancel) Cancel->Set_Tag(Message_Text(L"HOME_TBI_114"));
    // The same line carries the stop-logging question, so any earlier text is emptied.
    if (SaveApplyText) SaveApplyText->Set_Text(L"");
    if (UserManagement* users = Sub<::UserManagement>().get()) {
        (void)users->Clear_New_User_Fields();
        users->Choose_Help(::UserManagement::Help_Panel::Add_User);
    }
    Save_Apply_Acts_On(Context_New_User);
    return Handler_Result(sender, args);
}

HRESULT MainPage::User_ChangePassword_Click(Element* sender, Routed_Event_Args* args) {
    if (Sub<::UserManagement>()) (void)Sub<::UserManagement>()->Go_To_State(L"ChangePasswordAdmin");
    Show(SaveApplyCancelToolbar);
    Collapse(Save);
    Show(Apply);
    if (Apply) Apply->Set_Tag(Message_Text(L"HOME_TBI_137"));
    if (Cancel) Cancel->Set_Tag(Message_Text(L"HOME_TBI_114"));
    if (SaveApplyText) SaveApplyText->Set_Text(L"");
    Save_Apply_Acts_On(Context_User_Password);
    if (UserManagement* users = Sub<::UserManagement>().get()) {
        users->Choose_Help(::UserManagement::Help_Panel::Admin_Password);
        const Password_Change_Record empty;
        users->Load_Record(&empty);
        std::wstring selected;
        // Called for its effect on the page, not for the name, which is dropped here: it makes the
        // first checked row the selected user, whose password Apply then stores. The index -1
        // starts the search at the top row.
        users->Get_Selected_User(selected, -1);
    }
    return Handler_Result(sender, args);
}

HRESULT MainPage::User_DeleteFiles_Click(Element* sender, Routed_Event_Args* args) {
    Show(DeleteCancelToolbar);
    // The list is closed while the question stands, so the checked rows cannot be changed by touch
    // between the question and its answer.
    if (Sub<::UserManagement>()) Sub<::UserManagement>()->Enable_List(false);
    if (DeleteText) DeleteText->Set_Text(Message_Text(L"15212"));
    Ask_Delete_Of(Delete_User_Files);
    return Handler_Result(sender, args);
}

HRESULT MainPage::User_DeleteUser_Click(Element* sender, Routed_Event_Args* args) {
    UserManagement* users = Sub<::UserManagement>().get();
    // With a single row checked the logged-in user is refused before the question. With several
    // the question still comes, and Delete_Checked_Users refuses if he is among them.
    if (users != nullptr && users_.m_pUserCollection &&
        users_.m_pUserCollection->Selection().Get_Checked_Count() == 1) {
        const std::wstring logged_in = Status_Login ? Status_Login->Get_Content() : std::wstring();
        if (users->Checked_Users_Include(logged_in)) {
            Tell(*this, L"15064");
            return Handler_Result(sender, args);
        }
    }
    Show(DeleteCancelToolbar);
    if (Sub<::UserManagement>()) Sub<::UserManagement>()->Enable_List(false);
    if (DeleteText) DeleteText->Set_Text(Message_Text(L"15065"));
    Ask_Delete_Of(Delete_Users);
    return Handler_Result(sender, args);
}

HRESULT MainPage::User_Help_Click(Element* sender, Routed_Event_Args* args) {
    if (Sub<::UserManagement>()) Sub<::UserManagement>()->Show_Help();
    Show(BackToolbar);
    Help_Shows(Help_User_List);
    return Handler_Result(sender, args);
}

HRESULT MainPage::User_ScrollUp_Click(Element* sender, Routed_Event_Args* args) {
    // Without a users page the count is 0, which also keeps the call below from using a missing
    // page.
    const int n = Sub<::UserManagement>() ? static_cast<int>(Sub<::UserManagement>()->Row_Count()) : 0;
    if (n > Users_In_View)
        Sub<::UserManagement>()->Scroll_Row_Into_View(
            Step_User_List_Scroll(listScrolls_.userListScroll, n, false));
    return Handler_Result(sender, args);
}

HRESULT MainPage::User_ScrollDown_Click(Element* sender, Routed_Event_Args* args) {
    const int n = Sub<::UserManagement>() ? static_cast<int>(Sub<::UserManagement>()->Row_Count()) : 0;
    if (n > Users_In_View)
        Sub<::UserManagement>()->Scroll_Row_Into_View(
            Step_User_List_Scroll(listScrolls_.userListScroll, n, true));
    return Handler_Result(sender, args);
}

// Works in two passes: first the checked rows are gathered, then their names are looked up in the
// stored list. Nothing is deleted until both are done, so a refusal leaves every account and row
// in place.
void MainPage::Delete_Checked_Users() {
    if (!users_.m_pUserCollection) return;
    const std::wstring logged_in = Status_Login ? Status_Login->Get_Content() : std::wstring();
    std::vector<std::size_t> rows;
    for (std::size_t i = 0; i < (*users_.m_pUserCollection)->Size(); ++i) {
        const auto row = (*users_.m_pUserCollection)->Get_Bag(i);
        if (!row || !row->Get_Bool(L"UserSelected")) continue;
        if (row->Get_Text(L"UserName") == logged_in) {
            Tell(*this, L"15064");
            // One checked row of the logged-in user refuses the whole deletion, the other checked
            // accounts included.
            return;
        }
        rows.push_back(i);
    }
    // The accounts are found by their names in the stored list as it is now: a PC may have added
    // or deleted accounts since the rows were made.
    const Param_Store::User_Parameter_List stored =
        Configuration_Setting_Mapper::get_Instance()->Initialize_User();
    // The stored count is held within the array's capacity, so the loop below cannot read past the
    // records.
    const int count =
        std::clamp<int>(stored.Count, 0, static_cast<int>(Param_Store::User_Parameter_List::Capacity));
    std::vector<int> positions;
    for (std::size_t i : rows) {
        const std::wstring name = (*users_.m_pUserCollection)->Get_Bag(i)->Get_Text(L"UserName");
        for (int p = 0; p < count; ++p) {
            // Row numbers and stored positions may differ: with kavri, carla and dora shown and
            // carla deleted by a PC meanwhile, dora is row 2 but position 1. A name no longer
            // stored adds no position, yet its row is still taken away below.
            if (Param_Store::Record_Text(stored.Records[p].User_Name) == name) positions.push_back(p);
        }
    }
    // An empty list would mean every user to the library, which deletes nobody when a built-in
    // administrator is among them: the rows stay as the accounts do.
    if (!positions.empty() && Configuration_Setting_Mapper::get_Instance()->User_Delete(positions) != 0)
        return;
    // From the last row to the first, because a removal moves the later rows up: taking row 1
    // before row 3 would leave the second one at 2.
    for (auto at = rows.rbegin(); at != rows.rend(); ++at) (void)(*users_.m_pUserCollection)->Remove_At(*at);
    // The checked rows have just gone, so the count that goes with them returns to 0.
    users_.m_pUserCollection->Selection().Set_Checked_Count(0);
    if (Sub<::UserManagement>()) Sub<::UserManagement>()->Check_Select_All(false);
    const bool scroll = (*users_.m_pUserCollection)->Size() > static_cast<std::size_t>(Users_In_View);
    for (const auto& button : {User_ScrollUp, User_ScrollDown}) {
        if (button) button->Set_Visibility(scroll ? Visibility::Visible : Visibility::Collapsed);
    }
    (void)Signal_Home_Event(Slot_User_Select);
}

void MainPage::Delete_Checked_User_Files() {
    if (UserManagement* users = Sub<::UserManagement>().get()) (void)users->Delete_Config_Files(L"");
}

// ---- Status bar, pop-ups, filters and the home help ------------------------------------------------

HRESULT MainPage::Status_Battery_MouseLeftButtonDown(Element* sender, Routed_Event_Args* args) {
    const float measured = battery_status_.Remaining_Sec_Measured.load();
    // A measured time of zero or more is used; a negative one gives way to the nominal time.
    const float seconds = measured >= 0.0F ? measured : battery_status_.Remaining_Sec_Nominal.load();
    const std::wstring text =
        Battery_Popup_Text(battery_status_.chargeState.load(), battery_status_.onBattery.load(),
                           battery_status_.Percentage.load(), seconds);
    (void)Show_Info_Message(text);
    return Handler_Result(sender, args);
}

HRESULT MainPage::popupOK_Click(Element* sender, Routed_Event_Args* args) {
    (void)Param_Store::Configuration_Manager::Set_Firmware_Upgrade_Status(0);
    Collapse(popupMessageWindow);
    Show(LoginScreen);
    return Handler_Result(sender, args);
}

HRESULT MainPage::Login_Username_TextChanged(Element* sender, Routed_Event_Args* args) {
    (void)Filter_Text_Input(Login_Username.get());
    return Handler_Result(sender, args);
}

HRESULT MainPage::AdminUserName_TextChanged(Element* sender, Routed_Event_Args* args) {
    (void)Filter_Text_Input(AdminUserName.get());
    return Handler_Result(sender, args);
}

HRESULT MainPage::Password_PasswordChanged(Element* sender, Routed_Event_Args* args) {
    (void)Filter_Password_Input(dynamic_cast<PasswordBox*>(sender));
    return Handler_Result(sender, args);
}

HRESULT MainPage::Back_ScrollUp_Click(Element* sender, Routed_Event_Args* args) {
    // Adding 4 instead of taking away 1 keeps the number from going negative: page 0 turns to 4,
    // and page 4 to 3.
    Turn_To_Help_Page((View().Home_Help_Page() + Help_Pages - 1) % Help_Pages);
    Login_Parts::Show_Home_Help_Page(*this);
    return Handler_Result(sender, args);
}

HRESULT MainPage::Back_ScrollDown_Click(Element* sender, Routed_Event_Args* args) {
    // The last page wraps to the first: 4 turns to 0.
    Turn_To_Help_Page((View().Home_Help_Page() + 1) % Help_Pages);
    Login_Parts::Show_Home_Help_Page(*this);
    return Handler_Result(sender, args);
}

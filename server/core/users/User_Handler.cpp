#include "server/core/users/User_Handler.h"

#include <algorithm>
#include <charconv>

#include "platform/fs/Wide_Text.h"
#include "server/core/Server_State.h"
#include "settings/Record_Text.h"
#include "settings/session/Session_Record.h"
#include "settings/users/Credentials.h"
#include "settings/users/Names.h"

namespace server {

namespace {

constexpr std::uint16_t Login_Code = 501;
constexpr std::uint16_t Logout_Code = 502;
constexpr std::uint16_t Add_Code = 503;
constexpr std::uint16_t Ask_Code = 504;
constexpr std::uint16_t User_List_Code = 505;
constexpr std::uint16_t Password_Code = 506;
constexpr std::uint16_t User_Delete_Code = 507;
constexpr std::uint16_t Role_List_Code = 508;
constexpr std::uint16_t Role_Add_Code = 509;
constexpr std::uint16_t Role_Remove_Code = 510;
constexpr std::uint16_t Privilege_Code = 511;
constexpr std::uint16_t Role_Privilege_Code = 512;
constexpr std::uint16_t First_Reserved_Code = 513;

// The privilege answers are fixed texts, sent as they are.
constexpr std::string_view Privilege_Text = "0xA5 0x00 0x00 00541 12 PRIV {0,1,1,0};";
constexpr std::string_view Role_Privilege_Text = "0xA5 0x00 0x00 00542 12 PRIV {0,1,1,0};";

// Role column values: the stored role plus one.
constexpr std::int32_t Administrator_Column = 1;
constexpr std::int32_t User_Column = 2;

bool Append_Decimal(Reply_Text& text, std::int32_t value) {
    char digits[16];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    return error == std::errc() &&
           text.Append(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

}  // namespace

void User_Handler::Initialize() { Init_User_Table(); }

int User_Handler::Process_Command(Reply_Text& reply, std::uint16_t code, Request_Cursor position) {
    return Parse_User_Info(reply, code, position);
}

void User_Handler::Init_User_Table() {
    // The library appends the built-in administrator to the list it is given on a first start.
    users_ = {};
    (void)Settings.Initialize_User(users_);
}

template <std::size_t N>
void User_Handler::Read_Keyed_Values(Request_Cursor position, std::optional<std::string_view> first,
                                     const std::array<std::string_view, N>& keys,
                                     std::array<std::optional<std::string_view>, N>& values) {
    for (auto token = first; token; token = position.Next_Token()) {
        std::size_t k = 0;
        while (k < N && !Same_Key(keys[k], *token)) ++k;
        if (k == N) return;
        auto value = position.Next_Token();
        if (!value) return;
        values[k] = *value;
    }
}

void User_Handler::Get_User_Settings() {
    users_ = {};
    (void)Settings.Users_List_Get(users_);
    table_.Account_Count = static_cast<std::size_t>(std::clamp<std::int32_t>(
        users_.Count, 0, static_cast<std::int32_t>(std::min(Account_Positions, std::size(users_.Records)))));
    for (std::size_t p = 0; p < table_.Accounts.size(); ++p) {
        table_.Accounts[p] = {};
        if (p >= table_.Account_Count) continue;
        (void)table_.Accounts[p].Name.Assign(
            platform::To_Utf8(Param_Store::Record_Text(users_.Records[p].User_Name)));
        table_.Accounts[p].Role = users_.Records[p].Role + 1;
    }
    table_.Role_Names = {};
    (void)table_.Role_Names[0].Assign("User");
    (void)table_.Role_Names[1].Assign("Admin");
    table_.Role_Count = 2;
}

std::size_t User_Handler::Find_Account(std::string_view name) const {
    // Letter case is folded beyond ASCII: "MÜLLER" finds "Müller", as the library refuses a
    // second account that differs from it by case alone.
    const auto wanted = Param_Store::Name_From_Utf8(name);
    if (!wanted) return table_.Account_Count;
    for (std::size_t p = 0; p < table_.Account_Count; ++p) {
        if (Param_Store::Same_Name_But_Case(platform::From_Utf8(table_.Accounts[p].Name.View()), *wanted))
            return p;
    }
    return table_.Account_Count;
}

std::optional<Device_Session::PC_Log_In> User_Handler::Link_User() { return State.Session.Request_Rights(); }

bool User_Handler::Administrator_On_Link() {
    auto user = Link_User();
    return user && user->administrator;
}

int User_Handler::Parse_User_Info(Reply_Text& reply, std::uint16_t code, Request_Cursor position) {
    reply.Clear();
    Get_User_Settings();
    auto first = position.Next_Token();
    if (!first || code >= First_Reserved_Code) {
        Format_Result_Frame(reply, code, ERRID_Refused);
        return 0;
    }
    Reply_Text payload;
    switch (code) {
        case Login_Code: Format_Result_Frame(reply, code, Log_In(position, first)); break;
        case Logout_Code: Format_Result_Frame(reply, code, Log_Out(position, first)); break;
        case Add_Code: Format_Result_Frame(reply, code, Add_Account(position, first)); break;
        case Ask_Code: {
            bool refused = false;
            Ask_Account(position, *first, payload, refused);
            if (refused || !Format_Frame(reply, code, payload.View()))
                Format_Result_Frame(reply, code, ERRID_Refused);
            break;
        }
        case User_List_Code:
            List_Accounts(position, *first, payload);
            Format_Reply(reply, code, payload.View());
            break;
        case Password_Code: Format_Result_Frame(reply, code, Change_Password(position, first)); break;
        case User_Delete_Code: Format_Result_Frame(reply, code, Delete_Account(position, first)); break;
        case Role_List_Code:
            List_Roles(position, *first, payload);
            Format_Reply(reply, code, payload.View());
            break;
        case Role_Add_Code:
        case Role_Remove_Code:
            Format_Result_Frame(reply, code, Change_Roles(position, *first, code == Role_Add_Code));
            break;
        case Privilege_Code: {
            auto value = Same_Key(*first, "PRIV") ? position.Next_Token() : std::nullopt;
            if (value && *value != Status_Query)
                (void)reply.Assign(Privilege_Text);
            else
                Format_Result_Frame(reply, code, ERRID_Refused);
            break;
        }
        case Role_Privilege_Code: {
            // A key other than ROLE and PRIV refuses the request wherever it stands, after the
            // privileges' answer too; else a PRIV value after a ROLE value is answered.
            bool role_given = false, answered = false;
            for (auto token = first; token; token = position.Next_Token()) {
                const bool is_role = Same_Key(*token, "ROLE");
                if (!is_role && !Same_Key(*token, "PRIV")) {
                    Format_Result_Frame(reply, code, ERRID_Refused);
                    answered = false;
                    break;
                }
                auto value = position.Next_Token();
                if (!value) break;
                if (is_role) {
                    role_given = true;
                } else if (role_given && *value != Status_Query && !answered) {
                    (void)reply.Assign(Role_Privilege_Text);
                    answered = true;
                }
            }
            break;
        }
        default: Format_Result_Frame(reply, code, ERRID_Refused); break;
    }
    return 0;
}

int User_Handler::Log_In(Request_Cursor position, std::optional<std::string_view> first) {
    std::array<std::optional<std::string_view>, 2> values;
    Read_Keyed_Values(position, first, std::array<std::string_view, 2>{"NAME", "PSW"}, values);
    if (!values[0] || !values[1]) return ERRID_Login_Incomplete;
    const std::wstring name = platform::From_Utf8(*values[0]);
    const std::wstring password = platform::From_Utf8(*values[1]);
    // The log-in is answered by its credentials alone and gives the link that sent it that
    // account's rights; whether the account also becomes the device's current user is the
    // session's rule (only while nobody is on the screen).
    const std::uint32_t screen_sessions = Param_Store::Session_Record::Read().sessions_opened;
    if (Settings.User_Login_Without_Device(name, password) != Param_Store::User_Success)
        return ERRID_Login_Refused;
    Param_Store::User_Parameters me;
    (void)Settings.Get_Current_User_Info(me);
    // A session opened on the screen while the credentials were checked ends this log-in at once.
    if (!State.Session.PC_Logged_In(
            {.user = name, .administrator = me.Role == 0, .link = State.Session.Request_Link()},
            screen_sessions)) {
        Settings.Forget_Login();
    }
    (void)State.Session.Settle(Settings);
    return ERRID_Accepted;
}

int User_Handler::Log_Out(Request_Cursor position, std::optional<std::string_view> first) {
    std::array<std::optional<std::string_view>, 1> values;
    Read_Keyed_Values(position, first, std::array<std::string_view, 1>{"NAME"}, values);
    if (!values[0]) return ERRID_Refused;
    State.Session.PC_Logged_Out();
    Settings.Forget_Login();
    // The device goes back to the screen's user or the guest, and the engine measures its channels.
    (void)State.Session.Settle(Settings);
    (void)Settings.Set_Current_User_Config_Path();
    return ERRID_Accepted;
}

int User_Handler::Add_Account(Request_Cursor position, std::optional<std::string_view> first) {
    std::array<std::optional<std::string_view>, 3> values;
    Read_Keyed_Values(position, first, std::array<std::string_view, 3>{"NAME", "PSW", "ROLE"}, values);
    if (!values[0] || !values[1] || !values[2]) return ERRID_Refused;
    if (!Administrator_On_Link()) return ERRID_Login_Refused;
    auto role = Parse_Decimal(*values[2], Administrator_Column, User_Column);
    if (!role) return ERRID_Refused;
    // A name the screen's Add User page refuses could never be typed there to log in, nor one the
    // account list could show; bytes that are no UTF-8 name nobody.
    const auto name = Param_Store::Name_From_Utf8(*values[0]);
    const auto password = Param_Store::Name_From_Utf8(*values[1]);
    if (!name || !password || !Param_Store::New_User_Name_Is_Valid(*name)) return ERRID_Refused;
    return Set_User_Settings(*name, *password, static_cast<std::int32_t>(*role)) ? ERRID_Accepted
                                                                                 : ERRID_Refused;
}

bool User_Handler::Set_User_Settings(const std::wstring& name, const std::wstring& password,
                                     std::int32_t role_column) {
    Param_Store::User_Parameters user;
    if (!Param_Store::Set_Record_Text(user.User_Name, name) ||
        !Param_Store::Set_Record_Text(user.Password, password)) {
        return false;
    }
    user.Role = role_column - 1;
    // A name that exists, an eleventh account or a name that cannot be a user's is refused.
    return Settings.Save_User(user) == Param_Store::User_Success;
}

void User_Handler::Ask_Account(Request_Cursor position, std::string_view first, Reply_Text& payload,
                               bool& refused) {
    if (!Same_Key(first, "NAME")) return;
    auto name = position.Next_Token();
    if (!name) {
        refused = true;
        return;
    }
    const std::size_t p = Find_Account(*name);
    for (auto key = position.Next_Token(); key; key = position.Next_Token()) {
        const bool password = Same_Key(*key, "PSW");
        if (!password && !Same_Key(*key, "ROLE")) return;
        auto value = position.Next_Token();
        // A value instead of a question ends the answers; nothing is stored.
        if (!value || *value != Status_Query) return;
        // The password is never answered: the item is there, its value is not.
        if (!payload.Append(password ? "PSW " : "ROLE ") ||
            (!password && !Append_Decimal(payload, table_.Accounts[p].Role)) || !payload.Append(';')) {
            refused = true;
            return;
        }
    }
}

void User_Handler::List_Accounts(Request_Cursor position, std::string_view first, Reply_Text& payload) {
    if (!Same_Key(first, "USER") || position.Next_Token() != Status_Query) return;
    // Ten accounts of 32 characters fit the reply: the list is answered whole.
    (void)payload.Append("USER ");
    for (std::size_t p = 0; p < table_.Account_Count; ++p) {
        if (p > 0) (void)payload.Append(',');
        (void)payload.Append(table_.Accounts[p].Name.View());
        (void)payload.Append(':');
        (void)Append_Decimal(payload, table_.Accounts[p].Role);
    }
    (void)payload.Append(';');
}

int User_Handler::Change_Password(Request_Cursor position, std::optional<std::string_view> first) {
    std::array<std::optional<std::string_view>, 3> values;
    Read_Keyed_Values(position, first, std::array<std::string_view, 3>{"NAME", "PSW", "NPSW"}, values);
    if (!values[0] || !values[1] || !values[2]) return ERRID_Refused;
    const std::wstring name = platform::From_Utf8(*values[0]);
    auto link_user = Link_User();
    const bool own = link_user && link_user->user == name;
    // Another user's password is changed by an administrator logged in on this link only.
    if (!own && !(link_user && link_user->administrator)) return ERRID_Login_Refused;
    const int result =
        Settings.User_Change_Password(name, platform::From_Utf8(*values[1]), platform::From_Utf8(*values[2]));
    if (result == Param_Store::User_Success) return ERRID_Accepted;
    return result == Param_Store::User_Wrong_Password ? ERRID_Login_Refused : ERRID_Refused;
}

int User_Handler::Delete_Account(Request_Cursor position, std::optional<std::string_view> first) {
    std::array<std::optional<std::string_view>, 1> values;
    Read_Keyed_Values(position, first, std::array<std::string_view, 1>{"NAME"}, values);
    if (!values[0]) return ERRID_Refused;
    if (!Administrator_On_Link()) return ERRID_Login_Refused;
    const std::size_t p = Find_Account(*values[0]);
    if (p == table_.Account_Count) return ERRID_Refused;
    // The user on the screen works on that account's settings and folders: it stays while logged
    // in there.
    const std::wstring screen_user = Param_Store::Session_Record::Read().screen_user;
    if (!screen_user.empty() &&
        Param_Store::Same_Name_But_Case(Param_Store::Record_Text(users_.Records[p].User_Name), screen_user)) {
        return ERRID_Refused;
    }
    return Settings.User_Delete({static_cast<int>(p)}) == 0 ? ERRID_Accepted : ERRID_Refused;
}

void User_Handler::List_Roles(Request_Cursor position, std::string_view first, Reply_Text& payload) {
    std::optional<std::string_view> key = first;
    for (; key && Same_Key(*key, "ROLE"); key = position.Next_Token()) {
        auto value = position.Next_Token();
        if (!value) return;
        if (*value == Status_Query) {
            (void)payload.Append("ROLE ");
            for (std::size_t r = 0; r < table_.Role_Count; ++r) {
                if (r > 0) (void)payload.Append(',');
                (void)payload.Append(table_.Role_Names[r].View());
            }
        }
        (void)payload.Append(';');
    }
}

int User_Handler::Change_Roles(Request_Cursor position, std::string_view first, bool add) {
    // Role names live for this request only: the account records know two roles.
    std::optional<std::string_view> key = first;
    for (; key; key = position.Next_Token()) {
        if (!Same_Key(*key, "ROLE")) return ERRID_Refused;
        auto value = position.Next_Token();
        if (!value) return ERRID_Refused;
        if (add) {
            if (table_.Role_Count == table_.Role_Names.size() ||
                !table_.Role_Names[table_.Role_Count].Assign(*value)) {
                return ERRID_Refused;
            }
            ++table_.Role_Count;
            continue;
        }
        std::size_t r = 0;
        while (r < table_.Role_Count && table_.Role_Names[r].View() != *value) ++r;
        if (r == table_.Role_Count) return ERRID_Refused;
        std::move(table_.Role_Names.begin() + static_cast<std::ptrdiff_t>(r) + 1,
                  table_.Role_Names.begin() + static_cast<std::ptrdiff_t>(table_.Role_Count),
                  table_.Role_Names.begin() + static_cast<std::ptrdiff_t>(r));
        --table_.Role_Count;
    }
    return ERRID_Accepted;
}

}  // namespace server

#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "server/core/Command_Group.h"
#include "server/core/Device_Session.h"
#include "server/core/Item_Readers.h"

namespace server {

// Codes 501 to 515: the PC logs in and out under a device account, adds, lists, changes and
// deletes accounts, and reads the role names and a fixed privilege set. Accounts are the settings
// library's; passwords are compared by the library only and never answered. A log-in gives the
// link its account's rights; adding and deleting accounts and changing another user's password
// need an administrator logged in on the request's own link. Who the device's current user is
// and whose rights a request has are the device session's rules (Device_Session.h).
class User_Handler : public Command_Group {
public:
    static constexpr std::uint16_t First_Code = 501;
    static constexpr std::uint16_t Last_Code = 515;

    // Account positions of the table and role names it holds.
    static constexpr std::size_t Account_Positions = 20;
    static constexpr std::size_t Role_Positions = 20;

    using Command_Group::Command_Group;

    void Initialize() override;
    int Process_Command(Reply_Text& reply, std::uint16_t code, Request_Cursor position) override;

    // Maps the accounts (the library creates the built-in administrator on a first start).
    void Init_User_Table();
    // One request of `code`: the reply frame text into `reply`. Returns 0.
    int Parse_User_Info(Reply_Text& reply, std::uint16_t code, Request_Cursor position);

private:
    struct Account {
        Text_Value Name;
        std::int32_t Role = 0;  // the stored role plus one: 1 administrator, 2 user
    };

    // The accounts as the PC sees them; rebuilt from the library at the start of every request,
    // so a change a request makes to it lasts for that request only. No password is held.
    struct User_Table {
        std::array<Account, Account_Positions> Accounts{};
        std::size_t Account_Count = 0;
        std::array<Text_Value, Role_Positions> Role_Names{};
        std::size_t Role_Count = 0;
    };

    void Get_User_Settings();
    // Stores a new account; `role_column` is the stored role plus one. False when the library
    // refuses it or a text does not fit the record.
    [[nodiscard]] bool Set_User_Settings(const std::wstring& name, const std::wstring& password,
                                         std::int32_t role_column);
    // Values of keys given in any order; the first token that is none of them ends the reading.
    // A key without a value counts as missing.
    template <std::size_t N>
    static void Read_Keyed_Values(Request_Cursor position, std::optional<std::string_view> first,
                                  const std::array<std::string_view, N>& keys,
                                  std::array<std::optional<std::string_view>, N>& values);
    // The position of the account with the name, without regard to case; the count when none.
    std::size_t Find_Account(std::string_view name) const;
    // The account whose rights this request has: the session's live log-in made on the request's
    // own link (Device_Session::Request_Rights).
    std::optional<Device_Session::PC_Log_In> Link_User();
    bool Administrator_On_Link();

    int Log_In(Request_Cursor position, std::optional<std::string_view> first);
    int Log_Out(Request_Cursor position, std::optional<std::string_view> first);
    int Add_Account(Request_Cursor position, std::optional<std::string_view> first);
    void Ask_Account(Request_Cursor position, std::string_view first, Reply_Text& payload, bool& refused);
    void List_Accounts(Request_Cursor position, std::string_view first, Reply_Text& payload);
    int Change_Password(Request_Cursor position, std::optional<std::string_view> first);
    int Delete_Account(Request_Cursor position, std::optional<std::string_view> first);
    void List_Roles(Request_Cursor position, std::string_view first, Reply_Text& payload);
    int Change_Roles(Request_Cursor position, std::string_view first, bool add);

    Param_Store::User_Parameter_List users_;
    User_Table table_;
};

}  // namespace server

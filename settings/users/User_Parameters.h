#pragma once

// The user accounts of one display language, as the shared area "UserMemory" holds them.

#include <cstddef>
#include <cstdint>

namespace Param_Store {

// One account: 140 bytes.
class User_Parameters {
public:
    static constexpr std::size_t Text_Units = 33;  // 32 UTF-16 units and the terminating zero
    char16_t User_Name[Text_Units] = {};
    // The salted hash of the password, never the password itself (see Password_Hash.h).
    char16_t Password[Text_Units] = {};
    std::int32_t Role = 0;       // 0 administrator; any other value an ordinary user
    std::int32_t Eula_Flag = 1;  // 1 for a new user; otherwise as the caller stores it
};
static_assert(sizeof(User_Parameters) == 140);
static_assert(offsetof(User_Parameters, Password) == 66);
static_assert(offsetof(User_Parameters, Role) == 132);
static_assert(offsetof(User_Parameters, Eula_Flag) == 136);

// The content of "UserMemory": 2,104 bytes. The list has 15 slots, of which at most 10 are used.
class User_Parameter_List {
public:
    static constexpr std::size_t Capacity = 15;
    static constexpr std::int32_t Max_Users = 10;
    User_Parameters Records[Capacity];
    std::int32_t Count = 0;
};
static_assert(sizeof(User_Parameter_List) == 2104);
static_assert(offsetof(User_Parameter_List, Count) == 2100);

// Results of the user operations besides 0; each operation says which it gives.
inline constexpr std::int32_t User_Success = 0;
inline constexpr std::int32_t User_Login_Refused = -1;  // no user of that name with that password
inline constexpr std::int32_t User_Name_Exists = -1;    // Save_User
inline constexpr std::int32_t User_Not_Found = -1;      // User_Change_Password, User_Forgot_Password
inline constexpr std::int32_t User_List_Full = -2;      // Save_User: ten users are stored already
inline constexpr std::int32_t User_Wrong_Password =
    -2;  // User_Change_Password: the old password does not match
// A name or password that may not be stored (User_Name_Is_Valid, Password_Is_Valid), or a
// language index outside the list.
inline constexpr std::int32_t User_Invalid_Input = -4;
inline constexpr std::int32_t User_Hash_Failed = -5;  // the password could not be hashed; nothing stored
// A language's built-in administrator, whom no other user deletes or gives a password; nothing
// changed.
inline constexpr std::int32_t User_Built_In_Administrator = -6;

}  // namespace Param_Store

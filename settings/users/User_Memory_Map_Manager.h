#pragma once

// The user list's manager: form A (mapped view) over "UserMemory", with the current language's
// "/UserConf.txt" as its settings file.

#include <memory>
#include <string>
#include <vector>

#include "settings/Area_Mutex.h"
#include "settings/Memory_Map_Manager.h"
#include "settings/users/User_Parameters.h"

namespace Param_Store {

class User_Memory_Map_Manager : public Memory_Map_Manager {
public:
    explicit User_Memory_Map_Manager(std::wstring area_name);
    ~User_Memory_Map_Manager() override;

    int Initialize();
    // Holds the area's mutex across several of the operations below (a read, a change and the
    // file written), so they are one access; each operation alone is one already. Empty when the
    // mutex cannot be had at all.
    [[nodiscard]] Area_Mutex::Guard Hold() const { return Mutex.Lock("User_Memory_Map_Manager::Hold"); }
    void Get_Memory_Map(User_Parameter_List& out) const;
    int Set_Memory_Map(const User_Parameter_List& list);

    // Rewrites "/UserConf.txt" from the list, one line "name;password;role;EULA flag\r\n" per user;
    // deletes it when the list is empty. 0, or -1 when the file could not be written.
    int Write_User_Data();
    // Fills the list from the file, at most ten users. A password that an older device left in
    // clear is hashed and the file rewritten, so that it is read in clear only this once. 0 read,
    // -1 (list unchanged) when the file could not be opened.
    int Read_User_Data();
    // Removes the users at `positions` (positions before the call; out-of-range and repeated
    // positions are ignored), or every user when `positions` is empty, then writes the file.
    int Delete_User_Data(const std::vector<int>& positions);

    // The password reset by an administrator: 0 reset (and the file rewritten), -1 the
    // administrator is right but there is no such user, -2 the user exists but the administrator
    // check failed, -3 neither. The new password must already be in its stored form.
    int Forgot_Password_Check(const std::wstring& admin_name, const std::wstring& user_name,
                              const std::wstring& admin_password, const std::wstring& new_stored_password);

private:
    Area_Mutex Mutex;
    std::shared_ptr<User_Parameter_List> List;
};

}  // namespace Param_Store

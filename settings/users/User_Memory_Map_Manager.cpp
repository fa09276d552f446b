/*
 * Keeps the user accounts in a mutex-guarded list and carries them between that list and a
 * settings file with one line per user. Changes follow one path: Get_Memory_Map copies the list
 * out, the copy is edited, Set_Memory_Map puts it back and Write_User_Data writes the file from
 * the list. Initialize maps the list and does not read the file; Read_User_Data does that. The
 * operations call each other with the mutex already held, so they rely on a mutex that its holder
 * can lock again.
 */
#include "settings/users/User_Memory_Map_Manager.h"

#include <set>
#include <utility>

#include "platform/trace/Trace.h"
#include "settings/Record_Text.h"
#include "settings/users/Credentials.h"

namespace Param_Store {

namespace {

// The array's 15 slots, not the limit of ten users at which Read_User_Data stops.
constexpr std::size_t Capacity = User_Parameter_List::Capacity;

// An empty text would shift the later fields of its line.
std::wstring Field_Text(std::wstring text) { return text.empty() ? L"X" : text; }

}  // namespace

// List starts as an object of its own, so the pointer is not null before Initialize maps the area.
// The reload callback captures this object's address, so the object must stay where it was built
// while the callback is registered.
User_Memory_Map_Manager::User_Memory_Map_Manager(std::wstring area_name)
    : List(std::make_shared<User_Parameter_List>()) {
    Map_Name = std::move(area_name);
    Reload_After_Holder_Death(Mutex, CONFIG_TYPE_USER, [this] { return Read_User_Data(); });
}

User_Memory_Map_Manager::~User_Memory_Map_Manager() = default;

int User_Memory_Map_Manager::Initialize() {
    Map_List(Mutex, List, false, "User_Memory_Map_Manager::Initialize");
    return 0;
}

void User_Memory_Map_Manager::Get_Memory_Map(User_Parameter_List& out) const {
    const auto hold = Mutex.Lock("User_Memory_Map_Manager::Get_Memory_Map");
    if (!hold) return;
    // The output is assigned whole from a fresh list, so none of its former records remain.
    // Without the lock it is left as the caller passed it.
    User_Parameter_List local;
    Copy_In_Use(List->Records, List->Count, local.Records, local.Count);
    out = local;
}

int User_Memory_Map_Manager::Set_Memory_Map(const User_Parameter_List& list) {
    const auto hold = Mutex.Lock("User_Memory_Map_Manager::Set_Memory_Map");
    if (!hold) return -1;
    // Changes the list only; a caller that wants the change to last must call Write_User_Data
    // afterwards.
    Copy_In_Use(list.Records, list.Count, List->Records, List->Count);
    return 0;
}

int User_Memory_Map_Manager::Write_User_Data() {
    DAQ_TRACE_SCOPE("User_Memory_Map_Manager::Write_User_Data");
    const auto hold = Mutex.Lock("User_Memory_Map_Manager::Write_User_Data");
    if (!hold) return -1;
    const std::int32_t count = Records_In_Use<Capacity>(List->Count);
    if (count == 0) {
        (void)Delete_Configuration(CONFIG_TYPE_USER);
        return 0;
    }
    std::vector<std::wstring> lines;
    for (std::int32_t i = 0; i < count; ++i) {
        const auto& user = List->Records[i];
        // The field order must match the indexes 0 to 3 in Read_User_Data. A user "operator" with
        // role 1 and EULA flag 0 ends in ";1;0".
        lines.push_back(Field_Text(Record_Text(user.User_Name)) + L";" +
                        Field_Text(Record_Text(user.Password)) + L";" + Format_Int(user.Role) + L";" +
                        Format_Int(user.Eula_Flag) + L"\r\n");
    }
    return Write_Configuration(lines, CONFIG_TYPE_USER) == 0 ? 0 : -1;
}

int User_Memory_Map_Manager::Read_User_Data() {
    DAQ_TRACE_SCOPE("User_Memory_Map_Manager::Read_User_Data");
    const auto hold = Mutex.Lock("User_Memory_Map_Manager::Read_User_Data");
    if (!hold) return -1;
    std::vector<Config_Fields> lines;
    if (Read_Configuration(lines, CONFIG_TYPE_USER) == -1) return -1;
    User_Parameter_List read;
    bool clear_password_found = false;
    for (const auto& fields : lines) {
        if (read.Count >= User_Parameter_List::Max_Users) break;
        auto& user = read.Records[read.Count];
        // Count moves on only after a line is accepted, so a line left out has its slot used again
        // by the next one. The reset clears what the earlier line may have put there.
        user = User_Parameters{};
        // A name that does not fit is not cut into another name: the line is left out.
        if (!Set_Record_Text(user.User_Name, Config_Text(fields, 0))) continue;
        std::wstring password = Config_Text(fields, 1);
        if (!Is_Password_Hash(password)) {
            // Unusable either way: a password that cannot be hashed can never match.
            password = Hash_Password(password).value_or(L"");
            clear_password_found = true;
        }
        (void)Set_Record_Text(user.Password, password);
        user.Role = Config_Int(fields, 2);
        user.Eula_Flag = Config_Int(fields, 3);
        ++read.Count;
    }
    (void)Set_Memory_Map(read);
    // Must follow Set_Memory_Map, because the file is written from the shared list and not from
    // the local one.
    if (clear_password_found) (void)Write_User_Data();
    return 0;
}

int User_Memory_Map_Manager::Delete_User_Data(const std::vector<int>& positions) {
    DAQ_TRACE_SCOPE("User_Memory_Map_Manager::Delete_User_Data");
    const auto hold = Mutex.Lock("User_Memory_Map_Manager::Delete_User_Data");
    if (!hold) return -1;
    User_Parameter_List current;
    Get_Memory_Map(current);
    User_Parameter_List kept;
    // With no positions, the kept list stays empty and everyone goes. Positions that are all out
    // of range still enter this branch and remove nobody.
    if (!positions.empty()) {
        std::set<int> removed;
        for (int position : positions) {
            if (position < 0 || position >= current.Count) {
                platform::trace::Debug_Output("User_Delete: position " + std::to_string(position) +
                                              " ignored\r\n");
                continue;
            }
            removed.insert(position);
        }
        for (std::int32_t i = 0; i < current.Count; ++i) {
            // Kept records close up in their old order: from kavri, A, B, C, the positions 1, 2,
            // 2, 7, -1 leave kavri and C.
            if (!removed.contains(i)) kept.Records[kept.Count++] = current.Records[i];
        }
    }
    (void)Set_Memory_Map(kept);
    (void)Write_User_Data();
    return 0;
}

int User_Memory_Map_Manager::Forgot_Password_Check(const std::wstring& admin_name,
                                                   const std::wstring& user_name,
                                                   const std::wstring& admin_password,
                                                   const std::wstring& new_stored_password) {
    // The passwords are checked on a copy, outside the lock: a check takes long by design, and
    // every program's settings wait while the mutex is held.
    User_Parameter_List list;
    Get_Memory_Map(list);
    bool admin_passed = false;
    int found = -1;
    // Both tests run on each record, so one account can be the administrator and the user to
    // reset. The name and role are compared first, which spares the slow password check for other
    // accounts.
    for (std::int32_t i = 0; i < list.Count && !(admin_passed && found >= 0); ++i) {
        const auto& user = list.Records[i];
        const std::wstring name = Record_Text(user.User_Name);
        if (!admin_passed && name == admin_name && user.Role == 0 &&
            Verify_Password(admin_password, Record_Text(user.Password))) {
            admin_passed = true;
        }
        if (found < 0 && name == user_name) found = i;
    }
    if (!admin_passed) return found >= 0 ? -2 : -3;
    if (found < 0) return -1;
    // The reset is made on the list as it stands now, by the user's name.
    const auto hold = Mutex.Lock("User_Memory_Map_Manager::Forgot_Password_Check");
    if (!hold) return -1;
    // Another program may have changed the list during the check: if a user before position 4 was
    // deleted, the wanted one is now at 3. The old position is therefore dropped.
    Get_Memory_Map(list);
    found = -1;
    for (std::int32_t i = 0; i < list.Count && found < 0; ++i) {
        if (Record_Text(list.Records[i].User_Name) == user_name) found = i;
    }
    if (found < 0) return -1;
    // A failure here returns before Set_Memory_Map, so the shared list and the file keep the old
    // password.
    if (!Set_Record_Text(list.Records[found].Password, new_stored_password)) return -1;
    (void)Set_Memory_Map(list);
    (void)Write_User_Data();
    return 0;
}

}  // namespace Param_Store

#include "server/core/files/File_Command.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <vector>

#include "platform/clock/Clock.h"
#include "platform/fs/Device_Path.h"
#include "platform/fs/Wide_Text.h"
#include "server/core/Server_State.h"
#include "settings/Settings_File_Codec.h"
#include "settings/users/Names.h"

namespace server {

namespace {

constexpr std::uint16_t Make_Folder_Code = 567;
constexpr std::uint16_t Remove_Folder_Code = 568;
constexpr std::uint16_t Move_Code = 569;
constexpr std::uint16_t Copy_Code = 570;
constexpr std::uint16_t Rename_Code = 571;
constexpr std::uint16_t File_Delete_Code = 572;
constexpr std::uint16_t Listing_Code = 573;

// The item key of each code, in code order from 567.
constexpr std::string_view Item_Keys[] = {"MD", "RD", "SPATH", "SPATH", "SPATH", "DEL", "DIR"};

// The profile tree a listing looks into: root, language folder, this folder, the PC's folder.
constexpr std::wstring_view Profiles_Folder = L"Profiles";
// The language folder when the device has none stored yet.
constexpr std::wstring_view Default_Language_Folder = L"0409";

// The settings library's files that hold the accounts, the installed languages, the SMTP
// password and the WiFi key, by their names in its own table.
constexpr std::array<Param_Store::CONFIG_TYPE, 4> Protected_Types = {
    Param_Store::CONFIG_TYPE_USER, Param_Store::CONFIG_TYPE_LANGUAGE_LIST,
    Param_Store::CONFIG_TYPE_EMAIL_SETTING, Param_Store::CONFIG_TYPE_COMMUNICATION};

constexpr std::wstring_view Bare_Name(std::wstring_view stored) {
    return stored.starts_with(L'/') ? stored.substr(1) : stored;
}

constexpr std::array<std::wstring_view, Protected_Types.size()> Protected_Names = [] {
    std::array<std::wstring_view, Protected_Types.size()> names{};
    for (std::size_t i = 0; i < Protected_Types.size(); ++i) {
        for (const auto& file : Param_Store::Config_File_Table) {
            if (file.type == Protected_Types[i]) names[i] = Bare_Name(file.name);
        }
    }
    return names;
}();

// The internal flash's profile trees: "<language>/Profiles/..." below the medium.
constexpr std::wstring_view Internal_Flash = L"NANDFlash";
constexpr std::size_t Profile_Tree_Depth = 3;  // medium, language folder, "Profiles"

// How deep a folder that a move takes along is searched for protected files; deeper trees are
// not moved.
constexpr int Folder_Search_Depth = 16;

bool Is_Control(wchar_t c) { return c < 0x20 || c == 0x7F; }

// The names of a relative path, split at "/" and "\" (empty names, from doubled separators, are
// dropped). Nothing when a name could leave the folder it is in or name something else than a
// file: ".", "..", NUL, ":", or a control character, which no name of the device holds and which
// a listing would send to the PC's terminal.
std::optional<std::vector<std::wstring_view>> Safe_Names(std::wstring_view path) {
    std::vector<std::wstring_view> names;
    std::size_t begin = 0;
    while (begin <= path.size()) {
        std::size_t end = begin;
        while (end < path.size() && !platform::fs::Is_Separator(path[end])) ++end;
        std::wstring_view name = path.substr(begin, end - begin);
        if (name == L"." || name == L"..") return std::nullopt;
        for (wchar_t c : name)
            if (c == L':' || Is_Control(c)) return std::nullopt;
        if (!name.empty()) names.push_back(name);
        begin = end + 1;
    }
    return names;
}

bool Is_Protected_Name(std::wstring_view name) {
    for (auto protected_name : Protected_Names)
        if (platform::Equal_No_Case(name, protected_name)) return true;
    return false;
}

// True when a folder (or anything below it, up to the search depth) holds a protected file.
bool Holds_Protected_File(const std::wstring& folder, int depth) {
    if (depth > Folder_Search_Depth) return true;
    for (const auto& entry : platform::fs::Find_Files(folder + L"\\*")) {
        if (Is_Protected_Name(entry.name)) return true;
        if ((entry.attributes & platform::fs::Attribute_Directory) != 0 &&
            Holds_Protected_File(folder + L"\\" + entry.name, depth + 1)) {
            return true;
        }
    }
    return false;
}

bool Is_Storage_Root(std::wstring_view name) {
    for (auto root : Storage_Roots)
        if (platform::Equal_No_Case(name, root)) return true;
    return false;
}

// The language folder of the device's profiles, as the settings library names it ("0409").
std::wstring Language_Folder() {
    std::wstring code = Param_Store::Configuration_Manager::Current_Language_Code();
    if (code.empty() || !Safe_Names(code) || code.find_first_of(L"/\\") != std::wstring::npos)
        code = Default_Language_Folder;
    return code;
}

// Whose folder a device path lies in: "<medium>/<language>/Profiles/<user>/..." is the user's; a
// language folder or its "Profiles" folder holds every user's; anything else on a medium (a card's
// own folders) is shared.
struct Folder_Owner {
    bool Everyone = false;
    std::wstring User;  // empty: shared, or everyone's
};

Folder_Owner Owner_Of(std::wstring_view device_path) {
    auto names = Safe_Names(device_path);
    if (!names || names->size() < 2) return {};
    const bool profiles = names->size() >= Profile_Tree_Depth &&
                          platform::Equal_No_Case((*names)[Profile_Tree_Depth - 1], Profiles_Folder);
    if (profiles && names->size() > Profile_Tree_Depth)
        return {false, std::wstring((*names)[Profile_Tree_Depth])};
    if (profiles) return {true, {}};
    if (names->size() == Profile_Tree_Depth - 1) {
        const std::wstring below = std::wstring(device_path) + L"/" + std::wstring(Profiles_Folder);
        const std::uint32_t attributes = platform::fs::Get_File_Attributes(below);
        if (attributes != platform::fs::Invalid_Attributes &&
            (attributes & platform::fs::Attribute_Directory) != 0)
            return {true, {}};
    }
    return {};
}

// A path value is a text value: it runs to the next ";" and may hold blanks ("SDMemory/A B.csv").
// Where the item goes on with a key of its own (a move's or a copy's "DPATH", a copy's "OVRWR"), a
// blank, that key and a blank or the end of the item end the value too, so "SPATH a DPATH b;" reads as
// two paths. Nothing when the value is empty; the position is left on the key that ended it, or after
// the ";".
std::optional<std::string_view> Path_Value(Request_Cursor& position, std::string_view next_key = {}) {
    const std::string_view text = position.Text();
    const std::size_t begin = std::min(position.Position(), text.size());
    std::size_t end = std::min(text.find(';', begin), text.size());
    std::size_t resume = std::min(end + 1, text.size());
    for (std::size_t at = begin; !next_key.empty() && at + next_key.size() < end; ++at) {
        const std::size_t after = at + 1 + next_key.size();
        if (text[at] == ' ' && Same_Key(text.substr(at + 1, next_key.size()), next_key) &&
            (after == end || text[after] == ' ')) {
            end = resume = at;
            break;
        }
    }
    position = Request_Cursor(text, resume);
    if (end == begin) return std::nullopt;
    return text.substr(begin, end - begin);
}

// The last name of a path.
std::wstring_view Last_Name(std::wstring_view path) {
    const auto names = Safe_Names(path);
    return names && !names->empty() ? names->back() : std::wstring_view();
}

}  // namespace

std::span<const std::wstring_view> Protected_File_Names() { return Protected_Names; }

bool Is_User_Content(std::wstring_view device_path) {
    auto names = Safe_Names(device_path);
    if (!names || names->size() < 2 || !Is_Storage_Root(names->front())) return false;
    if (Is_Protected_Name(names->back())) return false;
    if (platform::Equal_No_Case(names->front(), Internal_Flash)) {
        return names->size() > Profile_Tree_Depth && platform::Equal_No_Case((*names)[2], Profiles_Folder);
    }
    return true;
}

std::optional<std::wstring> Storage_Path(std::string_view value) {
    if (value.empty() || value.find('\0') != std::string_view::npos) return std::nullopt;
    std::wstring path = platform::From_Utf8(value);
    if (path.size() > File_Path_Limit || platform::fs::Is_Separator(path.front())) return std::nullopt;
    if (!Is_User_Content(path)) return std::nullopt;
    return path;
}

std::optional<std::wstring> Usable_Path(std::string_view value, bool whole_folder) {
    auto path = Storage_Path(value);
    if (!path) return std::nullopt;
    // The names alone do not say where a path leads: a link on a card can lead anywhere, and
    // the platform refuses the ones that leave their medium. What is left must still be user
    // content where it really lies.
    auto resolved = platform::fs::Resolved_Device_Path(*path);
    if (!resolved || !Is_User_Content(*resolved)) return std::nullopt;
    if (whole_folder) {
        const std::uint32_t attributes = platform::fs::Get_File_Attributes(*resolved);
        if (attributes != platform::fs::Invalid_Attributes &&
            (attributes & platform::fs::Attribute_Directory) != 0 && Holds_Protected_File(*resolved, 0)) {
            return std::nullopt;
        }
    }
    return path;
}

int File_Command::Change_Refusal(const std::wstring& path) const {
    std::wstring current;
    (void)Settings.Get_Current_User_Path(current);
    // The rights of the log-in made on this request's own link, while it lasts.
    const auto link_user = State.Session.Request_Rights();
    const auto may_change = [&](const Folder_Owner& owner) {
        if (link_user && link_user->administrator) return true;
        if (owner.Everyone) return false;
        return owner.User.empty() || (!current.empty() && platform::Equal_No_Case(owner.User, current)) ||
               (link_user && platform::Equal_No_Case(owner.User, link_user->user));
    };
    // Where the path leads counts as much as what it says: a link in one's own folder may lead
    // into another's.
    const auto resolved = platform::fs::Resolved_Device_Path(path);
    if (!may_change(Owner_Of(path)) || (resolved && !may_change(Owner_Of(*resolved))))
        return ERRID_Login_Refused;
    return ERRID_Accepted;
}

bool New_Name_Is_Valid(const std::wstring& path, const std::wstring* source) {
    std::wstring_view trimmed = path;
    while (!trimmed.empty() && platform::fs::Is_Separator(trimmed.back())) trimmed.remove_suffix(1);
    const std::wstring_view name = Last_Name(trimmed);
    if (!Param_Store::File_Name_Is_Valid(name, File_Path_Limit)) return false;
    // Nor may it differ from a name beside it only by letter case or a compatibility form: the two
    // could not be told apart in a listing. The same name (the file system matches letters without
    // regard to case) is that file itself, and a file moved keeps being itself.
    const std::wstring key = Param_Store::User_Name_Skeleton(name);
    const std::wstring folder(trimmed.substr(0, trimmed.size() - name.size()));
    const std::wstring_view source_name = source ? Last_Name(*source) : std::wstring_view();
    for (const auto& entry : platform::fs::Find_Files(folder + L"*")) {
        if (platform::Equal_No_Case(entry.name, name) || platform::Equal_No_Case(entry.name, source_name))
            continue;
        if (Param_Store::User_Name_Skeleton(entry.name) == key) return false;
    }
    return true;
}

std::optional<std::string> Format_Listing(std::span<const platform::fs::Find_Data> entries) {
    std::string listing;
    std::size_t left_out = 0;
    for (const auto& entry : entries) {
        // A name with control characters (written to a card elsewhere) would act on the PC's
        // terminal rather than show, and one with a separator of the listing would read as other
        // entries; it is left out.
        if (std::any_of(entry.name.begin(), entry.name.end(), Is_Control) ||
            entry.name.find_first_of(Param_Store::List_Separators) != std::wstring::npos) {
            continue;
        }
        platform::System_Time written{};
        // Only the hour of the last write goes to the PC, from the file time as it is.
        (void)platform::File_Time_To_System_Time(entry.last_write_time, written);
        const std::string name = platform::To_Utf8(entry.name);
        const double size = static_cast<double>(static_cast<std::uint32_t>(entry.size));
        char text[Listing_Entry_Limit + 2];
        int n = std::snprintf(text, sizeof text, "%s:%ld:%f:%d,", name.c_str(),
                              static_cast<long>(entry.attributes), size, static_cast<int>(written.wHour));
        if (n < 0 || static_cast<std::size_t>(n) > Listing_Entry_Limit || left_out > 0 ||
            listing.size() + static_cast<std::size_t>(n) > Listing_Limit) {
            ++left_out;
            continue;
        }
        listing.append(text, static_cast<std::size_t>(n));
    }
    if (listing.empty()) return std::nullopt;
    listing.back() = ';';
    if (left_out > 0) listing += "MORE " + std::to_string(left_out) + ";";
    return listing;
}

int File_Command::Process_Command(Reply_Text& reply, std::uint16_t code, Request_Cursor position) {
    reply.Clear();
    if (code < First_Code || code > Last_Code) {
        Format_Result_Frame(reply, code, ERRID_Refused);
        return 0;
    }
    const std::string_view key = Item_Keys[code - First_Code];
    std::optional<std::string_view> token = position.Next_Token();
    // Each item is carried out in turn; the reply is that of the last one. A request with no item
    // gets an empty reply.
    while (token) {
        if (!Same_Key(*token, key)) {
            Format_Result_Frame(reply, code, ERRID_Refused);
            return 0;
        }
        std::optional<std::string_view> pending;
        Item_End end = Item_End::Next;
        switch (code) {
            case Move_Code:
            case Copy_Code:
            case Rename_Code: end = Process_Move_Copy_Item(reply, code, position, pending); break;
            case Listing_Code: end = Process_Listing_Item(reply, position); break;
            default: end = Process_Path_Item(reply, code, position); break;
        }
        if (end == Item_End::Stop) return 0;
        token = pending ? pending : position.Next_Token();
    }
    return 0;
}

File_Command::Item_End File_Command::Process_Path_Item(Reply_Text& reply, std::uint16_t code,
                                                       Request_Cursor& position) {
    auto value = Path_Value(position);
    if (!value) {
        Format_Result_Frame(reply, code, ERRID_Refused);
        return Item_End::Stop;
    }
    auto path = Usable_Path(*value);
    // Another user's folders are changed only with that user's or an administrator's log-in.
    if (path) {
        if (const int refusal = Change_Refusal(*path); refusal != ERRID_Accepted) {
            Format_Result_Frame(reply, code, refusal);
            return Item_End::Next;
        }
    }
    // A folder made gets a name the rule takes.
    if (path && code == Make_Folder_Code && !New_Name_Is_Valid(*path, nullptr)) path.reset();
    bool done = false;
    if (path) {
        switch (code) {
            case Make_Folder_Code: done = platform::fs::Create_Directory(*path); break;
            case Remove_Folder_Code: done = platform::fs::Remove_Directory(*path); break;
            case File_Delete_Code: done = platform::fs::Delete_File(*path); break;
            default: break;
        }
    }
    Format_Result_Frame(reply, code, done ? ERRID_Accepted : ERRID_Refused);
    return Item_End::Next;
}

File_Command::Item_End File_Command::Process_Move_Copy_Item(Reply_Text& reply, std::uint16_t code,
                                                            Request_Cursor& position,
                                                            std::optional<std::string_view>& pending) {
    auto source = Path_Value(position, "DPATH");
    auto destination_key = source ? position.Next_Token() : std::nullopt;
    auto destination = destination_key && Same_Key(*destination_key, "DPATH")
                           ? Path_Value(position, code == Copy_Code ? "OVRWR" : std::string_view())
                           : std::nullopt;
    // Without both paths there is nothing to do; the PC is told rather than left guessing.
    if (!destination) {
        Format_Result_Frame(reply, code, ERRID_Refused);
        return Item_End::Stop;
    }
    // An existing destination is kept unless "OVRWR 0" says to replace it: nothing is lost by a
    // copy that did not say what it wants. "OVRWR" is the fail-if-exists flag: 1 keeps, 0 replaces.
    bool fail_if_exists = true;
    if (code == Copy_Code) {
        auto next = position.Next_Token();
        if (next && Same_Key(*next, "OVRWR")) {
            auto flag_token = position.Next_Token();
            auto flag = flag_token ? Parse_Decimal(*flag_token, std::numeric_limits<std::int32_t>::min(),
                                                   std::numeric_limits<std::int32_t>::max())
                                   : std::nullopt;
            if (!flag) {
                Format_Result_Frame(reply, code, ERRID_Refused);
                return Item_End::Stop;
            }
            fail_if_exists = *flag != 0;
        } else {
            pending = next;
        }
    }
    // A move takes a whole folder along; a copy takes files only.
    auto from = Usable_Path(*source, code != Copy_Code);
    auto to = Usable_Path(*destination);
    // A copy takes from anywhere a PC may read; a move changes its source's folder too. Another
    // user's folders are changed only with that user's or an administrator's log-in.
    if (from && to) {
        int refusal = code == Copy_Code ? ERRID_Accepted : Change_Refusal(*from);
        if (refusal == ERRID_Accepted) refusal = Change_Refusal(*to);
        if (refusal != ERRID_Accepted) {
            Format_Result_Frame(reply, code, refusal);
            return Item_End::Next;
        }
    }
    // The destination's name is one the rule takes.
    if (from && to && !New_Name_Is_Valid(*to, code == Copy_Code ? nullptr : &*from)) to.reset();
    bool done = false;
    if (from && to) {
        done = code == Copy_Code ? platform::fs::Copy_File(*from, *to, fail_if_exists)
                                 : platform::fs::Move_File(*from, *to);
    }
    Format_Result_Frame(reply, code, done ? ERRID_Accepted : ERRID_Refused);
    return Item_End::Next;
}

File_Command::Item_End File_Command::Process_Listing_Item(Reply_Text& reply, Request_Cursor& position) {
    // "DIR root/folder;": the folder part may hold blanks and runs to the next ";".
    const std::string_view text = position.Text();
    std::size_t at = std::min(position.Position(), text.size());
    while (at < text.size() && text[at] == '/') ++at;
    const std::size_t root_end = text.find('/', at);
    if (root_end == std::string_view::npos || root_end == at) {
        Format_Result_Frame(reply, Listing_Code, ERRID_Refused);
        return Item_End::Stop;
    }
    std::size_t folder_end = text.find(';', root_end + 1);
    if (folder_end == std::string_view::npos) folder_end = text.size();
    const std::string_view root = text.substr(at, root_end - at);
    const std::string_view folder = text.substr(root_end + 1, folder_end - root_end - 1);
    position = Request_Cursor(text, std::min(folder_end + 1, text.size()));
    if (folder.empty()) {
        Format_Result_Frame(reply, Listing_Code, ERRID_Refused);
        return Item_End::Stop;
    }

    const std::wstring wide_root = platform::From_Utf8(root);
    const std::wstring wide_folder = platform::From_Utf8(folder);
    auto folder_names = Safe_Names(wide_folder);
    std::wstring pattern = wide_root + L"/" + Language_Folder() + L"/" + std::wstring(Profiles_Folder) +
                           L"/" + wide_folder + L"/*.*";
    if (!Is_Storage_Root(wide_root) || !folder_names || folder_names->empty() ||
        folder.find('\0') != std::string_view::npos || pattern.size() > File_Path_Limit) {
        Format_Result_Frame(reply, Listing_Code, ERRID_Refused);
        return Item_End::Next;
    }
    auto entries = platform::fs::Find_Files(pattern);
    auto listing = Format_Listing(entries);
    if (!listing) {
        // A missing or empty folder is an error, not an empty listing.
        Format_Result_Frame(reply, Listing_Code, ERRID_Refused);
        return Item_End::Next;
    }
    Format_Reply(reply, Listing_Code, "DIR " + *listing);
    return Item_End::Next;
}

int Reserved_Command::Process_Command(Reply_Text& reply, std::uint16_t code, Request_Cursor) {
    Format_Result_Frame(reply, code, ERRID_Refused);
    return 0;
}

}  // namespace server

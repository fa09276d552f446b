#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/fs/File_System.h"
#include "server/core/Command_Group.h"

namespace server {

// The storage media a PC may reach with file commands.
inline constexpr std::wstring_view Storage_Roots[] = {L"NANDFlash", L"SDMemory", L"Hard Disk"};

// Longest path of a file request, in characters.
inline constexpr std::size_t File_Path_Limit = 100;
// Longest listing text (terminator excluded) and longest entry of it.
inline constexpr std::size_t Listing_Limit = 299;
inline constexpr std::size_t Listing_Entry_Limit = 51;

// A PC's path as a device path inside one of the storage roots ("SDMemory/a/b.csv"): relative,
// its first name a storage root and at least one name below it, no "." or ".." names, no NUL,
// no ":" (a drive or a device name), no control character (a name the PC's terminal would act
// on when a listing shows it), at most `File_Path_Limit` characters, and user content
// (`Is_User_Content`). Nothing for any other path: a request must never reach the device's
// program files, the registry, the accounts or the host.
[[nodiscard]] std::optional<std::wstring> Storage_Path(std::string_view value);

// The part of the storage a PC may work on, by a device path's names ("\NANDFlash\0409\...",
// either separator): on the removable media everything below the medium; on the internal flash
// the profile trees ("<language>/Profiles/..." below it) only, never the application, its backup
// or the language files. Nowhere the settings library's account and language lists or the files
// that hold the SMTP password or the WiFi key (`Protected_File_Names`).
[[nodiscard]] bool Is_User_Content(std::wstring_view device_path);

// File names the file commands never read, write, move or delete, on any medium.
std::span<const std::wstring_view> Protected_File_Names();

// The listing text of a folder's entries: "name:attributes:size:hour" per entry, joined by ",",
// closed by ";". The PC receives whole entries only: the listing ends before the first entry that
// does not fit (longer than an entry may be, or past the listing's length), and then the item
// "MORE n;" follows, n being the entries left out, so that a cut listing never reads as a whole
// one. Names with control characters are never listed (nor counted). Nothing when not one entry
// is listed.
[[nodiscard]] std::optional<std::string> Format_Listing(std::span<const platform::fs::Find_Data> entries);

// Codes 567 to 573: folders and files on the storage media (create and remove a folder, move,
// copy and delete a file, list a profile folder), straight through the platform's file calls.
class File_Command : public Command_Group {
public:
    static constexpr std::uint16_t First_Code = 567;
    static constexpr std::uint16_t Last_Code = 573;

    using Command_Group::Command_Group;

    int Process_Command(Reply_Text& reply, std::uint16_t code, Request_Cursor position) override;

private:
    // ERRID_Accepted when this request may change what lies at the device path: the current
    // user's folders and the shared ones, and another user's with that user's or an
    // administrator's log-in; ERRID_Login_Refused otherwise.
    int Change_Refusal(const std::wstring& path) const;

    enum class Item_End { Next, Stop };
    Item_End Process_Path_Item(Reply_Text& reply, std::uint16_t code, Request_Cursor& position);
    Item_End Process_Move_Copy_Item(Reply_Text& reply, std::uint16_t code, Request_Cursor& position,
                                    std::optional<std::string_view>& pending);
    Item_End Process_Listing_Item(Reply_Text& reply, Request_Cursor& position);
};

// The path of a request as the operation uses it, once it has passed `Storage_Path` and its
// resolution on the file system (links followed) is still user content; nothing otherwise.
// `whole_folder`: a folder is acceptable only when nothing below it is protected either (a move
// takes all of it along).
[[nodiscard]] std::optional<std::wstring> Usable_Path(std::string_view value, bool whole_folder = false);

// True when the last name of a path a request makes (a folder, a copy's or a move's destination)
// is one the file name rule takes and differs from every name beside it by more than letter case or
// a compatibility form. `source`: a move's source, which may be beside it under such a name.
[[nodiscard]] bool New_Name_Is_Valid(const std::wstring& path, const std::wstring* source);

// Code 566: reserved; every request is refused.
class Reserved_Command : public Command_Group {
public:
    static constexpr std::uint16_t First_Code = 566;
    static constexpr std::uint16_t Last_Code = 566;

    using Command_Group::Command_Group;

    int Process_Command(Reply_Text& reply, std::uint16_t code, Request_Cursor position) override;
};

}  // namespace server

#pragma once

// What a user name and a password may be, and how a password is kept: as a salted Argon2id hash
// that fits the 32-unit password field of the user record, so that neither the shared area
// "UserMemory", nor "/UserConf.txt", nor "Lang_Default.txt" ever holds a password in clear. Only
// the settings library compares passwords.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Param_Store {

inline constexpr std::size_t Max_User_Name_Length =
    32;  // UTF-16 units, as the record and the registry hold them
inline constexpr std::size_t Max_Password_Length = 31;  // characters typed

// A name that can stand as one folder of a path: not empty, none of "/", "\", ":", ";", no
// control character, and no "..".
[[nodiscard]] bool Is_Plain_Path_Component(std::wstring_view name);

// A user name names the user's folders, so it must name a folder of its own: one plain path
// component of 1 to 32 UTF-16 units (none of "/", "\", ":", ";", no control character, no "..");
// none of "<>\"|?*" nor a character that shows nothing (zero-width, combining, direction marks);
// no leading blank and no trailing dot or blank (the device's file system drops those: "kavri."
// is "kavri"); no reserved device name (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM1-9, LPT1-9, in
// any letter case, with or without an extension); not the name of a settings file that lies
// beside the profiles ("UserConf.txt", "Lang_Default.txt", "Messages.txt", ...).
[[nodiscard]] bool User_Name_Is_Valid(std::wstring_view name);

// A file or folder name that a peer gives (a log's own name): the rules of a user's folder name
// above but the settings files' names, with up to `max_units` UTF-16 units.
[[nodiscard]] bool File_Name_Is_Valid(std::wstring_view name, std::size_t max_units);

// A text people read as a name (a channel's, a log's, a user's): no control character and no
// character that shows nothing (zero-width, combining, direction marks), which would make two
// names that look alike or turn the text around on the screen.
[[nodiscard]] bool Name_Text_Is_Visible(std::wstring_view text);

// What the touch screen's name boxes remove as they are typed: a name holding one could never be
// typed there, nor found again by the one who reads it.
inline constexpr std::wstring_view Screen_Filtered_Characters = L";/\\~`";
// A name as the touch screen lets it be typed: visible, none of Screen_Filtered_Characters.
[[nodiscard]] bool Screen_Name_Is_Valid(std::wstring_view name);

// A new account's name as the screen's Add User page takes it (and so as the PC's): a user's
// folder name of 4 to 10 characters that the screen's name box can hold.
inline constexpr std::size_t Min_New_User_Name_Length = 4;
inline constexpr std::size_t Max_New_User_Name_Length = 10;
[[nodiscard]] bool New_User_Name_Is_Valid(std::wstring_view name);

// What a name looks like on the screen: letters of other scripts that look like Latin ones
// (Cyrillic "а", Greek "Ο", full-width forms) become those, and letter case goes. Two users whose
// names have the same skeleton cannot be told apart by whoever picks one, so the second is
// refused. Latin letters and digits are never folded into each other ("bob1" and "bobl" are two).
[[nodiscard]] std::wstring User_Name_Skeleton(std::wstring_view name);

// A password typed by a person: 1 to 31 characters, no ";" and no control character.
[[nodiscard]] bool Password_Is_Valid(std::wstring_view password);

// The stored form: "$" followed by 31 characters of URL-safe base64 over a 7-byte random salt and
// the 16-byte Argon2id hash, 32 characters in all. A typed password has at most 31 characters, so
// a stored form is never taken for one.
inline constexpr std::size_t Password_Hash_Length = 32;
[[nodiscard]] bool Is_Password_Hash(std::wstring_view text);

// The stored form of a valid password with a fresh salt; nothing when the password is not valid
// or the hash could not be computed (no memory).
[[nodiscard]] std::optional<std::wstring> Hash_Password(std::wstring_view password);

// The stored form of `text`: a stored form is kept as it is, a valid password is hashed. Nothing
// otherwise.
[[nodiscard]] std::optional<std::wstring> Stored_Password(std::wstring_view text);

// True when `password` is the one whose stored form is `stored`. Takes the same time whether or
// not the hashes match.
[[nodiscard]] bool Verify_Password(std::wstring_view password, std::wstring_view stored);

// Set to "1" in the environment, every hash of the process takes Argon2id's least cost (one pass
// over 8 KiB) instead of the device's (two passes over 19 MiB). The test runs set it for all the
// programs they start: each fresh device hashes its nine languages' administrators, which took
// half of the tests' time. The stored form is the same; a hash made at one cost never verifies at
// the other, so all programs of one device must share the setting. A device never sets it.
inline constexpr const char* Minimal_Hash_Cost_Variable = "DAQ_MINIMAL_PASSWORD_HASH";

}  // namespace Param_Store

#pragma once

// What a user name and a password may be, and how a password is kept: as a salted Argon2id hash
// that fits the 32-unit password field of the user record, so that neither the shared area
// "UserMemory", nor "/UserConf.txt", nor "Lang_Default.txt" ever holds a password in clear. Only
// the settings library compares passwords.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "settings/users/Names.h"

namespace Param_Store {

inline constexpr std::size_t Max_Password_Length = 31;  // characters typed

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
// over 8 KiB) instead of the device's (two passes over 19 MiB). Test runs set it for all the
// programs they start: each fresh device hashes its nine languages' administrators, a large cost
// at the device's setting. The stored form is the same; a hash made at one cost never verifies at
// the other, so all programs of one device must share the setting. A device never sets it.
inline constexpr const char* Minimal_Hash_Cost_Variable = "DAQ_MINIMAL_PASSWORD_HASH";

}  // namespace Param_Store

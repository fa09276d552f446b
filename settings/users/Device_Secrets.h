#pragma once

// Secrets the device must send on itself (the mail server's password) cannot be hashed as user
// passwords are: they are kept in the settings files sealed (XSalsa20-Poly1305) with the device's
// own key, which lies in the device's private store (platform/fs/Private_Store.h), apart from
// every settings file: a settings file, copied or read, holds no secret in the clear. The key is
// made once, at the first seal, from libsodium's random bytes.

#include <optional>
#include <string>
#include <string_view>

namespace Param_Store {

// Sealed texts begin with this mark, then URL-safe base64 of the nonce and the sealed bytes. No
// one types it before a password, and a text that bears it but does not open is no password.
inline constexpr std::wstring_view Sealed_Secret_Mark = L"~S1~";

// The stored form of a secret: empty for an empty text; nothing when the device key cannot be
// had (the caller then stores no secret rather than the clear one).
[[nodiscard]] std::optional<std::wstring> Seal_Secret(std::wstring_view clear);

// The secret of a stored form. A text without the mark is a clear secret written by an older
// version and is taken as it is (it is sealed at the next write); a sealed text that does not
// open with this device's key gives the empty text.
[[nodiscard]] std::wstring Open_Secret(std::wstring_view stored);

[[nodiscard]] bool Is_Sealed_Secret(std::wstring_view stored);

}  // namespace Param_Store

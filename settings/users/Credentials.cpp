#include "settings/users/Credentials.h"

#include <sodium.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/fs/Wide_Text.h"
#include "platform/trace/Trace.h"
#include "settings/Settings_File_Codec.h"

namespace Param_Store {

namespace {

constexpr std::size_t Salt_Bytes = 7;
constexpr std::size_t Hash_Bytes = 16;  // Argon2id's shortest output
constexpr std::size_t Packed_Bytes = Salt_Bytes + Hash_Bytes;
constexpr int Base64_Variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
static_assert(sodium_base64_ENCODED_LEN(Packed_Bytes, Base64_Variant) - 1 == Password_Hash_Length - 1);
static_assert(Hash_Bytes >= crypto_pwhash_BYTES_MIN);

struct Hash_Cost {
    unsigned long long passes;
    std::size_t memory;
};
// Argon2id with 2 passes over 19 MiB: the smallest setting commonly recommended for passwords,
// below libsodium's "interactive" 64 MiB, which a log-in on the device could not spare.
constexpr Hash_Cost Device_Cost{2, 19u * 1024u * 1024u};
// The least Argon2id takes, for test runs (see Minimal_Hash_Cost_Variable).
constexpr Hash_Cost Minimal_Cost{crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
static_assert(Device_Cost.passes >= crypto_pwhash_OPSLIMIT_MIN &&
              Device_Cost.memory >= crypto_pwhash_MEMLIMIT_MIN);

// Taken at each hash, so that a hash and its check in one process use the same cost as long as
// the environment stays; the first minimal one is traced, so that a device started with the
// variable by mistake shows it.
Hash_Cost Current_Cost() {
    const char* value = std::getenv(Minimal_Hash_Cost_Variable);
    if (value == nullptr || std::string_view(value) != "1") return Device_Cost;
    static std::atomic<bool> traced{false};
    if (!traced.exchange(true)) {
        platform::trace::Debug_Output(std::string("settings: passwords hashed at the minimal cost (") +
                                      Minimal_Hash_Cost_Variable + "=1)\r\n");
    }
    return Minimal_Cost;
}

// The stored salt is short to fit the record; Argon2id takes 16 bytes, so the rest is a fixed
// label that ties the hash to this use.
constexpr char Salt_Label[] = "DAQ-user-";
static_assert(Salt_Bytes + sizeof Salt_Label - 1 == crypto_pwhash_SALTBYTES);

bool Sodium_Ready() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

bool Compute(std::wstring_view password, const unsigned char* salt, unsigned char* hash) {
    if (!Sodium_Ready()) return false;
    std::array<unsigned char, crypto_pwhash_SALTBYTES> full_salt{};
    std::memcpy(full_salt.data(), salt, Salt_Bytes);
    std::memcpy(full_salt.data() + Salt_Bytes, Salt_Label, sizeof Salt_Label - 1);
    std::string bytes = platform::To_Utf8(password);
    const Hash_Cost cost = Current_Cost();
    const int result = crypto_pwhash(hash, Hash_Bytes, bytes.data(), bytes.size(), full_salt.data(),
                                     cost.passes, cost.memory, crypto_pwhash_ALG_ARGON2ID13);
    sodium_memzero(bytes.data(), bytes.size());
    return result == 0;
}

bool Is_Control(wchar_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// Characters that draw nothing or join others: soft hyphen, combining marks, zero-width and
// direction marks, word joiners, the byte-order mark.
bool Is_Invisible(wchar_t c) {
    return c == 0x00AD || (c >= 0x0300 && c <= 0x036F) || c == 0x034F || (c >= 0x180B && c <= 0x180E) ||
           (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) ||
           (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF;
}

// Letters of other scripts that look like a Latin one, as the screen's font draws them: the
// Cyrillic and Greek capitals and small letters that a reader cannot tell from "a", "e", "o"...
struct Confusable {
    wchar_t look_alike;
    wchar_t ascii;
};
constexpr Confusable Confusable_Letters[] = {
    // Cyrillic small
    {0x0430, L'a'},
    {0x0435, L'e'},
    {0x043E, L'o'},
    {0x0440, L'p'},
    {0x0441, L'c'},
    {0x0443, L'y'},
    {0x0445, L'x'},
    {0x0455, L's'},
    {0x0456, L'i'},
    {0x0458, L'j'},
    {0x04BB, L'h'},
    {0x0501, L'd'},
    {0x051B, L'q'},
    {0x051D, L'w'},
    {0x0432, L'b'},
    {0x043A, L'k'},
    {0x043C, L'm'},
    {0x043D, L'h'},
    {0x0442, L't'},
    {0x0457, L'i'},
    {0x0491, L'r'},
    // Cyrillic capital
    {0x0410, L'A'},
    {0x0412, L'B'},
    {0x0415, L'E'},
    {0x041A, L'K'},
    {0x041C, L'M'},
    {0x041D, L'H'},
    {0x041E, L'O'},
    {0x0420, L'P'},
    {0x0421, L'C'},
    {0x0422, L'T'},
    {0x0423, L'Y'},
    {0x0425, L'X'},
    {0x0405, L'S'},
    {0x0406, L'I'},
    {0x0408, L'J'},
    {0x04AE, L'Y'},
    {0x04C0, L'I'},
    {0x050C, L'G'},
    // Greek
    {0x0391, L'A'},
    {0x0392, L'B'},
    {0x0395, L'E'},
    {0x0396, L'Z'},
    {0x0397, L'H'},
    {0x0399, L'I'},
    {0x039A, L'K'},
    {0x039C, L'M'},
    {0x039D, L'N'},
    {0x039F, L'O'},
    {0x03A1, L'P'},
    {0x03A4, L'T'},
    {0x03A5, L'Y'},
    {0x03A7, L'X'},
    {0x03B1, L'a'},
    {0x03B9, L'i'},
    {0x03BA, L'k'},
    {0x03BD, L'v'},
    {0x03BF, L'o'},
    {0x03C1, L'p'},
    {0x03C4, L't'},
    {0x03C5, L'u'},
    {0x03C7, L'x'},
    {0x03F2, L'c'},
    {0x03F3, L'j'},
    // Latin letters that pass for others
    {0x0131, L'i'},
    {0x0261, L'g'},
    {0x01C0, L'l'},
    {0x2170, L'i'},
    {0x217C, L'l'},
};

}  // namespace

bool Is_Plain_Path_Component(std::wstring_view name) {
    if (name.empty() || name.find(L"..") != std::wstring_view::npos) return false;
    for (wchar_t c : name) {
        if (c == L'/' || c == L'\\' || c == L':' || c == L';' || Is_Control(c)) return false;
    }
    return true;
}

bool Name_Text_Is_Visible(std::wstring_view text) {
    for (wchar_t c : text) {
        if (Is_Control(c) || Is_Invisible(c)) return false;
    }
    return true;
}

bool Screen_Name_Is_Valid(std::wstring_view name) {
    return Name_Text_Is_Visible(name) &&
           name.find_first_of(Screen_Filtered_Characters) == std::wstring_view::npos;
}

bool New_User_Name_Is_Valid(std::wstring_view name) {
    return name.size() >= Min_New_User_Name_Length && name.size() <= Max_New_User_Name_Length &&
           Screen_Name_Is_Valid(name) && User_Name_Is_Valid(name);
}

bool File_Name_Is_Valid(std::wstring_view name, std::size_t max_units) {
    if (!Is_Plain_Path_Component(name) || platform::To_Utf16(name).size() > max_units) return false;
    // The device's file system drops a name's trailing dots and blanks ("kavri." is the folder
    // "kavri"); a leading blank is as invisible.
    if (name.back() == L'.' || name.back() == L' ' || name.front() == L' ') return false;
    for (wchar_t c : name) {
        // Characters its file system does not hold in a name, wildcards of the folder search, and
        // characters that show nothing.
        if (std::wstring_view(L"<>\"|?*").find(c) != std::wstring_view::npos || Is_Invisible(c)) return false;
    }
    // A reserved device name is no folder, with an extension or without ("NUL", "com1.log").
    const std::wstring_view base = name.substr(0, name.find(L'.'));
    for (std::wstring_view reserved : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"}) {
        if (platform::Equal_No_Case(base, reserved)) return false;
    }
    if (base.size() == 4 && base[3] >= L'1' && base[3] <= L'9' &&
        (platform::Equal_No_Case(base.substr(0, 3), L"COM") ||
         platform::Equal_No_Case(base.substr(0, 3), L"LPT"))) {
        return false;
    }
    return true;
}

bool User_Name_Is_Valid(std::wstring_view name) {
    if (!File_Name_Is_Valid(name, Max_User_Name_Length)) return false;
    // A user's folder lies beside the settings files of the profiles: a user named after one of
    // them could have no folder.
    for (const Config_File& file : Config_File_Table) {
        std::wstring_view file_name = file.name;
        if (!file_name.empty() && file_name.front() == L'/') file_name.remove_prefix(1);
        if (platform::Equal_No_Case(name, file_name)) return false;
    }
    return !platform::Equal_No_Case(name, L"Messages.txt");
}

std::wstring User_Name_Skeleton(std::wstring_view name) {
    std::wstring skeleton;
    for (wchar_t c : name) {
        if (c >= 0xFF01 && c <= 0xFF5E) c = static_cast<wchar_t>(c - 0xFF01 + 0x21);  // full-width forms
        for (const auto& [look_alike, ascii] : Confusable_Letters) {
            if (c == look_alike) {
                c = ascii;
                break;
            }
        }
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
        skeleton += c;
    }
    return skeleton;
}

bool Password_Is_Valid(std::wstring_view password) {
    if (password.empty() || password.size() > Max_Password_Length) return false;
    for (wchar_t c : password) {
        if (c == L';' || Is_Control(c)) return false;
    }
    return true;
}

bool Is_Password_Hash(std::wstring_view text) {
    if (text.size() != Password_Hash_Length || text[0] != L'$') return false;
    for (wchar_t c : text.substr(1)) {
        const bool base64 = (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') ||
                            (c >= L'0' && c <= L'9') || c == L'-' || c == L'_';
        if (!base64) return false;
    }
    return true;
}

std::optional<std::wstring> Hash_Password(std::wstring_view password) {
    if (!Password_Is_Valid(password) || !Sodium_Ready()) return std::nullopt;
    std::array<unsigned char, Packed_Bytes> packed{};
    randombytes_buf(packed.data(), Salt_Bytes);
    if (!Compute(password, packed.data(), packed.data() + Salt_Bytes)) return std::nullopt;
    char encoded[sodium_base64_ENCODED_LEN(Packed_Bytes, Base64_Variant)];
    sodium_bin2base64(encoded, sizeof encoded, packed.data(), packed.size(), Base64_Variant);
    return L"$" + platform::From_Utf8(encoded);
}

std::optional<std::wstring> Stored_Password(std::wstring_view text) {
    if (Is_Password_Hash(text)) return std::wstring(text);
    return Hash_Password(text);
}

bool Verify_Password(std::wstring_view password, std::wstring_view stored) {
    if (!Is_Password_Hash(stored) || !Password_Is_Valid(password)) return false;
    const std::string encoded = platform::To_Utf8(stored.substr(1));
    std::array<unsigned char, Packed_Bytes> packed{};
    std::size_t length = 0;
    if (!Sodium_Ready() ||
        sodium_base642bin(packed.data(), packed.size(), encoded.data(), encoded.size(), nullptr, &length,
                          nullptr, Base64_Variant) != 0 ||
        length != Packed_Bytes) {
        return false;
    }
    std::array<unsigned char, Hash_Bytes> hash{};
    if (!Compute(password, packed.data(), hash.data())) return false;
    return sodium_memcmp(hash.data(), packed.data() + Salt_Bytes, Hash_Bytes) == 0;
}

}  // namespace Param_Store

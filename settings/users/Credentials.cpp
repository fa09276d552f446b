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

}  // namespace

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

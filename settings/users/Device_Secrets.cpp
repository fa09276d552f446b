/*
 * Seals a secret into printable text and opens it again with a key kept in the device's private
 * store. Sealing may create the key, opening only reads it. Both sides share one layout: the mark,
 * then base64 of the nonce, the authentication tag and the encrypted UTF-8 text. Key bytes are
 * wiped once used.
 */
#include "settings/users/Device_Secrets.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/fs/Private_Store.h"
#include "platform/fs/Wide_Text.h"
#include "platform/trace/Trace.h"

namespace Param_Store {

namespace {

constexpr std::string_view Device_Key_File = "settings.key";
constexpr int Sealed_Base64_Variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
using Device_Key_Bytes = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

bool Secrets_Sodium_Ready() {
    // sodium_init gives 0 the first time and 1 when already done, so only a negative value is a
    // failure. The static runs it once, even with several threads.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::optional<Device_Key_Bytes> Read_Device_Key() {
    const auto bytes = platform::fs::Read_Private_File(Device_Key_File);
    if (!bytes || bytes->size() != crypto_secretbox_KEYBYTES) return std::nullopt;
    Device_Key_Bytes key;
    std::copy(bytes->begin(), bytes->end(), key.begin());
    return key;
}

// The device's key; made on first use. Of two programs that make it at once, one file wins and
// both use it.
std::optional<Device_Key_Bytes> Device_Key(bool make) {
    if (!Secrets_Sodium_Ready()) return std::nullopt;
    if (auto key = Read_Device_Key()) return key;
    // Opening stops here: a newly made key could not open anything sealed before.
    if (!make) return std::nullopt;
    Device_Key_Bytes fresh;
    randombytes_buf(fresh.data(), fresh.size());
    (void)platform::fs::Create_Private_File(
        Device_Key_File, std::string_view(reinterpret_cast<const char*>(fresh.data()), fresh.size()));
    sodium_memzero(fresh.data(), fresh.size());
    // The key is read back instead of returning the fresh bytes, since the file may hold the key
    // of another program that was quicker.
    auto key = Read_Device_Key();
    if (!key) platform::trace::Debug_Output("settings: the device key could not be made\r\n");
    return key;
}

}  // namespace

bool Is_Sealed_Secret(std::wstring_view stored) { return stored.starts_with(Sealed_Secret_Mark); }

std::optional<std::wstring> Seal_Secret(std::wstring_view clear) {
    if (clear.empty()) return std::wstring();
    auto key = Device_Key(true);
    if (!key) return std::nullopt;
    std::string plain = platform::To_Utf8(clear);
    // Five bytes of text give a box of 24 + 16 + 5 = 45 bytes. The nonce goes first, in clear,
    // because opening needs it.
    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
    randombytes_buf(box.data(), crypto_secretbox_NONCEBYTES);
    (void)crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES,
                                reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
                                box.data(), key->data());
    sodium_memzero(plain.data(), plain.size());
    sodium_memzero(key->data(), key->size());
    // The length macro counts the closing zero: 45 bytes need 61 characters, cut to 60 below.
    std::string encoded(sodium_base64_ENCODED_LEN(box.size(), Sealed_Base64_Variant), '\0');
    sodium_bin2base64(encoded.data(), encoded.size(), box.data(), box.size(), Sealed_Base64_Variant);
    encoded.resize(encoded.find('\0'));
    return std::wstring(Sealed_Secret_Mark) + platform::From_Utf8(encoded);
}

std::wstring Open_Secret(std::wstring_view stored) {
    if (!Is_Sealed_Secret(stored)) return std::wstring(stored);
    const std::string encoded = platform::To_Utf8(stored.substr(Sealed_Secret_Mark.size()));
    std::vector<unsigned char> box(encoded.size());
    std::size_t length = 0;
    // The text must decode to its very end, and to at least 40 bytes; otherwise the subtraction
    // for the plain length below would wrap around.
    if (!Secrets_Sodium_Ready() ||
        sodium_base642bin(box.data(), box.size(), encoded.data(), encoded.size(), nullptr, &length, nullptr,
                          Sealed_Base64_Variant) != 0 ||
        length < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
        return {};
    }
    auto key = Device_Key(false);
    if (!key) return {};
    std::string plain(length - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    const int opened = crypto_secretbox_open_easy(
        reinterpret_cast<unsigned char*>(plain.data()), box.data() + crypto_secretbox_NONCEBYTES,
        length - crypto_secretbox_NONCEBYTES, box.data(), key->data());
    // Wiped before the result is looked at, so that the failing path leaves no key behind either.
    sodium_memzero(key->data(), key->size());
    if (opened != 0) {
        platform::trace::Debug_Output("settings: a sealed secret does not open with this device's key\r\n");
        return {};
    }
    std::wstring secret = platform::From_Utf8(plain);
    sodium_memzero(plain.data(), plain.size());
    return secret;
}

}  // namespace Param_Store

/*
 * Checks the rules for typed and stored passwords through the public functions only: what may be
 * typed, what the stored form looks like, and which passwords verify against it. Since salts are
 * random, the tests compare a hash with another text only to show that the two differ or that it
 * was kept unchanged, and otherwise go through Verify_Password. One test switches the hash cost
 * through the process environment and puts it back. The last one reads the defaults installed with
 * the library, so it needs that file in place.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "settings/email/Settings_Defaults.h"
#include "settings/language_list/Built_In_Languages.h"
#include "settings/users/Credentials.h"

namespace Param_Store {
namespace {

// The length limit is tested on both sides, 31 accepted and 32 refused; blanks and letters beyond
// ASCII are allowed.
TEST(Credentials, PasswordsAsTyped) {
    EXPECT_TRUE(Password_Is_Valid(L"brisk"));
    EXPECT_TRUE(Password_Is_Valid(L"with blank and ünïcode"));
    EXPECT_TRUE(Password_Is_Valid(std::wstring(31, L'p')));
    EXPECT_FALSE(Password_Is_Valid(std::wstring(32, L'p')));
    EXPECT_FALSE(Password_Is_Valid(L""));
    EXPECT_FALSE(Password_Is_Valid(L"a;b"));
    EXPECT_FALSE(Password_Is_Valid(L"a\r\nb"));
}

TEST(Credentials, HashFitsTheRecordAndVerifiesOnlyItsPassword) {
    const auto stored = Hash_Password(L"brisk");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->size(), Password_Hash_Length);
    EXPECT_EQ(stored->find(L"brisk"), std::wstring::npos);
    EXPECT_TRUE(Is_Password_Hash(*stored));
    EXPECT_EQ(stored->find(L';'), std::wstring::npos);

    EXPECT_TRUE(Verify_Password(L"brisk", *stored));
    // Case and a trailing blank both count: the typed text is neither folded nor trimmed before
    // hashing.
    EXPECT_FALSE(Verify_Password(L"Brisk", *stored));
    EXPECT_FALSE(Verify_Password(L"brisk ", *stored));
    EXPECT_FALSE(Verify_Password(L"", *stored));
    // A clear text where a stored form belongs never matches, not even itself.
    EXPECT_FALSE(Verify_Password(L"brisk", L"brisk"));

    // A fresh salt each time: two users with one password do not share a hash.
    const auto again = Hash_Password(L"brisk");
    ASSERT_TRUE(again);
    EXPECT_NE(*stored, *again);
    EXPECT_TRUE(Verify_Password(L"brisk", *again));

    // A changed character of the stored form no longer verifies.
    std::wstring tampered = *stored;
    // Swapping to "B" when the character is already "A" guarantees a real change, and both belong
    // to the base64 alphabet, so the text keeps the shape of a stored form. Salt and hash are 23
    // bytes, 184 bits, while 31 characters carry 186: only the last character has spare bits, so
    // one in the middle always matters.
    tampered[10] = tampered[10] == L'A' ? L'B' : L'A';
    EXPECT_FALSE(Verify_Password(L"brisk", tampered));
}

TEST(Credentials, StoredFormIsNeverTakenForATypedPassword) {
    // Each text fails for one more reason: no mark and one short, then marked but still 31 long,
    // then 32 long with "!" outside the alphabet.
    EXPECT_FALSE(Is_Password_Hash(std::wstring(31, L'a')));
    EXPECT_FALSE(Is_Password_Hash(L"$" + std::wstring(30, L'a')));
    EXPECT_FALSE(Is_Password_Hash(L"$" + std::wstring(30, L'a') + L"!"));
    EXPECT_FALSE(Hash_Password(L"a;b"));
    EXPECT_FALSE(Hash_Password(std::wstring(32, L'p')));

    const auto stored = Hash_Password(L"pix");
    ASSERT_TRUE(stored);
    EXPECT_EQ(Stored_Password(*stored), stored);
    const auto hashed = Stored_Password(L"pix");
    ASSERT_TRUE(hashed);
    EXPECT_TRUE(Verify_Password(L"pix", *hashed));
}

// Sets the hash-cost variable for its lifetime, restoring what the environment held.
class Hash_Cost_Setting {
public:
    explicit Hash_Cost_Setting(const char* value) {
        // Copied into a string because the pointer from getenv may not survive the setenv that
        // follows.
        if (const char* before = std::getenv(Minimal_Hash_Cost_Variable)) before_ = before;
        Apply(value);
    }
    ~Hash_Cost_Setting() { Apply(before_ ? before_->c_str() : nullptr); }
    Hash_Cost_Setting(const Hash_Cost_Setting&) = delete;
    Hash_Cost_Setting& operator=(const Hash_Cost_Setting&) = delete;

private:
    // Null removes the variable, which keeps "not set" apart from "set to an empty text" when the
    // old state is restored.
    static void Apply(const char* value) {
        if (value == nullptr) {
            ::unsetenv(Minimal_Hash_Cost_Variable);
        } else {
            ::setenv(Minimal_Hash_Cost_Variable, value, 1);
        }
    }
    std::optional<std::string> before_;
};

// The test runs hash at the least cost; a device at its own. Each verifies what it made, never
// what the other made, and only "1" asks for the least.
TEST(Credentials, DeviceCostAndMinimalCostKeepApart) {
    // The setting lives until the lambda returns, so the hash is made under it and the old value
    // is back before the next call. This works only while the cost is read anew for each hash, not
    // once per process.
    const auto hash_with = [](const char* value) {
        Hash_Cost_Setting setting(value);
        return Hash_Password(L"brisk").value_or(L"");
    };
    const auto verifies_with = [](const char* value, const std::wstring& stored) {
        Hash_Cost_Setting setting(value);
        return Verify_Password(L"brisk", stored);
    };
    const std::wstring device = hash_with(nullptr);
    const std::wstring minimal = hash_with("1");
    ASSERT_TRUE(Is_Password_Hash(device));
    ASSERT_TRUE(Is_Password_Hash(minimal));

    EXPECT_TRUE(verifies_with(nullptr, device));
    EXPECT_TRUE(verifies_with("0", device));
    EXPECT_TRUE(verifies_with("", device));
    EXPECT_FALSE(verifies_with("1", device));
    EXPECT_TRUE(verifies_with("1", minimal));
    EXPECT_FALSE(verifies_with(nullptr, minimal));
}

TEST(Credentials, AdministratorsInstalledBesideTheLibrary) {
    EXPECT_EQ(Installed_Default(Language_Default_Key(L"0409", Admin_Name_Key)), L"kavri");
    EXPECT_EQ(Installed_Default(Language_Default_Key(L"0409", Admin_Password_Key)), L"brisk");
    EXPECT_EQ(Installed_Default(Language_Default_Key(L"0804", Admin_Name_Key)), L"海风树");
    // For the other languages only the presence of both entries is checked, not their values.
    for (const auto& language : Built_In_Languages) {
        EXPECT_TRUE(Installed_Default(Language_Default_Key(language.code, Admin_Name_Key)));
        EXPECT_TRUE(Installed_Default(Language_Default_Key(language.code, Admin_Password_Key)));
    }
}

}  // namespace
}  // namespace Param_Store

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "settings/email/Settings_Defaults.h"
#include "settings/language_list/Built_In_Languages.h"
#include "settings/users/Credentials.h"

namespace Param_Store {
namespace {

TEST(Credentials, UserNamesAreSinglePlainPathComponents) {
    struct Case {
        std::wstring name;
        bool valid;
    };
    const Case cases[] = {
        {L"kavri", true},
        {L"tech01", true},
        {L"Logan", true},
        {L"Anna Maria", true},
        {L"山川花", true},
        {L".hidden", true},
        {std::wstring(32, L'a'), true},
        {std::wstring(33, L'a'), false},
        {L"", false},
        {L"..", false},
        {L"../evil", false},
        {L"a..b", false},
        {L"a/b", false},
        {L"a\\b", false},
        {L"C:", false},
        {L"a;b", false},
        {L"a\tb", false},
        {L"a\nb", false},
        {std::wstring(L"a\0b", 3), false},
        {L"a\x7F", false},
        // Names the device's file system does not keep as given: trailing dots and blanks go.
        {L"kavri.", false},
        {L"kavri ", false},
        {L" kavri", false},
        {L"GUEST.", false},
        {L"kavri.b", true},
        // Reserved device names, in any case, with or without an extension.
        {L"NUL", false},
        {L"nul.txt", false},
        {L"Con", false},
        {L"COM1", false},
        {L"lpt9.log", false},
        {L"COM10", true},
        {L"console", true},
        // The settings files beside the profiles.
        {L"UserConf.txt", false},
        {L"userconf.TXT", false},
        {L"Lang_Default.txt", false},
        {L"UserConf", true},
        // Wildcards and characters that show nothing.
        {L"a*", false},
        {L"a?b", false},
        {L"ka\u200Bvri", false},
        {L"kavri\u00AD", false},
        {L"e\u0301", false},
    };
    for (const auto& c : cases) EXPECT_EQ(User_Name_Is_Valid(c.name), c.valid) << c.name.size();
    // 32 UTF-16 units, not characters: a character outside the BMP takes two.
    EXPECT_TRUE(User_Name_Is_Valid(std::wstring(16, L'\U0001F600')));
    EXPECT_FALSE(User_Name_Is_Valid(std::wstring(16, L'\U0001F600') + L"a"));
}

// The other names people give: a new account's as the screen's Add User page takes it, a log's
// own file name, and a name shown on the screen (a channel's).
TEST(Credentials, NewUserLogAndChannelNames) {
    struct Case {
        std::wstring name;
        bool new_user;
        bool log_file;
        bool shown;
    };
    const Case cases[] = {
        {L"anna", true, true, true},
        {L"abcdefghij", true, true, true},
        {L"abc", false, true, true},
        {L"abcdefghijk", false, true, true},
        {std::wstring(40, L'n'), false, true, true},
        {std::wstring(100, L'n'), false, false, true},
        {L"Line 3 oven", false, true, true},
        {L"UserConf.txt", false, true, true},
        {L"NUL", false, false, true},
        {L"com1.csv", false, false, true},
        {L"..", false, false, true},
        {L"run.", false, false, true},
        {L"a/b", false, false, false},
        {L"..\\x", false, false, false},
        {L"ab~cd", false, true, false},
        {L"ab`cd", false, true, false},
        {L"ab\u200Bcd", false, false, false},
        {L"ab\u202Ecd", false, false, false},
        {L"ab\u0080cd", false, false, false},
        {L"ab\u00ADcd", false, false, false},
        {L"ab\tcd", false, false, false},
        {L"Oven (top)", true, true, true},
        {L"\u00B0C bath", true, true, true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(New_User_Name_Is_Valid(c.name), c.new_user) << "case " << i;
        EXPECT_EQ(File_Name_Is_Valid(c.name, 99), c.log_file) << "case " << i;
        EXPECT_EQ(Screen_Name_Is_Valid(c.name), c.shown) << "case " << i;
    }
}

// Names a reader cannot tell apart on the screen share one skeleton; names that only look alike
// to a careless eye in the Latin script itself do not.
TEST(Credentials, LookAlikeNamesShareASkeleton) {
    EXPECT_EQ(User_Name_Skeleton(L"k\u0430vri"), User_Name_Skeleton(L"kavri"));       // Cyrillic a
    EXPECT_EQ(User_Name_Skeleton(L"\u041A\u0410VRI"), User_Name_Skeleton(L"kavri"));  // Cyrillic capitals
    EXPECT_EQ(User_Name_Skeleton(L"\u03BF\u0441\u0440"),
              User_Name_Skeleton(L"ocp"));  // Greek o, Cyrillic c, p
    EXPECT_EQ(User_Name_Skeleton(L"\uFF4B\uFF41vri"), User_Name_Skeleton(L"kavri"));  // full-width
    EXPECT_EQ(User_Name_Skeleton(L"KAVRI"), User_Name_Skeleton(L"kavri"));
    EXPECT_NE(User_Name_Skeleton(L"bob1"), User_Name_Skeleton(L"bobl"));
    EXPECT_NE(User_Name_Skeleton(L"\u5C71\u5DDD"), User_Name_Skeleton(L"\u5C71\u5DDE"));
}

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
    tampered[10] = tampered[10] == L'A' ? L'B' : L'A';
    EXPECT_FALSE(Verify_Password(L"brisk", tampered));
}

TEST(Credentials, StoredFormIsNeverTakenForATypedPassword) {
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
        if (const char* before = std::getenv(Minimal_Hash_Cost_Variable)) before_ = before;
        Apply(value);
    }
    ~Hash_Cost_Setting() { Apply(before_ ? before_->c_str() : nullptr); }
    Hash_Cost_Setting(const Hash_Cost_Setting&) = delete;
    Hash_Cost_Setting& operator=(const Hash_Cost_Setting&) = delete;

private:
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
    for (const auto& language : Built_In_Languages) {
        EXPECT_TRUE(Installed_Default(Language_Default_Key(language.code, Admin_Name_Key)));
        EXPECT_TRUE(Installed_Default(Language_Default_Key(language.code, Admin_Password_Key)));
    }
}

}  // namespace
}  // namespace Param_Store

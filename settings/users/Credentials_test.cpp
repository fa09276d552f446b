#include <gtest/gtest.h>

#include <string>

#include "settings/users/Credentials.h"
#include "settings/email/Settings_Defaults.h"
#include "settings/language_list/Built_In_Languages.h"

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
    };
    for (const auto& c : cases) EXPECT_EQ(User_Name_Is_Valid(c.name), c.valid) << c.name.size();
    // 32 UTF-16 units, not characters: a character outside the BMP takes two.
    EXPECT_TRUE(User_Name_Is_Valid(std::wstring(16, L'\U0001F600')));
    EXPECT_FALSE(User_Name_Is_Valid(std::wstring(16, L'\U0001F600') + L"a"));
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

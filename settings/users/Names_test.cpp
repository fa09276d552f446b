#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "settings/users/Names.h"

namespace Param_Store {
namespace {

TEST(Names, UserNamesAreSinglePlainPathComponents) {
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
    // 32 characters, not bytes nor UTF-16 units.
    EXPECT_TRUE(User_Name_Is_Valid(std::wstring(32, L'\u00E9')));
    EXPECT_FALSE(User_Name_Is_Valid(std::wstring(33, L'\u00E9')));
}

// The other names people give: a new account's as the screen's Add User page takes it, a log's
// own file name, and a name shown on the screen (a channel's).
TEST(Names, NewUserLogAndChannelNames) {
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
        {L"ab~cd", false, false, false},
        {L"ab`cd", false, false, false},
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
TEST(Names, LookAlikeNamesShareASkeleton) {
    EXPECT_EQ(User_Name_Skeleton(L"k\u0430vri"), User_Name_Skeleton(L"kavri"));       // Cyrillic a
    EXPECT_EQ(User_Name_Skeleton(L"\u041A\u0410VRI"), User_Name_Skeleton(L"kavri"));  // Cyrillic capitals
    EXPECT_EQ(User_Name_Skeleton(L"\u03BF\u0441\u0440"),
              User_Name_Skeleton(L"ocp"));  // Greek o, Cyrillic c, p
    EXPECT_EQ(User_Name_Skeleton(L"\uFF4B\uFF41vri"), User_Name_Skeleton(L"kavri"));  // full-width
    EXPECT_EQ(User_Name_Skeleton(L"KAVRI"), User_Name_Skeleton(L"kavri"));
    EXPECT_NE(User_Name_Skeleton(L"bob1"), User_Name_Skeleton(L"bobl"));
    EXPECT_NE(User_Name_Skeleton(L"\u5C71\u5DDD"), User_Name_Skeleton(L"\u5C71\u5DDE"));
}

// Names that reached the device from a PC though no list could show them or no delete name them
// again: each is refused, by every kind of name.
TEST(Names, EveryKindOfNameRefusesWhatNoListCanShow) {
    struct Case {
        const char* what;
        std::wstring name;
    };
    const Case cases[] = {
        // clang-format off
        {"a list separator", L"ab,cd"},
        {"a field separator", L"ab;cd"},
        {"a pair separator", L"ab:cd"},
        {"ten emoji", std::wstring(10, L'\U0001F600')},
        {"one emoji", L"kav\U0001F600"},
        {"a no-break space", L"ab\u00A0cd"},
        {"a trailing no-break space", L"abcd\u00A0"},
        {"an ideographic space", L"ab\u3000cd"},
        {"a byte-order mark", L"\uFEFFabcd"},
        {"a trailing byte-order mark", L"abcd\uFEFF"},
        {"a zero-width space", L"ab\u200Bcd"},
        {"a zero-width joiner", L"ab\u200Dcd"},
        {"a word joiner", L"ab\u2060cd"},
        {"a right-to-left override", L"ab\u202Ecd"},
        {"a narrow no-break space", L"ab\u202Fcd"},
        {"an em space", L"ab\u2003cd"},
        {"a Hangul filler", L"ab\u3164cd"},
        {"a Braille blank", L"ab\u2800cd"},
        {"a variation selector", L"ab\uFE0Fcd"},
        {"a combining accent", L"abce\u0301"},
        {"a soft hyphen", L"ab\u00ADcd"},
        {"a replacement character", L"ab\uFFFDcd"},
        {"a private-use character", L"ab\uE000cd"},
        {"a trailing blank", L"abcd "},
        {"a leading blank", L" abcd"},
        {"only a blank", L" "},
        {"a control character", L"ab\x01" L"cd"},
        {"a C1 control character", L"ab\u0085cd"},
        {"nothing", L""},
        // clang-format on
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(New_User_Name_Is_Valid(c.name)) << c.what;
        EXPECT_FALSE(User_Name_Is_Valid(c.name)) << c.what;
        EXPECT_FALSE(File_Name_Is_Valid(c.name, 99)) << c.what;
        EXPECT_FALSE(Screen_Name_Is_Valid(c.name)) << c.what;
    }
    // What the rule keeps: letters of every language of the device, blanks inside, signs.
    for (std::wstring_view name :
         {L"anna", L"J\u00FCrgen", L"\u5C71\u5DDD\u82B1\u5B50", L"\u30AB\u30F3\u30EA\u30FC",
          L"\uAE40\uBBFC\uC218\uC9C4", L"Ren\u00E9e", L"Oven 2", L"\u00B0C bath"}) {
        EXPECT_TRUE(New_User_Name_Is_Valid(name)) << name.size();
        EXPECT_TRUE(File_Name_Is_Valid(name, 99)) << name.size();
        EXPECT_TRUE(Screen_Name_Is_Valid(name)) << name.size();
    }
}

// Lengths are counted in characters: 38 accented letters are as long as 38 plain ones.
TEST(Names, LengthsAreCharacters) {
    EXPECT_TRUE(File_Name_Is_Valid(std::wstring(38, L'\u00E9'), 38));
    EXPECT_FALSE(File_Name_Is_Valid(std::wstring(39, L'\u00E9'), 38));
    EXPECT_TRUE(New_User_Name_Is_Valid(std::wstring(10, L'\u5C71')));
    EXPECT_FALSE(New_User_Name_Is_Valid(std::wstring(11, L'\u5C71')));
    EXPECT_FALSE(New_User_Name_Is_Valid(std::wstring(3, L'\u5C71')));
}

// The device names of the file system name no file, whatever their case, form or extension.
TEST(Names, ReservedDeviceNamesAreNoFileNames) {
    for (std::wstring_view name :
         {L"NUL", L"nul", L"Nul.csv", L"CON", L"PRN", L"AUX", L"CLOCK$", L"clock$.txt", L"CONIN$", L"CONOUT$",
          L"COM1", L"com9.log", L"LPT1", L"COM0", L"LPT0", L"COM\u00B9", L"LPT\u00B3", L"\uFF2E\uFF35\uFF2C",
          L"\uFF43\uFF4F\uFF4E.txt"}) {
        EXPECT_FALSE(File_Name_Is_Valid(name, 99)) << name.size();
        EXPECT_FALSE(User_Name_Is_Valid(name)) << name.size();
    }
    for (std::wstring_view name : {L"NULL", L"CONSOLE", L"COM10", L"clock", L"nul_1", L"AUXILIARY.csv"})
        EXPECT_TRUE(File_Name_Is_Valid(name, 99)) << name.size();
}

// A file name is one plain component: a separator is refused, not taken out ("a/b" never becomes
// "ab").
TEST(Names, FileNamesRefuseSeparatorsAndWildcards) {
    for (std::wstring_view name : {L"a/b", L"a\\b", L"..", L"a..b", L"a,b.txt", L"a:b", L"a;b", L"a*b",
                                   L"a?b", L"a<b", L"a>b", L"a|b", L"a\"b", L"run.", L"a~b", L"a`b"})
        EXPECT_FALSE(File_Name_Is_Valid(name, 99)) << name.size();
    for (std::wstring_view name : {L"run.csv", L".hidden", L"a-b_c (1)", L"a+b=c", L"log 2024-01-01"})
        EXPECT_TRUE(File_Name_Is_Valid(name, 99)) << name.size();
}

// A PC's bytes become a name only when they are UTF-8; nothing stands in for bytes that are not.
TEST(Names, OnlyUtf8BecomesAName) {
    struct Case {
        std::string_view bytes;
        std::optional<std::wstring> name;
    };
    const Case cases[] = {
        {"kavri", L"kavri"},
        {"", L""},
        {"J\xC3\xBCrgen", L"J\u00FCrgen"},
        {"\xE5\xB1\xB1", L"\u5C71"},
        {"\xF0\x9F\x98\x80", L"\U0001F600"},
        {"ab\xFF", std::nullopt},            // a byte no UTF-8 text holds
        {"ab\xC3", std::nullopt},            // a sequence cut short
        {"a\xC3z", std::nullopt},            // a lead without its continuation
        {"a\x80z", std::nullopt},            // a stray continuation
        {"\xC0\xAF", std::nullopt},          // an overlong "/"
        {"\xE0\x80\xAF", std::nullopt},      // another overlong "/"
        {"\xED\xA0\x80", std::nullopt},      // a surrogate
        {"\xF4\x90\x80\x80", std::nullopt},  // beyond U+10FFFF
        {"caf\xE9", std::nullopt},           // ISO 8859-1, not UTF-8
    };
    for (const auto& c : cases) EXPECT_EQ(Name_From_Utf8(c.bytes), c.name) << c.bytes;
}

// Two names of one key cannot both be users: case and compatibility forms do not tell names apart.
TEST(Names, CaseAndCompatibilityFormsShareAKey) {
    struct Case {
        std::wstring_view a;
        std::wstring_view b;
        bool same;
    };
    const Case cases[] = {
        {L"\u212Aavri", L"kavri", true},                                               // Kelvin sign
        {L"ALICE", L"alice", true},                                                    // letter case
        {L"\uFF41\uFF4C\uFF49\uFF43\uFF45", L"alice", true},                           // full-width
        {L"\u00C5sa1", L"\u212Bsa1", true},                                            // Angstrom sign
        {L"J\u00DCRGEN", L"j\u00FCrgen", true},                                        // Latin-1 capitals
        {L"\u0141ukasz", L"\u0142ukasz", true},                                        // Latin Extended-A
        {L"STRASSE", L"stra\u00DFe", true},                                            // sharp s
        {L"\u0394\u0395\u039B\u03A4\u0391", L"\u03B4\u03B5\u03BB\u03C4\u03B1", true},  // Greek
        {L"\u0411\u041E\u0420\u0418\u0421", L"\u0431\u043E\u0440\u0438\u0441", true},  // Cyrillic
        {L"\uFF76\uFF9D\uFF98", L"\u30AB\u30F3\u30EA", true},                          // half-width katakana
        {L"tech\u2460", L"tech1", true},                                               // circled digit
        {L"tech\u00B2", L"tech2", true},                                               // superscript
        {L"tech\u2082", L"tech2", true},                                               // subscript
        {L"\u2163ever", L"ivever", true},                                              // Roman numeral
        {L"\uFB01lter", L"filter", true},                                              // ligature
        {L"\u24B6nna", L"anna", true},                                                 // circled letter
        {L"k\u0430vri", L"kavri", true},                                               // Cyrillic look-alike
        {L"\u041A\u0410VRI", L"kavri", true},                                          // Cyrillic capitals
        {L"bob1", L"bobl", false},
        {L"anna", L"anne", false},
        {L"\u5C71\u5DDD", L"\u5C71\u5DDE", false},
        {L"j\u00FCrgen", L"jurgen", false},  // an accent is a letter of its own
    };
    for (const auto& c : cases)
        EXPECT_EQ(User_Name_Skeleton(c.a) == User_Name_Skeleton(c.b), c.same)
            << c.a.size() << " " << c.b.size();
}

// An account found by name: letter case goes in every script the key folds, nothing else does.
TEST(Names, SameNameButCaseFoldsOnlyLetterCase) {
    struct Case {
        std::wstring_view a;
        std::wstring_view b;
        bool same;
    };
    const Case cases[] = {
        {L"M\u00DCLLER", L"m\u00FCller", true},
        {L"STRASSE", L"stra\u00DFe", true},
        {L"\u0141ukasz", L"\u0142UKASZ", true},
        {L"\u0411\u041E\u0420\u0418\u0421", L"\u0431\u043E\u0440\u0438\u0441", true},
        {L"\u039D\u03AF\u03BA\u03B7", L"\u03BD\u03AF\u03BA\u03B7", true},
        {L"k\u0430vri", L"kavri", false},  // a look-alike is another name
        {L"\u212Aavri", L"kavri", false},  // so is a compatibility form
        {L"j\u00FCrgen", L"JURGEN", false},
        {L"anna", L"anna ", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Same_Name_But_Case(c.a, c.b), c.same) << c.a.size() << " " << c.b.size();
}

}  // namespace
}  // namespace Param_Store

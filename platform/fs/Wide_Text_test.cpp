#include "platform/fs/Wide_Text.h"

#include <gtest/gtest.h>

namespace {

TEST(Wide_Text, RoundTripsThroughUtf8AndUtf16) {
    const std::wstring text = L"Grad \u00B0C \u6E29\u5EA6 \U0001F600";
    EXPECT_EQ(platform::From_Utf8(platform::To_Utf8(text)), text);
    std::u16string units = platform::To_Utf16(text);
    EXPECT_EQ(units.size(), text.size() + 1);  // the one character beyond 16 bits takes two units
    EXPECT_EQ(platform::From_Utf16(units), text);
}

TEST(Wide_Text, ReplacesMalformedInputInsteadOfFailing) {
    EXPECT_EQ(platform::From_Utf8("a\xFF"
                                  "b"),
              L"a\uFFFDb");
    EXPECT_EQ(platform::From_Utf8("\xE2\x82"), L"\uFFFD\uFFFD");
    EXPECT_EQ(platform::From_Utf8("\xC0\xAF"), L"\uFFFD\uFFFD");  // overlong "/"
    EXPECT_EQ(platform::From_Utf16(std::u16string(1, u'\xD800')), L"\uFFFD");
}

TEST(Wide_Text, FoldsOnlyAsciiLetters) {
    EXPECT_TRUE(platform::Equal_No_Case(L"Profiles", L"pROFILES"));
    EXPECT_TRUE(platform::Equal_No_Case(std::string_view("Hard Disk"), std::string_view("HARD DISK")));
    EXPECT_FALSE(platform::Equal_No_Case(L"ab", L"abc"));
    EXPECT_FALSE(platform::Equal_No_Case(L"[", L"{"));
}

}  // namespace

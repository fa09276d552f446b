// Numbers typed as text, as every page reads its boxes and the list rows' texts.

#include "ui/core/Typed_Numbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <string_view>

#include "platform/fs/Wide_Text.h"

namespace typed_numbers_test {
namespace {

struct Typed {
    std::wstring_view text;
    double number;
    int integer;
};

TEST(Typed_Numbers, TheLeadingNumberIsReadBlanksSkippedTheRestIgnoredAndNoNumberIsZero) {
    // For 1e3 the two readings part: the exponent belongs to a floating number, while the whole
    // number stops at the e and is 1.
    const Typed cases[] = {
        {L"12.5", 12.5, 12},
        {L"  -3.25 V", -3.25, -3},
        {L"12.9", 12.9, 12},
        {L"-1000.5", -1000.5, -1000},
        {L"1e3", 1000.0, 1},
        {L"+7", 7.0, 7},
        {L"", 0.0, 0},
        {L"abc", 0.0, 0},
        {L"V 5", 0.0, 0},
        {L"99999999999", 99999999999.0, INT_MAX},
        {L"-99999999999", -99999999999.0, INT_MIN},
    };
    for (const Typed& c : cases) {
        const std::string shown = platform::To_Utf8(c.text);
        EXPECT_DOUBLE_EQ(Typed_Number(c.text), c.number) << shown;
        EXPECT_EQ(Typed_Number<float>(c.text), static_cast<float>(c.number)) << shown;
        EXPECT_EQ(Typed_Integer(c.text), c.integer) << shown;
    }
}

TEST(Typed_Numbers, AViewIntoALongerTextReadsOnlyItsOwnCharacters) {
    // More digits follow the first part, not a terminator, so reading straight from the view's
    // pointer would run on and give 12345 instead of 12. The functions copy the view into a string
    // of its own first.
    const std::wstring_view row = L"12345";
    EXPECT_EQ(Typed_Integer(row.substr(0, 2)), 12);
    EXPECT_DOUBLE_EQ(Typed_Number(row.substr(1, 3)), 234.0);
}

}  // namespace
}  // namespace typed_numbers_test

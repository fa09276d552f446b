/*
 * Tests the shared service object's rounding, unit-name look-up, text helpers and its link to the
 * user interface. The look-up and text tests each build their own Utility_Manager, because a
 * look-up of an unknown name adds it to that object's table. The last test uses the shared
 * instance with a real application object, first without a host and then with a fake page as the
 * host's root.
 */
#include "ui/core/Utility_Manager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/xaml/Items.h"
#include "ui/core/testing/Fake_Main_Page.h"

namespace {

struct Round_Case {
    double value;
    int places;
    double expected;
};

// Trace of 2.345 at two places: 234.5 plus 0.5 narrows to 235, the floor keeps 235, and dividing
// by 100 gives 2.35. With -2 places the scale is 0.01, so 1234.5678 becomes 12.85, then 12, then
// 1200.
TEST(Round_Value, HalvesAwayFromZeroThroughSinglePrecision) {
    const Round_Case cases[] = {
        {2.345, 2, 2.35},
        {-2.345, 2, -2.35},
        {2.5, 0, 3},
        {-2.5, 0, -3},
        {1.005, 2, 1.01},           // 100.5 narrowed to single precision is 101.0
        {123456789, 0, 123456792},  // beyond 2^24 the lowest digits go
        {1234.5678, -2, 1200},
        {0, 0, 0},
        {0, 3, 0},
        {2.4, 0, 2},
        {-2.4, 0, -2},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(Utility_Manager::Round_Value(c.value, c.places), c.expected)
            << c.value << " at " << c.places << " places";
    }
}

TEST(Round_Value, NegativeZeroBecomesPositiveZero) {
    for (double value : {-0.0001, -0.0, 0.0}) {
        const double rounded = Utility_Manager::Round_Value(value, 2);
        EXPECT_EQ(rounded, 0.0);
        // -0.0 equals 0.0 in a comparison, so only the sign bit tells them apart. -0.0001 gets
        // there through the ceiling of -0.51, which is -0.
        EXPECT_FALSE(std::signbit(rounded)) << value;
    }
}

TEST(Unit_Index, NamesOfTheTable) {
    Utility_Manager utility;
    const std::pair<std::wstring, int> cases[] = {
        // clang-format off
        {L"lb", 5},  // written twice; the mass entry stands
        {L"N", 0},
        {L"\u00B0C", 1},
        {L"\u00B0F", 0},
        {L"K", 2},
        {L"\u00B0R", 3},
        {L"KHz", 3},
        {L"A", 2},
        {L"mA", 0},
        {L"kPa", 2},
        {L"in Hg", 6},
        {L"mile^2", 7},
        {L"gal", 12},
        {L"fl oz", 9},
        {L"Kg", 2},
        {L"kcal", 2},
        {L"MW", 4},
        {L"V", 2},
        {L"kV", 1},
        // clang-format on
    };
    for (const auto& [name, index] : cases) {
        EXPECT_EQ(utility.Get_Unit_Index(name), index) << platform::xaml::Narrow(name);
    }
}

// The message tables of other languages write the units with blanks: "° C " is still degrees
// Celsius, so a temperature channel set up in German or French gets its ranges in °C, not the
// Fahrenheit figures under a Celsius label.
TEST(Unit_Index, BlanksInANameDoNotMakeItUnknown) {
    // Blanks are removed from the table's names as well as from the name asked for, which is why
    // "mmHg" finds "mm Hg".
    Utility_Manager utility;
    const std::pair<std::wstring, int> cases[] = {
        // clang-format off
        {L"\u00B0 C ", 1},
        {L"\u00B0 C", 1},
        {L"\u00B0 F", 0},
        {L"\u00B0 R", 3},
        {L"K ", 2},
        {L"mm Hg", 3},
        {L"mmHg", 3},
        {L"in Hg ", 6},
        {L" bar", 4},
        {L"fl oz", 9},
        // clang-format on
    };
    for (const auto& [name, index] : cases) {
        EXPECT_EQ(utility.Get_Unit_Index(name), index) << platform::xaml::Narrow(name);
    }
}

TEST(Unit_Index, AnUnknownNameGivesZeroAndStays) {
    Utility_Manager utility;
    EXPECT_EQ(utility.Get_Unit_Index(L"kHz"), 0);  // the table has "KHz"
    // The first call stored the name with 0, so this one is answered from the table. Case counts,
    // so the stored "kHz" leaves "KHz" at 3.
    EXPECT_EQ(utility.Get_Unit_Index(L"kHz"), 0);
    EXPECT_EQ(utility.Get_Unit_Index(L"KHz"), 3);
}

TEST(Text_Helpers, ExtensionAndTrim) {
    Utility_Manager utility;
    EXPECT_EQ(utility.Get_File_Extension(L"report.csv"), L".csv");
    EXPECT_EQ(utility.Get_File_Extension(L"a.b.jpg"), L".jpg");
    EXPECT_EQ(utility.Get_File_Extension(L"README"), L"");

    const std::pair<std::wstring, std::wstring> trims[] = {
        // clang-format off
        {L"\t ab ", L"ab"},
        {L"   ", L"   "},
        {L"", L""},
        {L"a b", L"a b"},
        {L" \ta\tb\t ", L"a\tb"},
        // clang-format on
    };
    // Bound by value because Trim edits its argument in place and the array is const.
    for (auto [text, expected] : trims) {
        EXPECT_EQ(utility.Trim(text), 0);
        EXPECT_EQ(text, expected);
    }
}

TEST(Utility_UI, ComboBoxItemsAndTheHomePage) {
    platform::xaml::Application application;
    auto combo = std::make_shared<platform::xaml::ComboBox>();
    auto utility = Utility_Manager::get_Instance();
    EXPECT_EQ(utility, Utility_Manager::get_Instance());
    utility->Add_ComboBox_Item(combo->Get_Items(), L"second", 0, application, 40);
    // Inserting at 0 again pushes "second" down to position 1, which shows that the position is
    // honoured rather than the item appended.
    utility->Add_ComboBox_Item(combo->Get_Items(), L"first", 0, application, 40);
    utility->Add_ComboBox_Item(combo->Get_Items(), L"beyond", 7, application, 40);  // no such position
    ASSERT_EQ(combo->Item_Count(), 2u);
    EXPECT_EQ(combo->Get_Item_Text(0), L"first");
    EXPECT_EQ(combo->Get_Item_Text(1), L"second");
    EXPECT_DOUBLE_EQ(combo->Get_Item(0)->Get_Height(), 40);

    EXPECT_EQ(utility->Get_MainPage(), nullptr);  // no window yet
    auto page = std::make_shared<Fake_Main_Page>();
    auto host = application.Create_Host(page);
    ASSERT_TRUE(host);
    auto found = utility->Get_MainPage();
    ASSERT_NE(found, nullptr);
    // The look-up returns the host's root through its services interface, so a message sent there
    // must turn up in the fake page's own record.
    EXPECT_EQ(found->Show_Info_Message(L"hello"), 0);
    EXPECT_EQ(page->Messages(), std::vector<std::wstring>{L"hello"});
}

}  // namespace

#include "settings/messages/Block_Checker.h"
#include "settings/messages/Block_Rules.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace settings::messages {
namespace {

// A changeable copy of the English block: each case alters a few slots and expects the
// checker to name exactly what it broke.
class Block_Checker_Test : public ::testing::Test {
protected:
    void SetUp() override { block = *Default_Language_Block(0); }

    void Set(std::size_t slot, std::u16string entry)
    {
        storage.push_back(std::move(entry));
        block[slot] = storage.back();
    }

    std::vector<Violation> Check(const Block_Rules& rules = English_Block_Rules) const
    {
        return Check_Block(block, rules);
    }

    Language_Block block{};
    std::deque<std::u16string> storage;
};

struct Fault_Case {
    const char* name;
    std::size_t slot;
    std::u16string entry;
    Violation_Kind kind;
};

TEST_F(Block_Checker_Test, EachFaultIsReportedAtItsSlot)
{
    const Fault_Case cases[] = {
        {"locale code", 0, u"0410", Violation_Kind::Wrong_Locale_Code},
        {"two separators", 5, u"15005;Please fill in; all", Violation_Kind::Separator_Count},
        {"no separator", 5, u"15005 Please fill in", Violation_Kind::Separator_Count},
        {"ID of another slot", 14, u"15015;Display settings saved.", Violation_Kind::Wrong_Id},
        {"empty text", 2, u"15002;", Violation_Kind::Empty_Text},
        {"line feed", 3, u"15003;Settings\nsaved", Violation_Kind::Line_Break},
        {"carriage return", 3, u"15003;Settings saved\r", Violation_Kind::Line_Break},
        {"tab", 3, u"15003;Settings\tsaved", Violation_Kind::Control_Character},
        {"C1 control", 3, u"15003;Settings\u0085saved", Violation_Kind::Control_Character},
        {"beyond Latin-1", 3, u"15003;Settings \u20AC", Violation_Kind::Outside_Latin_1},
        {"non-ASCII not listed", 3, u"15003;Param\u00E8tres", Violation_Kind::Character_Not_Allowed},
        {"leading blank", 4, u"15004; Settings not saved.", Violation_Kind::Leading_Blank},
        {"trailing blank", 4, u"15004;Settings not saved. ", Violation_Kind::Trailing_Blank},
        {"lost leading blank", 396, u"CHN_TEXT_113;Reset Time", Violation_Kind::Missing_Leading_Blank},
        {"lost trailing blank", 236, u"USR_TBI_703;Delete User", Violation_Kind::Missing_Trailing_Blank},
        {"missing entry", 400, u"", Violation_Kind::Missing_Entry},
        {"entry after the last", 803, u"3617;kl", Violation_Kind::Unexpected_Entry},
    };
    for (const Fault_Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Set(c.slot, c.entry);
        const std::vector<Violation> violations = Check();
        ASSERT_FALSE(violations.empty());
        bool found = false;
        for (const Violation& v : violations) {
            EXPECT_EQ(v.slot, static_cast<int>(c.slot)) << Describe(v);
            found = found || v.kind == c.kind;
        }
        EXPECT_TRUE(found) << Describe(violations.front());
    }
}

TEST_F(Block_Checker_Test, SwappedEntriesAndDuplicatesAreFound)
{
    const std::u16string first(block[1]);
    const std::u16string second(block[2]);
    Set(1, second);
    Set(2, first);
    std::vector<Violation> violations = Check();
    ASSERT_EQ(violations.size(), 2u);
    EXPECT_EQ(violations[0].kind, Violation_Kind::Wrong_Id);
    EXPECT_EQ(violations[0].slot, 1);
    EXPECT_EQ(violations[1].slot, 2);

    SetUp();
    Set(802, std::u16string(block[801]));
    violations = Check();
    ASSERT_EQ(violations.size(), 2u);
    EXPECT_EQ(violations[0].kind, Violation_Kind::Duplicate_Id);
    EXPECT_EQ(violations[1].kind, Violation_Kind::Wrong_Id);
    EXPECT_EQ(violations[0].slot, 802);
}

TEST_F(Block_Checker_Test, LostEntryShiftsEverySlotAfterIt)
{
    // An entry dropped in transcription moves the rest up: the checker reports the gap's slot first.
    for (std::size_t slot = 100; slot < 802; ++slot) {
        block[slot] = block[slot + 1];
    }
    block[802] = {};
    const std::vector<Violation> violations = Check();
    ASSERT_FALSE(violations.empty());
    EXPECT_EQ(violations.front().slot, 100);
    EXPECT_EQ(violations.front().kind, Violation_Kind::Wrong_Id);
    EXPECT_EQ(violations.back().slot, 802);
    EXPECT_EQ(violations.back().kind, Violation_Kind::Missing_Entry);
}

TEST_F(Block_Checker_Test, RulesWhoseRunsDoNotCoverTheEntriesAreReported)
{
    const Slot_Run gap[] = {{{u"", 15001, 15014, 5}, 1}, {{u"", 15051, 15066, 5}, 16}};
    const Slot_Run short_runs[] = {{{u"", 15001, 15014, 5}, 1}};
    const Slot_Run empty_run[] = {{{u"", 15014, 15001, 5}, 1}};
    for (const std::span<const Slot_Run> runs : {std::span<const Slot_Run>(gap), std::span<const Slot_Run>(short_runs),
                                                std::span<const Slot_Run>(empty_run)}) {
        Block_Rules rules = English_Block_Rules;
        rules.runs = runs;
        bool found = false;
        for (const Violation& v : Check(rules)) {
            found = found || v.kind == Violation_Kind::Rules_Inconsistent;
            EXPECT_NE(v.kind, Violation_Kind::Wrong_Id) << "IDs are not compared against broken rules";
        }
        EXPECT_TRUE(found);
    }
}

TEST_F(Block_Checker_Test, AnyLatin1LetterPassesWhenTheRulesListNone)
{
    Set(3, u"15003;Param\u00E8tres enregistr\u00E9s");
    Block_Rules rules = English_Block_Rules;
    rules.non_ascii_characters.reset();
    EXPECT_TRUE(Check(rules).empty());
    EXPECT_FALSE(Check().empty());
}

TEST(Block_Checker, EntryIdAndText)
{
    EXPECT_EQ(Entry_Id(u"CHN_TEXT_113; Reset Time"), u"CHN_TEXT_113");
    EXPECT_EQ(Entry_Text(u"CHN_TEXT_113; Reset Time"), u" Reset Time");
    EXPECT_EQ(Entry_Id(u"no separator"), u"no separator");
    EXPECT_EQ(Entry_Text(u"no separator"), u"");
    EXPECT_EQ(Entry_Text(u"1;a;b"), u"a;b");
}

}  // namespace
}  // namespace settings::messages

/*
 * Proves Check_Block by breaking good blocks on purpose: a test copies a built-in block, replaces
 * a few entries or rules and compares the reported violations with what it changed. The fixture
 * holds the copy together with the strings its replaced slots point into. A new copy of a built-in
 * block undoes earlier changes, so one test can run several cases in turn. Two tests walk through
 * tables of single faults, while others pin down the exact number and order of violations. Since
 * the starting blocks must pass unaltered, a mistake in the built-in texts or their rule tables
 * also shows up here.
 */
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
    // Copies the array of views, not the characters, so replacing a slot leaves the built-in table
    // as it is. Tests also call this themselves to drop their changes.
    void SetUp() override { block = *Default_Language_Block(0); }

    // The block holds only views, so the new string has to live somewhere for as long as the block
    // is used; storage owns it.
    void Set(std::size_t slot, std::u16string entry) {
        // Appending to a deque leaves references to its elements valid. In a vector, growth would
        // move the strings, and the views of short ones, whose characters lie inside the string
        // object, would dangle.
        storage.push_back(std::move(entry));
        block[slot] = storage.back();
    }

    // Runs the checker on the block as it stands now. Tests that load a translated block must pass
    // that block's rules, since the default compares with the English ones.
    std::vector<Violation> Check(const Block_Rules& rules = English_Block_Rules) const {
        return Check_Block(block, rules);
    }

    Language_Block block{};
    // Only grows during a test: a new copy of the block stops using the old strings but does not
    // remove them.
    std::deque<std::u16string> storage;
};

// One row: the entry put into the slot, and a violation kind that must be among those reported for
// it.
struct Fault_Case {
    const char* name;
    std::size_t slot;
    std::u16string entry;
    Violation_Kind kind;
};

// A row may cause further kinds besides the expected one, but not at another slot. The row for
// slot 803 works because the English entries end at 802, so anything there is one too many.
TEST_F(Block_Checker_Test, EachFaultIsReportedAtItsSlot) {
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
        // The framework calls SetUp once before the test body, not once a row. Without this call
        // the fault of the previous row would still be in the block and be reported at a slot this
        // row does not expect.
        SetUp();
        Set(c.slot, c.entry);
        const std::vector<Violation> violations = Check();
        // Must stop the test, not just record a failure, because front() below needs at least one
        // element.
        ASSERT_FALSE(violations.empty());
        bool found = false;
        for (const Violation& v : violations) {
            EXPECT_EQ(v.slot, static_cast<int>(c.slot)) << Describe(v);
            found = found || v.kind == c.kind;
        }
        EXPECT_TRUE(found) << Describe(violations.front());
    }
}

TEST_F(Block_Checker_Test, SwappedEntriesAndDuplicatesAreFound) {
    // Both entries are saved before the first Set; afterwards slot 1 no longer shows its old
    // entry.
    const std::u16string first(block[1]);
    const std::u16string second(block[2]);
    Set(1, second);
    Set(2, first);
    std::vector<Violation> violations = Check();
    // Exactly two: each ID stands in the wrong slot, but still occurs once, so no duplicate may be
    // reported.
    ASSERT_EQ(violations.size(), 2u);
    EXPECT_EQ(violations[0].kind, Violation_Kind::Wrong_Id);
    EXPECT_EQ(violations[0].slot, 1);
    EXPECT_EQ(violations[1].slot, 2);

    SetUp();
    // Slot 801 holds ID 1025 and slot 802 expects 1026. The copied entry is therefore both a
    // repeated ID and the wrong one, and the duplicate is expected first.
    Set(802, std::u16string(block[801]));
    violations = Check();
    ASSERT_EQ(violations.size(), 2u);
    EXPECT_EQ(violations[0].kind, Violation_Kind::Duplicate_Id);
    EXPECT_EQ(violations[1].kind, Violation_Kind::Wrong_Id);
    EXPECT_EQ(violations[0].slot, 802);
}

TEST_F(Block_Checker_Test, LostEntryShiftsEverySlotAfterIt) {
    // An entry dropped in transcription moves the rest up: the checker reports the gap's slot first.
    for (std::size_t slot = 100; slot < 802; ++slot) {
        // Runs upwards so that each slot is read before it is overwritten. Slot 100 gets the entry
        // of 101, and at the end slot 801 gets that of 802.
        block[slot] = block[slot + 1];
    }
    // Without this the last entry would stand in both 801 and 802, and the block would end in a
    // duplicate instead of a missing entry.
    block[802] = {};
    const std::vector<Violation> violations = Check();
    ASSERT_FALSE(violations.empty());
    EXPECT_EQ(violations.front().slot, 100);
    EXPECT_EQ(violations.front().kind, Violation_Kind::Wrong_Id);
    EXPECT_EQ(violations.back().slot, 802);
    EXPECT_EQ(violations.back().kind, Violation_Kind::Missing_Entry);
}

TEST_F(Block_Checker_Test, RulesWhoseRunsDoNotCoverTheEntriesAreReported) {
    // The first run fills slots 1..14 and the second begins at 16, so no run covers slot 15.
    const Slot_Run gap[] = {{{u"", 15001, 15014, 5}, 1}, {{u"", 15051, 15066, 5}, 16}};
    // Ends at slot 14, far short of the 802 English entries.
    const Slot_Run short_runs[] = {{{u"", 15001, 15014, 5}, 1}};
    // The first number is greater than the last, so the run contains no ID at all.
    const Slot_Run empty_run[] = {{{u"", 15014, 15001, 5}, 1}};
    for (const std::span<const Slot_Run> runs :
         {std::span<const Slot_Run>(gap), std::span<const Slot_Run>(short_runs),
          std::span<const Slot_Run>(empty_run)}) {
        // Works on a copy, since the rule tables are shared constants; just the runs are replaced.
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

TEST_F(Block_Checker_Test, AnyLatin1LetterPassesWhenTheRulesListNone) {
    Set(3, u"15003;Param\u00E8tres enregistr\u00E9s");
    Block_Rules rules = English_Block_Rules;
    // No list at all means that U+00A0..U+00FF are all allowed, which covers U+00E8 and U+00E9 in
    // the new text. An empty list would be a different rule.
    rules.non_ascii_characters.reset();
    EXPECT_TRUE(Check(rules).empty());
    // The same block fails under the unchanged rules, which shows that the pass above comes from
    // the reset.
    EXPECT_FALSE(Check().empty());
}

// The rules of the translated blocks, shown on a changeable copy of the French and the Italian
// block: each fault is reported with its kind at its slot.
struct Translation_Fault_Case {
    const char* name;
    // Serves twice: as the index of the built-in block and as the index into the array of rules in
    // the test.
    int block;
    std::size_t slot;
    std::u16string entry;
    Violation_Kind kind;
};

TEST_F(Block_Checker_Test, TranslationFaultsAreReportedAtTheirSlot) {
    // Slots are those of the translated block: HOME_TBI_100 stands at 129 in French but at 135 in
    // English. In the second row "Success " still counts as the English text, because an added
    // final blank makes no difference to that comparison.
    const Translation_Fault_Case cases[] = {
        {"English text left in", 1, 129, u"HOME_TBI_100;Tools", Violation_Kind::Same_As_English},
        {"English text with the final blank", 1, 1, u"15001;Success ", Violation_Kind::Same_As_English},
        {"listed English text translated", 1, 373, u"DISP_TEXT_104;Canal 4",
         Violation_Kind::Not_Same_As_English},
        {"listed English text with a blank", 1, 373, u"DISP_TEXT_104;Channel 4 ",
         Violation_Kind::Trailing_Blank},
        {"English words without their blank", 2, 72, u"15173;Invalid Subnet Mask",
         Violation_Kind::Missing_Trailing_Blank},
        {"English words with other blanks", 2, 72, u"15173;Invalid  Subnet Mask ",
         Violation_Kind::Not_Same_As_English},
        {"two blanks inside", 1, 2, u"15002;échec  total ", Violation_Kind::Double_Blank},
        {"two final blanks", 1, 2, u"15002;échec  ", Violation_Kind::Double_Blank},
        {"slash without blanks", 1, 583, u"3435;mm/min", Violation_Kind::Unspaced_Slash},
        {"slash with a blank on one side", 1, 420, u"GPR_TAG_112;1 h /div", Violation_Kind::Unspaced_Slash},
        {"decimal point", 1, 508, u"3228;2W - PT100 0.00392", Violation_Kind::Decimal_Separator},
        {"placeholder translated", 1, 6, u"15006;Capture d'écran / KVLOG-MX <horodatage> .jpg ",
         Violation_Kind::Missing_Kept_Text},
        {"placeholder lost", 1, 74, u"15191;État: [xx]% Temps restant: xx heures. ",
         Violation_Kind::Missing_Kept_Text},
        {"letter beyond the block's", 1, 2, u"15002;\u00E6chec ", Violation_Kind::Character_Not_Allowed},
    };
    // Entry 0 only fills the place of the English block so that block numbers can be used as
    // indexes; rows must name block 1 or 2.
    const Block_Rules* rules[] = {nullptr, &French_Block_Rules, &Italian_Block_Rules};
    for (const Translation_Fault_Case& c : cases) {
        SCOPED_TRACE(c.name);
        block = *Default_Language_Block(c.block);
        Set(c.slot, c.entry);
        const std::vector<Violation> violations = Check(*rules[c.block]);
        ASSERT_FALSE(violations.empty());
        bool found = false;
        for (const Violation& v : violations) {
            EXPECT_EQ(v.slot, static_cast<int>(c.slot)) << Describe(v);
            found = found || v.kind == c.kind;
        }
        EXPECT_TRUE(found) << Describe(violations.front());
    }
}

TEST_F(Block_Checker_Test, TextsWithASlashAreCounted) {
    block = *Default_Language_Block(1);
    Block_Rules rules = French_Block_Rules;
    int with_slash = 0;
    for (std::size_t slot = 1; slot <= 770; ++slot) {
        // Looks at the text alone, so the ID has no influence, and a text with several slashes
        // counts once.
        with_slash += Entry_Text(block[slot]).find(u'/') != std::u16string_view::npos ? 1 : 0;
    }
    // The expected number is measured from the block itself, so the test keeps working when a
    // translation gains or loses a slash.
    rules.texts_with_slash = with_slash;
    EXPECT_TRUE(Check(rules).empty());
    Set(457, u"1406;5 secondes / 5 s");  // a slash where the English text has none
    const std::vector<Violation> violations = Check(rules);
    // The added slash stands between blanks and so breaks no rule of its own; only the total is
    // now one too high. A total belongs to no single entry, hence slot 0.
    ASSERT_EQ(violations.size(), 1u);
    EXPECT_EQ(violations[0].kind, Violation_Kind::Slash_Count);
    EXPECT_EQ(violations[0].slot, 0);
}

TEST_F(Block_Checker_Test, EveryTextButTheListedOnesCanBeMadeToEndWithABlank) {
    // The German way: a final blank everywhere except on the listed texts.
    block = *Default_Language_Block(3);
    // The unaltered block must pass first; then the violations below can only come from the two
    // replaced entries.
    EXPECT_TRUE(Check(German_Block_Rules).empty());
    Set(129, u"HOME_TBI_100;Werkzeuge");
    Set(341, u"ABT_TEXT_501;KV-LOGMX- ");
    const std::vector<Violation> violations = Check(German_Block_Rules);
    // The stray blank also makes the kept English text another text.
    ASSERT_EQ(violations.size(), 3u) << Describe(violations.front());
    EXPECT_EQ(violations[0].slot, 129);
    EXPECT_EQ(violations[0].kind, Violation_Kind::Missing_Trailing_Blank);
    EXPECT_EQ(violations[1].slot, 341);
    EXPECT_EQ(violations[1].kind, Violation_Kind::Trailing_Blank);
    EXPECT_EQ(violations[2].kind, Violation_Kind::Not_Same_As_English);
}

// Only the first ";" separates, later ones belong to the text, and blanks are kept.
// Built_In_Message_Text splits differently: it would give "a" for the last entry, not "a;b".
TEST(Block_Checker, EntryIdAndText) {
    EXPECT_EQ(Entry_Id(u"CHN_TEXT_113; Reset Time"), u"CHN_TEXT_113");
    EXPECT_EQ(Entry_Text(u"CHN_TEXT_113; Reset Time"), u" Reset Time");
    EXPECT_EQ(Entry_Id(u"no separator"), u"no separator");
    EXPECT_EQ(Entry_Text(u"no separator"), u"");
    EXPECT_EQ(Entry_Text(u"1;a;b"), u"a;b");
}

}  // namespace
}  // namespace settings::messages

/*
 * Checks the contents of the built-in table, mainly those of the English block. The rule check by
 * Check_Block covers the form of each English entry, while the spot checks compare chosen entries
 * letter for letter, which the rules alone cannot do. Further tests fix the order of the blocks,
 * the range of valid indexes and where the English entries end. The tests only read the constant
 * table, so they share no changeable state and can run in any order.
 */
#include "settings/messages/Default_Language_Table.h"
#include "settings/messages/Block_Checker.h"
#include "settings/messages/Block_Rules.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

namespace settings::messages {
namespace {

// Uses EXPECT because the ASSERT macros return without a value and so cannot stand in a function
// that returns one.
const Language_Block& English() {
    const Language_Block* block = Default_Language_Block(0);
    EXPECT_NE(block, nullptr);
    return *block;
}

TEST(Default_Language_Table, BlocksCarryTheLocaleCodesInLanguageListOrder) {
    // Needs one code for each block, as the loop reads Block_Count of them. The order is not
    // numeric: "0413" at index 3 comes before "0407" at index 4. Callers choose a block by
    // position, so swapping two blocks would give users the wrong language.
    const std::u16string codes[] = {u"0409", u"040C", u"0410", u"0413", u"0407",
                                    u"0416", u"0411", u"0412", u"0804"};
    for (int index = 0; index < Block_Count; ++index) {
        const Language_Block* block = Default_Language_Block(index);
        // Stops here on a null block, since the next line dereferences it.
        ASSERT_NE(block, nullptr) << index;
        EXPECT_EQ(std::u16string((*block)[0]), codes[index]) << index;
    }
}

TEST(Default_Language_Table, IndexesOutsideTheTableHaveNoBlock) {
    // -1 and 9 lie directly beside the valid range 0..8, where a wrong comparison would show; the
    // two extreme values lie as far outside it as an int allows.
    for (const int index : {-1, Block_Count, 100, INT_MIN, INT_MAX}) {
        EXPECT_EQ(Default_Language_Block(index), nullptr) << index;
    }
}

TEST(Default_Language_Table, EnglishBlockKeepsItsRules) {
    // Each broken rule becomes a failure of its own with slot and kind, and the loop goes on, so
    // one run shows them all.
    for (const Violation& violation : Check_Block(English(), English_Block_Rules)) {
        ADD_FAILURE() << Describe(violation);
    }
}

// States the size directly, without the rule table: if entry_count and the block were changed
// together, the rule check would still pass but this test would not. Slots 803..999 must be empty.
TEST(Default_Language_Table, EnglishBlockHas802EntriesThenEmptySlots) {
    const Language_Block& block = English();
    for (std::size_t slot = 1; slot <= 802; ++slot) {
        EXPECT_FALSE(block[slot].empty()) << slot;
    }
    for (std::size_t slot = 803; slot < Slot_Count; ++slot) {
        EXPECT_TRUE(block[slot].empty()) << slot;
    }
}

// A slot and the complete entry expected in it, with ID, separator and text.
struct Slot_Case {
    std::size_t slot;
    std::u16string_view entry;
};

// First and last slot of every run and family, the texts with blanks at their edges, the
// non-ASCII characters and the texts kept letter for letter as the device has them.
constexpr Slot_Case English_Slots[] = {
    {1, u"15001;Success"},
    {14, u"15014;Display settings saved."},
    {15, u"15051;Please fill in the User ID and Password fields"},
    {30, u"15066;Complete the inputs required on this screen"},
    {31, u"15081;Channel Configuration successfully saved."},
    {56, u"15106;Corresponding Virtual Math Channel shall also be deleted"},
    {57, u"15131;Please Select a Channel Threshold"},
    {71, u"15145;Are you sure you want to stop logging?"},
    {72, u"15171;Invalid IP Address"},
    {75, u"15174;Invalid Default Gateway"},
    {76, u"15191;Battery Status: Discharging Battery Level: [xxx] % Time Remaining: xx hours."},
    {77, u"15201;Please enter the File Name."},
    {92, u"15216;USB Memory not found."},
    {93, u"15231;Data Acquisition will stop during Diagnostics information."},
    {110, u"15248;RTC Diagnostics time increment Failure"},
    {111, u"15281;Thermocouple open"},
    {127, u"15297;System temperature more than 65\u00B0 c"},
    {128, u"15333;No file for Firmware Update found."},
    {134, u"15339;Linear Scale Factor for Channel B must be between -1000 and 1000"},
    {135, u"HOME_TBI_100;Tools"},
    {152, u"HOME_TBI_117;Waveform+ Table"},
    {185, u"HOME_TBI_150;Sampling :"},
    {186, u"HOME_TBI_151;Logging   :"},
    {197, u"HOME_TBI_162;Slide Show - OFF"},
    {198, u"ALM_TBI_200;Add Alarm"},
    {202, u"ALM_TBI_204;Alarm Histroy"},
    {203, u"ALM_TEXT_200;Channel Name"},
    {212, u"ALM_TEXT_209;Action On Alarm"},
    {213, u"ALM_CONTENT_200;High"},
    {222, u"ALM_CONTENT_209;Sound Buzzer"},
    {223, u"DEV_TBI_300;Language"},
    {229, u"DEV_TBI_306;General"},
    {230, u"THR_TBI_600;Add Threshold"},
    {232, u"THR_TBI_602;Delete Threshold"},
    {233, u"USR_TBI_700;Add User"},
    {234, u"USR_TBI_701;Change pass"},
    {236, u"USR_TBI_703;Delete User "},
    {237, u"CHN_TBI_500;Ch. Groups"},
    {241, u"CHN_TBI_504;Data Ranges"},
    {242, u"DS_TEXT_500;Sample Rate"},
    {251, u"DS_TEXT_509;Select File"},
    {252, u"DS_CONTENT_500;External 24 V Excitation"},
    {255, u"DS_CONTENT_503;60 Hz"},
    {256, u"LANG_TEXT_100;Day"},
    {260, u"LANG_TEXT_104;DATE & TIME"},
    {263, u"LANG_TEXT_107;  The Language will change on the next Restart of the Device"},
    {264, u"LANG_CONTENT_100;12Hr"},
    {265, u"LANG_CONTENT_101;24Hr"},
    {266, u"DIS_TEXT_100;Screen Timeout"},
    {273, u"DIS_TEXT_107;Calibrate Touch Screen"},
    {274, u"COMM_TEXT_100;Connection Settings"},
    {284, u"COMM_TEXT_110;To"},
    {285, u"COMM_TEXT_111;Email Body"},
    {286, u"COMM_CONTENT_100;USB"},
    {288, u"COMM_CONTENT_102;Wi-fi"},
    {290, u"COMM_CONTENT_104;DHCP"},
    {291, u"DIAG_TEXT_100;System Diagnostics"},
    {314, u"DIAG_TEXT_123;Failed"},
    {315, u"DIAG_CONTENT_100;Run Diagnostics"},
    {316, u"DIAG_CONTENT_101;Last Diagnostic Report"},
    {317, u"USR_TEXT_100;Username"},
    {321, u"USR_TEXT_104;New Password"},
    {322, u"TRG_TEXT_100;Start Trigger"},
    {328, u"TRG_TEXT_106;Detection Type"},
    {329, u"TRG_CONTENT_100;Channel Threshold (s)"},
    {339, u"TRG_CONTENT_110;Repeat Trigger Events"},
    {340, u"THR_TEXT_100;Add Channel Threshold"},
    {345, u"THR_TEXT_105;Edit Channel Threshold"},
    {346, u"THR_CONTENT_100;Logical OR"},
    {349, u"THR_CONTENT_103;Edge AND"},
    {350, u"STR_TBI_400;Rename"},
    {355, u"STR_TBI_405;Shrink"},
    {356, u"STR_TEXT_100;Source Name"},
    {360, u"STR_TEXT_104;Size   "},
    {361, u"STR_TEXT_105;Memory Type :  "},
    {363, u"STR_TEXT_107;Logs"},
    {364, u"ABT_TEXT_500;Model Number"},
    {365, u"ABT_TEXT_501;KV-LOGMX-"},
    {368, u"ABT_TEXT_504;Email :"},
    {373, u"ABT_TEXT_509;Upgrade will restart the device"},
    {374, u"ABT_CONTENT_500;Edit About"},
    {377, u"ABT_CONTENT_503;USB Memory"},
    {378, u"DISP_TEXT_100;Channel Colors"},
    {382, u"DISP_TEXT_104;Channel 4"},
    {383, u"CHN_TEXT_100;Sensor Type"},
    {396, u"CHN_TEXT_113; Reset Time"},
    {397, u"CHN_TEXT_114; Reset Count"},
    {400, u"CHN_TEXT_117;Please connect the shunt resistor to terminals of channel"},
    {401, u"CHN_DATA_TEXT_100;Select the applicable data ranges to use for this channel and input"},
    {410, u"CHN_DATA_TEXT_109;Zero Adjust "},
    {417, u"CHN_DATA_TEXT_116;Input Range (mV)"},
    {418, u"GPR_TAG_100;1 s/div"},
    {430, u"GPR_TAG_112;1 hr/div"},
    {431, u"GPR_CONTENT_100;All"},
    {436, u"GPR_CONTENT_105;Enter Graph Range"},
    {437, u"CHN_LIST_TEXT_100;Input Type"},
    {438, u"1200;English"},
    {460, u"1222;PM"},
    {461, u"1400;30 Seconds"},
    {476, u"1415;4"},
    {477, u"2000;Admin"},
    {478, u"2001;Normal"},
    {479, u"2400;None"},
    {485, u"2406;External"},
    {486, u"2600;High"},
    {490, u"2604;Open Sensor"},
    {491, u"3200;Temperature"},
    {522, u"3231;2,3W - PT100 0.00392"},
    {561, u"3270;Volumetric Flow Rate"},
    {562, u"3400;None"},
    {569, u"3407;-50V to +50V"},
    {570, u"3411;English"},
    {572, u"3413;\u00B0C"},
    {584, u"3425;mm\u00B2"},
    {588, u"3429;mm\u00B3"},
    {614, u"3455;mW"},
    {617, u"3458;MW"},
    {650, u"3491;\u00B0F"},
    {651, u"3492;\u00B0R"},
    {709, u"3550;ton/s(US)"},
    {775, u"3616;kl"},
    {776, u"1000;500 Samples/Sec"},
    {783, u"1007;1 Sample/Sec"},
    {802, u"1026;Custom"},
};

// Within a run, slot and number rise together, which helps when adding a row: HOME_TBI_100 stands
// at 135, so HOME_TBI_150 belongs at 185. The first and last entry of a run therefore reveal a
// shift inside it.
TEST(Default_Language_Table, EnglishSpotChecks) {
    const Language_Block& block = English();
    for (const Slot_Case& c : English_Slots) {
        // Compares the entry exactly, so blanks count as well: slot 396 must keep the blank before
        // "Reset Time", and slot 186 the three before its colon.
        EXPECT_EQ(std::u16string(block[c.slot]), std::u16string(c.entry)) << "slot " << c.slot;
    }
}

TEST(Default_Language_Table, EnglishContactAddressIsOnAReservedExampleDomain) {
    const std::u16string_view entry = English()[369];
    // Makes sure that slot 369 is still the contact entry; otherwise the check below would judge
    // some other text.
    EXPECT_EQ(Entry_Id(entry), u"ABT_TEXT_505");
    const std::u16string_view address = Entry_Text(entry);
    // The match includes the "@" and the end of the text, so neither a subdomain nor a final blank
    // passes.
    EXPECT_TRUE(address.ends_with(u"@example.com") || address.ends_with(u"@example.org"));
}

// Covers slots 1..134, the messages with 15xxx numbers. Later entries may repeat a text, for
// example "English" at 438 and 570, so the loop must not simply be extended to the whole block.
TEST(Default_Language_Table, EnglishMessagesAreDistinctAndTheLongestIs15213) {
    const Language_Block& block = English();
    // Holds views into the constant table, which outlives the test, so no text is copied.
    std::set<std::u16string_view> texts;
    std::size_t longest_slot = 0;
    for (std::size_t slot = 1; slot <= 134; ++slot) {
        const std::u16string_view text = Entry_Text(block[slot]);
        // insert reports false when the text is already in the set; the slot shown is that of the
        // second occurrence.
        EXPECT_TRUE(texts.insert(text).second) << "slot " << slot;
        // Slot 0 means that no text has been chosen yet. The strict comparison keeps the earlier
        // slot when two texts are equally long.
        if (longest_slot == 0 || text.size() > Entry_Text(block[longest_slot]).size()) {
            longest_slot = slot;
        }
    }
    EXPECT_EQ(Entry_Id(block[longest_slot]), u"15213");
    // Counts the text without ID and separator. Each character becomes one byte in the message
    // file, so this is also its length in bytes there.
    EXPECT_EQ(Entry_Text(block[longest_slot]).size(), 146u);
}

}  // namespace
}  // namespace settings::messages

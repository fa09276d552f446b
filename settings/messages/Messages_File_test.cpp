/*
 * Checks the bytes of the message file made from a block, both for the built-in blocks and for one
 * filled by hand. Most checks cut the file into lines first, so that slot n is found at index n -
 * 1. The English texts are also searched for in the raw bytes, where line ends and final blanks
 * count.
 */
#include "settings/messages/Default_Language_Table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace settings::messages {
namespace {

// The file cut into its lines; every line must end with "\r\n" and hold no other CR or LF.
std::vector<std::string> Lines_Of(const std::string& file) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A file that ends with CR LF leaves start at its size, so no extra empty line is added; an
    // empty file gives no lines.
    while (start < file.size()) {
        const std::size_t end = file.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "last line has no CR LF";
            break;
        }
        std::string line = file.substr(start, end - start);
        // The search above stops only at the pair, so a lone CR or LF would still be inside the
        // line.
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "line " << lines.size() + 1;
        lines.push_back(std::move(line));
        start = end + 2;
    }
    return lines;
}

TEST(Messages_File, EnglishFileHas802EntryLinesThen197EmptyLines) {
    const std::string file = Format_Messages_File(*Default_Language_Block(0));
    const std::vector<std::string> lines = Lines_Of(file);
    // Ends the test on a wrong count, before the loops index past the vector.
    ASSERT_EQ(lines.size(), 999u);
    for (std::size_t i = 0; i < 802; ++i) {
        EXPECT_FALSE(lines[i].empty()) << "line " << i + 1;
    }
    for (std::size_t i = 802; i < 999; ++i) {
        EXPECT_TRUE(lines[i].empty()) << "line " << i + 1;
    }
}

TEST(Messages_File, EnglishFileIsOneLatin1ByteACharacterWithoutByteOrderMark) {
    const std::string file = Format_Messages_File(*Default_Language_Block(0));
    EXPECT_TRUE(file.starts_with("15001;Success\r\n15002;Failure\r\n"));
    // The literal for 3413 is split because a hex escape would take the C that follows as another
    // digit.
    const std::string expected_lines[] = {
        "15297;System temperature more than 65\xB0 c\r\n",
        "3413;\xB0"
        "C\r\n",
        "3425;mm\xB2\r\n",
        "3559;ft\xB3/s\r\n",
        "USR_TBI_703;Delete User \r\n",
        "LANG_TEXT_107;  The Language will change on the next Restart of the Device\r\n",
        "STR_TEXT_104;Size   \r\n",
        "STR_TEXT_105;Memory Type :  \r\n",
        "CHN_TEXT_113; Reset Time\r\n",
        "CHN_DATA_TEXT_109;Zero Adjust \r\n",
        "HOME_TBI_151;Logging   :\r\n",
        "15191;Battery Status: Discharging Battery Level: [xxx] % Time Remaining: xx hours.\r\n",
        "1026;Custom\r\n",
    };
    // The leading LF ties the match to the start of a line, so 1026 cannot match inside a longer
    // ID. The very first line has no LF before it and cannot be checked this way.
    for (const std::string& line : expected_lines) {
        EXPECT_NE(file.find("\n" + line), std::string::npos) << line;
    }
    // No character needed a second byte: the file is as long as the entries plus the line ends.
    std::size_t characters = 0;
    const Language_Block& block = *Default_Language_Block(0);
    for (std::size_t slot = 1; slot < Slot_Count; ++slot) {
        characters += block[slot].size();
    }
    EXPECT_EQ(file.size(), characters + 2 * 999);
}

TEST(Messages_File, EveryBuiltInBlockGives999Lines) {
    for (int index = 0; index < Block_Count; ++index) {
        const std::string file = Format_Messages_File(*Default_Language_Block(index));
        EXPECT_EQ(Lines_Of(file).size(), 999u) << "block " << index;
    }
}

TEST(Messages_File, TextsAreWrittenAsTheyStand) {
    // Slots left unset are empty views, and each still gives a line: slot 2 becomes lines[1].
    Language_Block block{};
    block[0] = u"0409";
    // Percent signs would be altered if the text were ever used as a format string.
    block[1] = u"1;100% %s %d %n";
    block[3] = u"3;caf\u00E9";
    block[999] = u"999;\u20AC last";
    const std::string file = Format_Messages_File(block);
    const std::vector<std::string> lines = Lines_Of(file);
    ASSERT_EQ(lines.size(), 999u);
    EXPECT_EQ(lines[0], "1;100% %s %d %n");  // slot 0, the locale code, is not written
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "3;caf\xE9");
    EXPECT_EQ(lines[998], "999;? last");  // a character the one-byte file cannot carry
}

}  // namespace
}  // namespace settings::messages

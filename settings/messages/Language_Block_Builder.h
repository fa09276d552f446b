#pragma once
// Private to the table: how a block's source file turns its entry lists into the 1,000 slots of
// its block, and the nine blocks that the table points to.

#include "settings/messages/Default_Language_Table.h"

#include <initializer_list>
#include <span>
#include <string_view>

namespace settings::messages {

using Entry_List = std::span<const std::u16string_view>;

// Runs while the table is compiled: a bad entry stops the build at the throw instead of
// reaching a message file. Entries fill slots 1.. without gaps, in the order of the lists;
// the remaining slots stay empty.
consteval Language_Block Make_Block(std::u16string_view locale_code,
                                    std::initializer_list<Entry_List> entry_lists) {
    if (locale_code.size() != 4) {
        throw "a locale code has four characters";
    }
    Language_Block block{};
    block[0] = locale_code;
    std::size_t slot = 1;
    for (const Entry_List list : entry_lists) {
        for (const std::u16string_view entry : list) {
            if (slot >= Slot_Count) {
                throw "a block holds at most 999 entries";
            }
            if (entry.empty()) {
                throw "entries stand without gaps: an empty entry ends the block early";
            }
            for (const char16_t c : entry) {
                // One ISO 8859-1 byte a character in the message file, and no control
                // character that could split or end a line.
                if (c < 0x20 || c > 0xFF) {
                    throw "an entry holds a character outside U+0020..U+00FF";
                }
            }
            block[slot++] = entry;
        }
    }
    return block;
}

// One definition each, in its own source file.
extern const Language_Block Block_0409;  // English
extern const Language_Block Block_040C;  // French
extern const Language_Block Block_0410;  // Italian
extern const Language_Block Block_0413;  // German
extern const Language_Block Block_0407;  // Spanish
extern const Language_Block Block_0416;  // Portuguese
extern const Language_Block Block_0411;  // placeholder texts
extern const Language_Block Block_0412;  // placeholder texts
extern const Language_Block Block_0804;  // placeholder texts

}  // namespace settings::messages

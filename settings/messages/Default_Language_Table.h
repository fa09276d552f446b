#pragma once
// The built-in translation table of the settings library: the default texts of the touch-screen
// program in nine locale blocks, and the bytes of the "Messages.txt" that one block becomes.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace settings::messages {

// Blocks in the order of the built-in language list: "0409", "040C", "0410", "0413", "0407",
// "0416", "0411", "0412", "0804". The position of a built-in language in that list is its block.
inline constexpr int Block_Count = 9;
inline constexpr std::size_t Slot_Count = 1000;

// Slot 0 holds the locale code, slots 1..999 "ID;text" or nothing. Every character lies in
// U+0020..U+00FF (guaranteed when the table is compiled), so each is one ISO 8859-1 byte.
using Language_Block = std::array<std::u16string_view, Slot_Count>;

// The block of a built-in language, or nullptr for any index outside 0..8 (a language added to
// the list beyond the built-in ones has no block). The caller maps the locale index -1 to 0.
[[nodiscard]] const Language_Block* Default_Language_Block(int block_index);

// The whole content of the block's "Messages.txt": slots 1..999 in order, each followed by
// "\r\n" (an empty slot gives an empty line), one ISO 8859-1 byte a character, no byte-order
// mark. The text is written as it stands; a "%" in it is not a format directive.
[[nodiscard]] std::string Format_Messages_File(const Language_Block& block);

// The built-in text of the message `id` ("3413") in the language of `language_code` ("0409"), as
// the touch-screen program reads it from that language's "Messages.txt": the slot's field after
// the ID, up to the next ";". A language without the message, or without a block of its own,
// gives the English text; an ID no block has gives the empty text.
[[nodiscard]] std::wstring Built_In_Message_Text(std::wstring_view language_code, std::wstring_view id);

}  // namespace settings::messages

#pragma once
// Checks a language block against the rules of its language, given as data: which IDs stand in
// which slots, how many entries there are, which texts may begin or end with a blank and which
// characters beyond ASCII the texts may use; for a translated block also which texts stay the
// English ones, how slashes and decimal separators are written and which literal pieces of the
// English texts the translations keep. One rule table per block (see Block_Rules.h).

#include "settings/messages/Default_Language_Table.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace settings::messages {

// The IDs prefix + number, number first..last written with exactly `digits` digits:
// {u"", 15001, 15014, 5} is "15001".."15014", {u"HOME_TBI_", 100, 162, 3} "HOME_TBI_100"..,
// {u"IDS", 100, 116, 3} "IDS100"..; a single ID has first == last.
struct Id_Run {
    std::u16string_view prefix;
    int first = 0;
    int last = 0;
    int digits = 0;
};

// A literal piece that the text of an ID must hold: a placeholder, a model name.
struct Kept_Text {
    std::u16string_view id;
    std::u16string_view text;
};

// A run of IDs and the slot its first ID stands in; the next ID stands in the next slot.
struct Slot_Run {
    Id_Run ids;
    int first_slot = 0;
};

struct Block_Rules {
    std::string_view name;
    std::u16string_view locale_code;
    // Slots 1..entry_count hold entries, the slots after them nothing.
    int entry_count = 0;
    // In slot order; together they must cover slots 1..entry_count exactly.
    std::span<const Slot_Run> runs;
    // The entries whose text begins (ends) with a blank; every other text must not. With
    // trailing_blank_on_all_others the list names the texts without the final blank instead.
    std::span<const Id_Run> leading_blank_ids;
    std::span<const Id_Run> trailing_blank_ids;
    bool trailing_blank_on_all_others = false;
    // The only characters above U+007E that the texts may hold; none given: any of U+00A0..U+00FF.
    std::optional<std::u16string_view> non_ascii_characters;

    // Translated blocks only.
    // Every text is compared with the English text of its ID (an ID the English block lacks
    // has nothing to compare with). The texts of same_as_english equal it, apart from the final
    // blank this block's rules give them; the texts of english_with_final_blank equal it with a
    // blank added without counting as the same; every other text differs from it.
    bool compared_with_english = false;
    std::span<const Id_Run> same_as_english{};
    std::span<const Id_Run> english_with_final_blank{};
    // No two blanks in a row once the leading blanks are passed (so none at the end either).
    bool single_blanks = false;
    // Every "/" stands between two blanks; how many texts hold one, when given.
    bool spaced_slashes = false;
    std::optional<int> texts_with_slash{};
    // In these texts a "," or "." between two digits is always decimal_separator.
    std::span<const Id_Run> decimal_ids{};
    char16_t decimal_separator = u'.';
    // Pieces of the English texts that stay literal in the translation.
    std::span<const Kept_Text> kept_texts{};
};

enum class Violation_Kind {
    Rules_Inconsistent,  // the runs do not cover slots 1..entry_count exactly
    Wrong_Locale_Code,   // slot 0
    Missing_Entry,       // an empty slot among 1..entry_count
    Unexpected_Entry,    // an entry after entry_count
    Separator_Count,     // not exactly one ";"
    Wrong_Id,            // not the ID the runs put in this slot
    Duplicate_Id,
    Empty_Text,
    Line_Break,             // CR or LF
    Control_Character,      // any other character below U+0020, or U+007F..U+009F
    Outside_Latin_1,        // above U+00FF: not one byte in the message file
    Character_Not_Allowed,  // beyond ASCII and not among the block's non-ASCII characters
    Leading_Blank,
    Trailing_Blank,
    Missing_Leading_Blank,
    Missing_Trailing_Blank,
    Not_Same_As_English,  // listed as the English text, but it is not
    Same_As_English,      // the English text, but not listed as such
    Double_Blank,
    Unspaced_Slash,
    Slash_Count,  // reported at slot 0: the number of texts that hold a "/"
    Decimal_Separator,
    Missing_Kept_Text,
};

struct Violation {
    int slot = 0;
    Violation_Kind kind = Violation_Kind::Rules_Inconsistent;
    std::string detail;
};

// Every rule the block breaks, in slot order; empty when the block keeps them all.
[[nodiscard]] std::vector<Violation> Check_Block(const Language_Block& block, const Block_Rules& rules);

// "slot 42: Wrong_Id: ..." for test output.
[[nodiscard]] std::string Describe(const Violation& violation);

// The ID of an entry (the text before its first ";", the whole entry when it has none) and its
// text (after the first ";").
[[nodiscard]] std::u16string_view Entry_Id(std::u16string_view entry);
[[nodiscard]] std::u16string_view Entry_Text(std::u16string_view entry);

}  // namespace settings::messages

/*
 * Finds a built-in block by its number, and a message text by language code and ID. The text
 * search picks the block whose slot 0 equals the code, tries its slots in order and, if that gives
 * nothing, turns to the English block. An empty string means "not found" at each level, so an
 * entry without text counts as a missing one.
 */
#include "settings/messages/Default_Language_Table.h"

#include <algorithm>

#include "settings/messages/Language_Block_Builder.h"

namespace settings::messages {

namespace {

// Constant-initialised: every process that loads the settings library has the table before any
// of its code runs, and nothing can change it afterwards.
constexpr std::array<const Language_Block*, Block_Count> Default_Language_Table{
    &Block_0409, &Block_040C, &Block_0410, &Block_0413, &Block_0407,
    &Block_0416, &Block_0411, &Block_0412, &Block_0804,
};

}  // namespace

const Language_Block* Default_Language_Block(int block_index) {
    if (block_index < 0 || block_index >= Block_Count) {
        return nullptr;
    }
    return Default_Language_Table[static_cast<std::size_t>(block_index)];
}

namespace {

// The slot's text when it holds the ID, split at ";" as the message table splits a line.
std::wstring Text_If_Id(std::u16string_view slot, std::wstring_view id) {
    // Several ";" in a row act as one separator: ";;3413;;x;y" gives the ID "3413" and the text
    // "x".
    const std::size_t start = slot.find_first_not_of(u';');
    if (start == std::u16string_view::npos) return {};
    slot.remove_prefix(start);
    const std::size_t id_end = slot.find(u';');
    const std::u16string_view slot_id = slot.substr(0, id_end);
    if (id_end == std::u16string_view::npos ||
        !std::equal(slot_id.begin(), slot_id.end(), id.begin(), id.end(),
                    [](char16_t a, wchar_t b) { return static_cast<wchar_t>(a) == b; }))
        return {};
    std::u16string_view text = slot.substr(id_end);
    const std::size_t text_start = text.find_first_not_of(u';');
    if (text_start == std::u16string_view::npos) return {};
    text.remove_prefix(text_start);
    // Without a further ";" find gives npos, and substr then keeps the whole rest.
    text = text.substr(0, text.find(u';'));
    return std::wstring(text.begin(), text.end());
}

std::wstring Text_In(const Language_Block& block, std::wstring_view id) {
    // Slot 0 is the locale code, not an entry, so the search begins at 1.
    for (std::size_t slot = 1; slot < block.size(); ++slot) {
        if (std::wstring text = Text_If_Id(block[slot], id); !text.empty()) return text;
    }
    return {};
}

}  // namespace

std::wstring Built_In_Message_Text(std::wstring_view language_code, std::wstring_view id) {
    for (int b = 0; b < Block_Count; ++b) {
        const Language_Block* block = Default_Language_Block(b);
        if (block == nullptr ||
            !std::equal((*block)[0].begin(), (*block)[0].end(), language_code.begin(), language_code.end(),
                        [](char16_t a, wchar_t c) { return static_cast<wchar_t>(a) == c; }))
            continue;
        if (std::wstring text = Text_In(*block, id); !text.empty()) return text;
        // The language was found but lacks the message: leave the loop for the English text.
        break;
    }
    const Language_Block* english = Default_Language_Block(0);
    return english != nullptr ? Text_In(*english, id) : std::wstring{};
}

}  // namespace settings::messages

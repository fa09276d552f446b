// Block 8: Simplified Chinese in the language list; it holds placeholder texts, not texts of its own language.
// The entries are not written yet: add them as entry lists (one "ID;text" a line, in slot
// order) and pass them to Make_Block, as the English block does. Until then the block holds its
// locale code alone and its message file is 999 empty lines.

#include "settings/messages/Language_Block_Builder.h"

namespace settings::messages {

constexpr Language_Block Block_0804 = Make_Block(u"0804", {});

}  // namespace settings::messages

// Block 5: Portuguese texts.
// The entries are not written yet: add them as entry lists (one "ID;text" a line, in slot
// order) and pass them to Make_Block, as the English block does. Until then the block holds its
// locale code alone and its message file is 999 empty lines.

#include "settings/messages/Language_Block_Builder.h"

namespace settings::messages {

constexpr Language_Block Block_0416 = Make_Block(u"0416", {});

}  // namespace settings::messages

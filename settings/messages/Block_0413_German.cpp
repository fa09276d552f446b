// Block 3: German texts (the system's own label: on the platform 0413 would be Dutch).
// The entries are not written yet: add them as entry lists (one "ID;text" a line, in slot
// order) and pass them to Make_Block, as the English block does. Until then the block holds its
// locale code alone and its message file is 999 empty lines.

#include "settings/messages/Language_Block_Builder.h"

namespace settings::messages {

constexpr Language_Block Block_0413 = Make_Block(u"0413", {});

}  // namespace settings::messages

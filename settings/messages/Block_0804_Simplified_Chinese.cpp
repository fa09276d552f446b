// Block 8: Simplified Chinese in the language list; it holds the Portuguese placeholder texts (see
// Placeholder_Block.h), not texts of its own language.

#include "settings/messages/Placeholder_Block.h"

namespace settings::messages {

constexpr Language_Block Block_0804 = Make_Placeholder_Block(u"0804");

}  // namespace settings::messages

// Block 7: Korean in the language list; it holds the Portuguese placeholder texts (see
// Placeholder_Block.h), not texts of its own language.

#include "settings/messages/Placeholder_Block.h"

namespace settings::messages {

constexpr Language_Block Block_0412 = Make_Placeholder_Block(u"0412");

}  // namespace settings::messages

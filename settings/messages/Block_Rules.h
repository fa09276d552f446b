#pragma once
// The rule table of each language block, for Check_Block.

#include "settings/messages/Block_Checker.h"

namespace settings::messages {

extern const Block_Rules English_Block_Rules;             // block 0, "0409"
extern const Block_Rules French_Block_Rules;              // block 1, "040C"
extern const Block_Rules Italian_Block_Rules;             // block 2, "0410"
extern const Block_Rules German_Block_Rules;              // block 3, "0413"
extern const Block_Rules Spanish_Block_Rules;             // block 4, "0407"
extern const Block_Rules Portuguese_Block_Rules;          // block 5, "0416"
extern const Block_Rules Japanese_Block_Rules;            // block 6, "0411", placeholder texts
extern const Block_Rules Korean_Block_Rules;              // block 7, "0412", placeholder texts
extern const Block_Rules Simplified_Chinese_Block_Rules;  // block 8, "0804", placeholder texts

}  // namespace settings::messages

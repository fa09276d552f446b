#pragma once
// The rule table of each language block, for Check_Block.

#include "settings/messages/Block_Checker.h"

namespace settings::messages {

extern const Block_Rules English_Block_Rules;  // block 0, "0409"

}  // namespace settings::messages

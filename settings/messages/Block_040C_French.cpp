// Block 1: French texts.

#include "settings/messages/French_Captions.h"
#include "settings/messages/French_Messages.h"
#include "settings/messages/French_Value_Lists.h"
#include "settings/messages/Language_Block_Builder.h"

namespace settings::messages {

// Built by the compiler, so no start-up code fills it. Check_Block expects the locale code in slot
// 0.
constexpr Language_Block Block_040C =
    Make_Block(u"040C", {french::Messages, french::Captions, french::Value_Lists});

}  // namespace settings::messages

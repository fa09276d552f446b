// Block 2: Italian texts.

#include "settings/messages/Italian_Captions.h"
#include "settings/messages/Italian_Messages.h"
#include "settings/messages/Italian_Value_Lists.h"
#include "settings/messages/Language_Block_Builder.h"

namespace settings::messages {

// Being constexpr, the Italian block is constant and ready before any code runs; its locale code
// belongs in slot 0.
constexpr Language_Block Block_0410 =
    Make_Block(u"0410", {italian::Messages, italian::Captions, italian::Value_Lists});

}  // namespace settings::messages

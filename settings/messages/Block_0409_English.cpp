// Block 0: English, the language of the built-in administrator and of the first start.

#include "settings/messages/English_Captions.h"
#include "settings/messages/English_Messages.h"
#include "settings/messages/English_Value_Lists.h"
#include "settings/messages/Language_Block_Builder.h"

namespace settings::messages {

constexpr Language_Block Block_0409 =
    Make_Block(u"0409", {english::Messages, english::Captions, english::Value_Lists});

}  // namespace settings::messages

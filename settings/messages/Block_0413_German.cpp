// Block 3: the German texts, under the locale code "0413" that the system pairs with German.

#include "settings/messages/German_Captions.h"
#include "settings/messages/German_Messages.h"
#include "settings/messages/German_Value_Lists.h"
#include "settings/messages/Language_Block_Builder.h"

namespace settings::messages {

constexpr Language_Block Block_0413 =
    Make_Block(u"0413", {german::Messages, german::Captions, german::Value_Lists});

}  // namespace settings::messages

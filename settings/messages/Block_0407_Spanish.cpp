// Block 4: the Spanish texts, under the locale code "0407" that the system pairs with Spanish.

#include "settings/messages/Language_Block_Builder.h"
#include "settings/messages/Spanish_Captions.h"
#include "settings/messages/Spanish_Messages.h"
#include "settings/messages/Spanish_Value_Lists.h"

namespace settings::messages {

constexpr Language_Block Block_0407 =
    Make_Block(u"0407", {spanish::Messages, spanish::Captions, spanish::Value_Lists});

}  // namespace settings::messages

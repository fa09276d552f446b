// Block 5: Portuguese texts. Its captions and value lists are also those of the placeholder
// blocks 6 to 8.

#include "settings/messages/Language_Block_Builder.h"
#include "settings/messages/Portuguese_Captions.h"
#include "settings/messages/Portuguese_Messages.h"
#include "settings/messages/Portuguese_Value_Lists.h"

namespace settings::messages {

constexpr Language_Block Block_0416 = Make_Block(
    u"0416", {portuguese::Messages, portuguese::Captions_To_STR_TBI_400, portuguese::Cursor_Captions,
              portuguese::Captions_From_STR_TEXT_100, portuguese::Value_Lists});

}  // namespace settings::messages

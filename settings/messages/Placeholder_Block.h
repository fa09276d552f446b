#pragma once
// The one list of entries behind the blocks "0411", "0412" and "0804", which hold no texts of
// their own languages: the old Portuguese messages under their IDS keys, then the captions and
// value lists of the block "0416" without its cursor captions. Built from the same arrays as
// that block, so the four can never drift apart; the three blocks differ only in slot 0.

#include "settings/messages/Language_Block_Builder.h"
#include "settings/messages/Portuguese_Captions.h"
#include "settings/messages/Portuguese_Old_Messages.h"
#include "settings/messages/Portuguese_Value_Lists.h"

namespace settings::messages {

consteval Language_Block Make_Placeholder_Block(std::u16string_view locale_code) {
    return Make_Block(locale_code, {portuguese::Old_Messages, portuguese::Captions_To_STR_TBI_400,
                                    portuguese::Captions_From_STR_TEXT_100, portuguese::Value_Lists});
}

}  // namespace settings::messages

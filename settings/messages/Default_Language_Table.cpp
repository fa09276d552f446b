#include "settings/messages/Default_Language_Table.h"

#include "settings/messages/Language_Block_Builder.h"

namespace settings::messages {

namespace {

// Constant-initialised: every process that loads the settings library has the table before any
// of its code runs, and nothing can change it afterwards.
constexpr std::array<const Language_Block*, Block_Count> Default_Language_Table{
    &Block_0409, &Block_040C, &Block_0410, &Block_0413, &Block_0407,
    &Block_0416, &Block_0411, &Block_0412, &Block_0804,
};

}  // namespace

const Language_Block* Default_Language_Block(int block_index) {
    if (block_index < 0 || block_index >= Block_Count) {
        return nullptr;
    }
    return Default_Language_Table[static_cast<std::size_t>(block_index)];
}

}  // namespace settings::messages

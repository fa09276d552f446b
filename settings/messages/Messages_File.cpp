#include "settings/messages/Default_Language_Table.h"

namespace settings::messages {

std::string Format_Messages_File(const Language_Block& block) {
    std::size_t size = 0;
    for (std::size_t slot = 1; slot < Slot_Count; ++slot) {
        size += block[slot].size() + 2;
    }
    std::string bytes;
    bytes.reserve(size);
    for (std::size_t slot = 1; slot < Slot_Count; ++slot) {
        for (const char16_t c : block[slot]) {
            // The built-in blocks hold nothing above U+00FF; a block made elsewhere gets the
            // usual stand-in for a character the one-byte file cannot carry.
            bytes.push_back(c <= 0xFF ? static_cast<char>(static_cast<unsigned char>(c)) : '?');
        }
        bytes += "\r\n";
    }
    return bytes;
}

}  // namespace settings::messages

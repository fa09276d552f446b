/*
 * Linear look-ups over the link tables, returning a copy of the first entry with the id, and the
 * length check that reply decoders run before reading a payload.
 */
#include "common/frontend/Front_End_Ids.h"

#include "common/frontend/Front_End_Frame.h"

namespace frontend {

std::optional<Command_Info> Find_Command(std::uint8_t id) {
    for (const auto& info : kCommand_Table) {
        if (info.id == id) {
            return info;
        }
    }
    return std::nullopt;
}

std::optional<Reply_Info> Find_Reply(std::uint8_t id) {
    for (const auto& info : kReply_Table) {
        if (info.id == id) {
            return info;
        }
    }
    return std::nullopt;
}

std::optional<Calibration_Read_Back> Find_Read_Back(std::uint8_t reply_id) {
    for (const auto& block : kCalibration_Read_Backs) {
        if (block.reply_id == reply_id) {
            return block;
        }
    }
    return std::nullopt;
}

bool Reply_Length_Valid(std::uint8_t id, std::size_t length) {
    if (length < kHeader_Size || length > kReceive_Frame_Size) {
        return false;
    }
    // Without an entry there is no minimum. Id 53 needs 195 bytes, so it fails at each length the
    // first check lets through.
    auto info = Find_Reply(id);
    return !info || length >= info->minimum_length;
}

}  // namespace frontend

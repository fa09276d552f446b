/*
 * Reduces the queued ids to the one sent on this wake, an optional start or stop to follow it, and
 * the reads that stay queued. The predicates sort ids by what becomes of them when they are swept,
 * and st_Take_Command walks the whole queue once to apply them. It takes no lock, so the caller
 * must guard the deque.
 */
#include "acq_engine/frontend/Command_Fifo.h"

#include <algorithm>

#include "common/frontend/Front_End_Ids.h"

namespace {

using frontend::Command;
using frontend::Id;

bool b_Ends_Search(std::int32_t id) {
    return id == Id(Command::WRITE_CONFIG) || id == Id(Command::DIAGNOSTICS) ||
           id == Id(Command::BSL_ENTRY_COMMAND);
}

bool b_Acquisition_State(std::int32_t id) {
    return id == Id(Command::START_MSP_DATA_ACQ) || id == Id(Command::STOP_MSP_DATA_ACQ);
}

bool b_Identity_Read(std::int32_t id) {
    return id == Id(Command::READ_COULOMB_COUNT_COMMAND) ||
           id == Id(Command::READ_BOARD_SERIAL_NUM_COMMAND) ||
           id == Id(Command::READ_HARDWARE_VERSION_COMMAND) ||
           id == Id(Command::READ_FIRMWARE_VERSION_COMMAND) || id == Id(Command::READ_PRODUCT_MODEL_COMMAND);
}

bool b_Kept_Read(std::int32_t id) {
    // The range test must come before the cast: without it id 286 would wrap to 30 and pass for
    // that read-back.
    const bool calibration =
        id >= 0 && id <= 255 && frontend::Find_Read_Back(static_cast<std::uint8_t>(id)).has_value();
    return calibration || b_Identity_Read(id);
}

}  // namespace

Command_Take st_Take_Command(std::deque<std::int32_t>& fifo) {
    Command_Take take;
    if (fifo.empty()) return take;
    // Every id that is not sent, in queue order: the ones taken before the sent one, then the rest.
    std::optional<std::int32_t> last_state;
    std::deque<std::int32_t> kept;
    const auto not_sent = [&](std::int32_t id) {
        if (b_Acquisition_State(id)) last_state = id;
        if (b_Kept_Read(id) && std::find(kept.begin(), kept.end(), id) == kept.end()) kept.push_back(id);
    };
    std::int32_t taken = fifo.front();
    fifo.pop_front();
    // A single queued id skips the loop and is sent whatever it is. With {30, 1, 31} the loop
    // passes 30 to not_sent and stops at 1, which leaves 31 to the loop below.
    while (!fifo.empty() && !b_Ends_Search(taken)) {
        not_sent(taken);
        taken = fifo.front();
        fifo.pop_front();
    }
    for (std::int32_t discarded : fifo) not_sent(discarded);
    // The same read-back sent now answers for its copies.
    std::erase(kept, taken);
    fifo = std::move(kept);
    take.sent = taken;
    const bool keeps_own_rule = taken == Id(Command::DIAGNOSTICS) || taken == Id(Command::BSL_ENTRY_COMMAND);
    if (!b_Acquisition_State(taken) && !keeps_own_rule) take.then_sent = last_state;
    return take;
}

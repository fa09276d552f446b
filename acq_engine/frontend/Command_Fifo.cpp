#include "acq_engine/frontend/Command_Fifo.h"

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

}  // namespace

Command_Take st_Take_Command(std::deque<std::int32_t>& fifo) {
    Command_Take take;
    if (fifo.empty()) return take;
    // Every id that is not sent, in queue order: the ones taken before the sent one, then the rest.
    std::optional<std::int32_t> last_state;
    std::int32_t taken = fifo.front();
    fifo.pop_front();
    while (!fifo.empty() && !b_Ends_Search(taken)) {
        if (b_Acquisition_State(taken)) last_state = taken;
        taken = fifo.front();
        fifo.pop_front();
    }
    for (std::int32_t discarded : fifo) {
        if (b_Acquisition_State(discarded)) last_state = discarded;
    }
    fifo.clear();
    take.sent = taken;
    const bool keeps_own_rule = taken == Id(Command::DIAGNOSTICS) || taken == Id(Command::BSL_ENTRY_COMMAND);
    if (!b_Acquisition_State(taken) && !keeps_own_rule) take.then_sent = last_state;
    return take;
}

#include "acq_engine/frontend/Command_Fifo.h"

namespace {

bool b_Ends_Search(std::int32_t id) { return id == 1 || id == 0 || id == 39; }

}  // namespace

std::optional<std::int32_t> i32_Take_Command(std::deque<std::int32_t>& fifo) {
    if (fifo.empty()) return std::nullopt;
    std::int32_t taken = fifo.front();
    fifo.pop_front();
    while (!fifo.empty() && !b_Ends_Search(taken)) {
        taken = fifo.front();
        fifo.pop_front();
    }
    fifo.clear();
    return taken;
}

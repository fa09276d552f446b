#pragma once

// The link's calibration store as its threads share it: the receive thread writes the blocks the
// front end reads back, the transmit thread the cold-junction offset it sends, and the processing
// thread converts every reading with a gain and an offset taken from it. A conversion that met a
// gain of a new block beside the offset of the old one would be wrong by both, so the store is
// read whole or not at all: readers take a copy, writers change it under the same lock.

#include <cstring>
#include <mutex>

#include "acq_engine/frontend/Front_End_Calibration.h"

class Calibration_Store {
public:
    Calibration_Store() { Load_Default_Calibration(Values); }

    // The whole store as one write left it.
    [[nodiscard]] Front_End_Calibration Snapshot() const {
        std::lock_guard guard(Lock);
        return Values;
    }

    // Runs `change` on the store with every reader and writer held off; returns what it returns.
    // For short changes only (no queue, event or sleep inside).
    template <class Change>
    decltype(auto) Update(Change&& change) {
        std::lock_guard guard(Lock);
        return change(Values);
    }

    // Writes the values of `after` that differ from `before`, a snapshot that `after` was made
    // from, in one step: a reply handled on a copy (its effects may wait on queues) lands whole,
    // and a value another writer stored meanwhile is kept unless the reply changed it too.
    void Commit(const Front_End_Calibration& before, const Front_End_Calibration& after) {
        std::lock_guard guard(Lock);
        for (std::size_t i = 0; i < after.f_Values.size(); ++i) {
            // Compared by their bytes, so that a value read back as NaN still counts as changed.
            if (std::memcmp(&before.f_Values[i], &after.f_Values[i], sizeof(float)) != 0) {
                Values.f_Values[i] = after.f_Values[i];
            }
        }
    }

private:
    mutable std::mutex Lock;
    Front_End_Calibration Values;
};

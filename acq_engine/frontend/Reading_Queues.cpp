/*
 * Sorts incoming entries into one queue per input and stamps each analogue reading with a running
 * frame number. Take uses that number to hand out readings that arrived together, while Pop and
 * Pop_Count remove single entries without regard to it. One mutex guards the queues. Polarity,
 * tick and pending count are atomics, so they can be read without it.
 */
#include "acq_engine/frontend/Reading_Queues.h"

#include <algorithm>

namespace {

bool Analog(int input) { return input >= 0 && input < frontend::kAnalog_Inputs; }

}  // namespace

void Reading_Queues::Store_Frame(std::span<const frontend::Channel_Entry> entries, std::uint32_t tick_ms) {
    std::lock_guard guard(lock_);
    // Each call gets its own number, starting at 1, even if nothing of the frame ends up stored.
    const std::uint64_t frame = ++frames_;
    for (const auto& entry : entries) {
        if (entry.input < frontend::kAnalog_Inputs) {
            // Has to come before the zero test, whose continue would skip it.
            polarity_[entry.input] = entry.reading.polarity;
            if (entry.reading.magnitude == 0) continue;
            readings_[entry.input].push_back(
                {static_cast<float>(entry.reading.magnitude), entry.reading.polarity, frame, tick_ms});
        } else if (entry.input < frontend::kInputs) {
            counts_[entry.input - frontend::kAnalog_Inputs].push_back(
                {static_cast<double>(entry.count), tick_ms});
        } else {
            // Skips the increment below, so pending_ matches what the queues really hold.
            continue;
        }
        ++pending_;
    }
}

// The caller must already hold lock_, which cannot be locked twice by one thread. Frames are
// appended in rising order, so readings of one frame lie side by side and the count can stop at
// the first other number.
int Reading_Queues::Leading(int input, std::uint64_t frame) const {
    const auto& queue = readings_[static_cast<std::size_t>(input)];
    int n = 0;
    for (auto it = queue.begin(); it != queue.end() && it->frame == frame; ++it) ++n;
    return n;
}

bool Reading_Queues::Take(const Reading_Request& request, Taken_Readings& taken, int& dropped) {
    bool asks = false;
    for (std::size_t slot = 0; slot < 2; ++slot) {
        if (request.count[slot] == 0) continue;
        // Taken_Readings has room for two readings per slot, so a larger count is refused before
        // any queue is touched.
        if (!Analog(request.input[slot]) || request.count[slot] < 0 || request.count[slot] > 2) return false;
        asks = true;
    }
    if (!asks) return false;

    std::lock_guard guard(lock_);
    for (;;) {
        // Frames are stored whole: the oldest frame holding any reading of the inputs is complete.
        std::uint64_t oldest = UINT64_MAX;
        for (std::size_t slot = 0; slot < 2; ++slot) {
            if (request.count[slot] == 0) continue;
            const auto& queue = readings_[static_cast<std::size_t>(request.input[slot])];
            if (queue.empty()) return false;
            // With fronts in frames 1 and 2, frame 1 is examined; the input missing from it counts
            // 0 readings there, so the frame does not fit.
            oldest = std::min(oldest, queue.front().frame);
        }
        bool fits = true;
        for (std::size_t slot = 0; slot < 2; ++slot) {
            if (request.count[slot] != 0 && Leading(request.input[slot], oldest) != request.count[slot]) {
                fits = false;
            }
        }
        for (std::size_t slot = 0; slot < 2; ++slot) {
            if (request.count[slot] == 0) continue;
            auto& queue = readings_[static_cast<std::size_t>(request.input[slot])];
            // The frame's readings leave both queues whether it fits or not. When it fits, r stays
            // below the requested count, which Leading has just confirmed.
            for (int r = 0; !queue.empty() && queue.front().frame == oldest; ++r) {
                if (fits) {
                    taken.magnitude[slot][r] = queue.front().magnitude;
                    taken.polarity[slot][r] = queue.front().polarity;
                    taken_tick_ = queue.front().tick_ms;
                }
                queue.pop_front();
                --pending_;
            }
        }
        if (fits) return true;
        // Each pass removes at least one reading, so the search ends with a fitting frame or an
        // empty queue.
        ++dropped;
    }
}

bool Reading_Queues::Pop(int input, float& magnitude, std::int32_t& polarity) {
    if (!Analog(input)) return false;
    std::lock_guard guard(lock_);
    auto& queue = readings_[static_cast<std::size_t>(input)];
    if (queue.empty()) return false;
    magnitude = queue.front().magnitude;
    polarity = queue.front().polarity;
    taken_tick_ = queue.front().tick_ms;
    queue.pop_front();
    --pending_;
    return true;
}

bool Reading_Queues::Pop_Count(int input, double& count) {
    if (input < frontend::kAnalog_Inputs || input >= frontend::kInputs) return false;
    std::lock_guard guard(lock_);
    // Counter queues are indexed from zero, so input 17 uses counts_[1].
    auto& queue = counts_[static_cast<std::size_t>(input - frontend::kAnalog_Inputs)];
    if (queue.empty()) return false;
    count = queue.front().count;
    taken_tick_ = queue.front().tick_ms;
    queue.pop_front();
    --pending_;
    return true;
}

std::int32_t Reading_Queues::Queued(int input) const {
    if (!Analog(input)) return 0;
    std::lock_guard guard(lock_);
    return static_cast<std::int32_t>(readings_[static_cast<std::size_t>(input)].size());
}

std::int32_t Reading_Queues::Polarity(int input) const {
    return Analog(input) ? polarity_[static_cast<std::size_t>(input)].load() : 1;
}

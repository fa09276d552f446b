#pragma once

// The readings the link keeps for the processing thread: a queue per analogue input (magnitude
// and polarity of each reading) and per counter input, written by the receive thread a frame at
// a time and taken by the conversion pass.
//
// Each analogue reading remembers the data frame it came in, and a channel takes the readings of
// one frame. Counting readings alone would pair a reading of one frame with one of the next for
// as long as the channel runs once a single reading went astray: a frame sent under the earlier
// configuration while a new one was on its way, or a reading the front end sent as 0 (not
// stored). A three-wire PT100 whose reference and sensor readings had changed places so read
// -200 °C until the program restarted.

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>

#include "common/frontend/Front_End_Frame.h"

// What a conversion asks for: `count[i]` readings of analogue input `input[i]` (an unused slot has
// input -1 and count 0).
struct Reading_Request {
    std::array<int, 2> input{-1, -1};
    std::array<int, 2> count{0, 0};
};

// The readings taken for a request, slot by slot, in the order the front end sent them.
struct Taken_Readings {
    float magnitude[2][2] = {};
    std::int32_t polarity[2][2] = {{1, 1}, {1, 1}};  // 1 positive, 0 negative
};

class Reading_Queues {
public:
    // A data frame's entries, stored in one step: a taker finds a frame's readings all there or
    // none. An analogue reading of magnitude 0 carries no value: only its polarity is kept.
    // `tick_ms`: when the front end measured them (the tick count; 0 unknown).
    void Store_Frame(std::span<const frontend::Channel_Entry> entries, std::uint32_t tick_ms = 0);

    // The request's readings from the oldest frame that holds readings of its inputs. A frame
    // that holds other numbers of them than asked is dropped for these inputs and the next one
    // looked at; `dropped` counts such frames. False when no frame has the readings yet.
    [[nodiscard]] bool Take(const Reading_Request& request, Taken_Readings& taken, int& dropped);

    // The oldest reading of an analogue input (0-15), whatever its frame; false when there is none.
    bool Pop(int input, float& magnitude, std::int32_t& polarity);
    // The oldest count of a counter input (16-19); false when there is none.
    bool Pop_Count(int input, double& count);

    // When the front end measured the readings of the last Take, Pop or Pop_Count that found
    // any: the time of the value made from them.
    [[nodiscard]] std::uint32_t Taken_Tick() const { return taken_tick_.load(); }

    // Readings stored in all queues together.
    [[nodiscard]] std::int32_t Pending() const { return pending_.load(); }
    // Readings stored for an analogue input (0-15); 0 for another input number.
    [[nodiscard]] std::int32_t Queued(int input) const;
    // Polarity of the input's newest reading (a 0 one too): 1 positive, 0 negative.
    [[nodiscard]] std::int32_t Polarity(int input) const;

private:
    struct Reading {
        float magnitude;
        std::int32_t polarity;
        std::uint64_t frame;
        std::uint32_t tick_ms;
    };
    struct Count {
        double count;
        std::uint32_t tick_ms;
    };
    // Readings at the front of the input's queue that came in `frame`.
    [[nodiscard]] int Leading(int input, std::uint64_t frame) const;

    mutable std::mutex lock_;
    std::uint64_t frames_ = 0;  // data frames stored so far
    std::array<std::deque<Reading>, frontend::kAnalog_Inputs> readings_;
    std::array<std::deque<Count>, frontend::kInputs - frontend::kAnalog_Inputs> counts_;
    std::atomic<std::uint32_t> taken_tick_{0};
    std::array<std::atomic<std::int32_t>, frontend::kAnalog_Inputs> polarity_{};
    std::atomic<std::int32_t> pending_{0};
};

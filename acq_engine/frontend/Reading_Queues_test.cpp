/*
 * Stores short lists of readings as frames in a Reading_Queues and checks what can be taken out
 * again. The table test repeats Take until it fails, then compares the values, the number of
 * dropped frames and the readings left over. The second test follows polarities, a zero reading
 * and a counter through the same queues.
 */
#include "acq_engine/frontend/Reading_Queues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A reading of an analogue input: its magnitude (0 is sent but not stored) and polarity.
struct Sent {
    int input;
    std::uint32_t magnitude;
    std::uint8_t polarity = 1;
};
using Frame = std::vector<Sent>;

void Store(Reading_Queues& queues, const Frame& frame) {
    std::vector<frontend::Channel_Entry> entries;
    for (const auto& s : frame) {
        // The entry's count is fixed at 0, so a counter input stored through this helper yields 0
        // whatever its magnitude says.
        entries.push_back({static_cast<std::uint8_t>(s.input), {s.polarity, s.magnitude}, 0});
    }
    queues.Store_Frame(entries);
}

// A three-wire pair on inputs 2 and 3: two readings of each per frame.
const Reading_Request k_Pair{{2, 3}, {2, 2}};
// The base makes each value show its frame and place: base 200 gives 201 and 202 on input 2, then
// 203 and 204 on input 3.
Frame Pair_Frame(std::uint32_t base) { return {{2, base + 1}, {2, base + 2}, {3, base + 3}, {3, base + 4}}; }

struct Case {
    const char* what;
    std::vector<Frame> frames = {};
    Reading_Request request = k_Pair;
    // Magnitudes of each successful take, slot by slot, reading by reading; takes stop at the
    // first that finds nothing.
    std::vector<std::vector<float>> takes = {};
    int dropped = 0;
    std::int32_t left = 0;  // readings still stored
};

std::vector<float> Flat(const Reading_Request& request, const Taken_Readings& taken) {
    std::vector<float> out;
    for (std::size_t slot = 0; slot < 2; ++slot) {
        // Reads no further than the requested count, so the zeros of unused places stay out of the
        // comparison.
        for (int r = 0; r < request.count[slot]; ++r) out.push_back(taken.magnitude[slot][r]);
    }
    return out;
}

// Two cases look alike but end differently. When input 3 has readings from a later frame, the
// incomplete earlier frame is known to be unusable and is dropped. When input 3 has no readings at
// all, Take gives up before removing anything, so both readings of input 2 remain.
TEST(Reading_Queues_Test, AChannelTakesTheReadingsOfOneFrame) {
    // clang-format off
    const std::vector<Case> cases = {
        {.what = "a whole frame", .frames = {Pair_Frame(100)}, .takes = {{101, 102, 103, 104}}},
        {.what = "a backlog, frame by frame in order", .frames = {Pair_Frame(100), Pair_Frame(200)},
         .takes = {{101, 102, 103, 104}, {201, 202, 203, 204}}},
        {.what = "a frame of the earlier configuration (one reading of each input) is dropped",
         .frames = {{{2, 11}, {3, 12}}, Pair_Frame(100), Pair_Frame(200)}, .takes = {{101, 102, 103, 104}, {201, 202, 203, 204}}, .dropped = 1},
        {.what = "a frame with one reading of the first input only is dropped",
         .frames = {{{2, 11}}, Pair_Frame(100)}, .takes = {{101, 102, 103, 104}}, .dropped = 1},
        {.what = "a frame whose reading came as 0 is dropped",
         .frames = {{{2, 11}, {2, 0}, {3, 13}, {3, 14}}, Pair_Frame(100)}, .takes = {{101, 102, 103, 104}}, .dropped = 1},
        {.what = "a frame with three readings of an input is dropped",
         .frames = {{{2, 11}, {2, 12}, {2, 13}, {3, 14}, {3, 15}}, Pair_Frame(100)}, .takes = {{101, 102, 103, 104}}, .dropped = 1},
        {.what = "a frame without the second input waits for one that has it", .frames = {{{2, 11}, {2, 12}}}, .left = 2},
        {.what = "other inputs' readings are left alone",
         .frames = {{{0, 7}, {2, 11}, {2, 12}, {3, 13}, {3, 14}, {1, 8}}}, .takes = {{11, 12, 13, 14}}, .left = 2},
        {.what = "two channels of one input take a frame each",
         .frames = {{{1, 5}}, {{1, 6}}}, .request = {{1, -1}, {1, 0}}, .takes = {{5}, {6}}},
        {.what = "an input outside the analogue ones gives nothing", .frames = {Pair_Frame(100)}, .request = {{16, -1}, {1, 0}}, .left = 4},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // New queues for each case keep leftovers and frame numbers from reaching the next one.
        Reading_Queues queues;
        for (const auto& frame : c.frames) Store(queues, frame);
        int dropped = 0;
        std::vector<std::vector<float>> takes;
        // Clearing taken after each round keeps an old value from passing as a newly taken one.
        for (Taken_Readings taken; queues.Take(c.request, taken, dropped); taken = {}) {
            takes.push_back(Flat(c.request, taken));
        }
        EXPECT_EQ(takes, c.takes);
        EXPECT_EQ(dropped, c.dropped);
        // Pending covers every queue, so the case with extra readings on inputs 0 and 1 expects 2
        // left.
        EXPECT_EQ(queues.Pending(), c.left);
    }
}

TEST(Reading_Queues_Test, PolaritiesTravelWithTheirReadingsAndAZeroReadingKeepsOnlyItsPolarity) {
    Reading_Queues queues;
    Store(queues, {{0, 40, 0}, {0, 50, 1}, {4, 0, 0}, {17, 0}});
    // Two readings of input 0 and one count make three; the zero reading of input 4 is not stored.
    EXPECT_EQ(queues.Pending(), 3);  // the counter's count is stored whatever it is
    EXPECT_EQ(queues.Queued(4), 0);
    EXPECT_EQ(queues.Polarity(4), 0);
    // The newest reading decides: 50 came with polarity 1, although 40 with polarity 0 is still at
    // the front of the queue.
    EXPECT_EQ(queues.Polarity(0), 1);

    Taken_Readings taken;
    int dropped = 0;
    ASSERT_TRUE(queues.Take({{0, -1}, {2, 0}}, taken, dropped));
    EXPECT_EQ(taken.magnitude[0][0], 40.0f);
    EXPECT_EQ(taken.polarity[0][0], 0);
    EXPECT_EQ(taken.magnitude[0][1], 50.0f);
    EXPECT_EQ(taken.polarity[0][1], 1);

    // Starting at -1 proves that the 0.0 checked below was written by Pop_Count.
    double count = -1.0;
    EXPECT_TRUE(queues.Pop_Count(17, count));
    EXPECT_EQ(count, 0.0);
    EXPECT_FALSE(queues.Pop_Count(17, count));
    // Take removed two entries and Pop_Count one, which accounts for all three stored.
    EXPECT_EQ(queues.Pending(), 0);
}

}  // namespace

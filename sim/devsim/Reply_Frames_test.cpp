/*
 * Feeds raw bus bytes to the deframer and compares the frames and the drop count, first with one
 * whole stream per case, then with one deframer kept across several pushes.
 */
#include "sim/devsim/Reply_Frames.h"

#include <gtest/gtest.h>

#include <vector>

namespace devsim {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Case {
    const char* what;
    Bytes wire;
    std::vector<Bytes> frames;
    int dropped;
};

TEST(Reply_Deframer, CutsTheBusIntoQueueFrames) {
    // In the stuffed case 7D 7D yields 7D, 7D 83 yields FE and 7D 81 yields FC. Junk outside
    // frames adds nothing to the drop count.
    const Case cases[] = {
        // clang-format off
        {"plain frame", {0xFE, 0x03, 0x01, 0x04, 0xFC}, {{0x03, 0x01, 0x04}}, 0},
        {"stuffed bytes", {0xFE, 0x06, 0x01, 0x02, 0x7D, 0x7D, 0x7D, 0x83, 0x7D, 0x81, 0xFC},
         {{0x06, 0x01, 0x02, 0x7D, 0xFE, 0xFC}}, 0},
        {"junk between frames", {0x00, 0x11, 0xFE, 0x03, 0x01, 0x10, 0xFC, 0x22, 0xFE, 0x03, 0x01, 0x11, 0xFC},
         {{0x03, 0x01, 0x10}, {0x03, 0x01, 0x11}}, 0},
        {"length byte one too large passes", {0xFE, 0x05, 0x01, 0x0C, 0x01, 0xFC}, {{0x05, 0x01, 0x0C, 0x01}}, 0},
        {"frame cut by a new start", {0xFE, 0x03, 0x01, 0xFE, 0x03, 0x01, 0x0D, 0xFC}, {{0x03, 0x01, 0x0D}}, 1},
        {"empty frame", {0xFE, 0xFC}, {}, 1},
        {"escape before the end", {0xFE, 0x03, 0x7D, 0xFC}, {}, 1},
        // clang-format on
    };
    for (const auto& c : cases) {
        // A fresh deframer per case keeps the drop count from carrying over.
        Reply_Deframer deframer;
        EXPECT_EQ(deframer.Push(c.wire), c.frames) << c.what;
        EXPECT_EQ(deframer.Dropped(), c.dropped) << c.what;
    }
}

TEST(Reply_Deframer, JoinsAFrameSplitAcrossPushesAndDropsOverlongOnes) {
    Reply_Deframer deframer;
    // The unfinished frame must be held back, not returned or counted, until the next push
    // completes it.
    EXPECT_TRUE(deframer.Push(Bytes{0xFE, 0x04, 0x01}).empty());
    EXPECT_EQ(deframer.Push(Bytes{0x7D, 0x81, 0xFC}), (std::vector<Bytes>{{0x04, 0x01, 0xFC}}));

    Bytes overlong{0xFE};
    // One content byte more than the longest frame accepted below.
    overlong.insert(overlong.end(), 171, 0x01);
    overlong.push_back(0xFC);
    EXPECT_TRUE(deframer.Push(overlong).empty());
    EXPECT_EQ(deframer.Dropped(), 1);
    Bytes longest{0xFE};
    longest.insert(longest.end(), 170, 0x01);
    longest.push_back(0xFC);
    // The same deframer takes a full-length frame right after the overlong one, so a drop leaves
    // no state behind.
    EXPECT_EQ(deframer.Push(longest).size(), 1u);
}

}  // namespace
}  // namespace devsim

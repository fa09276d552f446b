/*
 * Checks signal values at chosen times, then the repeatability and the statistics of noise.
 */
#include "sim/board/Signal.h"

#include <gtest/gtest.h>

#include <cmath>

namespace board {
namespace {

struct Signal_Case {
    Signal signal;
    double seconds;
    double value;
};

// The times fall before, inside and after a ramp, on both peaks of a sine, and on either side of a
// step, whose own instant already gives the new value.
TEST(Signal, ShapesAtTellingTimes) {
    const Signal_Case cases[] = {
        // clang-format off
        {Signal::Constant(3.5), 100, 3.5},
        {Signal::Ramp(0, 10, 5), -1, 0},
        {Signal::Ramp(0, 10, 5), 2.5, 5},
        {Signal::Ramp(0, 10, 5), 9, 10},
        {Signal::Ramp(4, 7, 0), 0, 7},
        {Signal::Sine(25, 5, 60), 15, 30},
        {Signal::Sine(25, 5, 60), 45, 20},
        {Signal::Step(1, 2, 3), 2.999, 1},
        {Signal::Step(1, 2, 3), 3, 2},
        // clang-format on
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.signal.Value(c.seconds), c.value, 1e-9) << c.signal.Describe() << " at " << c.seconds;
    }
}

TEST(Signal, NoiseIsDeterministicPerSeedAndHasItsMoments) {
    Signal a = Signal::Noise(10, 2, 7);
    Signal b = Signal::Noise(10, 2, 7);
    Signal c = Signal::Noise(10, 2, 8);
    EXPECT_EQ(a.Value(1.234), b.Value(1.234));
    EXPECT_NE(a.Value(1.234), c.Value(1.234));
    double sum = 0, squares = 0;
    const int n = 20000;
    // Each i falls in its own millisecond and so gets its own draw. The mean of 20000 draws strays
    // by about 2 / sqrt(20000) = 0.014, well inside the 0.1 allowed, and the fixed seed makes the
    // result repeatable.
    for (int i = 0; i < n; ++i) {
        double v = a.Value(i / 1000.0);
        sum += v;
        squares += v * v;
    }
    double mean = sum / n;
    EXPECT_NEAR(mean, 10, 0.1);
    EXPECT_NEAR(std::sqrt(squares / n - mean * mean), 2, 0.1);
}

}  // namespace
}  // namespace board

#pragma once

// A physical quantity as a function of time, the shape of one input of a scenario. Pure and
// deterministic: the same signal gives the same value at the same time, also for noise.

#include <cstdint>
#include <string>

namespace board {

class Signal {
public:
    enum class Shape : std::uint8_t { Constant, Ramp, Sine, Noise, Step };

    static Signal Constant(double value);
    // From `from` at time 0 to `to` at `seconds`, then holding `to`.
    static Signal Ramp(double from, double to, double seconds);
    // offset + amplitude * sin(2 pi t / period).
    static Signal Sine(double offset, double amplitude, double period_seconds);
    // Gaussian noise of the given mean and standard deviation, drawn afresh each millisecond from
    // the seed.
    static Signal Noise(double mean, double stddev, std::uint64_t seed);
    // `before` until `at_seconds`, `after` from then on.
    static Signal Step(double before, double after, double at_seconds);

    // Value at `seconds` after the signal was set.
    double Value(double seconds) const;

    Shape Kind() const { return shape_; }
    std::string Describe() const;

private:
    Signal(Shape shape, double a, double b, double c, std::uint64_t seed)
        : shape_(shape), a_(a), b_(b), c_(c), seed_(seed) {}

    Shape shape_;
    double a_, b_, c_;
    std::uint64_t seed_;
};

}  // namespace board

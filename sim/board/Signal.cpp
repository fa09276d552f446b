/*
 * Evaluates a signal from its shape, three numbers and a seed. The factories put their arguments
 * into the shared slots a_, b_, c_ and seed_, and Value and Describe read them back by shape, so a
 * change to one slot's use must be made in all three places. Nothing is modified by evaluation, so
 * times may be asked for in any order.
 */
#include "sim/board/Signal.h"

#include <cmath>
#include <numbers>
#include <sstream>

namespace board {

Signal Signal::Constant(double value) { return {Shape::Constant, value, 0, 0, 0}; }
Signal Signal::Ramp(double from, double to, double seconds) { return {Shape::Ramp, from, to, seconds, 0}; }
Signal Signal::Sine(double offset, double amplitude, double period_seconds) {
    return {Shape::Sine, offset, amplitude, period_seconds, 0};
}
Signal Signal::Noise(double mean, double stddev, std::uint64_t seed) {
    return {Shape::Noise, mean, stddev, 0, seed};
}
Signal Signal::Step(double before, double after, double at_seconds) {
    return {Shape::Step, before, after, at_seconds, 0};
}

namespace {

// The multiplications wrap modulo 2^64 by design. Without the added constant an input of 0 would
// come out as 0.
std::uint64_t Mix(std::uint64_t x) {  // splitmix64 finaliser
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Uniform in (0, 1], never 0 so that the logarithm below is finite.
double Unit(std::uint64_t bits) { return (static_cast<double>(bits >> 11) + 1.0) / 9007199254740992.0; }

}  // namespace

double Signal::Value(double seconds) const {
    switch (shape_) {
        case Shape::Constant: return a_;
        case Shape::Ramp:
            // Tested before the division below: a ramp of no length is at its end value at once,
            // so Ramp(4, 7, 0) gives 7 at time 0.
            if (c_ <= 0 || seconds >= c_) return b_;
            if (seconds <= 0) return a_;
            return a_ + (b_ - a_) * seconds / c_;
        case Shape::Sine:
            // A period of 0 would divide by zero; such a sine stays at its offset.
            if (c_ <= 0) return a_;
            return a_ + b_ * std::sin(2.0 * std::numbers::pi * seconds / c_);
        case Shape::Noise: {
            // Keyed by the millisecond, so the value does not depend on how often it is asked for.
            auto ms = static_cast<std::uint64_t>(std::llround(seconds * 1000.0));
            // The time is mixed before it meets the seed. With a plain seed ^ ms, seed 1 at 0 ms
            // would repeat seed 0 at 1 ms.
            std::uint64_t h = Mix(seed_ ^ Mix(ms));
            double u1 = Unit(h);
            double u2 = Unit(Mix(h));
            // Box-Muller transform: two uniform numbers become one standard normal value, then
            // scaled by b_ and shifted by a_.
            double gauss = std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
            return a_ + b_ * gauss;
        }
        case Shape::Step: return seconds < c_ ? a_ : b_;
    }
    return a_;
}

std::string Signal::Describe() const {
    std::ostringstream out;
    switch (shape_) {
        case Shape::Constant: out << "constant " << a_; break;
        case Shape::Ramp: out << "ramp " << a_ << ' ' << b_ << ' ' << c_; break;
        case Shape::Sine: out << "sine " << a_ << ' ' << b_ << ' ' << c_; break;
        case Shape::Noise: out << "noise " << a_ << ' ' << b_ << ' ' << seed_; break;
        case Shape::Step: out << "step " << a_ << ' ' << b_ << ' ' << c_; break;
    }
    return out.str();
}

}  // namespace board

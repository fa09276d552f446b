/*
 * Feeds one limiter a table of times and compares what it lets through, with no real waiting
 * because Admit takes the time as an argument.
 */
#include "platform/trace/Trace_Limiter.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using platform::trace::Trace_Limiter;

TEST(Trace_Limiter, PassesOneLinePerIntervalAndCountsTheRest) {
    Trace_Limiter limiter(1000ms);
    const Trace_Limiter::Clock::time_point start{};
    struct Step {
        std::chrono::milliseconds at;
        std::optional<std::string> written;
    };
    // The steps share the limiter's state, so their order matters. At 1000 ms exactly one interval
    // has passed, which is enough; the count then starts again from zero, so 9000 ms reports only
    // the line dropped at 1500 ms.
    const Step steps[] = {
        {0ms, "bad frame"},
        {1ms, std::nullopt},
        {500ms, std::nullopt},
        {999ms, std::nullopt},
        {1000ms, "bad frame (3 more like it left out)"},
        {1500ms, std::nullopt},
        // After a quiet spell the next line passes with the one left out before it.
        {9000ms, "bad frame (1 more like it left out)"},
        {20000ms, "bad frame"},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(limiter.Admit("bad frame", start + step.at), step.written) << step.at.count();
    }
}

}  // namespace

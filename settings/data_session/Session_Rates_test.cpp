/*
 * Checks the rules that tie a logging rate to a sampling rate and to the number of inputs in use,
 * with tables of cases and with the whole list of rates. The first test gives Requested_Rates a
 * stored pair and a change, and compares the pair left or the refusal. The second holds
 * Logging_Rate_Fits and Logging_Index against the periods in milliseconds, and the last counts the
 * inputs a channel list takes. The cases share no state, so their order does not matter.
 */
#include "settings/data_session/Session_Rates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace {

using Param_Store::Session_Rate_Indexes;

// Rate indexes the cases name (0 is 125 samples/s, a higher index a slower rate).
constexpr int Per_Second_125 = 0;
constexpr int Per_Second_50 = 1;
constexpr int Per_Second_25 = 2;
constexpr int Per_Second_10 = 3;
constexpr int Per_Second_5 = 4;
constexpr int Per_Second_1 = 5;
constexpr int Per_Minute_12 = 6;
constexpr int Per_Minute_6 = 7;
// The last index of the list, which runs from 0 to 13, so Per_Hour_1 + 1 is the first index
// outside it.
constexpr int Per_Hour_1 = 13;
// An empty optional stands for an item the request does not carry. An index could not do this: 0
// is a real rate, and -1 is a value that must be refused.
constexpr std::optional<int> Not_Asked;

// The inputs in use limit the sampling rate: the cases allow 125 samples/s with 0 or 1 input, 50
// with 2, 25 with 4 and 5 with 11. A logging rate that is asked for must fit the sampling rate or
// the whole request is refused, while one that is only stored is carried to a slower rate that
// fits.
TEST(Session_Rates, ARequestKeepsTheScreensRulesInAnyOrderOfItsItems) {
    struct Case {
        const char* what;
        Session_Rate_Indexes stored;
        std::optional<int> sampling;
        std::optional<int> logging;
        int used_slots;
        std::optional<Session_Rate_Indexes> left;  // nothing: refused
    };
    constexpr auto Refused = std::nullopt;
    // The order is sampling, then logging, as in the stored pairs of the table, which are filled
    // by position too.
    const auto left = [](int sampling, int logging) { return Session_Rate_Indexes{sampling, logging}; };
    // clang-format off
    const Case cases[] = {
        {"a slower sampling rate alone carries the logging rate",
         {Per_Second_125, Per_Second_125}, Per_Minute_6, Not_Asked, 1, left(Per_Minute_6, Per_Minute_6)},
        {"a slower logging rate stored stays",
         {Per_Second_125, Per_Hour_1}, Per_Minute_6, Not_Asked, 1, left(Per_Minute_6, Per_Hour_1)},
        {"a faster sampling rate alone leaves the logging rate",
         {Per_Second_1, Per_Second_1}, Per_Second_125, Not_Asked, 1, left(Per_Second_125, Per_Second_1)},
        {"both, logging slower",
         {Per_Second_125, Per_Second_125}, Per_Second_10, Per_Second_1, 1, left(Per_Second_10, Per_Second_1)},
        {"both, equal",
         {Per_Hour_1, Per_Hour_1}, Per_Second_125, Per_Second_125, 0, left(Per_Second_125, Per_Second_125)},
        {"a logging rate alone, slower than the stored sampling",
         {Per_Second_10, Per_Second_10}, Not_Asked, Per_Second_1, 1, left(Per_Second_10, Per_Second_1)},
        {"a logging rate asked faster than the one asked for sampling",
         {Per_Second_125, Per_Second_125}, Per_Minute_6, Per_Second_1, 1, Refused},
        {"a logging rate alone faster than the stored sampling",
         {Per_Second_10, Per_Second_10}, Not_Asked, Per_Second_50, 1, Refused},
        {"two slots: 125 samples/s is not offered",
         {Per_Second_50, Per_Second_50}, Per_Second_125, Not_Asked, 2, Refused},
        {"two slots: 50 samples/s is",
         {Per_Second_1, Per_Second_1}, Per_Second_50, Per_Second_50, 2, left(Per_Second_50, Per_Second_50)},
        {"four slots: 50 samples/s is not",
         {Per_Second_25, Per_Second_25}, Per_Second_50, Per_Second_1, 4, Refused},
        {"eleven slots: 5 samples/s is the fastest",
         {Per_Second_5, Per_Second_5}, Per_Second_5, Not_Asked, 11, left(Per_Second_5, Per_Second_5)},
        {"eleven slots: 10 samples/s is not",
         {Per_Second_5, Per_Second_5}, Per_Second_10, Not_Asked, 11, Refused},
        {"40-ms samples, 100-ms rows asked: no whole number of samples a row",
         {Per_Second_125, Per_Second_125}, Per_Second_25, Per_Second_10, 1, Refused},
        {"the same in the other order of items",
         {Per_Second_125, Per_Second_125}, Per_Second_25, Per_Second_10, 4, Refused},
        {"100-ms rows asked alone over 40-ms samples",
         {Per_Second_25, Per_Second_25}, Not_Asked, Per_Second_10, 1, Refused},
        {"8-ms samples, 20-ms rows asked", {Per_Second_1, Per_Second_1}, Per_Second_125, Per_Second_50, 1, Refused},
        {"8-ms samples, 100-ms rows asked", {Per_Second_1, Per_Second_1}, Per_Second_125, Per_Second_10, 1, Refused},
        {"40-ms samples, 200-ms rows", {Per_Second_1, Per_Second_1}, Per_Second_25, Per_Second_5, 4,
         left(Per_Second_25, Per_Second_5)},
        {"20-ms samples, 100-ms rows", {Per_Second_1, Per_Second_1}, Per_Second_50, Per_Second_10, 2,
         left(Per_Second_50, Per_Second_10)},
        {"20-ms samples, 40-ms rows", {Per_Second_1, Per_Second_1}, Per_Second_50, Per_Second_25, 2,
         left(Per_Second_50, Per_Second_25)},
        {"a sampling rate alone carries a stored logging rate it is no multiple of to the next that is",
         {Per_Second_50, Per_Second_10}, Per_Second_25, Not_Asked, 4, left(Per_Second_25, Per_Second_5)},
        {"the same when the sampling rate gets faster",
         {Per_Second_50, Per_Second_10}, Per_Second_125, Not_Asked, 1, left(Per_Second_125, Per_Second_5)},
        {"8-ms samples carry 20-ms rows to 40 ms",
         {Per_Second_50, Per_Second_50}, Per_Second_125, Not_Asked, 1, left(Per_Second_125, Per_Second_25)},
        {"a stored logging rate that fits stays",
         {Per_Second_50, Per_Minute_12}, Per_Second_25, Not_Asked, 3, left(Per_Second_25, Per_Minute_12)},
        {"a rate outside the list", {Per_Second_125, Per_Second_125}, Per_Hour_1 + 1, Not_Asked, 0, Refused},
        {"a rate before the list", {Per_Second_125, Per_Second_125}, -1, Not_Asked, 0, Refused},
        {"a logging rate outside the list",
         {Per_Second_125, Per_Second_125}, Not_Asked, Per_Hour_1 + 1, 0, Refused},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Example: 50 and 10 samples/s are stored and 25 is asked for sampling alone. A sample
        // then takes 40 ms, and the stored 100-ms rows would need 2.5 of them. The next slower
        // rate has 200-ms rows, which is 5 samples, so the pair left is indexes 2 and 4.
        const auto got = Param_Store::Requested_Rates(c.stored, c.sampling, c.logging, c.used_slots);
        EXPECT_EQ(got.has_value(), c.left.has_value()) << c.what;
        // A failed EXPECT_EQ does not end the test, so a case with the wrong outcome gets here as
        // well. Both sides must hold a pair before either is read.
        if (got && c.left) {
            EXPECT_EQ(got->sampling, c.left->sampling) << c.what;
            EXPECT_EQ(got->logging, c.left->logging) << c.what;
        }
    }
}

// Every pair of the list: rows fit samples when their period is the sampling period or a whole
// multiple of it; the carried logging rate is the first from the asked one on that fits.
TEST(Session_Rates, ALoggingRateFitsWhenItsPeriodIsAWholeNumberOfSamplingPeriods) {
    const auto& period = Param_Store::Rate_Periods_Ms;
    int fitting = 0;
    for (int s = 0; s < Param_Store::Session_Rate_Count; ++s) {
        for (int l = 0; l < Param_Store::Session_Rate_Count; ++l) {
            const bool fits = Param_Store::Logging_Rate_Fits(s, l);
            const auto sp = period[static_cast<std::size_t>(s)], lp = period[static_cast<std::size_t>(l)];
            // The expected answer comes from the periods alone. Over 40-ms samples, 200-ms rows
            // leave no remainder and fit, while 100-ms rows leave 20 and do not.
            EXPECT_EQ(fits, lp >= sp && lp % sp == 0) << s << "/" << l;
            fitting += fits ? 1 : 0;
            // The loops also give pairs whose logging rate is the faster one. The search then
            // starts at s, which fits itself.
            const int carried = Param_Store::Logging_Index(s, l);
            EXPECT_TRUE(Param_Store::Logging_Rate_Fits(s, carried)) << s << "/" << l;
            EXPECT_GE(carried, std::max(s, l)) << s << "/" << l;
            // Every index passed over must be one that does not fit, which proves that carried is
            // the first. For s = 0 and l = 1 (8 and 20 ms) carried is 2, and the loop looks at
            // index 1 alone. It has no turn when the slower of the two rates already fits.
            for (int between = std::max(s, l); between < carried; ++between)
                EXPECT_FALSE(Param_Store::Logging_Rate_Fits(s, between))
                    << s << "/" << l << " passed " << between;
        }
    }
    // Of the 105 pairs whose logging rate is not the faster, three are no whole multiple:
    // 8/20, 8/100 and 40/100 ms.
    EXPECT_EQ(fitting, 102);
    EXPECT_FALSE(Param_Store::Logging_Rate_Fits(Per_Second_125, Per_Second_50));
    EXPECT_FALSE(Param_Store::Logging_Rate_Fits(Per_Second_125, Per_Second_10));
    EXPECT_FALSE(Param_Store::Logging_Rate_Fits(Per_Second_25, Per_Second_10));
    // Outside the list nothing fits, and nothing chosen leaves the logging rate.
    EXPECT_FALSE(Param_Store::Logging_Rate_Fits(-1, Per_Second_1));
    EXPECT_FALSE(Param_Store::Logging_Rate_Fits(Per_Second_1, Per_Hour_1 + 1));
    EXPECT_EQ(Param_Store::Logging_Index(-1, Per_Second_10), Per_Second_10);
    // With no valid logging index the slower of the two is the sampling index itself, and equal
    // periods fit.
    EXPECT_EQ(Param_Store::Logging_Index(Per_Second_25, -1), Per_Second_25);
}

// Inputs are counted, not channels: two channels on one input make one slot, and one channel that
// needs a pair makes two.
TEST(Session_Rates, TheSlotsInUseAreThoseTheHomeScreenMarks) {
    using Param_Store::Channel_Parameters;
    // Channel_Type 1 is a physical channel. Its number is an input counted from 0, but with
    // Input_Type 1 it is a pair: pair 1 is inputs 2 and 3. A voltage channel on input 2 then adds
    // nothing, and that case gives 2 slots rather than 3.
    const auto physical = [](int input_type, int sensor, int sub_type, int number) {
        Channel_Parameters c;
        c.Channel_Type = 1;
        c.Input_Type = input_type;
        c.Sensor_Type = sensor;
        c.Sub_Type = sub_type;
        c.Channel_Number = number;
        return c;
    };
    // Channel_Type 0 keeps this channel out of the count, although it has a channel number like
    // the others.
    Channel_Parameters virtual_channel;
    virtual_channel.Channel_Type = 0;
    virtual_channel.Channel_Number = 7;
    struct Case {
        const char* what;
        std::vector<Channel_Parameters> channels;
        int slots;
    };
    const Case cases[] = {
        {"none", {}, 0},
        {"two voltage inputs", {physical(2, 0, 0, 0), physical(2, 0, 0, 1)}, 2},
        {"one input taken twice", {physical(2, 0, 0, 3), physical(3, 0, 0, 3)}, 1},
        {"a strain gauge on pair 1 takes inputs 2 and 3", {physical(1, 0, 0, 1), physical(2, 0, 0, 2)}, 2},
        {"a thermistor takes a pair", {physical(0, 1, 0, 0)}, 2},
        {"an RTD of subtype 1 takes one input", {physical(0, 2, 1, 5)}, 1},
        {"an RTD of subtype 3 takes a pair", {physical(0, 2, 3, 5)}, 2},
        {"a thermocouple takes one input", {physical(0, 0, 1, 4)}, 1},
        {"a virtual channel takes none", {virtual_channel}, 0},
        {"an input outside the board is not counted", {physical(2, 0, 0, 25)}, 0},
    };
    for (const Case& c : cases) {
        auto list = std::make_unique<Param_Store::Channel_Parameter_List>();
        // Count is both the next free place and the number of records filled. A case must not have
        // more channels than Records has room for.
        for (const auto& channel : c.channels) list->Records[list->Count++] = channel;
        EXPECT_EQ(Param_Store::Used_Input_Slots(*list), c.slots) << c.what;
    }
}

}  // namespace

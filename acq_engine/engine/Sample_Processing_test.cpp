// The conversion pass against a table of readings: input filters, virtual channels, zero
// adjustment, missing and unused readings, and what a new channel list does to the filters and
// counters. Expected values of physical channels come from the conversion chains themselves,
// called with the averages the pass should have formed.

#include "acq_engine/engine/Sample_Processing.h"
#include "acq_engine/engine/testing/Frame_Source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

// Readings by input, as the front-end link stores them.
class Table_Source final : public Reading_Source {
public:
    std::array<std::deque<float>, 16> raw;
    std::array<std::deque<double>, 4> counts;
    std::array<float, k_Calibration_Count> calibration{};

    Table_Source() {
        for (std::size_t i = 0; i < calibration.size(); i += 2) calibration[i] = 1.0f;  // unit gains
    }
    bool Pop_Raw_Value(int input, float& value) override {
        if (input < 0 || input >= 16 || raw[static_cast<std::size_t>(input)].empty()) return false;
        value = raw[static_cast<std::size_t>(input)].front();
        raw[static_cast<std::size_t>(input)].pop_front();
        return true;
    }
    bool Pop_Counter_Value(int input, double& value) override {
        auto& q = counts[static_cast<std::size_t>(input - 16)];
        if (q.empty()) return false;
        value = q.front();
        q.pop_front();
        return true;
    }
    std::int32_t i32_Pending_Readings() const override {
        std::size_t n = 0;
        for (const auto& q : raw) n += q.size();
        for (const auto& q : counts) n += q.size();
        return static_cast<std::int32_t>(n);
    }
    std::int32_t i32_Queued_Readings(int input) const override {
        return input < 0 || input >= 16
                   ? 0
                   : static_cast<std::int32_t>(raw[static_cast<std::size_t>(input)].size());
    }
    std::int32_t i32_Reading_Polarity(int) const override { return 1; }
    Calibration_Values Calibration() const override { return calibration; }
};

struct Queued {
    live_data::Stored_Sample_Record record;
    std::int32_t channel_number;
};

Param_Store::Channel_Parameters Named(const char16_t* name) {
    Param_Store::Channel_Parameters r;
    std::memset(r.Channel_Name, 0, sizeof r.Channel_Name);
    std::char_traits<char16_t>::copy(r.Channel_Name, name, std::char_traits<char16_t>::length(name));
    return r;
}

Param_Store::Channel_Parameters Voltage(const char16_t* name, int input, int filter = 0) {
    auto r = Named(name);
    r.Channel_Type = 1;
    r.Input_Type = 2;
    r.Channel_Number = input;
    r.Input_Range = 3;
    r.Input_Range_Low = -100.0f;
    r.Input_Range_High = 100.0f;
    r.Display_Range_Low = -1000.0f;
    r.Display_Range_High = 1000.0f;
    r.Decimal_Places = 3;
    r.Filter = filter;
    return r;
}

Param_Store::Channel_Parameters Virtual(const char16_t* name, const char16_t* a, const char16_t* b, int op,
                                        float low = -1e9f, float high = 1e9f) {
    auto r = Named(name);
    r.Channel_Type = 0;
    r.Channel_Number = 30;
    std::char_traits<char16_t>::copy(r.Source_Channel_A, a, std::char_traits<char16_t>::length(a) + 1);
    std::char_traits<char16_t>::copy(r.Source_Channel_B, b, std::char_traits<char16_t>::length(b) + 1);
    r.Math_Operator = op;
    r.Display_Range_Low = low;
    r.Display_Range_High = high;
    r.Decimal_Places = 3;
    return r;
}

// A math channel's value as it leaves the engine: at its decimals (those `Virtual` gives it).
double Math_Value(double combined, int places = 3) {
    return Round_To_Decimals(static_cast<float>(combined), places);
}

double Voltage_Value(const Param_Store::Channel_Parameters& record, const Table_Source& source,
                     float averaged) {
    auto result = st_Convert_Voltage(Conversion_Of(record), source.Calibration(), averaged, 1);
    EXPECT_TRUE(result.has_value);
    return result.value;
}

class Pass_Test : public ::testing::Test {
protected:
    Sample_Processor processor{[this](const live_data::Stored_Sample_Record& r, std::int32_t n) {
        queued.push_back({r, n});
    }};
    Table_Source source;
    Param_Store::Channel_Parameter_List list;
    std::vector<Queued> queued;

    void Add(const Param_Store::Channel_Parameters& r) { list.Records[list.Count++] = r; }
};

TEST(Input_Filter_Test, MovingAverages) {
    // A window set on a fresh filter restarts its count at 1, which covers the initial 0.0.
    struct Case {
        const char* what;
        int window;  // 0: never set (the initial window 1)
        std::vector<float> readings;
        std::vector<float> averages;
    } cases[] = {
        {"initial window passes readings", 0, {3, 6, 9}, {3, 6, 9}},
        {"window 1 set", 1, {3, 6, 9}, {3, 6, 9}},
        {"window 3 fills, then slides", 3, {3, 6, 9, 12}, {1.5f, 3, 6, 9}},
        {"window 2", 2, {10, 20, 40}, {5, 15, 30}},
        {"window 50", 50, {50, 50}, {25, 100.0f / 3.0f}},
    };
    for (const auto& c : cases) {
        Input_Filter filter;
        if (c.window != 0) filter.Set_Window(c.window);
        std::vector<float> got;
        for (float r : c.readings) got.push_back(filter.Average(r));
        ASSERT_EQ(got.size(), c.averages.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_FLOAT_EQ(got[i], c.averages[i]) << c.what << " #" << i;
    }
}

TEST(Input_Filter_Test, ShorterWindowAveragesTheNewReadingWithThePreviousOne) {
    Input_Filter filter;
    filter.Set_Window(10);
    for (int i = 1; i <= 12; ++i) (void)filter.Average(static_cast<float>(i));
    EXPECT_FLOAT_EQ(filter.Average(13.0f), 8.5f);  // mean of 4..13
    filter.Set_Window(2);
    EXPECT_FLOAT_EQ(filter.Average(21.0f), 17.0f);  // 21 and 13
    EXPECT_FLOAT_EQ(filter.Average(31.0f), 26.0f);  // 31 and 21
}

TEST(Virtual_Channel_Test, Combinations) {
    struct Case {
        int op;
        double a, b;
        float scale_a, scale_b;
        bool computed;
        double result;
    } cases[] = {
        // clang-format off
        {0, 2, 3, 1, 1, true, 5},
        {0, 2, 3, 2, 10, true, 34},
        {1, 2, 3, 1, 1, true, -1},
        {2, 2, 3, 1.5f, 1, true, 9},
        {3, 6, 3, 1, 2, true, 1},
        {3, 6, 0, 1, 1, true, 0},
        {3, 6, 3, 1, 0, true, 0},
        {4, 6, 3, 1, 1, false, -7},
        {-1, 6, 3, 1, 1, false, -7},
        // clang-format on
    };
    for (const auto& c : cases) {
        double result = -7;
        EXPECT_EQ(Combine_Virtual_Channel(c.op, c.a, c.b, result, c.scale_a, c.scale_b), c.computed) << c.op;
        EXPECT_DOUBLE_EQ(result, c.result) << "op " << c.op << " a " << c.a << " b " << c.b;
    }
}

TEST_F(Pass_Test, VirtualChannelsSeeTheirSourcesWithoutZeroAdjustment) {
    auto a = Voltage(u"A", 0);
    a.Zero_Adjust = 2.7f;  // truncated to 2 for the published value only
    Add(a);
    Add(Voltage(u"B", 1));
    Add(Virtual(u"Sum", u"A", u"B", 0));
    Add(Virtual(u"Diff", u"A", u"B", 1));
    Add(Virtual(u"Div", u"A", u"A", 3, 5.0f, 10.0f));  // non-zero: divides, then clamped
    Add(Virtual(u"Clamp", u"A", u"B", 2, -1.0f, 1.0f));
    source.raw[0] = {100000.0f};
    source.raw[1] = {300000.0f};

    EXPECT_EQ(processor.Run_Pass(list, source), 2);
    const double va = Voltage_Value(list.Records[0], source, 100000.0f);
    const double vb = Voltage_Value(list.Records[1], source, 300000.0f);
    ASSERT_NE(va, 0.0);
    ASSERT_NE(va, vb);
    ASSERT_EQ(queued.size(), 6u);
    EXPECT_DOUBLE_EQ(queued[0].record.value, va + 2.0);
    EXPECT_EQ(queued[0].record.channel, 0);
    EXPECT_DOUBLE_EQ(processor.Latest_Values().at(0), va);
    EXPECT_DOUBLE_EQ(queued[2].record.value, Math_Value(va + vb));
    EXPECT_EQ(queued[2].record.channel, 2);
    EXPECT_DOUBLE_EQ(queued[3].record.value, Math_Value(va - vb));
    EXPECT_DOUBLE_EQ(queued[4].record.value, Math_Value(std::clamp(va / va, 5.0, 10.0)));
    EXPECT_DOUBLE_EQ(queued[5].record.value, Math_Value(std::clamp(va * vb, -1.0, 1.0)));
    for (const auto& q : queued) {
        EXPECT_EQ(q.record.alarm_type, 4);
        EXPECT_EQ(q.record.alarm_output, 4);
        EXPECT_EQ(q.record.alarm_event, 0);
    }
    EXPECT_EQ(processor.Latest_Values().count(2), 0u);  // a virtual channel cannot feed another
}

TEST_F(Pass_Test, DivisionByAZeroSourceIsClampedZeroAndAnUnknownOperatorGivesNoValue) {
    Add(Voltage(u"A", 0));
    Add(Virtual(u"DivB", u"A", u"B", 3, 5.0f, 10.0f));  // B has no value yet: 0.0
    Add(Voltage(u"B", 1));
    Add(Virtual(u"Bad", u"A", u"B", 9));
    source.raw[0] = {100000.0f};
    source.raw[1] = {200000.0f};
    (void)processor.Run_Pass(list, source);
    ASSERT_EQ(queued.size(), 3u);
    EXPECT_DOUBLE_EQ(queued[1].record.value, 5.0);  // 0, clamped to the low end
    EXPECT_EQ(queued[1].record.channel, 1);
    EXPECT_EQ(queued[2].record.channel, 2);
}

// A math channel computes from the channels its record names and from no other: a source that
// no channel of the list has (none named, "X" as a record without one holds, a deleted or renamed
// channel) gives it no value, never the first channel's.
TEST_F(Pass_Test, AMathChannelWithASourceNoChannelHasGivesNoValue) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        bool value;
    };
    const Case cases[] = {
        {u"A", u"B", true},  {u"Nobody", u"B", false}, {u"A", u"Nobody", false},
        {u"X", u"X", false}, {u"", u"", false},        {u"a", u"B", false},  // names compare exactly
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        list = {};
        queued.clear();
        Add(Voltage(u"A", 0));
        Add(Voltage(u"B", 1));
        Add(Virtual(u"Math", c.a, c.b, 0));
        source.raw[0] = {100000.0f};
        source.raw[1] = {300000.0f};
        (void)processor.Run_Pass(list, source);
        std::vector<double> math;
        for (const auto& q : queued) {
            if (q.record.channel == 2) math.push_back(q.record.value);
        }
        if (c.value) {
            EXPECT_EQ(math,
                      (std::vector<double>{Math_Value(Voltage_Value(list.Records[0], source, 100000.0f) +
                                                      Voltage_Value(list.Records[1], source, 300000.0f))}));
        } else {
            EXPECT_EQ(math, std::vector<double>{});
        }
        EXPECT_EQ(queued.size(), c.value ? 3u : 2u);
    }
}

// A math channel is made of its sources' values as they are published, each rounded to its own
// decimal places by its conversion: the math column of a log is the sum of the columns beside it,
// and a source's decimals change it (a source at 1 decimal adds its rounded value, not its reading).
TEST_F(Pass_Test, AMathChannelIsMadeOfItsSourcesAtTheirOwnDecimals) {
    auto a = Voltage(u"A", 0);
    a.Decimal_Places = 1;
    auto b = Voltage(u"B", 1);
    b.Decimal_Places = 4;
    Add(a);
    Add(b);
    Add(Virtual(u"Sum", u"A", u"B", 0));
    source.raw[0] = {100000.0f};
    source.raw[1] = {300000.0f};
    (void)processor.Run_Pass(list, source);
    ASSERT_EQ(queued.size(), 3u);
    const double shown_a = queued[0].record.value, shown_b = queued[1].record.value;
    EXPECT_NEAR(shown_a * 10.0, std::round(shown_a * 10.0), 1e-4);  // a float of one decimal
    EXPECT_DOUBLE_EQ(queued[2].record.value, Math_Value(shown_a + shown_b));
    auto fine = a;
    fine.Decimal_Places = 6;
    EXPECT_GT(std::abs(queued[2].record.value - (Voltage_Value(fine, source, 100000.0f) + shown_b)), 0.01);
}

// A math channel leaves the engine at its own decimals, as an input channel does: the stream and
// Modbus carry the value the log's row shows (a product of 0.371508 at 3 decimals is 0.372).
TEST_F(Pass_Test, AMathChannelIsPublishedAtItsOwnDecimals) {
    for (const int places : {0, 1, 3, 4}) {
        SCOPED_TRACE(places);
        list = {};
        queued.clear();
        auto a = Voltage(u"A", 0);
        a.Decimal_Places = 4;
        Add(a);
        Add(Voltage(u"B", 1));
        auto product = Virtual(u"Prod", u"A", u"B", 2);
        product.Decimal_Places = places;
        Add(product);
        source.raw[0] = {123457.0f};
        source.raw[1] = {-311111.0f};
        (void)processor.Run_Pass(list, source);
        ASSERT_EQ(queued.size(), 3u);
        const double exact = queued[0].record.value * queued[1].record.value;
        const double scale = std::pow(10.0, places);
        ASSERT_GT(std::abs(exact * scale - std::round(exact * scale)), 0.01)
            << "the product has more decimals";
        EXPECT_DOUBLE_EQ(queued[2].record.value, Math_Value(exact, places));
        EXPECT_FLOAT_EQ(static_cast<float>(queued[2].record.value),
                        static_cast<float>(std::round(exact * scale) / scale));
    }
}

TEST_F(Pass_Test, AVirtualChannelSeesALaterSourceFromThePreviousPass) {
    Add(Virtual(u"Copy", u"A", u"A", 0, -1e9f, 1e9f));
    Add(Voltage(u"A", 0));
    source.raw[0] = {100000.0f, 200000.0f};
    (void)processor.Run_Pass(list, source);
    (void)processor.Run_Pass(list, source);
    ASSERT_EQ(queued.size(), 4u);
    EXPECT_DOUBLE_EQ(queued[0].record.value, 0.0);
    EXPECT_DOUBLE_EQ(queued[2].record.value,
                     Math_Value(2 * Voltage_Value(list.Records[1], source, 100000.0f)));
}

TEST_F(Pass_Test, ChannelNumbersOutsideTheAlarmRangeAreStillQueued) {
    Add(Virtual(u"V", u"V", u"V", 0));  // of itself, which has no value yet: 0 + 0
    list.Records[0].Channel_Number = 25;
    Add(Voltage(u"A", 0));  // the sample the math channel belongs to
    source.raw[0] = {100000.0f};
    (void)processor.Run_Pass(list, source);
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0].channel_number, 25);
}

// A pass that converts no input makes no sample: its math channels are not queued either, or a
// reader would get them as a sample without its inputs (the live stream's frame, a log's row). A
// math channel listed before its sources waits for the pass's first input value and is queued
// once with it.
TEST_F(Pass_Test, APassThatConvertsNoInputQueuesNoMathChannel) {
    const struct {
        const char* what;
        bool math_first;
        std::vector<float> input_0;  // the readings of the input the list uses
        std::vector<float> input_9;  // of an input no record uses
        std::vector<int> queued;     // list positions, in the order queued
    } cases[] = {
        {"a sample and readings no record uses", false, {100000.0f}, {1.0f, 2.0f}, {0, 1}},
        {"only readings no record uses", false, {}, {1.0f}, {}},
        {"the math channel listed first", true, {100000.0f}, {1.0f, 2.0f}, {0, 1}},
        {"two samples", false, {100000.0f, 200000.0f}, {}, {0, 1, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        list = {};
        queued.clear();
        source = Table_Source{};
        if (c.math_first) Add(Virtual(u"Sum", u"A", u"A", 0));
        Add(Voltage(u"A", 0));
        if (!c.math_first) Add(Virtual(u"Sum", u"A", u"A", 0));
        source.raw[0].assign(c.input_0.begin(), c.input_0.end());
        source.raw[9].assign(c.input_9.begin(), c.input_9.end());
        (void)processor.Process_Pending(list, source);
        std::vector<int> positions;
        for (const auto& q : queued) positions.push_back(q.record.channel);
        EXPECT_EQ(positions, c.queued);
        EXPECT_EQ(source.i32_Pending_Readings(), 0);
    }
}

TEST(Sensor_Check_Hand_Off_Test, TheVerdictReachesTheAlarmsBeforeTheValue) {
    std::vector<std::string> order;
    Sample_Processor processor{
        [&](const live_data::Stored_Sample_Record&, std::int32_t n) {
            order.push_back("value " + std::to_string(n));
        },
        [&](std::int32_t n, bool open) {
            order.push_back("sensor " + std::to_string(n) + (open ? " open" : " closed"));
        }};
    Table_Source source;
    Param_Store::Channel_Parameter_List list;
    auto record = Voltage(u"A", 5);
    record.Sub_Type = 3;  // limit code 3: over 5 V the input counts as open
    list.Records[list.Count++] = record;
    const float over = 1300000.0f;   // about 6.2 V
    const float within = 200000.0f;  // about 0.95 V
    ASSERT_EQ(st_Convert_Voltage(Conversion_Of(record), source.Calibration(), over, 1).sensor,
              Open_Sensor::On);
    ASSERT_EQ(st_Convert_Voltage(Conversion_Of(record), source.Calibration(), within, 1).sensor,
              Open_Sensor::Off);

    source.raw[5] = {over};
    (void)processor.Run_Pass(list, source);
    source.raw[5] = {within};
    (void)processor.Run_Pass(list, source);
    // The verdict names the channel by its list position (0), the value by its number (5).
    EXPECT_EQ(order, (std::vector<std::string>{"sensor 0 open", "value 5", "sensor 0 closed", "value 5"}));

    // A kind without a sensor check says nothing.
    order.clear();
    list.Records[0].Sub_Type = 9;
    source.raw[5] = {over};
    (void)processor.Run_Pass(list, source);
    EXPECT_EQ(order, (std::vector<std::string>{"value 5"}));
}

TEST_F(Pass_Test, MissingReadingsSkipTheRecordAndUnusedInputsCannotSpinTheLoop) {
    auto therm = Named(u"Therm");
    therm.Channel_Type = 1;
    therm.Input_Type = 0;
    therm.Sensor_Type = 1;
    therm.Channel_Number = 1;  // inputs 2 and 3, two readings each
    Add(therm);
    Add(Voltage(u"V", 0));
    source.raw[2] = {1000.0f, 2000.0f};
    source.raw[3] = {3000.0f};  // one short
    source.raw[0] = {100000.0f};
    source.raw[9] = {1.0f, 2.0f, 3.0f};  // no record uses input 9
    source.counts[1] = {5.0};            // nor counter 17

    EXPECT_EQ(processor.Process_Pending(list, source), 2);  // one productive pass, one empty
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].record.channel, 1);
    EXPECT_EQ(processor.Latest_Values().count(0), 0u);
    EXPECT_TRUE(source.raw[9].empty());
    EXPECT_TRUE(source.counts[1].empty());
}

TEST_F(Pass_Test, NewSettingsSetTheWindowsOfTheInputsEachKindReads) {
    struct Case {
        const char* what;
        int input_type, sensor_type, sub_type, channel_number, filter;
        std::vector<int> first, second;  // inputs whose first / second filter gets the window
    } cases[] = {
        {"voltage", 2, 0, 0, 3, 2, {3}, {}},
        {"thermocouple", 0, 0, 1, 4, 3, {4}, {}},
        {"thermistor", 0, 1, 0, 2, 4, {4, 5}, {4, 5}},
        {"strain gauge", 1, 0, 0, 1, 5, {2, 3}, {3}},
        {"filter code out of range", 2, 0, 0, 6, 6, {}, {}},
        {"input out of range", 2, 0, 0, 16, 1, {}, {}},
    };
    for (const auto& c : cases) {
        Sample_Processor fresh(nullptr);
        Param_Store::Channel_Parameter_List one;
        auto& r = one.Records[0];
        r.Channel_Type = 1;
        r.Input_Type = c.input_type;
        r.Sensor_Type = c.sensor_type;
        r.Sub_Type = c.sub_type;
        r.Channel_Number = c.channel_number;
        r.Filter = c.filter;
        one.Count = 1;
        fresh.Apply_Settings(one);
        const int w = c.filter < 6 ? k_Averaging_Windows[static_cast<std::size_t>(c.filter)] : 1;
        for (int input = 0; input < 16; ++input) {
            bool first = std::find(c.first.begin(), c.first.end(), input) != c.first.end();
            bool second = std::find(c.second.begin(), c.second.end(), input) != c.second.end();
            EXPECT_EQ(fresh.First_Filter(input).Window(), first ? w : 1) << c.what << " input " << input;
            EXPECT_EQ(fresh.Second_Filter(input).Window(), second ? w : 1) << c.what << " input " << input;
        }
    }
}

TEST_F(Pass_Test, VirtualChannelsDoNotSetFilters) {
    auto v = Virtual(u"V", u"A", u"B", 0);
    v.Channel_Number = 2;
    v.Input_Type = 2;
    v.Filter = 5;
    Add(v);
    processor.Apply_Settings(list);
    for (int input = 0; input < 16; ++input) EXPECT_EQ(processor.First_Filter(input).Window(), 1);
}

TEST_F(Pass_Test, CounterSettingsAndPeriodicResets) {
    auto totaliser = Named(u"Total");
    totaliser.Channel_Type = 1;
    totaliser.Input_Type = 4;
    totaliser.Sensor_Type = 1;
    totaliser.Channel_Number = 16;
    totaliser.Reset_Time = 500;
    Add(totaliser);
    auto periodic = totaliser;
    periodic.Sensor_Type = 2;
    periodic.Channel_Number = 18;
    periodic.Reset_Time = 2;
    periodic.Sub_Type = 1;  // seconds
    Add(periodic);
    auto stray = periodic;
    stray.Channel_Number = 21;  // no such counter input: ignored
    Add(stray);
    processor.Apply_Settings(list);

    EXPECT_DOUBLE_EQ(processor.Counter(0).totaliser_reset_limit, 500.0);
    EXPECT_EQ(processor.Counter(2).reset_period_ms, 2000);
    EXPECT_EQ(processor.Counter(2).reset_countdown, 50);
    EXPECT_EQ(processor.Counter(1).reset_countdown, -1);

    source.counts[2] = {7.0};
    (void)processor.Run_Pass(list, source);
    for (int tick = 0; tick < 49; ++tick) processor.Counter_Tick();
    EXPECT_EQ(processor.Counter(2).reset_countdown, 1);
    processor.Counter_Tick();
    EXPECT_EQ(processor.Counter(2).reset_countdown, 50);
    EXPECT_DOUBLE_EQ(processor.Counter(2).periodic_total, 0.0);
    EXPECT_EQ(processor.Counter(1).reset_countdown, -1);  // inactive counters stay so
}

// The same list loaded again (a log-in, an unchanged write) changes no value: a filter keeps
// averaging over its whole window and a counter's reset comes when it was due. A record that
// measures otherwise takes its new settings, the others still run on.
TEST_F(Pass_Test, AListAppliedAgainUnchangedLeavesFiltersAndCountersRunning) {
    Add(Voltage(u"Level", 0, 2));  // a window of 5
    auto periodic = Named(u"Pulses");
    periodic.Channel_Type = 1;
    periodic.Input_Type = 4;
    periodic.Sensor_Type = 2;
    periodic.Channel_Number = 18;
    periodic.Reset_Time = 2;
    periodic.Sub_Type = 1;  // seconds: 50 ticks
    Add(periodic);
    processor.Apply_Settings(list);
    for (float reading : {10.0f, 20.0f, 30.0f}) {
        source.raw[0] = {reading};
        (void)processor.Run_Pass(list, source);
    }
    for (int tick = 0; tick < 20; ++tick) processor.Counter_Tick();

    auto recoloured = list;
    recoloured.Records[0].Color_Index = list.Records[0].Color_Index + 1;
    processor.Apply_Settings(list, &list);
    processor.Apply_Settings(recoloured, &list);
    EXPECT_EQ(processor.Counter(2).reset_countdown, 30);
    queued.clear();
    source.raw[0] = {40.0f};
    (void)processor.Run_Pass(recoloured, source);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_DOUBLE_EQ(queued[0].record.value, Voltage_Value(list.Records[0], source, 20.0f));  // 0 to 40

    auto filtered = recoloured;
    filtered.Records[0].Filter = 1;  // a window of 2: restarted
    processor.Apply_Settings(filtered, &recoloured);
    EXPECT_EQ(processor.Counter(2).reset_countdown, 30);
    queued.clear();
    source.raw[0] = {50.0f};
    (void)processor.Run_Pass(filtered, source);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_DOUBLE_EQ(queued[0].record.value, Voltage_Value(filtered.Records[0], source, 45.0f));
}

// A channel deleted from the middle of the list moves the channels after it up: each keeps its
// filters averaging over their windows and its counter's reset countdown, and a math channel
// that reads a source's value from the pass before reads that source's, not the one deleted at
// its new place.
TEST_F(Pass_Test, AChannelDeletedFromTheMiddleLeavesTheOthersRunningAsTheyWere) {
    Add(Virtual(u"Twice", u"Level", u"Level", 0));  // before its source: the value of the pass before
    Add(Voltage(u"Gone", 0, 2));
    Add(Voltage(u"Level", 1, 2));  // a window of 5
    auto periodic = Named(u"Pulses");
    periodic.Channel_Type = 1;
    periodic.Input_Type = 4;
    periodic.Sensor_Type = 2;
    periodic.Channel_Number = 18;
    periodic.Reset_Time = 2;
    periodic.Sub_Type = 1;  // seconds: 50 ticks
    Add(periodic);
    processor.Apply_Settings(list);
    for (float reading : {10.0f, 20.0f, 30.0f}) {
        source.raw[0] = {5000.0f};
        source.raw[1] = {reading};
        (void)processor.Run_Pass(list, source);
    }
    for (int tick = 0; tick < 20; ++tick) processor.Counter_Tick();

    Param_Store::Channel_Parameter_List left;
    for (int i : {0, 2, 3}) left.Records[left.Count++] = list.Records[i];
    processor.Apply_Settings(left, &list);
    EXPECT_EQ(processor.Counter(2).reset_countdown, 30);
    queued.clear();
    source.raw[1] = {40.0f};
    (void)processor.Run_Pass(left, source);
    ASSERT_EQ(queued.size(), 2u);
    // 10, 20, 30 and 40 averaged (a filter started again would average 30 and 40).
    EXPECT_DOUBLE_EQ(queued[1].record.value, Voltage_Value(left.Records[1], source, 25.0f));
    EXPECT_DOUBLE_EQ(queued[0].record.value, 2 * Voltage_Value(left.Records[1], source, 20.0f));
}

}  // namespace

namespace {

// Readings with the polarity each came with; the input's last polarity is that of its newest
// reading, as in the front-end link's polarity array.
class Polarity_Source final : public Reading_Source {
public:
    struct Reading {
        float magnitude;
        std::int32_t polarity;
    };
    std::array<std::deque<Reading>, 16> raw;
    std::array<float, k_Calibration_Count> calibration{};

    Polarity_Source() {
        for (std::size_t i = 0; i < calibration.size(); i += 2) calibration[i] = 1.0f;
    }
    void Arrive(int input, float magnitude, std::int32_t polarity) {
        raw[static_cast<std::size_t>(input)].push_back({magnitude, polarity});
    }
    bool Pop_Raw_Value(int input, float& value) override {
        std::int32_t polarity = 1;
        return Pop_Raw_Reading(input, value, polarity);
    }
    bool Pop_Raw_Reading(int input, float& magnitude, std::int32_t& polarity) override {
        auto& q = raw[static_cast<std::size_t>(input)];
        if (q.empty()) return false;
        magnitude = q.front().magnitude;
        polarity = q.front().polarity;
        q.pop_front();
        return true;
    }
    bool Pop_Counter_Value(int, double&) override { return false; }
    std::int32_t i32_Pending_Readings() const override {
        std::size_t n = 0;
        for (const auto& q : raw) n += q.size();
        return static_cast<std::int32_t>(n);
    }
    std::int32_t i32_Queued_Readings(int input) const override {
        return static_cast<std::int32_t>(raw[static_cast<std::size_t>(input)].size());
    }
    std::int32_t i32_Reading_Polarity(int input) const override {
        const auto& q = raw[static_cast<std::size_t>(input)];
        return q.empty() ? 1 : q.back().polarity;
    }
    Calibration_Values Calibration() const override { return calibration; }
};

// Several frames wait when the processing thread runs late: each value takes the sign of its own
// reading, and a thermocouple's cold-junction reading keeps its sign although the thermocouple
// reading of the same input came after it.
TEST(Pass_Signs, EachValueTakesTheSignOfItsOwnReading) {
    std::vector<double> values;
    Sample_Processor processor{
        [&](const live_data::Stored_Sample_Record& r, std::int32_t) { values.push_back(r.value); }};
    Polarity_Source source;
    Param_Store::Channel_Parameter_List list;
    list.Records[list.Count++] = Voltage(u"V", 0);
    processor.Apply_Settings(list);
    constexpr float k_Two_Volts = 2000.0f * 524288.0f / 2500.0f;
    source.Arrive(0, k_Two_Volts, 1);
    source.Arrive(0, k_Two_Volts, 0);
    source.Arrive(0, k_Two_Volts, 1);
    EXPECT_EQ(processor.Process_Pending(list, source), 3);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_GT(values[0], 0.0);
    EXPECT_LT(values[1], 0.0);
    EXPECT_GT(values[2], 0.0);

    // Type K on input 1 with the terminal block at -20 °C (-4 °F: a negative reading of 40 mV).
    values.clear();
    Param_Store::Channel_Parameter_List thermocouples;
    auto record = Named(u"K");
    record.Channel_Type = 1;
    record.Channel_Number = 1;
    record.Sub_Type = 1;
    record.Unit_Type = 1;
    record.Decimal_Places = 3;
    thermocouples.Records[thermocouples.Count++] = record;
    processor.Apply_Settings(thermocouples);
    const float cold_junction = 40.0f * 524288.0f / 2500.0f;
    // K at 100 °C against a junction at -20 °C: 4.096 mV + 0.778 mV.
    const float thermocouple = 4.874f * 16.0f * 524288.0f / 2500.0f;
    source.Arrive(1, cold_junction, 0);
    source.Arrive(1, thermocouple, 1);
    EXPECT_EQ(processor.Process_Pending(thermocouples, source), 1);
    ASSERT_EQ(values.size(), 1u);
    const auto expected =
        st_Convert_Thermocouple(Conversion_Of(record), source.Calibration(), -cold_junction, thermocouple, 1);
    EXPECT_DOUBLE_EQ(values[0], expected.value);
    // The block taken as +4 °F (-15.6 °C) would read 4 °C high.
    EXPECT_NEAR(values[0], 100.0, 0.2);
}

}  // namespace

namespace {

// A PT100 (alpha 0.00392) on three wires across inputs 3 and 4 at 50 °C, as the front end
// measures it: on each input the reference drop, then the element's drop amplified 8 times.
constexpr float k_Reference_Code = 2000.0f * 524288.0f / 2500.0f;
constexpr float k_Element_Code = 383.47f * 524288.0f / 2500.0f;
constexpr float k_Frame[] = {k_Reference_Code, k_Element_Code, k_Reference_Code, k_Element_Code};
constexpr int k_Frame_Input[] = {2, 2, 3, 3};

Param_Store::Channel_Parameters Three_Wire_PT100() {
    auto record = Named(u"Bad");
    record.Channel_Type = 1;
    record.Channel_Number = 1;  // inputs 3 and 4 (2 and 3 counted from 0)
    record.Input_Type = 0;
    record.Sensor_Type = 2;
    record.Sub_Type = 3;
    record.Unit_Type = 1;
    record.Decimal_Places = 1;
    record.Display_Range_Low = -200.0f;
    record.Display_Range_High = 850.0f;
    return record;
}

// A pass may run while a frame's readings are still being stored (the processing thread is
// woken by the frame before; the link stored a frame reading by reading). A pass that meets part
// of a frame leaves it for the next: taking the readings it found would pair every later reading
// of the pair with one of the frame after it, and the element would read 660 °C for good.
TEST_F(Pass_Test, APassThatMeetsPartOfAFrameLeavesItWhole) {
    Add(Three_Wire_PT100());
    processor.Apply_Settings(list);
    RTD_Readings whole;
    whole.reference = k_Reference_Code;
    whole.sensor = k_Element_Code;
    whole.second_sensor = k_Element_Code;
    const double expected = st_Convert_RTD(Conversion_Of(list.Records[0]), source.Calibration(), whole).value;
    ASSERT_NEAR(expected, 50.0, 0.5);

    for (std::size_t arrived = 1; arrived < std::size(k_Frame); ++arrived) {
        SCOPED_TRACE("a pass after " + std::to_string(arrived) + " readings of a frame");
        source = Table_Source{};
        queued.clear();
        auto arrive = [&](std::size_t from, std::size_t to) {
            for (std::size_t k = from; k < to; ++k)
                source.raw[static_cast<std::size_t>(k_Frame_Input[k])].push_back(k_Frame[k]);
        };
        arrive(0, std::size(k_Frame));
        (void)processor.Process_Pending(list, source);
        arrive(0, arrived);
        (void)processor.Process_Pending(list, source);
        arrive(arrived, std::size(k_Frame));
        (void)processor.Process_Pending(list, source);
        for (int frame = 0; frame < 3; ++frame) {
            arrive(0, std::size(k_Frame));
            (void)processor.Process_Pending(list, source);
        }
        ASSERT_EQ(queued.size(), 5u);
        for (const auto& q : queued) EXPECT_NEAR(q.record.value, expected, 0.05);
    }
}

// The front end sends frames of the earlier configuration until the new one reaches it, and a
// frame may come without a reading the channel needs (one sent as 0 is not stored). Each value
// comes from the readings of one frame: counting readings alone paired readings of two frames
// for as long as the channel ran, and the element read 660 °C after a frame of the pair wired
// for four wires, -200 °C after a frame with one reading of its first input.
TEST_F(Pass_Test, AFrameWithOtherReadingsLeavesTheNextFramesRight) {
    Add(Three_Wire_PT100());
    constexpr auto k_Reference = static_cast<std::uint32_t>(k_Reference_Code);
    constexpr auto k_Element = static_cast<std::uint32_t>(k_Element_Code);
    RTD_Readings whole;
    whole.reference = static_cast<float>(k_Reference);
    whole.sensor = static_cast<float>(k_Element);
    whole.second_sensor = static_cast<float>(k_Element);
    const double expected = st_Convert_RTD(Conversion_Of(list.Records[0]), source.Calibration(), whole).value;
    ASSERT_NEAR(expected, 50.0, 1.0);

    auto reading = [](int input, std::uint32_t code) {
        return frontend::Channel_Entry{static_cast<std::uint8_t>(input), {1, code}, 0};
    };
    const struct {
        const char* what;
        std::vector<frontend::Channel_Entry> odd_frame;
    } cases[] = {
        {"a four-wire frame", {reading(2, k_Reference), reading(3, k_Element)}},
        {"a frame with one reading of the first input", {reading(2, k_Reference)}},
        {"a frame with an element drop sent as 0",
         {reading(2, k_Reference), reading(2, 0), reading(3, k_Reference), reading(3, k_Element)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Sample_Processor fresh{[this](const live_data::Stored_Sample_Record& r, std::int32_t n) {
            queued.push_back({r, n});
        }};
        fresh.Apply_Settings(list);
        queued.clear();
        engine_testing::Frame_Source frames(source.Calibration());  // unit gains, as for the codes above
        frames.Store(c.odd_frame);
        for (int frame = 0; frame < 3; ++frame) {
            frames.Store({reading(2, k_Reference), reading(2, k_Element), reading(3, k_Reference),
                          reading(3, k_Element)});
            (void)fresh.Process_Pending(list, frames);
        }
        ASSERT_EQ(queued.size(), 3u);
        for (const auto& q : queued) EXPECT_NEAR(q.record.value, expected, 0.05);
        EXPECT_EQ(frames.i32_Pending_Readings(), 0);
    }
}

}  // namespace

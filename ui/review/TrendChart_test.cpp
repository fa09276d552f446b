#include "ui/review/TrendChart.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "platform/xaml/Application.h"
#include "ui/review/Review_Data_Store.h"

namespace xaml = platform::xaml;

namespace {

class Trend_Chart : public ::testing::Test {
protected:
    xaml::Application app;
    std::array<std::shared_ptr<xaml::Polyline>, 4> lines{
        std::make_shared<xaml::Polyline>(), std::make_shared<xaml::Polyline>(),
        std::make_shared<xaml::Polyline>(), std::make_shared<xaml::Polyline>()};
    // Both pages build their chart this way: 100 ms, 1 s/div, 5 divisions, 800 x 330.
    TrendChart chart{std::make_shared<xaml::Canvas>(), 100, 1, 5, lines[0], lines[1], lines[2], lines[3]};

    // Feeds `count` samples whose values are first, first + 1, ... to the fed curves.
    void Feed(int first, int count) {
        std::vector<std::vector<double>> buffers(4);
        for (int c = 0; c < 4; ++c) {
            for (int s = 0; s < count; ++s)
                buffers[static_cast<std::size_t>(c)].push_back(first + s + 1000.0 * c);
        }
        chart.Add_Samples(buffers, count);
    }

    std::vector<double> Drawn_X(int curve) const {
        std::vector<double> xs;
        const auto points = lines[static_cast<std::size_t>(curve - 1)]->Get_Points();
        if (!points) return xs;  // never drawn
        for (const auto& p : points->Points()) xs.push_back(p.x);
        return xs;
    }
};

TEST_F(Trend_Chart, ConstructionLaysOutTheDefaultLiveWindow) {
    EXPECT_EQ(chart.Width(), 800);
    EXPECT_EQ(chart.Height(), 330);
    EXPECT_EQ(chart.Point_Count(), 52);
    // The constructor's layout leaves the spacing at 0 until the first relayout.
    EXPECT_EQ(chart.Point_Spacing(), 0.0F);
    const std::array<std::pair<float, float>, 4> ranges{
        {{700, -200}, {1000, -200}, {400, -200}, {400, -200}}};
    for (int n = 1; n <= 4; ++n) {
        auto* curve = chart.Get_Curve(n);
        ASSERT_NE(curve, nullptr);
        EXPECT_EQ(curve->Id(), n);
        EXPECT_EQ(curve->Point_Count(), 52);
        EXPECT_EQ(curve->Range_Max(), ranges[static_cast<std::size_t>(n - 1)].first);
        EXPECT_EQ(curve->Range_Min(), ranges[static_cast<std::size_t>(n - 1)].second);
        EXPECT_EQ(curve->Point(51), (Chart_Point{816, 165}));
    }
    EXPECT_EQ(chart.Get_Curve(0), nullptr);
    EXPECT_EQ(chart.Get_Curve(5), nullptr);
}

TEST_F(Trend_Chart, LiveLayoutKeepsAtMostOnePointPerPixel) {
    struct Case {
        float interval_ms;
        float seconds_per_division;
        int right;
        int samples;
        int points;
        float spacing;  // 0 where the layout leaves it as it was
        float step;
        int x_of_last;
    };
    const Case cases[] = {
        {100, 0.4F, 800, 20, 22, 40.0F, 0, 840},
        {100, 1, 800, 50, 52, 16.0F, 0, 816},
        {100, 3600, 800, 180000, 802, -1, 224.0F, 801},
        {2, 1, 800, 2500, 802, -1, 2.125F, 801},
        {2, 3600, 800, 9000000, 802, -1, 11249.0F, 801},
        {6.25F, 1, 800, 800, 802, 1.0F, 0, 801},  // exactly as many samples as pixels
        {100, 1, 650, 50, 52, 13.0F, 0, 663},
        {1000, 0.1F, 800, 0, 2, 0.0F, 0, 0},  // shorter than one interval: no sample, no division by 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.interval_ms << " ms, " << c.seconds_per_division << " s/div");
        chart.Set_Area(0, 0, c.right, 330);
        chart.Set_Sampling_Interval(c.interval_ms);
        chart.Set_Time_Span(c.seconds_per_division);
        const float spacing_before = chart.Point_Spacing();
        EXPECT_EQ(chart.calculateSamples(true), c.samples);
        EXPECT_EQ(chart.Point_Count(), c.points);
        EXPECT_EQ(chart.Point_Spacing(), c.spacing < 0 ? spacing_before : c.spacing);
        EXPECT_FLOAT_EQ(chart.Decimation_Step(), c.step);
        EXPECT_EQ(chart.Layout_Point(c.points - 1), (Chart_Point{c.x_of_last, 165}));
        for (int n = 1; n <= 4; ++n) EXPECT_EQ(chart.Get_Curve(n)->Point_Count(), c.points);
        EXPECT_EQ(chart.Current_Point(), 0);
        EXPECT_FALSE(chart.Is_Scrolling());
    }
}

TEST_F(Trend_Chart, FiftyTwoPointsFillThenScrollFromThe52ndSample) {
    ASSERT_EQ(chart.calculateSamples(true), 50);
    std::vector<double> x;
    for (int i = 0; i < 52; ++i) x.push_back(16.0 * i);
    chart.Set_Curve_Count(1);

    Feed(0, 51);
    EXPECT_EQ(chart.Current_Point(), 51);
    EXPECT_FALSE(chart.Is_Scrolling());
    chart.Redraw();
    EXPECT_EQ(Drawn_X(1), std::vector<double>(x.begin(), x.begin() + 51));

    Feed(51, 1);
    EXPECT_TRUE(chart.Is_Scrolling());
    EXPECT_EQ(chart.Current_Point(), 51);
    chart.Redraw();
    EXPECT_EQ(Drawn_X(1), std::vector<double>(x.begin(), x.begin() + 51));
    auto* curve = chart.Get_Curve(1);
    EXPECT_EQ(curve->Value(0), 1.0F);    // sample 0 scrolled out
    EXPECT_EQ(curve->Value(50), 51.0F);  // the newest
    EXPECT_EQ(curve->Value(51), 51.0F);  // also kept at the last point

    Feed(52, 10);
    EXPECT_EQ(curve->Value(0), 11.0F);
    EXPECT_EQ(curve->Value(50), 61.0F);
    // x positions never move; the newest y is that of the newest value.
    EXPECT_EQ(curve->Point(50).x, 800);
    EXPECT_EQ(curve->Point(50).y, static_cast<int>((700.0F - 61.0F) / 900.0F * 330.0F));

    // A relayout empties the window.
    chart.calculateSamples(true);
    EXPECT_FALSE(chart.Is_Scrolling());
    chart.Redraw();
    EXPECT_TRUE(Drawn_X(1).empty());
}

// Curves fed 10 samples with channels "a" and "b", then given other channels: a channel kept moves
// with its values and its first point, one new to the chart starts at the current point, and a
// channel of a curve that was not fed takes nothing of it. Before and after a scroll.
TEST_F(Trend_Chart, ACurveTakesOnlyThePointsItsOwnChannelDrew) {
    struct Case {
        const char* what;
        int fed_before;  // samples before the switch (52 points: 60 scroll the window)
        std::vector<std::wstring> channels;
        std::vector<float> first_value;  // the value at point 0 of each curve after the switch
        std::vector<int> first_point;    // the first point each curve draws
    };
    const Case cases[] = {
        {"swapped", 10, {L"b", L"a"}, {1000.0F, 0.0F}, {0, 0}},
        {"one kept, one new", 10, {L"a", L"c"}, {0.0F, 1000.0F}, {0, 10}},
        {"the second moves first", 10, {L"b"}, {1000.0F}, {0}},
        {"after a scroll, new", 60, {L"c", L"b"}, {0.0F, 1009.0F}, {51, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        (void)chart.calculateSamples(true);
        chart.Assign_Channels(std::vector<std::wstring>{L"a", L"b"});
        chart.Set_Curve_Count(2);
        Feed(0, c.fed_before);
        chart.Assign_Channels(c.channels);
        chart.Set_Curve_Count(static_cast<int>(c.channels.size()));
        for (std::size_t k = 0; k < c.channels.size(); ++k) {
            auto* curve = chart.Get_Curve(static_cast<int>(k) + 1);
            EXPECT_EQ(curve->First_Point(), c.first_point[k]) << k;
            if (c.first_point[k] == 0) {
                EXPECT_EQ(curve->Value(0), c.first_value[k]) << k;
            }
        }
        chart.Redraw();
        const auto drawn = [&](int curve) { return Drawn_X(curve).size(); };
        const auto expected = [&](std::size_t k) {
            return static_cast<std::size_t>(chart.Current_Point() - c.first_point[k]);
        };
        for (std::size_t k = 0; k < c.channels.size(); ++k)
            EXPECT_EQ(drawn(static_cast<int>(k) + 1), expected(k)) << k;
    }
}

// Groups of different sizes one after another, as the home page assigns them: a curve place a
// smaller group leaves unused keeps nothing for the channel a larger group puts there later, and
// a curve whose channel had no value for some samples draws none at their points.
TEST_F(Trend_Chart, ACurvePlaceLeftUnusedHandsNothingToTheNextChannel) {
    struct Case {
        const char* what;
        std::vector<std::vector<std::wstring>> groups;  // shown one after another, 30 samples each
    };
    const Case cases[] = {
        {"3 -> 2 -> 3", {{L"a", L"b", L"m"}, {L"c", L"d"}, {L"e", L"f", L"v"}}},
        {"3 -> 2 -> the first again", {{L"a", L"b", L"m"}, {L"c", L"d"}, {L"a", L"b", L"m"}}},
        {"1 -> 3", {{L"a"}, {L"c", L"d", L"v"}}},
        {"2 -> 3", {{L"c", L"d"}, {L"a", L"b", L"m"}}},
        {"3 -> 1 -> 3", {{L"a", L"b", L"m"}, {L"v"}, {L"c", L"a", L"b"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        (void)chart.calculateSamples(true);
        chart.Assign_Channels(std::vector<std::wstring>{});
        chart.Set_Curve_Count(0);
        // Each channel's own constant: the value tells whose a point is.
        const auto value_of = [](const std::wstring& channel) { return static_cast<float>(channel[0]); };
        std::vector<std::wstring> shown;
        for (const auto& group : c.groups) {
            chart.Assign_Channels(group);
            chart.Set_Curve_Count(static_cast<int>(group.size()));
            shown = group;
            for (std::size_t k = 0; k < group.size(); ++k) {
                auto* curve = chart.Get_Curve(static_cast<int>(k) + 1);
                for (int i = 0; i < chart.Point_Count(); ++i) {
                    if (curve->Has_Value(i) && i >= curve->First_Point()) {
                        EXPECT_EQ(curve->Value(i), value_of(group[k]))
                            << "curve " << k + 1 << " point " << i << " right after the switch";
                    }
                }
                EXPECT_TRUE(Drawn_X(static_cast<int>(k) + 1).size() <=
                            static_cast<std::size_t>(chart.Current_Point()));
            }
            for (int s = 0; s < 30; ++s) {
                std::vector<std::vector<double>> buffers;
                for (const auto& channel : shown) buffers.push_back({value_of(channel)});
                chart.Add_Samples(buffers, 1);
            }
            chart.Redraw();
            for (std::size_t k = 0; k < group.size(); ++k) {
                auto* curve = chart.Get_Curve(static_cast<int>(k) + 1);
                std::size_t with_value = 0;
                for (int i = curve->First_Point(); i < chart.Current_Point(); ++i) {
                    if (!curve->Has_Value(i)) continue;
                    ++with_value;
                    EXPECT_EQ(curve->Value(i), value_of(group[k])) << "curve " << k + 1 << " point " << i;
                }
                EXPECT_EQ(Drawn_X(static_cast<int>(k) + 1).size(), with_value) << "curve " << k + 1;
            }
        }
    }
}

// A channel with no value for some samples (a buffer shorter than the count) leaves those points
// undrawn, whatever the curve held there before; a restart draws nothing of before.
TEST_F(Trend_Chart, PointsWithoutAValueAreNotDrawnAndARestartForgetsAll) {
    chart.Set_Curve_Count(2);
    Feed(0, 60);  // both curves full and scrolling
    std::vector<std::vector<double>> buffers{{1.0, 2.0, 3.0}, {5.0}};
    chart.Add_Samples(buffers, 3);
    chart.Redraw();
    EXPECT_EQ(Drawn_X(1).size(), 51U);
    EXPECT_EQ(Drawn_X(2).size(), 49U);  // the last two samples had no value of curve 2
    EXPECT_FALSE(chart.Get_Curve(2)->Has_Value(50));
    EXPECT_TRUE(chart.Get_Curve(2)->Has_Value(48));
    EXPECT_EQ(chart.Get_Curve(2)->Value(48), 5.0F);
    // A curve whose channel never has a value draws nothing.
    for (int s = 0; s < 60; ++s) chart.Add_Samples(std::vector<std::vector<double>>{{1.0}, {}}, 1);
    chart.Redraw();
    EXPECT_TRUE(Drawn_X(2).empty());

    chart.Restart();
    EXPECT_TRUE(Drawn_X(1).empty());
    EXPECT_FALSE(chart.Is_Scrolling());
    EXPECT_EQ(chart.Current_Point(), 0);
    Feed(0, 2);
    chart.Redraw();
    EXPECT_EQ(Drawn_X(1).size(), 2U);
}

TEST_F(Trend_Chart, TwoMillisecondsThinsToOnePointPerPixel) {
    chart.Set_Sampling_Interval(2);
    ASSERT_EQ(chart.calculateSamples(true), 2500);
    chart.Set_Curve_Count(1);
    Feed(0, 32);
    const std::vector<float> plotted{0, 3, 6, 9, 12, 15, 18, 21, 25, 28, 31};
    ASSERT_EQ(chart.Current_Point(), static_cast<int>(plotted.size()));
    for (std::size_t i = 0; i < plotted.size(); ++i)
        EXPECT_EQ(chart.Get_Curve(1)->Value(static_cast<int>(i)), plotted[i]) << i;

    // A whole window at 2 ms never writes past the 802 points.
    Feed(32, 2500 * 3);
    EXPECT_TRUE(chart.Is_Scrolling());
    EXPECT_EQ(chart.Current_Point(), 801);
}

TEST_F(Trend_Chart, LiveValuesMapTheMaximumToTheTopUnclipped) {
    chart.Set_Curve_Count(1);
    struct Case {
        double value;
        int y;
    };
    auto* curve = chart.Get_Curve(1);
    // clang-format off
    const Case cases[] = {
        {800, -36},
        {700, 0},
        {-200, 330},
        {250, 165},
        {-300, 366},
    };
    // clang-format on
    for (const Case& c : cases) {
        curve->Set_Value(static_cast<float>(c.value), 3, chart.Point_Count(), chart.Height());
        EXPECT_EQ(curve->Point(3).y, c.y) << c.value;
        EXPECT_EQ(curve->Value(3), static_cast<float>(c.value));
    }
    // Writes beyond the points are ignored.
    curve->Set_Value(1.0F, 52, 52, 330);
    curve->Set_Value(1.0F, -1, 52, 330);
    EXPECT_EQ(curve->Point_Count(), 52);
}

// A range without a span (a channel whose display minimum equals its maximum), a value that is
// not a number and one far beyond the range each give a row of the chart, never a wild one.
TEST_F(Trend_Chart, ValuesWithoutARowGoToAnEdge) {
    chart.Set_Curve_Count(1);
    auto* curve = chart.Get_Curve(1);
    constexpr float Nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float Inf = std::numeric_limits<float>::infinity();
    struct Case {
        float maximum, minimum, value;
        int live_y, review_y;
    };
    // clang-format off
    const Case cases[] = {
        {5, 5, 5, 0, 0},
        {5, 5, 6, 0, 330},
        {5, 5, 4, 330, 0},
        {700, -200, Nan, 330, 0},
        {700, -200, Inf, 0, 330},
        {700, -200, -Inf, 330, 0},
        {700, -200, 3.0e38F, -1000000, 330},
    };
    // clang-format on
    for (const Case& c : cases) {
        curve->setGraphRange(c.maximum, c.minimum);
        curve->Set_Value(c.value, 3, chart.Point_Count(), 330);
        EXPECT_EQ(curve->Point(3).y, c.live_y) << c.maximum << " " << c.minimum << " " << c.value;
        curve->Set_Review_Value(c.value, "t", 3, chart.Point_Count(), 330);
        EXPECT_EQ(curve->Point(3).y, c.review_y) << c.maximum << " " << c.minimum << " " << c.value;
    }
}

TEST_F(Trend_Chart, OnlyTheFedCurvesTakeSamplesAndScroll) {
    chart.Set_Curve_Count(4);
    Feed(0, 5);
    chart.Redraw();
    chart.Set_Curve_Count(2);
    Feed(100, 60);
    chart.Redraw();
    EXPECT_EQ(chart.Get_Curve(2)->Value(50), 1159.0F);
    for (int n : {3, 4}) {
        EXPECT_EQ(chart.Get_Curve(n)->Value(4), 4.0F + 1000.0F * (n - 1)) << n;
        EXPECT_EQ(chart.Get_Curve(n)->Value(5), 0.0F) << n;
        EXPECT_EQ(Drawn_X(n).size(), 5U) << n;  // what they showed before
    }
    EXPECT_EQ(Drawn_X(2).size(), 51U);
    chart.Set_Curve_Count(9);
    EXPECT_EQ(chart.Visible_Curves(), 4);
    chart.Clear_Curves();
    for (int n = 1; n <= 4; ++n) EXPECT_TRUE(Drawn_X(n).empty()) << n;
    EXPECT_EQ(chart.Get_Curve(1)->Value(50), 159.0F);  // points and values stay
}

TEST_F(Trend_Chart, ShortBuffersLeaveTheirCurveAlone) {
    chart.Set_Curve_Count(2);
    std::vector<std::vector<double>> buffers{{5.0, 6.0}};  // one buffer for two curves, two samples for three
    chart.Add_Samples(buffers, 3);
    EXPECT_EQ(chart.Current_Point(), 3);
    EXPECT_EQ(chart.Get_Curve(1)->Value(1), 6.0F);
    EXPECT_EQ(chart.Get_Curve(2)->Value(1), 0.0F);
}

// A store with `records` records of channel 0 at r and channel 3 at -r, labelled "t<r>".
std::unique_ptr<Review_Data_Store> Store(int records, bool labels = true) {
    auto store = std::make_unique<Review_Data_Store>();
    for (int r = 0; r < records; ++r) {
        EXPECT_TRUE(store->Set_Value(0, r, r));
        EXPECT_TRUE(store->Set_Value(3, r, -r));
        if (labels) {
            EXPECT_TRUE(store->Set_Label(r, "t" + std::to_string(r)));
        }
    }
    return store;
}

TEST_F(Trend_Chart, ReviewWindowsLieOnThePlotWidth) {
    chart.Set_Area(0, 0, 650, 330);
    struct Case {
        int records;
        int points;
        std::vector<int> first_x;
        std::vector<int> last_x;
        float step;
    };
    const Case cases[] = {
        {300, 300, {0, 2, 4, 6, 8}, {645, 647, 650}, 0},
        {1000, 650, {0, 1, 2}, {647, 648, 649}, 1000.0F / 650.0F - 1.0F},
        {650, 650, {0, 1, 2}, {648, 650}, 0},
        {1, 1, {650}, {650}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.records);
        chart.Calculate_Review_Samples(c.records);
        ASSERT_EQ(chart.Point_Count(), c.points);
        for (std::size_t i = 0; i < c.first_x.size(); ++i)
            EXPECT_EQ(chart.Layout_Point(static_cast<int>(i)).x, c.first_x[i]);
        for (std::size_t i = 0; i < c.last_x.size(); ++i)
            EXPECT_EQ(
                chart.Layout_Point(c.points - static_cast<int>(c.last_x.size()) + static_cast<int>(i)).x,
                c.last_x[i]);
        EXPECT_FLOAT_EQ(chart.Decimation_Step(), c.step);
        EXPECT_EQ(chart.Get_Curve(4)->Point_Count(), c.points);
    }
    EXPECT_FLOAT_EQ(chart.Samples_Per_Pixel(1300), 2.0F);
}

TEST_F(Trend_Chart, ReviewPlotEndsWithTheLastRecordAndItsLabel) {
    chart.Set_Area(0, 0, 650, 330);
    auto store = Store(1200);
    const std::vector<int> selected{3, 0};
    for (int n : {1, 2}) chart.Get_Curve(n)->setGraphRange(1000, -1000);

    chart.Plot_Review_Range(100, 1100, store.get(), selected);
    ASSERT_EQ(chart.Point_Count(), 650);
    auto* curve2 = chart.Get_Curve(2);  // channel 0
    EXPECT_EQ(curve2->Value(0), 100.0F);
    EXPECT_EQ(curve2->Label(0), "t100");
    EXPECT_EQ(curve2->Value(649), 1099.0F);
    EXPECT_EQ(curve2->Label(649), "t1099");
    EXPECT_EQ(chart.Get_Curve(1)->Value(649), -1099.0F);
    EXPECT_EQ(curve2->Point(649).y, 330);  // above the maximum: the top of the mirrored panel
    EXPECT_EQ(chart.Get_Curve(1)->Point(649).y, 0);
    EXPECT_EQ(curve2->Point(0).y, static_cast<int>((100.0 + 1000.0) / 2000.0 * 330));

    chart.Redraw_All(selected);
    EXPECT_EQ(Drawn_X(2).size(), 650U);
    EXPECT_TRUE(Drawn_X(3).empty());

    // 300 records: one point each, the last at the right edge.
    chart.Plot_Review_Range(0, 300, store.get(), selected);
    EXPECT_EQ(curve2->Point(299), (Chart_Point{650, static_cast<int>(1299.0 / 2000.0 * 330)}));
    EXPECT_EQ(curve2->Label(299), "t299");
    EXPECT_EQ(curve2->Value(150), 150.0F);
}

TEST_F(Trend_Chart, ReviewLabelsAreCutToThirtyBytes) {
    auto store = std::make_unique<Review_Data_Store>();
    const std::string long_label(29, 'x');
    ASSERT_TRUE(store->Set_Label(0, long_label + "yz"));
    ASSERT_TRUE(store->Set_Value(0, 0, 1.0));
    ASSERT_TRUE(store->Set_Label(1, "end"));
    chart.Set_Area(0, 0, 100, 330);
    const std::vector<int> selected{0};
    chart.Plot_Review_Range(0, 2, store.get(), selected);
    EXPECT_EQ(chart.Get_Curve(1)->Label(0), long_label + "y");
    EXPECT_EQ(chart.Get_Curve(1)->Label(1), "end");
}

TEST_F(Trend_Chart, EmptyWindowsAndBadChannelsPlotNothing) {
    chart.Set_Area(0, 0, 650, 330);
    auto store = Store(400);
    const std::vector<int> selected{0};
    chart.Plot_Review_Range(0, 300, store.get(), selected);
    ASSERT_EQ(chart.Point_Count(), 300);

    chart.Plot_Review_Range(50, 50, store.get(), selected);  // no records
    EXPECT_EQ(chart.Point_Count(), 300);
    EXPECT_EQ(chart.Get_Curve(1)->Value(10), 10.0F);
    chart.Set_Area(0, 0, 0, 330);  // no pixels
    chart.Plot_Review_Range(0, 200, store.get(), selected);
    EXPECT_EQ(chart.Point_Count(), 300);
    EXPECT_EQ(chart.Get_Curve(1)->Value(10), 10.0F);

    chart.Set_Area(0, 0, 650, 330);
    const std::vector<int> bad{-1, 32, 0, 7, 1, 2};  // five and more are beyond the four curves
    chart.Plot_Review_Range(0, 100, store.get(), bad);
    EXPECT_EQ(chart.Get_Curve(3)->Value(99), 99.0F);
    EXPECT_EQ(chart.Get_Curve(1)->Value(99), 0.0F);

    // Without labels a record advances the point but writes nothing.
    auto unlabelled = Store(10, false);
    chart.Plot_Review_Range(0, 10, unlabelled.get(), selected);
    EXPECT_EQ(chart.Current_Point(), 9);
    EXPECT_EQ(chart.Get_Curve(1)->Value(5), 0.0F);
    chart.Plot_Review_Range(0, 10, nullptr, selected);
    EXPECT_EQ(chart.Point_Count(), 10);
}

TEST_F(Trend_Chart, RelayoutWhileTheTickFeedsNeverTouchesFreedPoints) {
    // The tick's thread feeds while the UI thread changes the time span back and forth; the
    // sanitizer build catches a write into a released array.
    chart.Set_Curve_Count(4);
    std::atomic<bool> stop{false};
    std::thread tick([&] {
        std::vector<std::vector<double>> buffers(4, std::vector<double>(25, 1.0));
        while (!stop.load()) {
            chart.Add_Samples(buffers, 25);
        }
    });
    for (int i = 0; i < 300; ++i) {
        chart.Set_Sampling_Interval(i % 2 == 0 ? 2.0F : 100.0F);
        chart.Set_Time_Span(static_cast<float>(1 + i % 3));
        (void)chart.calculateSamples(true);
    }
    stop = true;
    tick.join();
    EXPECT_LE(chart.Current_Point(), chart.Point_Count());
}

}  // namespace

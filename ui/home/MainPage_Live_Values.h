#pragma once

// What the home page shows of the engine's samples, as plain functions: the rate texts of the
// toolbar, the Graph's time-scale choices, the six time labels under the live graph and the
// running statistics of a channel. The page's tick calls them and writes their texts.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/review/Running_Statistics.h"

class InputChannel;

namespace live_values {

// "125 /s", "12 /min", "1 /hr" for an interval in ms; empty for an interval of 0 or less.
std::wstring Rate_Text(int interval_ms);

struct Time_Scale_Choice {
    const wchar_t* button;
    int tag_ms;
    const wchar_t* caption;
};

// The Graph's 13 time-scale buttons, shortest first.
inline constexpr std::array<Time_Scale_Choice, 13> Time_Scale_Choices{{
    {L"_400ms", 400, L"400 ms"},
    {L"_500ms", 500, L"500 ms"},
    {L"_1s", 1000, L"1 s"},
    {L"_2s", 2000, L"2 s"},
    {L"_5s", 5000, L"5 s"},
    {L"_10s", 10000, L"10 s"},
    {L"_30s", 30000, L"30 s"},
    {L"_1min", 60000, L"1 min"},
    {L"_2min", 120000, L"2 min"},
    {L"_5min", 300000, L"5 min"},
    {L"_10min", 600000, L"10 min"},
    {L"_30min", 1800000, L"30 min"},
    {L"_1hr", 3600000, L"1 hr"},
}};

// The choice the Graph switches to for a new sample interval, or none when the current scale
// (seconds per division) already spans at least one interval, or no choice is long enough.
// Both sides are compared in milliseconds, so a chosen 10 s/div survives a 1000 ms interval.
std::optional<std::size_t> Time_Scale_For_Interval(float seconds_per_division, int interval_ms);

// One time label: the fields are normalised (milliseconds into seconds, seconds into minutes,
// minutes into hours, with floored division), the hour wrapped once to the clock format, and
// written as "hh:mm:ss:ms" ("ms"), "hh:mm:ss" ("s", "min") or "hh:mm" ("hr"); empty for another
// unit.
std::wstring Format_Time_Label(int hour, int minute, int second, int millisecond, std::wstring_view unit,
                               bool clock_24h);

struct Clock_Reading {
    int hour = 0;  // as the status bar shows it, 1-12 or 0-23
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// The texts of Time1 to Time6 for a scale text like "5 min/div". Direction 1: Time1 is now and
// each label one step later; -1: Time6 is now and each label to its left one step earlier. Six
// empty texts when the group shows no channel; nothing (the labels stay) for an unknown unit.
std::optional<std::array<std::wstring, 6>> Time_Axis_Labels(std::wstring_view scale_text,
                                                            bool group_has_channels, const Clock_Reading& now,
                                                            int direction, bool clock_24h);
// The same for the scale chosen, in seconds a division, whatever words its caption has.
std::array<std::wstring, 6> Time_Axis_Labels(float seconds_per_division, bool group_has_channels,
                                             const Clock_Reading& now, int direction, bool clock_24h);

// The running statistics of one channel, kept by the Statistics page.
using Running_Statistics = statistics_page::Running_Statistics;

// The value texts of a statistics row, each with the channel's decimals.
struct Statistics_Texts {
    std::wstring peak, average, minimum, maximum, rms;
    bool operator==(const Statistics_Texts&) const = default;
};
// All five are empty while no value has been counted since the reset.
Statistics_Texts Format_Statistics(const Running_Statistics& s, int decimals);

// A value with the channel's decimals ("%0.*f"); decimals outside 0-9 are taken as the nearest.
std::wstring Format_Value(double v, int decimals);

// The first `field` characters of a caption at most, so a long channel name never runs past the
// caption's field.
std::wstring Cut_Caption(std::wstring_view text, std::size_t field);

// Whether the row is a math channel (it names its sources) with a source that `named` finds no
// channel of: the engine makes no value of it, and no view shows one.
bool Sources_Missing(const InputChannel& row, const std::function<bool(const std::wstring&)>& named);

// What a row's values are (its number, input, range, unit, filter, a math channel's sources and
// operator): two rows with one key measure one quantity in one unit. Name, colour and graph range
// are not part of it.
std::wstring Measurement_Of(const InputChannel& row);

}  // namespace live_values

// The rates the live view runs at and what each channel's statistics start from. The UI thread
// writes it (the rate settings, the Graph's time scale, the statistics reset and each live
// update, and whether the live chart scrolls, MainPage_Live_Views.cpp), except liveElapsedMs, which
// the tick's thread counts on (and a new rate restarts), and samplesPerUpdate, which the tick
// clears when no value came; those two and liveGraphScrolling are read by both.
struct Live_View_State {
    std::array<float, 14> sampleIntervalTable{};
    std::atomic<int> sampleIntervalMs{8};
    std::atomic<int> loggingIntervalMs{0};
    std::atomic<int> liveElapsedMs{0};
    std::atomic<int> samplesPerUpdate{0};
    std::atomic<float> timePerDivision{1.0F};
    // 1 while the live chart scrolls, as the UI thread saw it last.
    std::atomic<int> liveGraphScrolling{0};
    // 1 once a live update found the stored files or a review over the live views (the UI
    // thread's): the values went untaken meanwhile, and the graph starts again at the return.
    std::atomic<int> liveViewsLeft{0};
    // The time labels' rebuild: asked for from any thread, taken by the tick's time-axis step;
    // and the ticks since the labels of a scrolling graph were last rebuilt (the tick's thread).
    std::atomic<std::uint8_t> timeAxisRefreshRequested{0};
    std::atomic<int> timeAxisTicks{0};
    // Per channel index: its next sample starts its maximum and minimum (the figures themselves
    // are the Statistics page's).
    std::array<std::uint8_t, 36> statisticsRestart{};
    // What each channel place measured when its statistics were last checked.
    std::vector<std::wstring> statisticsMeasurements;

    // The rates in use (ms), the sampling-rate table by stored index, the Graph's time per
    // division, the samples of the last live update, whether a sample interval has passed since the
    // last live update, and whether a channel's next sample restarts its statistics.
    int Sample_Interval_Ms() const { return sampleIntervalMs.load(); }
    int Logging_Interval_Ms() const { return loggingIntervalMs.load(); }
    const std::array<float, 14>& Sample_Interval_Table() const { return sampleIntervalTable; }
    float Time_Per_Division() const { return timePerDivision.load(); }
    int Samples_Per_Update() const { return samplesPerUpdate.load(); }
    int Live_Graph_Scrolling() const { return liveGraphScrolling.load(); }
    bool Live_Update_Due() const { return liveElapsedMs.load() >= sampleIntervalMs.load(); }
    bool Statistics_Restart(int channel) const {
        return channel >= 0 && channel < static_cast<int>(statisticsRestart.size()) &&
               statisticsRestart[static_cast<std::size_t>(channel)] != 0;
    }
};

// A value column handed to the graph: its number, the doubles of the column and (first column of
// the review table only) its row texts of 50 bytes.
class Review_Page_Buffer {
public:
    explicit Review_Page_Buffer(std::int32_t column_number = 0) : column(column_number) {}
    std::int32_t column = 0;
    std::vector<double> values;
    // How many of `values` the last live update took for the column's channel and the graph has
    // not been handed yet: a channel without a new value hands none, never what the column held.
    std::size_t fresh = 0;
    std::vector<std::array<char, 50>> row_texts;
};

// The latest values of the channels in display panels 1-4, handed to the graph, and the copies the
// hand-over makes (they keep their memory, so the hand-over allocates nothing once sized). The
// home page holds them; the lock is held while the columns are resized or read, so that a rate
// change never frees the arrays under the tick.
struct Live_Graph_Columns {
    mutable std::mutex lock;
    std::array<Review_Page_Buffer, 4> columns = {Review_Page_Buffer{1}, Review_Page_Buffer{2},
                                                 Review_Page_Buffer{3}, Review_Page_Buffer{4}};
    std::array<std::vector<double>, 4> handed{};
};

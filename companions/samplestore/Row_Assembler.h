#pragma once

// Turns the engine's stream of values into log rows. A pass of the engine gives at most one value
// per channel, in list order, so a value of a position already seen in the pass under way (or of
// a lower one) starts the next pass. A pass's time is when its latest values were measured (their
// tick), and each row carries its last pass's time. The
// logging rate may be slower than the sampling rate: a logged row then stands for a group of
// passes, with each channel's latest value (interval logging) or the average of its values in
// the group (average logging). A channel without a value in its row keeps its latest one. Two
// passes further apart than the sampling period show samples that never came (a front end
// restarted, a value lost): the row after them says how many. Passes at the log's start that come
// closer together than the sampling period, or further apart than one and a half of it, were taken
// at another rate (the front end had not yet changed its period): they are not part of the log,
// which begins with the first pass that the next one follows about a period later (a first pass
// the next follows later still stands only when the log's first passes all come so: samples then
// never came, and the rows say so).

#include <cstdint>
#include <optional>
#include <vector>

#include "common/Live_Data.h"

namespace samplestore {

using Row_Values = std::vector<std::optional<double>>;

// When a row's values were measured (ms on the log's own time line; none when no value of it
// carried a time), and how many samples never came between the row before and this one.
struct Row_Time {
    std::optional<std::int64_t> at_ms;
    std::uint64_t missing = 0;

    friend bool operator==(const Row_Time&, const Row_Time&) = default;
};

class Row_Assembler {
public:
    // `passes_per_row` 1 or more: passes that make one logged row. `sampling_period_ms`: the
    // front end's period, by which the passes' times show samples that never came (0: not
    // looked for). `starts_at_zero`: the log began at time 0, and a pass measured before it (its
    // latest value's time) is not the log's; its values are passed over whole, so that a math
    // channel listed before its sources, which carries the time of the pass before, does not
    // cost the log the first pass measured after its start.
    Row_Assembler(std::size_t channel_count, std::int64_t passes_per_row, bool averaged,
                  std::int64_t sampling_period_ms = 0, bool starts_at_zero = false);

    // Appends to `rows` every row that this value completes, and to `times` (when given) when its
    // values were measured. `at_ms` is when this value was measured, on a time line of the
    // caller's (none: it carries no time). The values of a pass the log began in the middle of
    // are passed over.
    void Add(const live_data::Stored_Sample_Record& record, std::optional<std::int64_t> at_ms,
             std::vector<Row_Values>& rows, std::vector<Row_Time>* times = nullptr);
    // The same, without times.
    void Add(const live_data::Stored_Sample_Record& record, std::vector<Row_Values>& rows) {
        Add(record, std::nullopt, rows);
    }
    // The log ended before a value of position `channel` came: the pass under way is dropped when
    // that value would have continued it (its values then belong to a pass after the end). True
    // when it was dropped.
    bool Cut_Before(std::int32_t channel);
    // The log ends: the pass under way counts as complete; a group not yet full is not logged.
    void Finish(std::vector<Row_Values>& rows, std::vector<Row_Time>* times = nullptr);

    // Values of positions outside the logged channel list, dropped.
    std::uint64_t Ignored() const { return ignored_; }

private:
    void Close_Pass(std::vector<Row_Values>& rows, std::vector<Row_Time>* times);
    // Counts a closed pass's values (taken from `values`) into the group, and logs the group when
    // it is full.
    void Take_Pass(Row_Values& values, std::optional<std::int64_t> at, std::vector<Row_Values>& rows,
                   std::vector<Row_Time>* times);

    std::size_t channels_;
    std::int64_t passes_per_row_;
    bool averaged_;
    std::int64_t sampling_period_ms_;
    bool starts_at_zero_;
    Row_Values pass_;                           // values of the pass under way
    bool settled_ = false;                      // the log's first pass is known
    int slow_passes_ = 0;                       // first passes left out as of a slower rate
    Row_Values held_;                           // a first pass waiting for the next one's time
    std::optional<std::int64_t> held_at_;       // when it was measured (none: nothing held)
    bool started_ = false;                      // a pass has begun since the log began
    int last_in_pass_ = -1;                     // highest position seen in the pass under way
    std::optional<std::int64_t> pass_at_;       // when the pass under way was measured
    std::optional<std::int64_t> last_pass_at_;  // when the last pass with a time was measured
    std::optional<std::int64_t> group_at_;      // when the last pass of the group was measured
    std::uint64_t missing_ = 0;                 // samples missing since the last row
    Row_Values latest_;                         // each channel's latest value
    std::vector<double> sum_;                   // per channel, over the group
    std::vector<std::int64_t> count_;
    std::int64_t passes_in_group_ = 0;
    std::uint64_t ignored_ = 0;
};

// Passes per logged row for the two periods (ms): the logging period over the sampling period,
// rounded, at least 1 (a logging rate faster than sampling logs every pass).
std::int64_t Passes_Per_Row(std::int64_t sampling_period_ms, std::int64_t logging_period_ms);

// The samples that never came between two passes measured `distance_ms` apart at `period_ms`: a
// pass more than half a period late stands after as many samples as whole periods it is late.
std::uint64_t Missing_Samples(std::int64_t distance_ms, std::int64_t period_ms);

}  // namespace samplestore

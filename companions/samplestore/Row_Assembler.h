#pragma once

// Turns the engine's stream of values into log rows. A pass of the engine gives at most one value
// per channel, in list order, so a value of a position already seen in the pass under way (or of
// a lower one) starts the next pass. A pass's time is when its latest values were measured (their
// tick), and each row carries its last pass's time. The
// logging rate may be slower than the sampling rate: a logged row then stands for a group of
// passes, with each channel's latest value (interval logging) or the average of its values in
// the group (average logging). A channel without a value in its row keeps its latest one.

#include <cstdint>
#include <optional>
#include <vector>

#include "common/Live_Data.h"

namespace samplestore {

using Row_Values = std::vector<std::optional<double>>;

class Row_Assembler {
public:
    // `passes_per_row` 1 or more: passes that make one logged row.
    Row_Assembler(std::size_t channel_count, std::int64_t passes_per_row, bool averaged);

    // Appends to `rows` every row that this value completes, and to `ticks` (when given) the
    // tick its values were measured at (0 when the values carried none). The values of a pass the
    // log began in the middle of are passed over.
    void Add(const live_data::Stored_Sample_Record& record, std::vector<Row_Values>& rows,
             std::vector<std::uint32_t>* ticks = nullptr);
    // The log ends: the pass under way counts as complete; a group not yet full is not logged.
    void Finish(std::vector<Row_Values>& rows, std::vector<std::uint32_t>* ticks = nullptr);

    // Values of positions outside the logged channel list, dropped.
    std::uint64_t Ignored() const { return ignored_; }

private:
    void Close_Pass(std::vector<Row_Values>& rows, std::vector<std::uint32_t>* ticks);

    std::size_t channels_;
    std::int64_t passes_per_row_;
    bool averaged_;
    Row_Values pass_;               // values of the pass under way
    bool started_ = false;          // a pass has begun since the log began
    int last_in_pass_ = -1;         // highest position seen in the pass under way
    std::uint32_t pass_tick_ = 0;   // when the pass under way was measured
    std::uint32_t group_tick_ = 0;  // when the last pass of the group was measured
    Row_Values latest_;             // each channel's latest value
    std::vector<double> sum_;       // per channel, over the group
    std::vector<std::int64_t> count_;
    std::int64_t passes_in_group_ = 0;
    std::uint64_t ignored_ = 0;
};

// Passes per logged row for the two periods (ms): the logging period over the sampling period,
// rounded, at least 1 (a logging rate faster than sampling logs every pass).
std::int64_t Passes_Per_Row(std::int64_t sampling_period_ms, std::int64_t logging_period_ms);

}  // namespace samplestore

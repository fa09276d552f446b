#include "companions/samplestore/Row_Assembler.h"

#include <algorithm>
#include <utility>

#include "settings/data_session/Session_Rates.h"

namespace samplestore {

namespace {

// First passes further apart than the log's period left out before the log begins all the same.
constexpr int Slow_Passes_Left_Out = 2;

}  // namespace

Row_Assembler::Row_Assembler(std::size_t channel_count, std::int64_t passes_per_row, bool averaged,
                             std::int64_t sampling_period_ms, bool starts_at_zero)
    : channels_(channel_count),
      passes_per_row_(passes_per_row < 1 ? 1 : passes_per_row),
      averaged_(averaged),
      sampling_period_ms_(sampling_period_ms),
      starts_at_zero_(starts_at_zero),
      pass_(channel_count),
      held_(channel_count),
      latest_(channel_count),
      sum_(channel_count, 0.0),
      count_(channel_count, 0) {}

void Row_Assembler::Add(const live_data::Stored_Sample_Record& record, std::optional<std::int64_t> at_ms,
                        std::vector<Row_Values>& rows, std::vector<Row_Time>* times) {
    // The position comes from another process: checked before it indexes anything.
    if (record.channel < 0 || static_cast<std::size_t>(record.channel) >= channels_) {
        ++ignored_;
        return;
    }
    if (!started_) {
        // A log begins with a whole pass. The engine starts one at any record of a pass (a
        // threshold at the value that crossed it, the operator between two values): the rest of
        // a pass under way would make a first row with the channels before it empty.
        const bool new_pass = record.channel == 0 || record.channel <= last_in_pass_;
        if (!new_pass) {
            last_in_pass_ = record.channel;
            return;
        }
        started_ = true;
        last_in_pass_ = -1;
    }
    if (record.channel <= last_in_pass_) Close_Pass(rows, times);
    // A virtual channel listed before its sources carries the time of the values it was made
    // from, a pass earlier: the pass's time is its latest value's.
    if (at_ms && (!pass_at_ || *at_ms > *pass_at_)) pass_at_ = at_ms;
    pass_[static_cast<std::size_t>(record.channel)] = record.value;
    last_in_pass_ = record.channel;
    // The last channel completes the pass at once, so that its row need not wait for the next.
    if (static_cast<std::size_t>(record.channel) + 1 == channels_) Close_Pass(rows, times);
}

bool Row_Assembler::Cut_Before(std::int32_t channel) {
    if (last_in_pass_ < 0 || channel <= last_in_pass_) return false;
    for (auto& value : pass_) value.reset();
    pass_at_.reset();
    last_in_pass_ = -1;
    return true;
}

void Row_Assembler::Finish(std::vector<Row_Values>& rows, std::vector<Row_Time>* times) {
    if (last_in_pass_ >= 0) Close_Pass(rows, times);
    // A log of a single timed pass keeps it: nothing showed it to be of another period.
    if (held_at_) {
        settled_ = true;
        Take_Pass(held_, std::exchange(held_at_, std::nullopt), rows, times);
    }
}

void Row_Assembler::Close_Pass(std::vector<Row_Values>& rows, std::vector<Row_Time>* times) {
    last_in_pass_ = -1;
    const std::optional<std::int64_t> at = std::exchange(pass_at_, std::nullopt);
    if (starts_at_zero_ && at && *at < 0) {
        for (auto& value : pass_) value.reset();
        return;
    }
    if (!settled_) {
        // The front end may still run at the period it had before the log (its new configuration
        // goes out as the log begins, and samples already taken are on their way): such passes
        // come closer together than the log's period. The log begins with the first pass that the
        // next one follows at its period or later; a pass held for that which a faster one
        // follows is not part of the log. Later passes are all kept, and a gap is counted.
        if (sampling_period_ms_ > 0 && at) {
            // A slower earlier rate: its passes lie further apart than one and a half periods. A
            // front end changes its period at its next sample, so two such passes at most.
            // A distance longer than the slowest rate's period is no rate's: samples never came.
            const bool slower =
                held_at_ && 2 * (*at - *held_at_) > 3 * sampling_period_ms_ &&
                *at - *held_at_ <= Param_Store::Rate_Periods_Ms.back() + sampling_period_ms_ &&
                slow_passes_ < Slow_Passes_Left_Out;
            if (slower) ++slow_passes_;
            if (!held_at_ || 2 * (*at - *held_at_) <= sampling_period_ms_ || slower) {
                std::swap(held_, pass_);
                for (auto& value : pass_) value.reset();
                held_at_ = at;
                return;
            }
        }
        settled_ = true;
        if (held_at_) Take_Pass(held_, std::exchange(held_at_, std::nullopt), rows, times);
    }
    Take_Pass(pass_, at, rows, times);
}

void Row_Assembler::Take_Pass(Row_Values& values, std::optional<std::int64_t> at,
                              std::vector<Row_Values>& rows, std::vector<Row_Time>* times) {
    for (std::size_t c = 0; c < channels_; ++c) {
        if (!values[c]) continue;
        latest_[c] = values[c];
        sum_[c] += *values[c];
        ++count_[c];
        values[c].reset();
    }
    if (at) {
        if (last_pass_at_) missing_ += Missing_Samples(*at - *last_pass_at_, sampling_period_ms_);
        last_pass_at_ = at;
    } else if (last_pass_at_) {
        // A pass without a time is the next sample all the same.
        *last_pass_at_ += sampling_period_ms_;
    }
    group_at_ = at;
    if (++passes_in_group_ < passes_per_row_) return;

    Row_Values row = latest_;
    if (averaged_) {
        for (std::size_t c = 0; c < channels_; ++c) {
            if (count_[c] > 0) row[c] = sum_[c] / static_cast<double>(count_[c]);
        }
    }
    rows.push_back(std::move(row));
    if (times != nullptr) times->push_back({group_at_, missing_});
    missing_ = 0;
    std::fill(sum_.begin(), sum_.end(), 0.0);
    std::fill(count_.begin(), count_.end(), 0);
    passes_in_group_ = 0;
}

std::int64_t Passes_Per_Row(std::int64_t sampling_period_ms, std::int64_t logging_period_ms) {
    if (sampling_period_ms <= 0 || logging_period_ms <= sampling_period_ms) return 1;
    return (logging_period_ms + sampling_period_ms / 2) / sampling_period_ms;
}

std::uint64_t Missing_Samples(std::int64_t distance_ms, std::int64_t period_ms) {
    if (period_ms <= 0 || 2 * distance_ms <= 3 * period_ms) return 0;
    return static_cast<std::uint64_t>((distance_ms + period_ms / 2) / period_ms - 1);
}

}  // namespace samplestore

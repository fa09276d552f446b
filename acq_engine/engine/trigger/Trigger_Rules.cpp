/*
 * Works out time-of-day targets and the yes-or-no answers on which a log starts or stops. Results
 * depend on the arguments and constants alone, so calls need no order and share no state.
 * Is_Violated and Was_Inside form a pair whose bounds must change together, since a crossing is
 * judged from both.
 */
#include "acq_engine/engine/trigger/Trigger_Rules.h"

namespace trigger_rules {

// Seconds settle before minutes and minutes before hours, as each carry can push the next unit
// over. One subtraction suffices for normal clock times: 0:59:59 twice gives 118 s, so 58 carry 1,
// then 119 min, so 59 carry 1, hence 1:59:58.
Clock_Time Add_Carried(Clock_Time base, Clock_Time duration) {
    Clock_Time sum;
    sum.i32_Second = base.i32_Second + duration.i32_Second;
    sum.i32_Minute = base.i32_Minute + duration.i32_Minute;
    sum.i32_Hour = base.i32_Hour + duration.i32_Hour;
    if (sum.i32_Second > 59) {
        sum.i32_Second -= 60;
        ++sum.i32_Minute;
    }
    if (sum.i32_Minute > 59) {
        sum.i32_Minute -= 60;
        ++sum.i32_Hour;
    }
    if (sum.i32_Hour > 23) sum.i32_Hour -= 24;
    return sum;
}

std::int32_t To_24_Hour(std::int32_t hour, std::int32_t am_pm) {
    if (am_pm == 1 && hour != 12) return hour + 12;
    if (am_pm == 0 && hour == 12) return 0;
    return hour;
}

Calendar_Date Date_From_Fields(std::int32_t day_field, std::int32_t month_field, std::int32_t year_field,
                               std::int32_t current_year) {
    return {year_field + current_year, month_field + 1, day_field + 1};
}

bool Is_Violated(int channel, const Threshold_Levels& levels, float value) {
    if (channel >= k_First_Digital_Channel) return value >= levels.f_Lower;
    switch (levels.i32_Condition) {
        case k_Condition_High: return value >= levels.f_Upper;
        case k_Condition_Low: return value <= levels.f_Lower;
        case k_Condition_Window_In: return levels.f_Lower <= value && value <= levels.f_Upper;
        case k_Condition_Window_Out: return value <= levels.f_Lower || value >= levels.f_Upper;
        default: return false;
    }
}

// Each comparison is the strict opposite of its case in Is_Violated: with High at 10, 9.99 then 10
// is a crossing, 10 then 11 is not. An unknown condition gives false in both.
bool Was_Inside(int channel, const Threshold_Levels& levels, float previous) {
    if (channel >= k_First_Digital_Channel) return previous < levels.f_Lower;
    switch (levels.i32_Condition) {
        case k_Condition_High: return previous < levels.f_Upper;
        case k_Condition_Low: return previous > levels.f_Lower;
        case k_Condition_Window_In: return previous < levels.f_Lower || previous > levels.f_Upper;
        case k_Condition_Window_Out: return levels.f_Lower < previous && previous < levels.f_Upper;
        default: return false;
    }
}

bool Edge_Matches(std::int32_t edge, std::uint32_t input_level) {
    if (edge == 1 || edge == 3) return input_level == 1;
    if (edge == 2 || edge == 4) return input_level == 0;
    return false;
}

std::optional<std::uint32_t> Edge_Selection_Line(std::int32_t edge) {
    // The negative check has to precede the cast, which would turn -1 into a huge index.
    if (edge < 0 || edge >= static_cast<std::int32_t>(k_Edge_Selection_Lines.size())) return std::nullopt;
    return k_Edge_Selection_Lines[static_cast<std::size_t>(edge)];
}

}  // namespace trigger_rules

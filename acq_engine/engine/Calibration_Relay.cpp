/*
 * Turns one relayed request into calls on the sink. The shared table first settles whether the
 * command is known and how many values it takes; that count, not the command number, then picks
 * the store. Values are stored before the command is queued, so the order of the calls matters.
 * Two cases depart from this: six values queue nothing, and command 30 is replaced by the
 * read-back its selector names.
 */
#include "acq_engine/engine/Calibration_Relay.h"

#include "common/Calibration_Requests.h"

std::optional<std::size_t> Relay_Value_Count(std::int32_t i32_Command) {
    if (i32_Command <= 0) return std::nullopt;
    for (const auto& row : calibration::Calibration_Event_Table) {
        // A row with an empty event name is passed over, so a command found only in such rows
        // counts as not relayed.
        if (row.Engine_Command == i32_Command && !row.Event.empty()) return row.Value_Count;
    }
    return std::nullopt;
}

namespace {

// The read-back that a "read calibration" selector 1-9 asks for.
constexpr std::array<std::int32_t, 9> k_Read_Back_By_Selector = {30, 31, 33, 34, 36, 53, 58, 59, 60};

}  // namespace

bool Relay_Calibration(std::int32_t i32_Command, std::span<const std::int32_t> values,
                       Calibration_Sink& sink) {
    const auto count = Relay_Value_Count(i32_Command);
    // The copies below rely on this check too: each case's array is exactly as long as the span.
    if (!count || values.size() != *count) return false;
    switch (values.size()) {
        case 6: {
            std::array<std::int32_t, 6> bytes{};
            std::copy(values.begin(), values.end(), bytes.begin());
            sink.Set_Hardware_Version_Bytes(bytes);
            sink.Answer_Not_Taken();  // kept here; no command carries it to the front end
            return true;
        }
        case 4: {
            std::array<std::int32_t, 4> bytes{};
            std::copy(values.begin(), values.end(), bytes.begin());
            sink.Set_Firmware_Version_Bytes(bytes);
            break;
        }
        case 3:
            sink.Set_Calibration_Value(values[0], values[1]);
            sink.Set_Calibration_Extra(values[2]);
            break;
        case 2: sink.Set_Calibration_Value(values[0], values[1]); break;
        case 1:
            sink.Set_Calibration_Value(0, values[0]);
            if (i32_Command == 30) {
                const std::int32_t selector = values[0];
                // Selector 6 gives index 5 and queues 53. The lower bound keeps 0 from wrapping to
                // a huge index in the cast.
                if (selector >= 1 && selector <= static_cast<std::int32_t>(k_Read_Back_By_Selector.size())) {
                    sink.Queue_Command(k_Read_Back_By_Selector[static_cast<std::size_t>(selector - 1)]);
                } else {
                    sink.Answer_Not_Taken();
                }
                return true;
            }
            break;
        default: return false;
    }
    sink.Queue_Command(i32_Command);
    return true;
}

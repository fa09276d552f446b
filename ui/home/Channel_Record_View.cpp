/*
 * Completes a copy of a channel record for display and leaves the caller's record untouched. A
 * stored unit text ends the work at once. Otherwise the unit is resolved first, because the range
 * lookup needs its text, and the display range is settled before the graph range, which falls back
 * on it.
 */
#include "ui/home/Channel_Record_View.h"

#include <cstddef>
#include <optional>

#include "settings/Record_Text.h"
#include "settings/channels/Channel_Units.h"
#include "settings/data_session/Settings_Text_Field.h"
#include "ui/core/Message_Texts.h"
#include "ui/core/Utility_Manager.h"
#include "ui/setup/Data_Range_Rules.h"

namespace channel_view {

namespace {

// Exact comparison: 0 to 0 spans nothing, while a reversed range such as 10 to -10 counts as given
// and is kept.
bool Spans(float low, float high) { return low != high; }

}  // namespace

std::wstring Shown_Unit(const Param_Store::Channel_Parameters& record) {
    std::wstring unit = Param_Store::Record_Text(record.Custom_Unit);
    if (!unit.empty() && unit != Param_Store::Empty_Text_Field) return unit;
    // The text the wizard's unit list shows for the channel's positions, in the screen's language.
    const auto id = Param_Store::Listed_Unit_Message(record);
    // With no message id, or an empty one, the unit stays empty, and As_Shown then skips the
    // lookup of fixed ranges.
    if (!id || id->empty()) return {};
    return Message_Text(std::wstring(*id));
}

Param_Store::Channel_Parameters As_Shown(const Param_Store::Channel_Parameters& record) {
    Param_Store::Channel_Parameters shown = record;
    const std::wstring stored = Param_Store::Record_Text(record.Custom_Unit);
    if (!stored.empty() && stored != Param_Store::Empty_Text_Field) return shown;
    // Set up without the wizard: the unit and the ranges the wizard would have stored.
    const std::wstring unit = Shown_Unit(record);
    Param_Store::Put_Record_Text_Cut(shown.Custom_Unit, unit);
    if (!Spans(shown.Display_Range_Low, shown.Display_Range_High)) {
        const data_range::Channel_Kind kind{record.Input_Type, record.Sensor_Type, record.Sub_Type,
                                            record.Channel_Type == 1};
        std::optional<data_range::Ranges> ranges;
        if (kind.physical && !unit.empty()) {
            ranges = data_range::Fixed_Ranges(kind, Utility_Manager::get_Instance()->Get_Unit_Index(unit));
        }
        if (ranges) {
            shown.Display_Range_Low = ranges->display.low;
            shown.Display_Range_High = ranges->display.high;
            // An input range that was given wins over the computed one, even though the display
            // range beside it is replaced.
            if (!Spans(shown.Input_Range_Low, shown.Input_Range_High)) {
                shown.Input_Range_Low = ranges->input.low;
                shown.Input_Range_High = ranges->input.high;
            }
        } else if (Spans(shown.Input_Range_Low, shown.Input_Range_High)) {
            shown.Display_Range_Low = shown.Input_Range_Low;
            shown.Display_Range_High = shown.Input_Range_High;
        }
    }
    // Must follow the display step: an input of -10 to 10 without fixed ranges first becomes the
    // display range, then the graph range. If the display range still spans nothing, so does the
    // graph range.
    if (!Spans(shown.Graph_Range_Low, shown.Graph_Range_High)) {
        shown.Graph_Range_Low = shown.Display_Range_Low;
        shown.Graph_Range_High = shown.Display_Range_High;
    }
    return shown;
}

}  // namespace channel_view

#include "server/core/alarms/Alarm_Trigger_Handler.h"

#include <charconv>
#include <limits>
#include <type_traits>
#include <variant>

#include "platform/drivers/Usb_Cable.h"
#include "platform/fs/Wide_Text.h"
#include "platform/trace/Trace.h"
#include "settings/Record_Text.h"

namespace server {

namespace {

constexpr std::uint16_t Alarm_Code = 531;
constexpr std::uint16_t Alarm_Listing_Code = 532;
constexpr std::uint16_t Alarm_Delete_Code = 533;
constexpr std::uint16_t Trigger_Code = 534;
constexpr std::uint16_t Start_Threshold_Code = 535;
constexpr std::uint16_t Start_Listing_Code = 536;
constexpr std::uint16_t Start_Delete_Code = 537;
constexpr std::uint16_t Stop_Threshold_Code = 538;
constexpr std::uint16_t Stop_Listing_Code = 539;
constexpr std::uint16_t Stop_Delete_Code = 540;
constexpr std::uint16_t External_Code = 541;
constexpr std::uint16_t Alarm_Output_List_Code = 542;
constexpr std::uint16_t Trigger_Event_List_Code = 543;
constexpr std::uint16_t Alarm_Function_List_Code = 544;

// Threshold conditions: 0 at or above, 1 at or below, 2 between, 3 outside.
constexpr std::int32_t Last_Condition = 3;

// The limits a typed number can have: the alarm and threshold pages' boxes hold 10 characters.
constexpr double Typed_Min = -999999999.0;
constexpr double Typed_Max = 9999999999.0;
constexpr double Flag_Min = std::numeric_limits<std::int32_t>::min();
constexpr double Flag_Max = std::numeric_limits<std::int32_t>::max();

// The ends of the alarm items, from the alarm page: its five detections (high, low, window in,
// window out, open sensor: 0-4), its limits as typed, its hysteresis 0-20 % (message 15135), its
// outputs "None", "1".."4" (0-4); a flag takes any value and stores 1 for one that is not 0.
// clang-format off
constexpr Item_Binding<Alarm_Row> Alarm_Items[] = {
    {"TFT", &Alarm_Row::Type, 0, 4},
    {"TLOW", &Alarm_Row::Lower_Limit, Typed_Min, Typed_Max},
    {"TUPR", &Alarm_Row::Upper_Limit, Typed_Min, Typed_Max},
    {"HYSTE", &Alarm_Row::Hysteresis, 0, 20},
    {"AOUT", &Alarm_Row::Output, 0, 4},
    {"LATH", &Alarm_Row::Latch, Flag_Min, Flag_Max},
    {"SOC", &Alarm_Row::Sensor_Check, Flag_Min, Flag_Max},
    {"AMAIL", &Alarm_Row::Send_Mail, Flag_Min, Flag_Max},
    {"ASCRS", &Alarm_Row::Screenshot, Flag_Min, Flag_Max},
    {"ABUZR", &Alarm_Row::Buzzer, Flag_Min, Flag_Max},
    {"AENABLE", &Alarm_Row::Enable, Flag_Min, Flag_Max},
};

// The ends of the trigger items, from the trigger page and the trigger record: its seven events
// (none, timer, date and time, weekday and time, alarm output, threshold, external: 0-6); hours
// 0-23, minutes and seconds 0-59 (messages 15010-15012); the record's day and month count from 0
// (days 0-30, months 0-11) and its year is a position in the page's list of ten years (0-9); a
// weekday 0 (Sunday) to 6; the alarm output "None", "1".."4" (0-4); the external input's four
// edges (1-4, 0 none) and the thresholds' four combinations (OR, AND, edge OR, edge AND: 0-3).
constexpr Item_Binding<Trigger_Half> Trigger_Items[] = {
    {"TEVNT", &Trigger_Half::Event, 0, 6},
    {"DAY", &Trigger_Half::Day, 0, 30},
    {"MONTH", &Trigger_Half::Month, 0, 11},
    {"YEAR", &Trigger_Half::Year, 0, 9},
    {"HOUR", &Trigger_Half::Hour, 0, 23},
    {"MINUT", &Trigger_Half::Minute, 0, 59},
    {"SEC", &Trigger_Half::Second, 0, 59},
    {"WDAYS", &Trigger_Half::Weekday, 0, 6},
    {"AOUT", &Trigger_Half::Timer, 0, 4},
    {"TIMER", &Trigger_Half::Timer, 0, 4},
    {"EXTT", &Trigger_Half::External, 0, 4},
    {"TTOPR", &Trigger_Half::Logical_Operation, 0, 3},
};

// The ends of the threshold items, from the threshold page: its four detections (the column is
// the record's condition plus one: 1-4) and its levels as typed.
constexpr Item_Binding<Threshold_Row> Threshold_Items[] = {
    {"TFT", &Threshold_Row::Condition, 1, Last_Condition + 1},
    {"TLOW", &Threshold_Row::Lower_Level, Typed_Min, Typed_Max},
    {"TUPR", &Threshold_Row::Upper_Level, Typed_Min, Typed_Max},
};
// clang-format on

// Reads keyword items into `row` from the token after `position`: the one reader over the table,
// which ends the reading at a token that is no keyword of it (with a refused slot). A refused
// value or such a token tells the caller so (`value_refused`). Returns the rows given a value.
template <class Row, std::size_t Count>
Items_Read Read_Row_Items(Row& row, std::span<const Item_Binding<Row>> table, Request_Cursor position,
                          Item_Slots<Count>& slots, bool& value_refused) {
    const auto first = position.Next_Token();
    if (!first) return {};
    const Items_Read read = Read_Items<Row>(row, table, position, *first, slots);
    // A value that is no number (or none at all) is no more one the page could set.
    if (read.Refused) value_refused = true;
    return read;
}

// The row of `key` in a keyword table, as a bit of Items_Read::Given.
template <class Row>
constexpr std::uint64_t Item_Bit(std::span<const Item_Binding<Row>> table, std::string_view key) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].Key == key) return std::uint64_t{1} << i;
    }
    return 0;
}

std::optional<std::int32_t> Parse_Id(std::optional<std::string_view> token) {
    if (!token) return std::nullopt;
    auto value = Parse_Decimal(*token, std::numeric_limits<std::int32_t>::min(),
                               std::numeric_limits<std::int32_t>::max());
    if (!value) return std::nullopt;
    return static_cast<std::int32_t>(*value);
}

void Query_Item(Item_Slot& slot, std::string_view key, std::int32_t value) {
    char digits[16];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    (void)error;
    slot.Item.Clear();
    (void)slot.Item.Append(key);
    (void)slot.Item.Append(' ');
    (void)slot.Item.Append(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    (void)slot.Status.Assign(Status_Query);
}

// A low limit above the high one, where the request gave both or one of a window's (detection 2
// window in, 3 window out): no page takes it.
template <class Row>
bool Limits_Inverted(const Items_Read& read, std::span<const Item_Binding<Row>> table, std::int32_t detection,
                     float low, float high) {
    const std::uint64_t low_given = read.Given & Item_Bit(table, "TLOW");
    const std::uint64_t high_given = read.Given & Item_Bit(table, "TUPR");
    const bool window = detection == 2 || detection == 3;
    const bool pair_given = (low_given != 0 && high_given != 0) || (window && (low_given | high_given) != 0);
    return pair_given && low > high;
}

// Whether the limits a detection uses lie within the channel's display range, as the alarm and
// threshold pages check them when they save (message 15136): a high detection (0) its high limit, a
// low one (1) its low limit, a window (2 in, 3 out) both; an open-sensor alarm (4) none. A channel
// stored without a display range (low and high alike) has none to hold the limits to here.
bool Limits_Within_Display_Range(const Param_Store::Channel_Parameters& channel, std::int32_t detection,
                                 float low, float high) {
    const float range_low = channel.Display_Range_Low;
    const float range_high = channel.Display_Range_High;
    if (range_low == range_high) return true;
    const auto within = [&](float value) { return value >= range_low && value <= range_high; };
    switch (detection) {
        case 0: return within(high);
        case 1: return within(low);
        case 2:
        case 3: return within(low) && within(high);
        default: return true;
    }
}

}  // namespace

Alarm_Trigger_Handler::Alarm_Trigger_Handler(Server_State& state,
                                             Param_Store::Configuration_Manager& settings)
    : Command_Group(state, settings), table_(std::make_unique<Alarm_Trigger_Table>()) {}

void Alarm_Trigger_Handler::Initialize() {
    Init_Alarm_Trigger_Table();
    Adopt_Kept_Identifiers();
}

void Alarm_Trigger_Handler::Adopt_Kept_Identifiers() {
    line_ = platform::Usb_Cable::Open().Line();
    const auto kept = line_ ? channels::Read_Kept_Alarm_Identifiers() : std::nullopt;
    // Another line's (a board that started again, another run of the device) start anew.
    if (!kept || kept->Line != *line_ || kept->Alarms.size() != Alarm_Positions ||
        kept->Start_Thresholds.size() != Threshold_Positions ||
        kept->Stop_Thresholds.size() != Threshold_Positions)
        return;
    std::copy(kept->Alarms.begin(), kept->Alarms.end(), table_->Alarms.IDs.begin());
    std::copy(kept->Start_Thresholds.begin(), kept->Start_Thresholds.end(),
              table_->Thresholds[Start_Half].IDs.begin());
    std::copy(kept->Stop_Thresholds.begin(), kept->Stop_Thresholds.end(),
              table_->Thresholds[Stop_Half].IDs.begin());
    Alarm_Delete_Count = kept->Delete_Counts[0];
    Start_Threshold_Delete_Count = kept->Delete_Counts[1];
    Stop_Threshold_Delete_Count = kept->Delete_Counts[2];
    kept_ = *kept;
}

void Alarm_Trigger_Handler::Keep_Identifiers() {
    if (!line_) return;
    channels::Kept_Alarm_Identifiers now;
    now.Line = *line_;
    now.Alarms.assign(table_->Alarms.IDs.begin(), table_->Alarms.IDs.end());
    now.Start_Thresholds.assign(table_->Thresholds[Start_Half].IDs.begin(),
                                table_->Thresholds[Start_Half].IDs.end());
    now.Stop_Thresholds.assign(table_->Thresholds[Stop_Half].IDs.begin(),
                               table_->Thresholds[Stop_Half].IDs.end());
    now.Delete_Counts = {Alarm_Delete_Count, Start_Threshold_Delete_Count, Stop_Threshold_Delete_Count};
    if (now == kept_) return;
    if (!channels::Write_Kept_Alarm_Identifiers(now)) {
        platform::trace::Debug_Output("server: the alarm identifiers cannot be kept for a restart");
        return;
    }
    kept_ = std::move(now);
}

int Alarm_Trigger_Handler::Process_Command(Reply_Text& reply, std::uint16_t code, Request_Cursor position) {
    return Parse_Alarm_Trigger_Info(reply, code, position);
}

void Alarm_Trigger_Handler::Init_Alarm_Trigger_Table() {
    auto& alarms = table_->Alarms;
    alarms.Rows[0].Type = 2;
    alarms.Rows[1].Type = 2;
    alarms.Rows[0].Lower_Limit = 10;
    alarms.Rows[0].Upper_Limit = 100;
    alarms.Rows[0].Hysteresis = 0.5f;
    alarms.Rows[0].Output = 1;
    for (auto& thresholds : table_->Thresholds) {
        thresholds.Rows[0].Condition = 0;
        thresholds.Rows[0].Lower_Level = 50;
        thresholds.Rows[0].Upper_Level = 150;
    }
    constexpr std::string_view functions[] = {"Off", "High", "Low"};
    constexpr std::string_view events[] = {"None", "Timer", "", "", "", "Threshold", ""};
    for (std::size_t i = 0; i < std::size(functions); ++i)
        (void)table_->Alarm_Function_Names[i].Assign(functions[i]);
    for (std::size_t i = 0; i < std::size(events); ++i)
        (void)table_->Trigger_Event_Names[i].Assign(events[i]);
    table_->Alarm_Output_Values = {0, 1, 2};
}

void Alarm_Trigger_Handler::Get_Alarm_Settings() {
    channels_ = Settings.Initialize_Channel(false);
    if (!channels_) channels_ = std::make_unique<Param_Store::Channel_Parameter_List>();
    alarms_ = Settings.Initialize_Alarm(false);
    auto& columns = table_->Alarms;
    const auto count = static_cast<std::size_t>(std::clamp<std::int32_t>(alarms_.Count, 0, Alarm_Positions));
    columns.Count = static_cast<std::uint8_t>(count);
    for (std::size_t p = 0; p < count; ++p) {
        const auto& alarm = alarms_.Records[p];
        columns.Rows[p].Type = alarm.Alarm_Type;
        columns.Rows[p].Lower_Limit = alarm.Lower_Limit;
        columns.Rows[p].Upper_Limit = alarm.Upper_Limit;
        columns.Rows[p].Hysteresis = alarm.Hysteresis;
        columns.Rows[p].Output = alarm.Alarm_Output;
        columns.Rows[p].Latch = alarm.Latch;
        columns.Rows[p].Sensor_Check = alarm.Sensor_Check;
        columns.Rows[p].Send_Mail = alarm.Send_Mail;
        columns.Rows[p].Screenshot = alarm.Screenshot;
        columns.Rows[p].Buzzer = alarm.Buzzer;
        columns.Rows[p].Enable = alarm.Enable;
    }
}

void Alarm_Trigger_Handler::Get_Trigger_Settings() {
    trigger_ = Settings.Initialize_Trigger(true);
    for (std::size_t half : {Start_Half, Stop_Half}) {
        auto list = Settings.Initialize_Threshold(half == Start_Half);
        thresholds_[half] = list ? *list : Param_Store::Threshold_Parameter_List{};
        auto& columns = table_->Thresholds[half];
        const auto count = static_cast<std::size_t>(
            std::clamp<std::int32_t>(thresholds_[half].Count, 0, Threshold_Positions));
        columns.Count = static_cast<std::uint8_t>(count);
        for (std::size_t p = 0; p < count; ++p) {
            const auto& threshold = thresholds_[half].Records[p];
            columns.Rows[p].Condition = threshold.Condition + 1;
            columns.Rows[p].Lower_Level = threshold.Lower_Level;
            columns.Rows[p].Upper_Level = threshold.Upper_Level;
            columns.Rows[p].Channel_Name = Param_Store::Record_Text(threshold.Channel_Name);
        }
    }
    if (trigger_.Count < 1) return;
    const auto& record = trigger_.Records[0];
    auto& columns = table_->Trigger;
    for (std::size_t half : {Start_Half, Stop_Half}) {
        columns.Halves[half].Event = record.Event_Type[half];
        columns.Halves[half].Day = record.Day[half];
        columns.Halves[half].Month = record.Month[half];
        columns.Halves[half].Year = record.Year[half];
        columns.Halves[half].Hour = record.Hour[half];
        columns.Halves[half].Minute = record.Minute[half];
        columns.Halves[half].Second = record.Second[half];
        columns.Halves[half].Weekday = record.Weekday[half];
        columns.Halves[half].Timer = record.Alarm_Output[half];
        columns.Halves[half].AM_PM = record.AM_PM[half];
        // The thresholds' combination in force is the trigger record's.
        columns.Halves[half].Logical_Operation = record.Threshold_Logical_Operation[half];
    }
    columns.Repeat = record.Repeat;
}

int Alarm_Trigger_Handler::Parse_Alarm_Trigger_Info(Reply_Text& reply, std::uint16_t code,
                                                    Request_Cursor position) {
    reply.Clear();
    slots_.Clear();
    selected_channel_.reset();
    write_ = Write::None;
    value_refused_ = false;
    Get_Alarm_Settings();
    Get_Trigger_Settings();
    // Alarms and thresholds name their channels by the channel identifiers: the PC that held the
    // port across a restart, whose identifiers were given for another user's list than the current
    // one, names none of the current user's channels (nor their alarms) until it lists them.
    const bool names_channels = code == Alarm_Code || code == Alarm_Delete_Code ||
                                code == Start_Threshold_Code || code == Start_Delete_Code ||
                                code == Stop_Threshold_Code || code == Stop_Delete_Code;
    if (names_channels && State.Taken_Identifiers_Plug != 0) {
        std::wstring folder;
        Param_Store::Configuration_Manager::getCurrentPath(folder);
        if (Identifiers_Name_Another_List(State, folder)) {
            Format_Result_Frame(reply, code, ERRID_Refused);
            return 0;
        }
    }
    // What a refused write put into the table is taken out again: a new alarm or threshold starts
    // from its position's values, which a refused request must not have changed.
    const bool writes = code == Alarm_Code || code == Trigger_Code || code == Start_Threshold_Code ||
                        code == Stop_Threshold_Code;
    std::optional<Alarm_Trigger_Table> before;
    if (writes) before = *table_;

    auto first = position.Next_Token();
    Reply_Text payload;
    bool listing = false;
    bool listing_refused = false;
    switch (code) {
        case Alarm_Code: Process_Alarm(position, first); break;
        case Alarm_Listing_Code:
            listing_refused = !Process_Listing(position, first, "ACHL", table_->Alarms.IDs,
                                               table_->Alarms.Count, Alarm_Delete_Count, payload);
            listing = true;
            break;
        case Alarm_Delete_Code: Process_Alarm_Delete(first, position); break;
        case Trigger_Code: Process_Trigger(position, first); break;
        case Start_Threshold_Code: Process_Threshold(position, first, Start_Half); break;
        case Stop_Threshold_Code: Process_Threshold(position, first, Stop_Half); break;
        case Start_Listing_Code:
        case Stop_Listing_Code: {
            const std::size_t half = code == Start_Listing_Code ? Start_Half : Stop_Half;
            listing_refused = !Process_Listing(
                position, first, "TCHTL", table_->Thresholds[half].IDs, table_->Thresholds[half].Count,
                half == Start_Half ? Start_Threshold_Delete_Count : Stop_Threshold_Delete_Count, payload);
            listing = true;
            break;
        }
        case Start_Delete_Code: Process_Threshold_Delete(first, position, Start_Half); break;
        case Stop_Delete_Code: Process_Threshold_Delete(first, position, Stop_Half); break;
        case External_Code:
            if (Item_Slot* slot = slots_.Take()) Query_Item(*slot, "EXTT", 1);
            break;
        case Alarm_Output_List_Code:
        case Trigger_Event_List_Code:
        case Alarm_Function_List_Code: Process_List_Query(position, first, code); break;
        default:
            if (Item_Slot* slot = slots_.Take()) slot->Refuse();
            break;
    }

    const Payload_Outcome outcome = listing ? Payload_Outcome::Queries : Build_Payload(slots_, payload);
    bool refused = listing_refused;
    if (value_refused_ || outcome == Payload_Outcome::Refused) {
        // A value outside what its item takes refuses the whole request: nothing of it is stored.
        refused = true;
        if (before) *table_ = std::move(*before);
    } else if (outcome == Payload_Outcome::Accepted && !Limits_Fit_Channel()) {
        // Limits the screen's pages would not save are not stored from the PC either.
        if (before) *table_ = std::move(*before);
        Format_Result_Frame(reply, code, ERRID_Outside_Display_Range);
        return 0;
    } else if (outcome == Payload_Outcome::Accepted) {
        bool written = true;
        switch (write_) {
            case Write::Alarm: written = Set_Alarm_Settings(alarm_position_, selected_channel_); break;
            case Write::Trigger:
                written = Set_Trigger_Settings(trigger_half_, selected_channel_, threshold_position_, false);
                break;
            case Write::Threshold:
                written = Set_Trigger_Settings(trigger_half_, selected_channel_, threshold_position_, true);
                break;
            case Write::None: break;
        }
        // A write the settings library refused is reported, not answered as done, and leaves
        // nothing in the table that a later new alarm or threshold would take.
        refused = !written;
        if (refused && before) *table_ = std::move(*before);
    }
    if (refused)
        Format_Result_Frame(reply, code, ERRID_Refused);
    else
        Format_Reply(reply, code, payload.View());
    Keep_Identifiers();
    return 0;
}

bool Alarm_Trigger_Handler::Limits_Fit_Channel() const {
    const auto count = static_cast<std::size_t>(std::max(channels_->Count, 0));
    if (write_ == Write::Alarm) {
        const std::size_t p = alarm_position_;
        if (p >= Alarm_Positions) return true;
        // The channel the alarm will belong to: the one the request names, else its stored one.
        std::size_t channel = count;
        if (selected_channel_)
            channel = *selected_channel_;
        else if (edit_Alarm_Flag)
            channel = static_cast<std::size_t>(std::max(alarms_.Records[p].Channel_Index, 0));
        if (channel >= count) return true;  // refused as a write without a channel
        const Alarm_Row& row = table_->Alarms.Rows[p];
        return Limits_Within_Display_Range(channels_->Records[channel], row.Type, row.Lower_Limit,
                                           row.Upper_Limit);
    }
    if (write_ == Write::Threshold) {
        const std::size_t p = threshold_position_;
        if (p >= Threshold_Positions) return true;
        std::size_t channel = count;
        if (selected_channel_) {
            channel = *selected_channel_;
        } else if (edit_Threshold_Flag) {
            channel = Threshold_Channel(thresholds_[trigger_half_].Records[p]);
        }
        if (channel >= count) return true;
        const Threshold_Row& row = table_->Thresholds[trigger_half_].Rows[p];
        return Limits_Within_Display_Range(channels_->Records[channel], row.Condition - 1, row.Lower_Level,
                                           row.Upper_Level);
    }
    return true;
}

template <std::size_t N>
std::optional<std::size_t> Alarm_Trigger_Handler::Find_Or_Enter(std::array<std::int32_t, N>& ids,
                                                                std::size_t count, std::int32_t id,
                                                                bool& exists) {
    for (std::size_t p = 0; p < count && p < N; ++p) {
        if (ids[p] == id) {
            exists = true;
            return p;
        }
    }
    exists = false;
    if (count >= N) return std::nullopt;
    // The position after the last entry is a new one, whatever identifier it held before.
    ids[count] = id;
    return count;
}

std::size_t Alarm_Trigger_Handler::Threshold_Channel(
    const Param_Store::Threshold_Parameters& threshold) const {
    // A threshold belongs to the channel of its number and name: two channels can share a number.
    const auto count = static_cast<std::size_t>(std::max(channels_->Count, 0));
    const std::wstring name = Param_Store::Record_Text(threshold.Channel_Name);
    std::size_t first = count;
    for (std::size_t p = 0; p < count; ++p) {
        const auto& channel = channels_->Records[p];
        if (channel.Channel_Number != threshold.Channel_Number) continue;
        if (Param_Store::Record_Text(channel.Channel_Name) == name) return p;
        if (first == count) first = p;
    }
    return first;
}

std::size_t Alarm_Trigger_Handler::Channel_Position(std::int32_t id) const {
    const auto ids = Channel_Identifiers(State);
    const auto count = static_cast<std::size_t>(std::max(channels_->Count, 0));
    for (std::size_t p = 0; p < count && p < ids.size(); ++p) {
        if (ids[p] == id) return p;
    }
    return count;
}

void Alarm_Trigger_Handler::Process_Alarm(Request_Cursor position, std::optional<std::string_view> first) {
    edit_Alarm_Flag = true;
    Item_Slot* slot = slots_.Take();
    auto id = first && Same_Key(*first, "ALMID") ? Parse_Id(position.Next_Token()) : std::nullopt;
    bool exists = false;
    auto found = id ? Find_Or_Enter(table_->Alarms.IDs, table_->Alarms.Count, *id, exists) : std::nullopt;
    auto chid = found ? position.Next_Token() : std::nullopt;
    auto channel_value = chid && Same_Key(*chid, "CHID") ? position.Next_Token() : std::nullopt;
    if (!channel_value) {
        slot->Refuse();
        return;
    }
    edit_Alarm_Flag = exists;
    alarm_position_ = static_cast<std::uint8_t>(*found);
    if (*channel_value == Status_Query) {
        // The PC's own identifier of the alarm's channel.
        const std::int32_t place = exists ? alarms_.Records[*found].Channel_Index : -1;
        Query_Item(*slot, "CHID",
                   place >= 0 ? Pc_Channel_Identifier(State, static_cast<std::size_t>(place)) : 0);
    } else if (auto channel_id = Parse_Id(channel_value)) {
        selected_channel_ = Channel_Position(*channel_id);
        channel_position_ = static_cast<std::uint8_t>(*selected_channel_);
        (void)slot->Status.Assign(channel_value->substr(0, decltype(slot->Status)::Capacity));
    } else {
        slot->Refuse();
        return;
    }
    write_ = Write::Alarm;
    Alarm_Row& row = table_->Alarms.Rows[*found];
    const Items_Read read = Read_Row_Items<Alarm_Row>(row, Alarm_Items, position, slots_, value_refused_);
    if (Limits_Inverted<Alarm_Row>(read, Alarm_Items, row.Type, row.Lower_Limit, row.Upper_Limit))
        value_refused_ = true;
}

void Alarm_Trigger_Handler::Process_Trigger(Request_Cursor position, std::optional<std::string_view> first) {
    auto type = first && Same_Key(*first, "TTYPE") ? Parse_Id(position.Next_Token()) : std::nullopt;
    // Only the start (1) and the stop (2) half exist.
    if (!type || (*type != 1 && *type != 2)) {
        if (Item_Slot* slot = slots_.Take()) slot->Refuse();
        return;
    }
    trigger_half_ = static_cast<std::uint8_t>(*type - 1);
    write_ = Write::Trigger;
    (void)Read_Row_Items<Trigger_Half>(table_->Trigger.Halves[trigger_half_], Trigger_Items, position, slots_,
                                       value_refused_);
}

void Alarm_Trigger_Handler::Process_Threshold(Request_Cursor position, std::optional<std::string_view> first,
                                              std::size_t half) {
    edit_Threshold_Flag = true;
    trigger_half_ = static_cast<std::uint8_t>(half);
    auto& columns = table_->Thresholds[half];
    Item_Slot* slot = slots_.Take();
    auto id = first && Same_Key(*first, "TTHID") ? Parse_Id(position.Next_Token()) : std::nullopt;
    bool exists = false;
    auto found = id ? Find_Or_Enter(columns.IDs, columns.Count, *id, exists) : std::nullopt;
    auto chid = found ? position.Next_Token() : std::nullopt;
    auto channel_value = chid && Same_Key(*chid, "CHID") ? position.Next_Token() : std::nullopt;
    if (!channel_value) {
        slot->Refuse();
        return;
    }
    edit_Threshold_Flag = exists;
    threshold_position_ = static_cast<std::uint8_t>(*found);
    const auto ids = Channel_Identifiers(State);
    const auto channel_count = static_cast<std::size_t>(std::max(channels_->Count, 0));
    if (*channel_value == Status_Query) {
        // The channel of a stored threshold is the one of its channel number and name; a new one's
        // is the channel whose name its position holds.
        std::size_t p = 0;
        if (exists) {
            p = Threshold_Channel(thresholds_[half].Records[*found]);
        } else {
            while (p < channel_count && Param_Store::Record_Text(channels_->Records[p].Channel_Name) !=
                                            columns.Rows[*found].Channel_Name)
                ++p;
        }
        Query_Item(*slot, "CHID", p < ids.size() ? ids[p] : 0);
    } else if (auto channel_id = Parse_Id(channel_value)) {
        selected_channel_ = Channel_Position(*channel_id);
        channel_position_ = static_cast<std::uint8_t>(*selected_channel_);
        if (*selected_channel_ < channel_count)
            columns.Rows[*found].Channel_Name =
                Param_Store::Record_Text(channels_->Records[*selected_channel_].Channel_Name);
        (void)slot->Status.Assign(channel_value->substr(0, decltype(slot->Status)::Capacity));
    } else {
        slot->Refuse();
        return;
    }
    write_ = Write::Threshold;
    Threshold_Row& row = columns.Rows[*found];
    const Items_Read read =
        Read_Row_Items<Threshold_Row>(row, Threshold_Items, position, slots_, value_refused_);
    // The row holds the condition plus one: a window is condition 2 or 3.
    if (Limits_Inverted<Threshold_Row>(read, Threshold_Items, row.Condition - 1, row.Lower_Level,
                                       row.Upper_Level))
        value_refused_ = true;
}

bool Alarm_Trigger_Handler::Process_Listing(Request_Cursor position, std::optional<std::string_view> first,
                                            std::string_view key, std::span<std::int32_t> ids,
                                            std::size_t count, std::int32_t& delete_count,
                                            Reply_Text& payload) {
    payload.Clear();
    for (auto token = first; token; token = position.Next_Token()) {
        if (!Same_Key(*token, key)) continue;
        if (position.Next_Token() != Status_Query) return false;
        (void)payload.Append(key);
        (void)payload.Append(' ');
        if (channels_->Count > 0 && count > 0) {
            std::fill(ids.begin(), ids.end(), 0);
            for (std::size_t p = 0; p < count && p < ids.size(); ++p) {
                ids[p] = static_cast<std::int32_t>(p + 1);
                char digits[16];
                auto [end, error] = std::to_chars(digits, digits + sizeof digits, ids[p]);
                (void)error;
                if (p > 0) (void)payload.Append(',');
                (void)payload.Append(std::string_view(digits, static_cast<std::size_t>(end - digits)));
            }
            delete_count = 0;
        }
        (void)payload.Append(';');
        return true;
    }
    // A request that never names the listing skips every token and answers an empty payload.
    return true;
}

void Alarm_Trigger_Handler::Process_Alarm_Delete(std::optional<std::string_view> first,
                                                 Request_Cursor position) {
    auto id = first && Same_Key(*first, "ALMID") ? Parse_Id(position.Next_Token()) : std::nullopt;
    // Without the identifier nothing is deleted and nothing is answered: an empty payload.
    if (!id) return;
    Item_Slot* slot = slots_.Take();
    auto& columns = table_->Alarms;
    const std::size_t count = columns.Count;
    std::size_t p = 0;
    while (p < count && columns.IDs[p] != *id) ++p;
    // An identifier that no alarm has deletes nothing and is answered as a delete is: after it no
    // alarm has that identifier. A delete the settings library refuses is reported.
    if (p == count) return;
    if (Settings.Alarm_Settings_Delete({static_cast<int>(p)}) != 0) {
        slot->Refuse();
        return;
    }
    ++Alarm_Delete_Count;
    Renumber_After_Delete(columns.IDs, p, count, Alarm_Delete_Count);
}

void Alarm_Trigger_Handler::Process_Threshold_Delete(std::optional<std::string_view> first,
                                                     Request_Cursor position, std::size_t half) {
    auto id = first && Same_Key(*first, "TTHID") ? Parse_Id(position.Next_Token()) : std::nullopt;
    if (!id) return;
    Item_Slot* slot = slots_.Take();
    auto& columns = table_->Thresholds[half];
    const std::size_t count = columns.Count;
    std::size_t p = 0;
    while (p < count && columns.IDs[p] != *id) ++p;
    if (p == count) return;  // nothing to delete: answered as an alarm's is
    if (Settings.Threshold_Settings_Delete({static_cast<int>(p)}, half == Start_Half) != 0) {
        slot->Refuse();
        return;
    }
    auto& deletes = half == Start_Half ? Start_Threshold_Delete_Count : Stop_Threshold_Delete_Count;
    ++deletes;
    Renumber_After_Delete(columns.IDs, p, count, deletes);
}

void Alarm_Trigger_Handler::Process_List_Query(Request_Cursor position, std::optional<std::string_view> first,
                                               std::uint16_t code) {
    const std::string_view key = code == Alarm_Output_List_Code    ? "AOUT"
                                 : code == Trigger_Event_List_Code ? "TEVNT"
                                                                   : "AFT";
    for (auto token = first; token; token = position.Next_Token()) {
        Item_Slot* slot = slots_.Take();
        if (slot == nullptr) return;
        if (!Same_Key(*token, key)) {
            slot->Refuse();
            return;
        }
        if (code == Alarm_Output_List_Code)
            position = Handle_Int_List_Query(position, key, table_->Alarm_Output_Values, *slot);
        else if (code == Trigger_Event_List_Code)
            position = Handle_String_List_Query(position, key, table_->Trigger_Event_Names, *slot);
        else
            position = Handle_String_List_Query(position, key, table_->Alarm_Function_Names, *slot);
    }
}

bool Alarm_Trigger_Handler::Set_Alarm_Settings(std::size_t alarm_position,
                                               std::optional<std::size_t> channel) {
    const auto& columns = table_->Alarms;
    const std::size_t p = alarm_position;
    if (p >= Alarm_Positions) return false;
    Param_Store::Alarm_Parameters alarm =
        edit_Alarm_Flag ? alarms_.Records[p] : Param_Store::Alarm_Parameters{};
    alarm.Alarm_Type = columns.Rows[p].Type;
    alarm.Lower_Limit = columns.Rows[p].Lower_Limit;
    alarm.Upper_Limit = columns.Rows[p].Upper_Limit;
    alarm.Hysteresis = columns.Rows[p].Hysteresis;
    alarm.Alarm_Output = columns.Rows[p].Output;
    alarm.Latch = columns.Rows[p].Latch != 0;
    alarm.Sensor_Check = columns.Rows[p].Sensor_Check != 0;
    alarm.Send_Mail = columns.Rows[p].Send_Mail != 0;
    alarm.Screenshot = columns.Rows[p].Screenshot != 0;
    alarm.Buzzer = columns.Rows[p].Buzzer != 0;
    alarm.Enable = columns.Rows[p].Enable != 0;
    // An alarm belongs to an existing channel: a new one needs a channel the PC named, and a
    // channel identifier that no channel has is refused rather than matched to another channel.
    if (channel) {
        if (*channel >= static_cast<std::size_t>(std::max(channels_->Count, 0))) return false;
        alarm.Channel_Number = channels_->Records[*channel].Channel_Number;
        // Numbers are not unique (a pair "3 - 4" and the single input 2 are both 1): the record's
        // place says which of the channels with that number the alarm belongs to.
        alarm.Channel_Index = static_cast<std::int32_t>(*channel);
    } else if (!edit_Alarm_Flag) {
        return false;
    }
    const int result = edit_Alarm_Flag ? Settings.Alarm_Settings_Edit(static_cast<int>(p), alarm)
                                       : Settings.Alarm_Settings_Set(alarm);
    if (result != 0) return false;
    // The list holds the alarms in their channels' order, each channel's in the order they were
    // listed: a new alarm, or one moved to another channel, takes its place there at once. Its
    // identifier goes with it, so an identifier the PC gave or was given keeps naming its alarm.
    const std::size_t count = columns.Count;
    std::size_t place = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::int32_t other = alarms_.Records[i].Channel_Index;
        if (i != p && (other < alarm.Channel_Index || (other == alarm.Channel_Index && i < p))) ++place;
    }
    Move_Identifier(table_->Alarms.IDs, p, place);
    return true;
}

bool Alarm_Trigger_Handler::Set_Trigger_Settings(std::size_t half, std::optional<std::size_t> channel,
                                                 std::size_t threshold_position, bool threshold_write) {
    const std::size_t p = threshold_position;
    Param_Store::Threshold_Parameters threshold;
    if (threshold_write) {
        const auto& columns = table_->Thresholds[half];
        if (p >= Threshold_Positions) return false;
        if (edit_Threshold_Flag) threshold = thresholds_[half].Records[p];
        const std::int32_t condition = columns.Rows[p].Condition - 1;
        if (condition < 0 || condition > Last_Condition) return false;
        threshold.Condition = condition;
        threshold.Lower_Level = columns.Rows[p].Lower_Level;
        threshold.Upper_Level = columns.Rows[p].Upper_Level;
        threshold.Logical_Operation = table_->Trigger.Halves[half].Logical_Operation;
        if (channel) {
            if (*channel >= static_cast<std::size_t>(std::max(channels_->Count, 0))) return false;
            const auto& record = channels_->Records[*channel];
            threshold.Channel_Number = record.Channel_Number;
            std::copy(std::begin(record.Channel_Name),
                      std::begin(record.Channel_Name) +
                          std::min(std::size(record.Channel_Name), std::size(threshold.Channel_Name) - 1),
                      std::begin(threshold.Channel_Name));
        } else if (!edit_Threshold_Flag) {
            return false;
        }
    }

    Param_Store::Trigger_Parameters record =
        trigger_.Count > 0 ? trigger_.Records[0] : Param_Store::Trigger_Parameters{};
    const auto& columns = table_->Trigger;
    record.Event_Type[half] = columns.Halves[half].Event;
    record.Day[half] = columns.Halves[half].Day;
    record.Month[half] = columns.Halves[half].Month;
    record.Year[half] = columns.Halves[half].Year;
    record.Hour[half] = columns.Halves[half].Hour;
    record.Minute[half] = columns.Halves[half].Minute;
    record.Second[half] = columns.Halves[half].Second;
    record.Weekday[half] = columns.Halves[half].Weekday;
    record.Alarm_Output[half] = columns.Halves[half].Timer;
    record.AM_PM[half] = columns.Halves[half].AM_PM;
    record.Repeat = columns.Repeat;
    if (Settings.Trigger_Settings_Set(record) != 0) return false;
    if (!threshold_write) return true;

    const bool start = half == Start_Half;
    const int result = edit_Threshold_Flag
                           ? Settings.Threshold_Settings_Edit(static_cast<int>(p), threshold, start)
                           : Settings.Threshold_Settings_Set(threshold, start);
    return result == 0;
}

}  // namespace server

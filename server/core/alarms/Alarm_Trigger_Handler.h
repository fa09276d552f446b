#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "server/core/Command_Group.h"
#include "server/core/Item_Readers.h"
#include "server/core/Server_State.h"
#include "server/core/alarms/Alarm_Trigger_Table.h"
#include "server/core/channels/Kept_Identifiers.h"

namespace server {

// The PC's channel identifiers by list position, as the channel group keeps them in the server's
// shared state.
inline std::span<const std::uint16_t> Channel_Identifiers(const Server_State& state) {
    return std::span<const std::uint16_t>(state.Channel_ID_Table.data(), state.Channel_ID_Table.size());
}

// Identifier renumbering after a delete at `position` of a list that held `count_before` entries,
// with `deletes` deletes since the last listing (this one counted): the identifiers from the
// deleted position on move down one place, so the PC's other identifiers keep their entries.
template <std::size_t N>
void Renumber_After_Delete(std::array<std::int32_t, N>& ids, std::size_t position, std::size_t count_before,
                           std::int32_t deletes) {
    for (std::size_t p = position; p < N && ids[p] != 0; ++p) {
        ids[p] = p + 1 == count_before ? 0 : static_cast<std::int32_t>(p) + deletes + 1;
    }
}

// The identifier of the entry at `from` follows it to `to`, the place the list gave it: the entries
// between move one place the other way with their own identifiers, so every identifier the PC
// holds still names the entry it named.
template <std::size_t N>
void Move_Identifier(std::array<std::int32_t, N>& ids, std::size_t from, std::size_t to) {
    if (from >= N || to >= N) return;
    const auto at = [&](std::size_t p) { return ids.begin() + static_cast<std::ptrdiff_t>(p); };
    if (to < from) std::rotate(at(to), at(from), at(from + 1));
    if (to > from) std::rotate(at(from), at(from + 1), at(to + 1));
}

// Codes 531 to 545: the channels' alarms, the start and stop thresholds and the start and stop
// trigger settings, and the lists of alarm functions, alarm outputs and trigger events. Alarms
// and thresholds are named by the PC's identifiers (ALMID, TTHID), numbered by the listings, and
// channels by the channel group's identifiers.
class Alarm_Trigger_Handler : public Command_Group {
public:
    static constexpr std::uint16_t First_Code = 531;
    static constexpr std::uint16_t Last_Code = 545;

    Alarm_Trigger_Handler(Server_State& state, Param_Store::Configuration_Manager& settings);

    void Initialize() override;
    int Process_Command(Reply_Text& reply, std::uint16_t code, Request_Cursor position) override;

    // The start-up values of the table and the name lists.
    void Init_Alarm_Trigger_Table();
    // The identifiers an earlier server of this USB line kept (channels/Kept_Identifiers.h): a
    // restart of the programs renumbers no alarm or threshold a PC holding the port names.
    void Adopt_Kept_Identifiers();
    // One request of `code`: the reply frame text into `reply`. Returns 0.
    int Parse_Alarm_Trigger_Info(Reply_Text& reply, std::uint16_t code, Request_Cursor position);

    const Alarm_Trigger_Table& Table() const { return *table_; }

private:
    using Slots = Item_Slots<40>;

    void Get_Alarm_Settings();
    void Get_Trigger_Settings();

    void Process_Alarm(Request_Cursor position, std::optional<std::string_view> first);
    void Process_Trigger(Request_Cursor position, std::optional<std::string_view> first);
    void Process_Threshold(Request_Cursor position, std::optional<std::string_view> first, std::size_t half);
    // The identifier listing into the payload; false when the request is refused.
    [[nodiscard]] bool Process_Listing(Request_Cursor position, std::optional<std::string_view> first,
                                       std::string_view key, std::span<std::int32_t> ids, std::size_t count,
                                       std::int32_t& delete_count, Reply_Text& payload);
    void Process_Alarm_Delete(std::optional<std::string_view> first, Request_Cursor position);
    void Process_Threshold_Delete(std::optional<std::string_view> first, Request_Cursor position,
                                  std::size_t half);
    void Process_List_Query(Request_Cursor position, std::optional<std::string_view> first,
                            std::uint16_t code);

    // The first position below `count` holding `id`; else `count`, where the identifier is entered
    // for a new entry. Nothing when the list has no room for a new one.
    template <std::size_t N>
    static std::optional<std::size_t> Find_Or_Enter(std::array<std::int32_t, N>& ids, std::size_t count,
                                                    std::int32_t id, bool& exists);
    // The list position of the channel with the PC identifier, or the channel count.
    std::size_t Channel_Position(std::int32_t id) const;
    // The list position of a stored threshold's channel, or the channel count.
    std::size_t Threshold_Channel(const Param_Store::Threshold_Parameters& threshold) const;

    // Whether the alarm or threshold this request writes keeps the limits its detection uses within
    // its channel's display range.
    [[nodiscard]] bool Limits_Fit_Channel() const;
    [[nodiscard]] bool Set_Alarm_Settings(std::size_t alarm_position, std::optional<std::size_t> channel);
    [[nodiscard]] bool Set_Trigger_Settings(std::size_t half, std::optional<std::size_t> channel,
                                            std::size_t threshold_position, bool threshold_write);

    std::unique_ptr<Alarm_Trigger_Table> table_;

    // The settings as the library holds them, refreshed at every request.
    std::unique_ptr<Param_Store::Channel_Parameter_List> channels_;
    Param_Store::Alarm_Parameter_List alarms_;
    Param_Store::Trigger_Parameter_List trigger_;
    std::array<Param_Store::Threshold_Parameter_List, 2> thresholds_;

    bool edit_Alarm_Flag = false;
    bool edit_Threshold_Flag = false;
    // Carried over from request to request.
    std::uint8_t alarm_position_ = 0;
    std::uint8_t channel_position_ = 0;
    std::uint8_t trigger_half_ = 0;
    std::uint8_t threshold_position_ = 0;
    // Deletes since the last identifier listing of each kind.
    std::int32_t Alarm_Delete_Count = 0;
    std::int32_t Start_Threshold_Delete_Count = 0;
    std::int32_t Stop_Threshold_Delete_Count = 0;

    // One request.
    Slots slots_;
    std::optional<std::size_t> selected_channel_;  // chosen by a "CHID" value in this request
    enum class Write { None, Alarm, Trigger, Threshold };
    Write write_ = Write::None;
    bool value_refused_ = false;  // a value outside its item's range: nothing of the request is stored

    // Keeps the identifiers for a later server of this line, when they changed.
    void Keep_Identifiers();
    std::optional<std::string> line_;  // the USB line, when a board runs
    channels::Kept_Alarm_Identifiers kept_;
};

}  // namespace server

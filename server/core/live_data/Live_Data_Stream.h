#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "common/Live_Data.h"
#include "platform/kernel/Named_Mutex.h"
#include "platform/kernel/Shared_Area.h"
#include "server/core/Fixed_Text.h"
#include "server/core/Remote_Protocol.h"
#include "server/core/Serial_Port.h"
#include "server/core/Server_State.h"

namespace Param_Store {
class Configuration_Manager;
}

namespace server {

using live_data::Live_Data_Area;
using live_data::Live_Sample_Record;
inline constexpr std::size_t Live_Data_Slot_Count = live_data::k_Live_Slots;
inline constexpr std::size_t Live_Data_Records_Per_Slot = live_data::k_Records_Per_Slot;

inline constexpr std::uint16_t Live_Data_Code = 557;
// The samples of one frame, terminator included: a call with more samples sends more frames.
inline constexpr std::size_t Live_Item_Text_Size = 1000;
using Live_Item_Text = Fixed_Text<Live_Item_Text_Size>;
// One pump call lasts at least this long, in milliseconds.
inline constexpr std::uint32_t Live_Pump_Period_Ms = 20;

// The next sample of an area copy to format.
struct Live_Sample_Position {
    std::size_t Slot = 0;
    std::size_t Record = 0;
};

// The identifier each slot's samples are sent under (0: none names the channel, its samples are
// not sent).
using Live_Identifiers = std::array<std::uint16_t, Live_Data_Slot_Count>;

// Appends whole samples, each "identifier:value with six decimals", joined by ",", to `items`, from
// `position` on, over the first `channel_count` slots (never beyond the area's 20) and each slot's
// count (taken as 0 to 5 whatever the area says). The identifier is the slot's in `identifiers`,
// or the sample's channel index plus one without them. Stops at the first sample that does not fit;
// `position` is left on it. Returns the number of samples appended.
std::size_t Format_Live_Items(const Live_Data_Area& area, std::size_t channel_count,
                              Live_Sample_Position& position, Live_Item_Text& items,
                              const Live_Identifiers* identifiers = nullptr);

// "0xA5 0x00 0x00 00557 %d DATA %s; ": the payload length ("DATA ;" and the items) and the items.
[[nodiscard]] bool Format_Live_Frame(Reply_Text& frame, std::string_view items);

// The mark (Param_Store::Channel_List_Mark) of the channel list whose positions the stream's
// identifiers name now; nothing when the list cannot be read.
using Live_List_Mark_Source = std::function<std::optional<std::uint32_t>()>;

// The live-data pump: while the PC streams, the main loop calls it every turn; it reads the
// acquisition engine's latest samples from "ChannelData" and writes them to the port as DATA
// frames, or hands them to the register bridge. Samples measured under another channel list than
// the one `list_mark` reads (the area's mark differs: the list changed and the engine has not
// measured under the new one yet, or its samples of the earlier one were still waiting) are taken
// out and dropped, never framed under the identifiers the current list gives their positions.
class Live_Data_Stream {
public:
    // Opens (or creates) "ChannelData" and "LiveDataMutex" for the life of the process; the
    // identifiers are those of the current user's stored channel list.
    Live_Data_Stream();
    explicit Live_Data_Stream(Live_List_Mark_Source list_mark);
    ~Live_Data_Stream();
    Live_Data_Stream(const Live_Data_Stream&) = delete;
    Live_Data_Stream& operator=(const Live_Data_Stream&) = delete;

    // Without a buffer, writes the samples to the port (more than one frame when they do not fit
    // one); with a buffer (the bridge's, at least 1000 bytes), copies into it the whole samples
    // that fit, terminated, and writes nothing. Nothing happens without samples or when the mutex
    // is not had within 300 ms. `identifiers`: the PC's channel identifiers by list place (see
    // Format_Live_Items); without them, each place's index plus one.
    // Takes at least 20 ms.
    void Stream_Live_Data(Serial_Port* port, std::span<char> buffer = {},
                          const Live_Identifiers* identifiers = nullptr);

private:
    [[nodiscard]] bool Copy_Area();
    // Whether the copy's samples were measured under the list the identifiers name now (true
    // also for a copy without samples, where nothing would be framed anyway).
    [[nodiscard]] bool Copy_Is_Current();
    void Send(Serial_Port& port, std::string_view reply_text);

    platform::Shared_Area area_;
    // The engine's count of the values the stream never got ("ChannelDataSkipped"), and what this
    // pump saw of it last.
    platform::Shared_Area skipped_area_;
    std::uint64_t skipped_seen_ = 0;
    platform::Named_Mutex mutex_;
    std::unique_ptr<Param_Store::Configuration_Manager> settings_;  // the default mark's source
    Live_List_Mark_Source list_mark_;                               // none: no sample is framed
    bool dropping_ = false;  // the last copy with samples was of another list
    Live_Data_Area copy_{};
    Live_Item_Text items_;
    Reply_Text frame_;
    std::array<char, Reply_Text_Size + 2> wire_{};  // frame, checksum byte, carriage return
};

}  // namespace server

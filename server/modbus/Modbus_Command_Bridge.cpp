#include "server/modbus/Modbus_Command_Bridge.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/trace/Trace.h"
#include "server/modbus/Modbus_Register_Layout.h"
#include "server/modbus/Modbus_Reply_Text.h"
#include "server/modbus/Wifi_Credential_Message.h"

namespace server {

namespace {

using namespace reply_text;

struct Status_Query {
    std::uint16_t address;
    const char* request;
};
constexpr Status_Query Status_Queries[] = {
    {500, "% 0 0 00100 MODEL ?;"},
    {501, "% 0 0 00561 BAVAL ?;"},
    {502, "% 0 0 00561 BMODE ?;"},
};

// Registers 630 to 635, in order; the value fills "%d" (SRATE first raised to the floor).
constexpr const char* Session_Setting_Formats[] = {
    "%% 0 0 00526 FTYPE %d;", "%% 0 0 00526 FPATH %d;", "%% 0 0 00527 SRATE %d;",
    "%% 0 0 00527 LRATE %d;", "%% 0 0 00527 LMODE %d;", "%% 0 0 00527 E24VE %d;",
};
constexpr std::uint16_t Sample_Rate_Register = 632;
// The success item of a command's reply.
constexpr long Command_Accepted = 15001;

// Registers 690 to 696: the stream switch, then queries whose answers go nowhere.
constexpr const char* Data_Switch_Format = "%% 0 0 00557 DATA %d;";
constexpr const char* Trigger_Queries[] = {
    "% 0 0 00526 FTYPE ?;", "% 0 0 00526 FPATH ?;", "% 0 0 00527 SRATE ?;",
    "% 0 0 00527 LRATE ?;", "% 0 0 00527 LMODE ?;", "% 0 0 00527 E24VE ?;",
};

constexpr const char* Sample_Rate_Query = "% 0 0 00527 SRATE ?;";
constexpr const char* Sample_Rate_Format = "%% 0 0 00527 SRATE %d;";
constexpr const char* Channel_Type_Query_Format = "%% 0 0 00516 CHID %d; ITYPE ?; STYPE ?;";

// The lowest sampling-rate index (a higher index is a slower rate) for the positions in use.
struct Rate_Floor {
    int up_to_positions;
    std::uint16_t lowest_index;
};
constexpr Rate_Floor Rate_Floors[] = {
    {1, 2}, {2, 3}, {4, 4}, {10, 5}, {Modbus_Command_Bridge::Position_Count * 2, 6},
};

// No wait for room in the credentials queue: the Modbus thread holds "AccessMBRegister", which
// the USB side needs for every request, and a touch-screen program that does not read the queue
// would otherwise cost each further write that long.
constexpr platform::Milliseconds Credentials_Write_Wait = 0;

bool Valid_Id(long id) { return id >= 1 && id <= Modbus_Command_Bridge::Position_Count; }

// The value of `key` in a reply ("ITYPE 2;STYPE 0;"), read by key rather than by column so
// that a longer length field or value does not move it.
long Item_Value(std::string_view reply, std::string_view key) {
    std::size_t at = 0;
    while ((at = reply.find(key, at)) != std::string_view::npos) {
        const bool starts_item = at == 0 || reply[at - 1] == ' ' || reply[at - 1] == ';';
        const std::size_t value = at + key.size();
        if (starts_item && value < reply.size() && reply[value] == ' ')
            return Leading_Integer(reply.substr(value + 1));
        at = value;
    }
    return 0;
}

}  // namespace

Modbus_Command_Bridge::Modbus_Command_Bridge(Text_Command_Runner& commands) : commands_(&commands) {}

std::string Modbus_Command_Bridge::Run(std::string_view request) {
    return commands_->Run_Internal_Request(request);
}

std::uint16_t Modbus_Command_Bridge::u16_Reply_Integer(std::string_view reply) {
    const std::vector<std::string_view> tokens = Tokens(reply);
    return tokens.size() < 3 ? 0 : Low_16(Leading_Integer(tokens[2]));
}

float Modbus_Command_Bridge::f32_Reply_Float(std::string_view reply) {
    const std::vector<std::string_view> tokens = Tokens(reply);
    return tokens.size() < 3 ? 0.0f : static_cast<float>(Leading_Double(tokens[2]));
}

bool Modbus_Command_Bridge::Refused(std::string_view reply) {
    const std::vector<std::string_view> tokens = Tokens(reply);
    if (tokens.size() < 3) return true;
    return tokens[1] == "ERRID" && Leading_Integer(tokens[2]) != Command_Accepted;
}

std::uint16_t Modbus_Command_Bridge::u16_Read_Status_Register(std::uint16_t address) {
    for (const Status_Query& query : Status_Queries) {
        if (query.address == address) return u16_Reply_Integer(Run(query.request));
    }
    return 0;
}

bool Modbus_Command_Bridge::Write_Register(std::uint16_t address, std::uint16_t value,
                                           Modbus_Register_Map& map) {
    if (address >= Modbus_Layout::Selected_Position_Register &&
        address <= Modbus_Layout::Delete_Position_Register) {
        return Write_Channel_Block(address, value, map);
    }
    if (address >= Modbus_Layout::Session_Setting_First && address <= Modbus_Layout::Session_Setting_Last)
        return Run_Session_Setting(address, value);
    if (address == Modbus_Layout::Trigger_First) return !Refused(Run(Format(Data_Switch_Format, value)));
    if (address > Modbus_Layout::Trigger_First && address <= Modbus_Layout::Trigger_Last) {
        // A query whose answer goes nowhere: nothing to refuse.
        (void)Run(Trigger_Queries[address - Modbus_Layout::Trigger_First - 1]);
    }
    return true;
}

bool Modbus_Command_Bridge::Run_Session_Setting(std::uint16_t address, std::uint16_t value) {
    // The register keeps the value as written; only the command carries the rate raised to the
    // floor of the positions in use (any value below it, also one below the first rate code).
    int sent = value;
    if (address == Sample_Rate_Register) sent = u16_Min_Sample_Rate(value);
    // What the text command refuses, the client is told of (exception 3), as a PC on the serial
    // port is: the device took nothing of it.
    return !Refused(
        Run(Format(Session_Setting_Formats[address - Modbus_Layout::Session_Setting_First], sent)));
}

std::uint16_t Modbus_Command_Bridge::u16_Min_Sample_Rate(std::uint16_t rate_index) const {
    std::lock_guard lock(state_mutex_);
    for (const Rate_Floor& floor : Rate_Floors) {
        if (state_.Used_Positions <= floor.up_to_positions) return std::max(rate_index, floor.lowest_index);
    }
    return std::max(rate_index, Rate_Floors[std::size(Rate_Floors) - 1].lowest_index);
}

void Modbus_Command_Bridge::Update_Live_Values(std::string_view items, Modbus_Register_Map& map) {
    std::lock_guard lock(state_mutex_);
    Modbus_Word_Interface& holding = map.Holding_Registers();
    std::size_t at = 0;
    while (at < items.size()) {
        const std::size_t colon = items.find(':', at);
        if (colon == std::string_view::npos) break;
        const long channel = Leading_Integer(items.substr(at, colon - at));
        if (channel == 0) break;
        const std::size_t comma = std::min(items.find(',', colon + 1), items.size());
        const float value = static_cast<float>(Leading_Double(items.substr(colon + 1, comma - colon - 1)));
        if (Valid_Id(channel)) {
            const int slot = state_.Channel_Slot[static_cast<std::size_t>(channel)];
            const auto first = static_cast<std::uint16_t>(Modbus_Layout::Live_Value_First + 2 * (slot - 1));
            if (slot >= 1 && slot <= Modbus_Layout::Live_Value_Slots && holding.b_Check_Range(first, 2)) {
                const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
                holding.Set(first, static_cast<std::uint16_t>(bits >> 16));
                holding.Set(static_cast<std::uint16_t>(first + 1), static_cast<std::uint16_t>(bits & 0xFFFF));
            }
        }
        at = comma + 1;
    }
}

void Modbus_Command_Bridge::Refresh_Channel_List(std::string_view reply) {
    std::lock_guard lock(state_mutex_);
    const int selected = state_.Selected_Position;
    state_ = Position_State{};
    state_.Selected_Position = selected;
    state_.Next_Channel_Id = 1;

    if (reply.find("ERRID") == std::string_view::npos) {
        const std::vector<std::string_view> tokens = Tokens(reply);
        const std::string_view list = tokens.size() >= 3 ? tokens[2] : std::string_view{};
        long last_id = 0;
        std::size_t at = 0;
        while (at < list.size()) {
            const std::size_t colon = list.find(':', at);
            if (colon == std::string_view::npos) break;
            const long id = Leading_Integer(list.substr(at, colon - at));
            const std::size_t comma = std::min(list.find(',', colon + 1), list.size());
            const long n = Leading_Integer(list.substr(colon + 1, comma - colon - 1));
            at = comma + 1;
            last_id = id;

            const std::string type_reply = Run(Format(Channel_Type_Query_Format, static_cast<int>(id)));
            const long input_type = Item_Value(type_reply, "ITYPE");
            const long sensor_type = Item_Value(type_reply, "STYPE");
            // Strain gauges, thermistors and RTDs take two neighbouring positions.
            const bool two_positions =
                input_type == 1 || (input_type == 0 && (sensor_type == 1 || sensor_type == 2));
            // Entries outside the 20 positions are skipped rather than stored past the tables.
            if (!Valid_Id(id) || n < 1 || (two_positions ? 2 * n : n) > Position_Count) {
                platform::trace::Debug_Output("Modbus bridge: channel " + std::to_string(id) + " at " +
                                              std::to_string(n) + " is outside the 20 positions, skipped");
                continue;
            }
            const auto channel = static_cast<std::size_t>(id);
            if (two_positions) {
                for (long position : {2 * n - 1, 2 * n}) {
                    state_.Pair_Position[static_cast<std::size_t>(position)] = true;
                    state_.Position_Channel[static_cast<std::size_t>(position)] = static_cast<int>(id);
                }
                state_.Channel_Slot[channel] = static_cast<int>(2 * n);
                state_.Used_Positions += 2;
            } else {
                state_.Channel_Slot[channel] = static_cast<int>(n);
                state_.Position_Channel[static_cast<std::size_t>(n)] = static_cast<int>(id);
                state_.Used_Positions += 1;
            }
        }
        state_.Next_Channel_Id = static_cast<int>(last_id + 1);
    }

    // Only a rate the positions in use do not allow is written: a rate written again unchanged
    // is still a change announced to every reader, and one the query did not give (refused, no
    // reply) would be taken for the fastest and stored over what the user chose.
    std::optional<platform::Named_Mutex_Lock> rates;
    if (hold_rates_) {
        rates.emplace(hold_rates_());
        if (!*rates) {
            platform::trace::Debug_Output(
                "Modbus bridge: the data session's lock not had; the rate is not raised");
            return;
        }
    }
    const std::string stored_reply = Run(Sample_Rate_Query);
    if (Refused(stored_reply)) return;
    const std::uint16_t stored = u16_Reply_Integer(stored_reply);
    const std::uint16_t rate = u16_Min_Sample_Rate(stored);
    if (rate != stored) (void)Run(Format(Sample_Rate_Format, static_cast<int>(rate)));
}

void Modbus_Command_Bridge::Hold_Rates_With(Rate_Hold hold) {
    std::lock_guard lock(state_mutex_);
    hold_rates_ = std::move(hold);
}

void Modbus_Command_Bridge::Send_Wifi_Credentials(std::uint16_t value, Modbus_Register_Map& map) {
    if (!wifi_connect_)
        wifi_connect_ = platform::Named_Event::Create_Or_Open(std::string_view(Wifi_Connect_Event_Name));
    if (!wifi_credentials_) {
        platform::Msg_Queue_Options options;
        options.flags = platform::Msg_Queue_Allow_Broken;
        options.max_messages = Wifi_Credentials_Queue_Messages;
        options.max_message_size = Wifi_Credentials_Queue_Message_Size;
        options.read_access = false;
        wifi_credentials_ =
            platform::Msg_Queue::Create_Or_Open(std::string_view(Wifi_Credentials_Queue_Name), options);
    }
    if (value != 1) return;

    Wifi_Credential_Message message{};
    // The key registers read 0 to every client; the message takes what was written.
    const Modbus_Word_Table& holding = map.Holding_Table();
    const auto pack = [&](char* field, std::size_t size, std::uint16_t first) {
        for (std::size_t i = 0; i < size / 2; ++i) {
            const auto address = static_cast<std::uint16_t>(first + i);
            const std::uint16_t word = holding.b_Check_Range(address, 1) ? holding.Written(address) : 0;
            field[2 * i] = static_cast<char>(word >> 8);
            field[2 * i + 1] = static_cast<char>(word & 0xFF);
        }
    };
    pack(message.ssid, sizeof message.ssid, Modbus_Layout::Wifi_Ssid_First);
    pack(message.key, sizeof message.key, Modbus_Layout::Wifi_Key_First);

    const platform::Msg_Queue_Result written =
        wifi_credentials_ ? wifi_credentials_.Write(&message, sizeof message, Credentials_Write_Wait)
                          : platform::Msg_Queue_Result::Failed;
    // One line per run of failures: a PC that writes 799 again and again while the queue is full
    // must not fill the debug output.
    if (written != platform::Msg_Queue_Result::Done) {
        if (!credentials_refused_) {
            platform::trace::Debug_Output("WriteMsgQueue Failed " +
                                          std::to_string(static_cast<int>(written)) + "\r\n");
        }
        credentials_refused_ = true;
    } else {
        credentials_refused_ = false;
    }
    // The key is never traced; the page learns of the message by the event, set all the same.
    if (!wifi_connect_ || !wifi_connect_.Set())
        platform::trace::Debug_Output("Modbus bridge: cannot set WifiConnect");
}

Modbus_Command_Bridge::Position_State Modbus_Command_Bridge::State() const {
    std::lock_guard lock(state_mutex_);
    return state_;
}

}  // namespace server

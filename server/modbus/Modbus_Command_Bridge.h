#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/kernel/Msg_Queue.h"
#include "platform/kernel/Named_Event.h"
#include "server/modbus/Modbus_Bridge_Interface.h"
#include "server/modbus/Modbus_Register_Map.h"
#include "server/modbus/Text_Command_Runner.h"

namespace server {

// Connects the register map with the text commands: live queries behind the status registers,
// commands for writes in the set ranges, the live values from the live-data stream, the table of
// which channel stands at which of the 20 input positions, the channel-settings block (580-596)
// and the WiFi credentials for the touch-screen program.
//
// Its state has a lock of its own: the main loop refreshes the channel list at connection start
// without "AccessMBRegister" while the Modbus thread may already be writing registers.
class Modbus_Command_Bridge final : public Modbus_Bridge_Interface {
public:
    static constexpr int Position_Count = 20;

    // The runner is not owned and must outlive the bridge.
    explicit Modbus_Command_Bridge(Text_Command_Runner& commands);

    // Modbus_Bridge_Interface (Modbus thread, under "AccessMBRegister").
    std::uint16_t u16_Read_Status_Register(std::uint16_t address) override;
    bool Write_Register(std::uint16_t address, std::uint16_t value, Modbus_Register_Map& map) override;
    void Send_Wifi_Credentials(std::uint16_t value, Modbus_Register_Map& map) override;

    // Main loop, under "AccessMBRegister": the items of the live-data pump ("n:value,n:value...")
    // into the live-value registers of the channels' slots.
    void Update_Live_Values(std::string_view items, Modbus_Register_Map& map);
    // The reply of "% 0 0 00517 CHL ?;": rebuilds the position tables, then raises the sampling
    // rate to the floor for the positions in use (a stored rate within it is not written). A caller
    // that must keep a screen's write from coming between the rate's query and its raise holds
    // the data session's lock around this.
    void Refresh_Channel_List(std::string_view reply);

    // The sampling-rate index raised to the floor for the positions in use.
    std::uint16_t u16_Min_Sample_Rate(std::uint16_t rate_index) const;

    // Reply readers: the leading number of the third token behind the 20-character head, e.g. 87
    // of "0xA5 0x00 0x00 00561 9 BAVAL 87; " (the error number of an error frame).
    static std::uint16_t u16_Reply_Integer(std::string_view reply);
    static float f32_Reply_Float(std::string_view reply);
    // Whether a command's reply says the device did not take it: an error frame other than the
    // success item, "Invalid CommandCode", or no reply at all.
    static bool Refused(std::string_view reply);

    // What the tables say, for the main loop's traces.
    struct Position_State {
        std::array<int, Position_Count + 1> Position_Channel{};  // [1..20]: channel ID, 0 free
        std::array<int, Position_Count + 1> Channel_Slot{};      // [ID 1..20]: live slot, 0 none
        std::array<bool, Position_Count + 1> Pair_Position{};    // [1..20]: half of a two-position channel
        int Selected_Position = 0;
        int Used_Positions = 0;
        int Next_Channel_Id = 0;
    };
    Position_State State() const;

private:
    std::string Run(std::string_view request);
    [[nodiscard]] bool Run_Session_Setting(std::uint16_t address, std::uint16_t value);

    // The channel-settings block (Channel_Settings_Registers.cpp).
    [[nodiscard]] bool Write_Channel_Block(std::uint16_t address, std::uint16_t value,
                                           Modbus_Register_Map& map);
    void Load_Channel_Registers(int channel_id, bool from_step_2, Modbus_Register_Map& map);
    // The input code of the channel as the device holds it (65535: none of the table).
    std::uint16_t Stored_Input_Code(int channel_id);
    [[nodiscard]] bool Write_Channel_Register(std::uint16_t value, int index, Modbus_Register_Map& map);
    void Refresh_After_Channel_Change();

    Text_Command_Runner* commands_;
    // The channel block's float registers (584-595) as the device holds them: what a refused pair
    // puts back into its high half.
    std::array<std::uint16_t, 12> float_words_{};
    mutable std::recursive_mutex state_mutex_;
    Position_State state_;
    platform::Named_Event wifi_connect_;
    platform::Msg_Queue wifi_credentials_;
    // The last credentials write found the queue full (or gone); traced once until one passes.
    bool credentials_refused_ = false;
};

}  // namespace server

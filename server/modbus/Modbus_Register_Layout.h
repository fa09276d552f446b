#pragma once

#include <cstdint>

namespace server {

class Modbus_Register_Map;

// The holding-register assignment of this server (0-based request addresses). Only the holding
// table is ever sized; coils, discrete inputs and input registers stay empty.
namespace Modbus_Layout {

// The main loop sizes the table through the numbered view: 500 + 300 = 800 registers.
inline constexpr std::uint16_t Holding_Size_From = 500;
inline constexpr std::uint16_t Holding_Size_Count = 300;
inline constexpr std::uint16_t Holding_Register_Count = 800;

// Function code 3 reads every address below this through the bridge: 0 except the status
// registers, which run a text query at read time.
inline constexpr std::uint16_t Status_Read_End = 503;
inline constexpr std::uint16_t Model_Register = 500;
inline constexpr std::uint16_t Battery_Value_Register = 501;
inline constexpr std::uint16_t Battery_Mode_Register = 502;

// 20 slots of one float pair each, high half first, filled from the live-data stream.
inline constexpr std::uint16_t Live_Value_First = 530;
inline constexpr int Live_Value_Slots = 20;

// Every write function (6, 16 and 23's write half) refuses an address below this (exception 2).
inline constexpr std::uint16_t First_Writable = 580;

inline constexpr std::uint16_t Selected_Position_Register = 580;
inline constexpr std::uint16_t Input_Code_Register = 581;
inline constexpr std::uint16_t Unit_Code_Register = 582;
inline constexpr std::uint16_t Filter_Register = 583;
inline constexpr std::uint16_t Channel_Float_First = 584;  // six float pairs up to 595
inline constexpr std::uint16_t Delete_Position_Register = 596;

inline constexpr std::uint16_t Session_Setting_First = 630;  // FTYPE FPATH SRATE LRATE LMODE E24VE
inline constexpr std::uint16_t Session_Setting_Last = 635;
inline constexpr std::uint16_t Trigger_First = 690;  // DATA, then six queries
inline constexpr std::uint16_t Trigger_Last = 696;

inline constexpr std::uint16_t Wifi_Ssid_First = 750;  // 16 registers, 32 characters
inline constexpr std::uint16_t Wifi_Key_First = 766;   // 32 registers, 64 characters, write-only
inline constexpr std::uint16_t Wifi_Key_Count = 32;
inline constexpr std::uint16_t Wifi_Register = 799;  // 1 from the PC: connect; else WiFi state

}  // namespace Modbus_Layout

// Sizes the holding table as the server's main loop does at start-up: 800 registers, all 0, the
// WiFi key's write-only.
void Size_Server_Holding_Registers(Modbus_Register_Map& map);

}  // namespace server

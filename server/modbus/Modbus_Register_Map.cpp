#include "server/modbus/Modbus_Register_Map.h"

#include "server/modbus/Modbus_Register_Layout.h"

namespace server {

namespace {
constexpr std::uint16_t First_Number(bool numbered, std::uint16_t number) { return numbered ? number : 0; }
}  // namespace

Modbus_Register_Map::Modbus_Register_Map(bool numbered)
    : coils_(First_Number(numbered, 1)),
      discrete_inputs_(First_Number(numbered, 10001)),
      holding_registers_(First_Number(numbered, 40001)),
      input_registers_(First_Number(numbered, 30001)),
      numbered_(*this) {}

void Size_Server_Holding_Registers(Modbus_Register_Map& map) {
    map.Numbered().Holding_Registers().Resize(Modbus_Layout::Holding_Size_From,
                                              Modbus_Layout::Holding_Size_Count);
    // The WiFi key goes to the WiFi hand-over only: a later client must not read it back.
    map.Holding_Table().Set_Write_Only(Modbus_Layout::Wifi_Key_First, Modbus_Layout::Wifi_Key_Count);
}

}  // namespace server

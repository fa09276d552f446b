#include "settings/log_mode/Indication_Memory_Map_Manager.h"

#include <utility>

#include "platform/trace/Trace.h"

namespace Param_Store {

Indication_Memory_Map_Manager::Indication_Memory_Map_Manager(std::wstring area_name)
    : Record(std::make_shared<Indication_Parameters>()) {
    DAQ_TRACE_SCOPE("Indication_Memory_Map_Manager::Indication_Memory_Map_Manager");
    Map_Name = std::move(area_name);
}

Indication_Memory_Map_Manager::~Indication_Memory_Map_Manager() = default;

int Indication_Memory_Map_Manager::Initialize() {
    DAQ_TRACE_SCOPE("Indication_Memory_Map_Manager::Initialize");
    Map_List(Mutex, Record, true, "Indication_Memory_Map_Manager::Initialize");
    Keep_Memory_Map();
    return 0;
}

DEVICE_MODES Indication_Memory_Map_Manager::Get_Memory_Map() const {
    DAQ_TRACE_SCOPE("Indication_Memory_Map_Manager::Get_Memory_Map");
    const auto hold = Mutex.Lock("Indication_Memory_Map_Manager::Get_Memory_Map");
    return hold ? Record->Log_Mode : Indication_Parameters{}.Log_Mode;
}

void Indication_Memory_Map_Manager::Set_Log_Mode(DEVICE_MODES mode) {
    DAQ_TRACE_SCOPE("Indication_Memory_Map_Manager::Set_Log_Mode");
    const auto hold = Mutex.Lock("Indication_Memory_Map_Manager::Set_Log_Mode");
    if (hold) Record->Log_Mode = mode;
}

float Indication_Memory_Map_Manager::Get_Battery_Val() const {
    const auto hold = Mutex.Lock("Indication_Memory_Map_Manager::Get_Battery_Val");
    return hold ? Record->Battery_Value : Indication_Parameters{}.Battery_Value;
}

void Indication_Memory_Map_Manager::Set_Battery_Val(float value) {
    const auto hold = Mutex.Lock("Indication_Memory_Map_Manager::Set_Battery_Val");
    if (hold) Record->Battery_Value = value;
}

float Indication_Memory_Map_Manager::Get_Battery_Voltage() const {
    const auto hold = Mutex.Lock("Indication_Memory_Map_Manager::Get_Battery_Voltage");
    return hold ? Record->Battery_Voltage : Indication_Parameters{}.Battery_Voltage;
}

void Indication_Memory_Map_Manager::Set_Battery_Voltage(float voltage) {
    const auto hold = Mutex.Lock("Indication_Memory_Map_Manager::Set_Battery_Voltage");
    if (hold) Record->Battery_Voltage = voltage;
}

}  // namespace Param_Store

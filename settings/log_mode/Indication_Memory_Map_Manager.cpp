#include "settings/log_mode/Indication_Memory_Map_Manager.h"

#include <atomic>
#include <utility>

#include "platform/trace/Trace.h"

namespace Param_Store {

namespace {

// The fields are written by other processes while this one reads them.
template <class T>
T Load(T& field) {
    return std::atomic_ref<T>(field).load(std::memory_order_acquire);
}

template <class T>
void Store(T& field, T value) {
    std::atomic_ref<T>(field).store(value, std::memory_order_release);
}

static_assert(std::atomic_ref<DEVICE_MODES>::is_always_lock_free &&
                  std::atomic_ref<float>::is_always_lock_free,
              "another process sees the fields only through lock-free accesses");

}  // namespace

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
    return Load(Record->Log_Mode);
}

void Indication_Memory_Map_Manager::Set_Log_Mode(DEVICE_MODES mode) {
    DAQ_TRACE_SCOPE("Indication_Memory_Map_Manager::Set_Log_Mode");
    Store(Record->Log_Mode, mode);
}

float Indication_Memory_Map_Manager::Get_Battery_Val() const { return Load(Record->Battery_Value); }

void Indication_Memory_Map_Manager::Set_Battery_Val(float value) { Store(Record->Battery_Value, value); }

float Indication_Memory_Map_Manager::Get_Battery_Voltage() const { return Load(Record->Battery_Voltage); }

void Indication_Memory_Map_Manager::Set_Battery_Voltage(float voltage) {
    Store(Record->Battery_Voltage, voltage);
}

}  // namespace Param_Store

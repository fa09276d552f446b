#pragma once

// The logging state and last battery reading that the touch-screen program and the acquisition
// engine share in "IndicationMemory". Nothing of it is kept in a file.

#include <cstddef>
#include <cstdint>

namespace Param_Store {

enum DEVICE_MODES : std::int32_t {
    FREE_RUNNING = 0,  // not logging
    ARMED_MODE = 1,    // waiting for the start trigger
    LOGGING_MODE = 2,
};

// Who changes the log mode.
enum PROCESS_TYPE : std::int32_t {
    PROCESS_TYPE_UI = 0,           // the touch-screen program
    PROCESS_TYPE_ACQUISITION = 1,  // the acquisition engine
};

// The whole content of "IndicationMemory": 12 bytes, no count.
class Indication_Parameters {
public:
    DEVICE_MODES Log_Mode = FREE_RUNNING;
    float Battery_Value = 0.0f;  // charge level as the battery service gives it
    float Battery_Voltage = 0.0f;
};
static_assert(sizeof(Indication_Parameters) == 12);
static_assert(offsetof(Indication_Parameters, Battery_Value) == 4);
static_assert(offsetof(Indication_Parameters, Battery_Voltage) == 8);

}  // namespace Param_Store

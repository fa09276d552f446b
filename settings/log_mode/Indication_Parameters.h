#pragma once

// The logging state and last battery reading that the touch-screen program and the acquisition
// engine share in "IndicationMemory". Nothing of it is kept in a file.

#include <array>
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

// One change of the log mode as "LogModeChanges" keeps it: the mode written, and the tick count
// (ms) at which it was written, so that a reader can tell which samples were measured before it.
struct Log_Mode_Change {
    std::uint32_t Sequence = 0;  // 1 for the first change of the area, then one more each
    DEVICE_MODES Log_Mode = FREE_RUNNING;
    std::uint32_t Tick_Ms = 0;
    std::uint32_t Spare = 0;
};
static_assert(sizeof(Log_Mode_Change) == 16);
static_assert(offsetof(Log_Mode_Change, Tick_Ms) == 8);

// "LogModeChanges": the last changes of the log mode, written with the mode in one hold of
// "Mem_Map_Mutex". "IndicationMemory" holds the last mode only, and a reader woken once for two
// changes (a stop and the start right after it) would see the second alone; here each reader
// follows every change in order from the sequence it saw last. A new area (zeros) holds none.
struct Log_Mode_Journal {
    static constexpr std::uint32_t Capacity = 32;
    std::uint32_t Last_Sequence = 0;  // the sequence of the newest change; 0: none yet
    std::uint32_t Spare = 0;
    std::array<Log_Mode_Change, Capacity> Changes{};  // change n at index n % Capacity
};
static_assert(sizeof(Log_Mode_Journal) == 8 + 16 * Log_Mode_Journal::Capacity);

}  // namespace Param_Store

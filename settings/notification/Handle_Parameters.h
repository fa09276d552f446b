#pragma once

// The notification registry's records: which named event to set for which kind of change. The
// registrations of every process live in the shared area "HandleMemory".

#include <cstddef>
#include <cstdint>

namespace Param_Store {

// Kinds of settings change that can be announced; the values are those the programs register.
enum CONFIG_NOTIFY_TYPE : std::int32_t {
    CONFIG_NOTIFY_TYPE_CHANNEL = 1,
    CONFIG_NOTIFY_TYPE_ALARM = 3,
    CONFIG_NOTIFY_TYPE_TRIGGER = 5,
    CONFIG_NOTIFY_TYPE_THRESHOLD = 7,
    CONFIG_NOTIFY_TYPE_LANGUAGE = 11,
    CONFIG_NOTIFY_TYPE_DATA_SESSION = 12,
    CONFIG_NOTIFY_TYPE_ALARM_HISTORY = 13,
    CONFIG_NOTIFY_TYPE_ACTIVE_ALARM = 15,
    CONFIG_NOTIFY_TYPE_LOG_MODE = 16,
    CONFIG_NOTIFY_TYPE_LOG_MODE_ACQ = 17,
    CONFIG_NOTIFY_TYPE_COMMUNICATION = 19,
    // Not in the device's table: the screen options, which a PC changes under the screen's open
    // session (its time-out, colours, slide show) as it changes the other kinds.
    CONFIG_NOTIFY_TYPE_SCREEN_OPTION = 21,
};

// One registration: 104 bytes.
class Handle_Parameters {
public:
    static constexpr std::size_t Name_Units = 50;  // UTF-16 units with the terminating zero
    char16_t Event_Name[Name_Units] = {};
    CONFIG_NOTIFY_TYPE Notify_Type = CONFIG_NOTIFY_TYPE_CHANNEL;
};
static_assert(sizeof(Handle_Parameters) == 104);
static_assert(offsetof(Handle_Parameters, Notify_Type) == 100);

// The content of "HandleMemory": 50 registrations and the count in use, 5,204 bytes.
class Handle_Parameter_List {
public:
    static constexpr std::size_t Capacity = 50;
    Handle_Parameters Handles[Capacity];
    std::int32_t Count = 0;
};
static_assert(sizeof(Handle_Parameter_List) == 5204);
static_assert(offsetof(Handle_Parameter_List, Count) == 5200);

// Exported records that no operation of the system uses beyond construction and copy.
class Notify_Handles {
public:
    std::uint8_t Handles[4000] = {};
    std::int32_t Count = 0;
};
static_assert(sizeof(Notify_Handles) == 4004);
static_assert(offsetof(Notify_Handles, Count) == 4000);

class Setting_Handles {
public:
    std::uint8_t Handles[200] = {};
};
static_assert(sizeof(Setting_Handles) == 200);

}  // namespace Param_Store

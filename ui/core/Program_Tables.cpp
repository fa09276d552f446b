#include "ui/core/Program_Tables.h"

#include "common/Named_Objects.h"

// An event that cannot be created stays an empty handle: setting or waiting on it then fails for
// its users.
Program_Wide_Events Open_Program_Events() {
    return {
        platform::Named_Event::Create_Or_Open(named_objects::Update_Wifi_Stat),
        platform::Named_Event::Create_Or_Open(named_objects::Alarm_State_Change),
    };
}

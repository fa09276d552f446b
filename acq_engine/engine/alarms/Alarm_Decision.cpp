/*
 * Compares one measured value with an alarm's limits and answers raise, clear or no change; type
 * names come from a bounds-checked table lookup. Each case sets two independent flags that the
 * shared tail ranks, and nothing is remembered, so a value staying past its limit answers Raise on
 * every call.
 */
#include "acq_engine/engine/alarms/Alarm_Decision.h"

std::wstring_view Alarm_Type_Name(int i32_Type) {
    if (i32_Type < 0 || i32_Type >= static_cast<int>(k_Alarm_Type_Names.size())) return {};
    return k_Alarm_Type_Names[static_cast<std::size_t>(i32_Type)];
}

Alarm_Change e_Decide_Alarm(const Param_Store::Alarm_Parameters& alarm, float v, bool b_Open_Sensor) {
    const float U = alarm.Upper_Limit;
    const float L = alarm.Lower_Limit;
    const float H = alarm.Hysteresis;
    bool raise = false;
    bool clear = false;
    switch (alarm.Alarm_Type) {
        case k_Alarm_Type_High:
            raise = v >= U;
            clear = v <= U - H;
            break;
        case k_Alarm_Type_Low:
            raise = v <= L;
            clear = v >= L + H;
            break;
        case k_Alarm_Type_Windows_In:
            raise = L <= v && v <= U;
            clear = v <= L - H || v >= U + H;
            break;
        case k_Alarm_Type_Windows_Out:
            raise = v <= L || v >= U;
            // With H above half the window this never holds: L=0, U=10, H=6 would need 6 <= v <=
            // 4.
            clear = L + H <= v && v <= U - H;
            break;
        case k_Alarm_Type_Open_Sensor:
            raise = b_Open_Sensor;
            clear = !b_Open_Sensor;
            break;
        default: break;
    }
    if (raise) return Alarm_Change::Raise;
    if (clear) return Alarm_Change::Clear;
    return Alarm_Change::None;
}

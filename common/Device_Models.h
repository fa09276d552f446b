#pragma once

// The device's models as the front end reports them (1 to 4) and the analogue inputs each has:
// models 2 and 4 have sixteen, 1 and 3 eight. The engine, the server and the touch screen all
// read it here.

namespace device_models {

inline constexpr int Smallest_Input_Count = 8;
inline constexpr int Largest_Input_Count = 16;

// A model the front end can report (0 is "not reported yet").
constexpr bool Is_Known(int model) { return model >= 1 && model <= 4; }
constexpr bool Has_Sixteen_Inputs(int model) { return model == 2 || model == 4; }
constexpr bool Has_Eight_Inputs(int model) { return model == 1 || model == 3; }
// The analogue inputs of a model; 8 for one not known.
constexpr int Analog_Inputs(int model) {
    return Has_Sixteen_Inputs(model) ? Largest_Input_Count : Smallest_Input_Count;
}

}  // namespace device_models

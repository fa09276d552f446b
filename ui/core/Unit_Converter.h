#pragma once

// Converts the data-range page's default range values from a quantity family's base unit into
// the unit the user chose. Unit indexes are those of Utility_Manager::Get_Unit_Index; each
// operation converts only keys whose from index is its family's base unit (the temperature
// operation has no from index) and copies the input for every other key. Every operation
// returns 0. Stateless: any thread may call it.

class Unit_Converter {
public:
    // From "°F": to 1 "°C", 2 "K", 3 "°R"; any other to index copies.
    int convertTemperatureUnits(int to, const float* input, float* output) const;
    int convertPressureUnits(int from, int to, const float* input, float* output) const;  // base "kPa" (2)
    int convertForceUnits(int from, int to, const float* input, float* output) const;     // base "lb" (1)
    int convertLengthUnits(int from, int to, const float* input, float* output) const;    // base "m" (2)
    int convertAreaUnits(int from, int to, const float* input, float* output) const;      // base "m^2" (2)
    int convertVolumeUnits(int from, int to, const float* input, float* output) const;    // base "m^3" (2)
    int convertMassUnits(int from, int to, const float* input, float* output) const;      // base "Kg" (2)
    int convertEnergyUnits(int from, int to, const float* input, float* output) const;    // base "kcal" (2)
    int convertPowerUnits(int from, int to, const float* input, float* output) const;     // base "kW" (2)
    int convertCurrentUnits(int from, int to, const float* input, float* output) const;   // base "A" (2)
    int convertVoltageUnits(int from, int to, const float* input, float* output) const;   // base "V" (2)
    int convertRateUnits(int from, int to, const float* input, float* output) const;      // base "Hz" (2)
};

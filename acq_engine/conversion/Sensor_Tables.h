#pragma once

// Constant tables of the sensor linearisation: resistance breakpoints of the RTD and thermistor
// curves with the straight line of each segment, the inverse thermocouple polynomials (mV to °C)
// with the engine's sub-range bounds and corrections, and the cold-junction polynomials.

#include <array>
#include <cstddef>

namespace sensor_tables {

// ---------------------------------------------------------------------------------------------
// Piecewise-linear curves

// A segment between two neighbouring breakpoints. RTD curves: T = (R - a) / b.
// Thermistor curves: T = (R + a) / b (b is negative: resistance falls as temperature rises).
struct Segment {
    float a;
    float b;
};

template <std::size_t N>
struct Breakpoint_Curve {
    std::array<float, N> celsius;
    std::array<float, N> ohms;
    std::array<Segment, N - 1> segments;
};

// The straight line through both breakpoints of each segment, in the form the curve uses.
template <std::size_t N>
constexpr Breakpoint_Curve<N> Make_Curve(const std::array<float, N>& celsius,
                                         const std::array<float, N>& ohms, bool falling) {
    Breakpoint_Curve<N> curve{celsius, ohms, {}};
    for (std::size_t i = 0; i + 1 < N; ++i) {
        const double slope =
            (double{ohms[i + 1]} - double{ohms[i]}) / (double{celsius[i + 1]} - double{celsius[i]});
        const double intercept = double{ohms[i]} - slope * double{celsius[i]};
        curve.segments[i] = {static_cast<float>(falling ? -intercept : intercept), static_cast<float>(slope)};
    }
    return curve;
}

template <std::size_t N>
constexpr std::array<float, N> Every(float first, float step) {
    std::array<float, N> t{};
    for (std::size_t i = 0; i < N; ++i) {
        t[i] = first + step * static_cast<float>(i);
    }
    return t;
}

constexpr std::array<float, 54> Alpha_00385_Celsius() {
    std::array<float, 54> t{};
    for (std::size_t i = 0; i < 53; ++i) {
        t[i] = -200.0f + 20.0f * static_cast<float>(i);
    }
    t[53] = 850.0f;
    return t;
}

// IEC 60751 Pt100 resistance (ohm) at -200, -180, ..., 840 °C and 850 °C.
inline constexpr std::array<float, 54> k_Alpha_00385_Ohms = {
    18.52f,  27.1f,   35.54f,  43.88f,  52.11f,  60.26f,  68.33f,  76.33f,  84.27f,  92.16f,  100.0f,
    107.79f, 115.54f, 123.24f, 130.9f,  138.51f, 146.07f, 153.58f, 161.05f, 168.48f, 175.86f, 183.19f,
    190.47f, 197.71f, 204.9f,  212.05f, 219.15f, 226.21f, 233.21f, 240.18f, 247.09f, 253.96f, 260.78f,
    267.56f, 274.29f, 280.98f, 287.62f, 294.21f, 300.75f, 307.25f, 313.71f, 320.12f, 326.48f, 332.79f,
    339.06f, 345.28f, 351.46f, 357.59f, 363.67f, 369.71f, 375.7f,  381.65f, 387.55f, 390.48f};

// Pt100 resistance (ohm) of the alpha 0.00392 curve at -200, -180, ..., 660 °C.
inline constexpr std::array<float, 44> k_Alpha_00392_Ohms = {
    17.41f,  26.05f,  34.57f,  42.99f,  51.32f,  59.59f,  67.78f,  75.91f,  83.99f,  92.02f,  100.0f,
    107.93f, 115.82f, 123.66f, 131.45f, 139.2f,  146.9f,  154.55f, 162.16f, 169.72f, 177.23f, 184.69f,
    192.11f, 199.48f, 206.81f, 214.08f, 221.31f, 228.5f,  235.63f, 242.72f, 249.76f, 256.76f, 263.71f,
    270.61f, 277.47f, 284.27f, 291.03f, 297.75f, 304.42f, 311.04f, 317.61f, 324.14f, 330.62f, 337.05f};

// Thermistor resistance (ohm) at -50, -45, ..., 150 °C.
inline constexpr std::array<float, 41> k_Thermistor_2252_Ohms = {
    151000.0f, 106300.0f, 75790.0f, 54660.0f, 39860.0f, 29380.0f, 21870.0f, 16430.0f, 12460.0f,
    9534.0f,   7355.0f,   5719.0f,  4482.0f,  3539.0f,  2814.0f,  2252.0f,  1815.0f,  1471.0f,
    1200.0f,   983.8f,    811.3f,   672.5f,   560.3f,   469.0f,   394.5f,   333.1f,   282.7f,
    240.9f,    206.1f,    177.1f,   152.8f,   132.3f,   115.0f,   100.2f,   87.7f,    77.0f,
    67.8f,     59.8f,     53.0f,    47.0f,    41.9f};

inline constexpr std::array<float, 41> k_Thermistor_10k_Ohms = {
    441300.0f, 323700.0f, 239800.0f, 179200.0f, 135200.0f, 102900.0f, 78910.0f, 61020.0f, 47540.0f,
    37310.0f,  29490.0f,  23460.0f,  18790.0f,  15130.0f,  12260.0f,  10000.0f, 8194.0f,  6752.0f,
    5592.0f,   4655.0f,   3893.0f,   3270.0f,   2760.0f,   2339.0f,   1990.0f,  1700.0f,  1458.0f,
    1255.0f,   1084.0f,   939.3f,    816.8f,    712.6f,    623.5f,    547.3f,   481.8f,   425.3f,
    376.4f,    334.0f,    297.2f,    265.1f,    237.0f};

inline constexpr auto k_RTD_Alpha_00385 = Make_Curve(Alpha_00385_Celsius(), k_Alpha_00385_Ohms, false);
inline constexpr auto k_RTD_Alpha_00392 = Make_Curve(Every<44>(-200.0f, 20.0f), k_Alpha_00392_Ohms, false);
inline constexpr auto k_Thermistor_2252 = Make_Curve(Every<41>(-50.0f, 5.0f), k_Thermistor_2252_Ohms, true);
inline constexpr auto k_Thermistor_10k = Make_Curve(Every<41>(-50.0f, 5.0f), k_Thermistor_10k_Ohms, true);

// ---------------------------------------------------------------------------------------------
// Thermocouples

inline constexpr int k_Thermocouple_Types = 9;  // J K T E R S B C N

// One sub-range of an inverse polynomial: T = sum c_i v^i (i = 0 .. order) + correction, for
// low_mv <= v <= high_mv.
struct Inverse_Range {
    float low_mv;
    float high_mv;
    int order;
    float correction;
    std::array<float, 11> c;
};

struct Inverse_Polynomials {
    int range_count;
    std::array<Inverse_Range, 4> ranges;
    float low_result;   // v below the first sub-range
    float high_result;  // v above or between sub-ranges
};

// The ITS-90 inverse coefficients of NIST Monograph 175 in its sub-range order (type C: the
// engine's own fit). The sub-range bounds and corrections are the engine's: they differ from the
// monograph's in places (J ends at 63.792 mV; R and S overlap, the first match wins).
// clang-format off
inline constexpr std::array<Inverse_Polynomials, k_Thermocouple_Types> k_Inverse = {{
    // J
    {3,
     {{{-7.89f, 0.0f, 8, -0.05f,
        {0.0f, 1.9528268e+01f, -1.2286185e+00f, -1.0752178e+00f, -5.9086933e-01f, -1.7256713e-01f,
         -2.8131513e-02f, -2.3963370e-03f, -8.3823321e-05f}},
       {0.0f, 42.919f, 7, 0.04f,
        {0.0f, 1.978425e+01f, -2.001204e-01f, 1.036969e-02f, -2.549687e-04f, 3.585153e-06f, -5.344285e-08f,
         5.099890e-10f}},
       {42.919f, 63.792f, 5, 0.03f,
        {-3.11358187e+03f, 3.00543684e+02f, -9.94773230e+00f, 1.70276630e-01f, -1.43033468e-03f,
         4.73886084e-06f}}}},
     -200.0f, 1100.0f},
    // K
    {3,
     {{{-5.891f, 0.0f, 8, 0.0f,
        {0.0f, 2.5173462e+01f, -1.1662878e+00f, -1.0833638e+00f, -8.9773540e-01f, -3.7342377e-01f,
         -8.6632643e-02f, -1.0450598e-02f, -5.1920577e-04f}},
       {0.0f, 20.644f, 9, 0.04f,
        {0.0f, 2.508355e+01f, 7.860106e-02f, -2.503131e-01f, 8.315270e-02f, -1.228034e-02f, 9.804036e-04f,
         -4.413030e-05f, 1.057734e-06f, -1.052755e-08f}},
       {20.644f, 54.819f, 6, 0.06f,
        {-1.318058e+02f, 4.830222e+01f, -1.646031e+00f, 5.464731e-02f, -9.650715e-04f, 8.802193e-06f,
         -3.110810e-08f}}}},
     -200.0f, 1370.0f},
    // T
    {2,
     {{{-5.603f, 0.0f, 7, -0.02f,
        {0.0f, 2.5949192e+01f, -2.1316967e-01f, 7.9018692e-01f, 4.2527777e-01f, 1.3304473e-01f,
         2.0241446e-02f, 1.2668171e-03f}},
       {0.0f, 20.872f, 6, 0.03f,
        {0.0f, 2.592800e+01f, -7.602961e-01f, 4.637791e-02f, -2.165394e-03f, 6.048144e-05f, -7.293422e-07f}}}},
     -200.0f, 400.0f},
    // E
    {2,
     {{{-8.825f, 0.0f, 8, -0.02f,
        {0.0f, 1.6977288e+01f, -4.3514970e-01f, -1.5859697e-01f, -9.2502871e-02f, -2.6084314e-02f,
         -4.1360199e-03f, -3.4034030e-04f, -1.1564890e-05f}},
       {0.0f, 76.373f, 9, 0.02f,
        {0.0f, 1.7057035e+01f, -2.3301759e-01f, 6.5435585e-03f, -7.3562749e-05f, -1.7896001e-06f,
         8.4036165e-08f, -1.3735879e-09f, 1.0629823e-11f, -3.2447087e-14f}}}},
     -200.0f, 1000.0f},
    // R
    {4,
     {{{0.0f, 1.923f, 10, 0.02f,
        {0.0f, 1.8891380e+02f, -9.3835290e+01f, 1.3068619e+02f, -2.2703580e+02f, 3.5145659e+02f,
         -3.8953900e+02f, 2.8239471e+02f, -1.2607281e+02f, 3.1353611e+01f, -3.3187769e+00f}},
       {1.923f, 13.228f, 9, 0.005f,
        {1.334584505e+01f, 1.472644573e+02f, -1.844024844e+01f, 4.031129726e+00f, -6.249428360e-01f,
         6.468412046e-02f, -4.458750426e-03f, 1.994710149e-04f, -5.313401790e-06f, 6.481976217e-08f}},
       {11.361f, 19.739f, 5, 0.001f,
        {-8.199599416e+01f, 1.553962042e+02f, -8.342197663e+00f, 4.279433549e-01f, -1.191577910e-02f,
         1.492290091e-04f}},
       {19.739f, 21.003f, 4, 0.0f,
        {3.406177836e+04f, -7.023729171e+03f, 5.582903813e+02f, -1.952394635e+01f, 2.560740231e-01f}}}},
     0.0f, 1760.0f},
    // S
    {4,
     {{{0.0f, 1.874f, 9, 0.03f,
        {0.0f, 1.84949460e+02f, -8.00504062e+01f, 1.02237430e+02f, -1.52248592e+02f, 1.88821343e+02f,
         -1.59085941e+02f, 8.23027880e+01f, -2.34181944e+01f, 2.79786260e+00f}},
       {1.874f, 11.95f, 9, 0.01f,
        {1.291507177e+01f, 1.466298863e+02f, -1.534713402e+01f, 3.145945973e+00f, -4.163257839e-01f,
         3.187963771e-02f, -1.291637500e-03f, 2.183475087e-05f, -1.447379511e-07f, 8.211272125e-09f}},
       {10.332f, 17.536f, 5, 0.0002f,
        {-8.087801117e+01f, 1.621573104e+02f, -8.536869453e+00f, 4.719686976e-01f, -1.441693666e-02f,
         2.081618890e-04f}},
       {17.536f, 18.609f, 4, 0.002f,
        {5.333875126e+04f, -1.235892298e+04f, 1.092657613e+03f, -4.265693686e+01f, 6.247205420e-01f}}}},
     0.0f, 1760.0f},
    // B
    {2,
     {{{1.242f, 2.431f, 8, 0.02f,
        {9.8423321e+01f, 6.9971500e+02f, -8.4765304e+02f, 1.0052644e+03f, -8.3345952e+02f, 4.5508542e+02f,
         -1.5523037e+02f, 2.9886750e+01f, -2.4742860e+00f}},
       {2.431f, 13.82f, 8, 0.02f,
        {2.1315071e+02f, 2.8510504e+02f, -5.2742887e+01f, 9.9160804e+00f, -1.2965303e+00f, 1.1195870e-01f,
         -6.0625199e-03f, 1.8661696e-04f, -2.4878585e-06f}}}},
     500.0f, 1820.0f},
    // C
    {4,
     {{{0.0f, 22.843f, 6, 0.0f,
        {0.0003660703f, 73.15121f, -3.490148f, 0.2973265f, -0.01464052f, 0.0003979982f, -4.38371e-06f}},
       {22.843f, 31.749f, 3, 0.0f,
        {-91.93485f, 71.51321f, -1.087932f, 0.023991f}},
       {31.749f, 34.839f, 3, 0.0f,
        {-3582.467f, 405.1657f, -11.73067f, 0.13728f}},
       {34.839f, 37.061f, 3, 0.0f,
        {-26031.58f, 2330.904f, -66.80688f, 0.662451f}}}},
     0.0f, 2315.0f},
    // N
    {3,
     {{{-2.407f, 0.0f, 9, -0.02f,
        {0.0f, 3.8436847e+01f, 1.1010485e+00f, 5.2229312e+00f, 7.2060525e+00f, 5.8488586e+00f,
         2.7754916e+00f, 7.7075166e-01f, 1.1582665e-01f, 7.3138868e-03f}},
       {0.0f, 20.613f, 7, 0.03f,
        {0.0f, 3.86896e+01f, -1.08267e+00f, 4.70205e-02f, -2.12169e-06f, -1.17272e-04f, 5.39280e-06f,
         -7.98156e-08f}},
       {20.613f, 47.513f, 5, 0.02f,
        {1.972485e+01f, 3.300943e+01f, -3.915159e-01f, 9.855391e-03f, -1.274371e-04f, 7.767022e-07f}}}},
     -100.0f, 1300.0f},
}};
// clang-format on

// Cold-junction voltage (mV) as a polynomial of the junction temperature (°C): the engine's own
// fit for junctions at 0 °C to 50 °C. Order -1: the type has none (B, whose EMF near room
// temperature is a few microvolts), the voltage is 0.
struct Cold_Junction_Polynomial {
    int order;
    std::array<float, 7> c;
};

// clang-format off
inline constexpr std::array<Cold_Junction_Polynomial, k_Thermocouple_Types> k_Cold_Junction = {{
    {6, {-0.000239271f, 0.05048945f, 1.260904e-05f, 1.326364e-06f, -5.380429e-08f, 9.664161e-10f, -6.542646e-12f}},  // J
    {6, {-0.000122591f, 0.03948182f, 2.810239e-05f, -8.485204e-07f, 3.98943e-08f, -8.286781e-10f, 6.054258e-12f}},  // K
    {6, {7.932885e-05f, 0.0389254f, -1.409331e-06f, 2.523037e-06f, -7.268959e-08f, 1.015234e-09f, -5.459106e-12f}},  // T
    {6, {0.0001791249f, 0.05854719f, 6.510575e-05f, -1.3883e-06f, 4.67304e-08f, -7.349318e-10f, 4.377068e-12f}},  // E
    {6, {-0.0002187203f, 0.00552761f, -4.162932e-05f, 4.76451e-06f, -1.841004e-07f, 3.241126e-09f, -2.135006e-11f}},  // R
    {6, {-0.0001875453f, 0.005491822f, -7.791512e-06f, 1.919471e-06f, -8.117906e-08f, 1.526697e-09f, -1.061198e-11f}},  // S
    {-1, {}},  // B
    {4, {-0.0003182032f, 0.01333291f, 1.683614e-05f, -1.354962e-07f, 1.086489e-09f}},  // C
    {6, {0.0001731759f, 0.02577922f, 4.146096e-05f, -1.709818e-06f, 5.560636e-08f, -8.346328e-10f, 4.734197e-12f}},  // N
}};
// clang-format on

// Below 0 °C the engine's own fit drifts away from the thermocouples (type T is 1.2 °C out at
// -20 °C) while a logger used outdoors meets such terminal blocks. There the cold-junction voltage
// comes from the NIST ITS-90 reference function (NIST Monograph 175) of the type's sub-range that
// covers 0 °C and below. Order -1: none (B gives 0 as above; C has no reference function below
// 0 °C and keeps the fit).
struct Cold_Junction_Reference {
    int order;
    std::array<float, 15> c;
};

// clang-format off
inline constexpr std::array<Cold_Junction_Reference, k_Thermocouple_Types> k_Cold_Junction_Below_Zero = {{
    {8, {0.0f, 5.0381187815e-02f, 3.0475836930e-05f, -8.5681065720e-08f, 1.3228195295e-10f, -1.7052958337e-13f,
         2.0948090697e-16f, -1.2538395336e-19f, 1.5631725697e-23f}},  // J, -210 °C to 760 °C
    {10, {0.0f, 3.9450128025e-02f, 2.3622373598e-05f, -3.2858906784e-07f, -4.9904828777e-09f, -6.7509059173e-11f,
          -5.7410327428e-13f, -3.1088872894e-15f, -1.0451609365e-17f, -1.9889266878e-20f,
          -1.6322697486e-23f}},  // K, -270 °C to 0 °C
    {14, {0.0f, 3.8748106364e-02f, 4.4194434347e-05f, 1.1844323105e-07f, 2.0032973554e-08f, 9.0138019559e-10f,
          2.2651156593e-11f, 3.6071154205e-13f, 3.8493939883e-15f, 2.8213521925e-17f, 1.4251594779e-19f,
          4.8768662286e-22f, 1.0795539270e-24f, 1.3945027062e-27f, 7.9795153927e-31f}},  // T, -270 °C to 0 °C
    {13, {0.0f, 5.8665508708e-02f, 4.5410977124e-05f, -7.7998048686e-07f, -2.5800160843e-08f, -5.9452583057e-10f,
          -9.3214058667e-12f, -1.0287605534e-13f, -8.0370123621e-16f, -4.3979497391e-18f, -1.6414776355e-20f,
          -3.9673619516e-23f, -5.5827328721e-26f, -3.4657842013e-29f}},  // E, -270 °C to 0 °C
    {9, {0.0f, 5.28961729765e-03f, 1.39166589782e-05f, -2.38855693017e-08f, 3.56916001063e-11f,
         -4.62347666298e-14f, 5.00777441034e-17f, -3.73105886191e-20f, 1.57716482367e-23f,
         -2.81038625251e-27f}},  // R, -50 °C to 1064.18 °C
    {8, {0.0f, 5.40313308631e-03f, 1.25934289740e-05f, -2.32477968689e-08f, 3.22028823036e-11f,
         -3.31465196389e-14f, 2.55744251786e-17f, -1.25068871393e-20f, 2.71443176145e-24f}},  // S, -50 °C to 1064.18 °C
    {-1, {}},  // B
    {-1, {}},  // C
    {8, {0.0f, 2.6159105962e-02f, 1.0957484228e-05f, -9.3841111554e-08f, -4.6412039759e-11f, -2.6303357716e-12f,
         -2.2653438003e-14f, -7.6089300791e-17f, -9.3419667835e-20f}},  // N, -270 °C to 0 °C
}};
// clang-format on

}  // namespace sensor_tables

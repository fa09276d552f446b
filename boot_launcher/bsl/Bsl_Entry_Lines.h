#pragma once

// The two GPIO lines that reach the front end's RST and TEST inputs, and the sequences the
// launcher drives on them. The platform's GPIO driver ("IOT1:") implements the interface.

#include <array>
#include <cstdint>

namespace launcher {

inline constexpr std::uint32_t BSL_Line_RST = 26;   // low holds the microcontroller in reset
inline constexpr std::uint32_t BSL_Line_TEST = 27;  // pulses while RST is low select the loader

class Bsl_Entry_Lines {
public:
    virtual ~Bsl_Entry_Lines() = default;
    // Drive a line high or low; false when the driver refused.
    [[nodiscard]] virtual bool Set_Pin(std::uint32_t line) = 0;
    [[nodiscard]] virtual bool Clear_Pin(std::uint32_t line) = 0;
};

struct Pin_Step {
    std::uint32_t line;
    bool high;
    std::uint32_t wait_ms;  // after the line was driven
};

// The published hardware entry of the MSP430 bootstrap loader: TEST rises twice while RST is
// held low, RST is released while TEST is high, then TEST falls. 400 ms in all.
inline constexpr std::array<Pin_Step, 7> BSL_Entry_Sequence{{
    {BSL_Line_TEST, false, 50},
    {BSL_Line_RST, false, 50},
    {BSL_Line_TEST, true, 50},
    {BSL_Line_TEST, false, 100},
    {BSL_Line_TEST, true, 50},
    {BSL_Line_RST, true, 50},
    {BSL_Line_TEST, false, 50},
}};

// The reset pulse that starts the newly programmed firmware; TEST is not touched.
inline constexpr std::array<Pin_Step, 2> Front_End_Reset_Sequence{{
    {BSL_Line_RST, false, 200},
    {BSL_Line_RST, true, 0},
}};

}  // namespace launcher

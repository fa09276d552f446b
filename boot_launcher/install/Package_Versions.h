#pragma once

// The versions a firmware package carries in its names. Pure functions over names.
//   application folder  "DAQApp_" + one character + the version          ("DAQApp_V105")
//   front-end image     "KVLOG_MSP430_" + one character + the version + "." + extension
// 0 stands for no version.

#include <cstdint>
#include <string>
#include <string_view>

namespace launcher {

inline constexpr std::size_t Application_Version_Start = 8;  // after "DAQApp_" and one character
inline constexpr std::size_t Front_End_Version_Start = 14;   // after "KVLOG_MSP430_" and one character

// As the C runtime reads a long of the device (32 bits): leading white space, an optional sign,
// decimal digits up to the first other character; 0 without digits; out of range clamps. The
// result's 32-bit pattern.
[[nodiscard]] std::uint32_t Read_Version_Number(std::wstring_view text);

// The version in an application folder's name; 0 for a name shorter than nine characters.
[[nodiscard]] std::uint32_t Application_Version(std::wstring_view name);

struct Image_Name {
    std::uint32_t version = 0;
    // The name up to the "." that ends the version: the image file is this and ".txt".
    std::wstring stem;
};

// From the fifteenth character on: "." characters skipped, the text up to the next "." (or the
// end) is the version. "KVLOG_MSP430_V12.txt" gives 12 and "KVLOG_MSP430_V12"; "..._V1.2.txt"
// gives 1 and "..._V1".
[[nodiscard]] Image_Name Front_End_Image_Name(std::wstring_view name);

}  // namespace launcher

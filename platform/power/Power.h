#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace platform::power {

// The device's power states, with its numbers.
inline constexpr std::uint32_t Power_State_On = 0x00010000;
inline constexpr std::uint32_t Power_State_Off = 0x00020000;
inline constexpr std::uint32_t Power_State_Reset = 0x00800000;
inline constexpr std::uint32_t Power_State_User_Idle = 0x01000000;
inline constexpr std::uint32_t Power_Force = 0x00001000;

// The device's power-state call. Every request is recorded: the last state in
// <device root>/run/power_state, the requests of this process in Power_History(). A reset or a
// power-off is handed to the boot program as a request file, <device root>/run/power_request,
// holding "reset" or "off"; the boot program restarts the device's programs or stops the device.
// `state_name` is the device's named state; the programs pass none. False for an unknown state
// or when the request could not be written.
[[nodiscard]] bool Set_System_Power_State(std::wstring_view state_name, std::uint32_t state,
                                          std::uint32_t options);

enum class Power_Request { Reset, Off };

// For the boot program: the pending request, if any. Take_Power_Request also removes it, so that
// each request is acted on once.
std::optional<Power_Request> Read_Power_Request();
std::optional<Power_Request> Take_Power_Request();

// The last state requested by any program of the device root (Power_State_On before any request).
std::uint32_t Current_Power_State();

// The states this process requested, oldest first (the last 256).
std::vector<std::uint32_t> Power_History();

}  // namespace platform::power

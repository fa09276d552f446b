#pragma once

// The link to the front end's bootstrap loader: the port and its line settings, one exchange of a
// frame against an answer, and the three ways of acting on the front end (the request to the
// acquisition engine, the pin entry sequence, the reset pulse). Everything outside the launcher
// is reached through `Bsl_Host`, so a run can be driven against recording peers and the
// simulated loader as well as against the device's drivers.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "boot_launcher/bsl/Bsl_Entry_Lines.h"
#include "boot_launcher/bsl/Serial_Port.h"
#include "platform/kernel/Named_Event.h"

namespace launcher {

inline constexpr std::wstring_view BSL_Port_Name = L"COM3:";
// Set by the launcher; the acquisition engine answers it by sending the front end into its loader.
inline constexpr std::wstring_view BSL_Request_Event_Name = L"Fw_Upgradation_BSL_Event";
// Set at each step of an upgrade run that the touch-screen program shows as progress.
inline constexpr std::wstring_view Progress_Event_Name = L"FirmwareUpdateProgressChanged";

inline constexpr Serial_Line_Settings BSL_Line_Settings{.baud_rate = 9600,
                                                        .data_bits = 8,
                                                        .parity = Parity::Even,
                                                        .stop_bits = Stop_Bits::One,
                                                        .dtr_enabled = false,
                                                        .raw = true};

inline constexpr std::uint32_t BSL_Request_Wait_Ms = 2000;
inline constexpr std::size_t BSL_Answer_Size = 10;

// How long an exchange waits for the loader's answer. The write returns before the frame is on the
// wire (about 1.15 ms a byte at 9600 8E1), so the first byte may come only after the whole frame
// has gone out and the loader has acted on it (a mass erase takes some tens of ms). A loader that
// stays silent costs one such wait per exchange, never a hang.
constexpr Serial_Read_Timeouts BSL_Answer_Timeouts(std::size_t frame_bytes) {
    return {.first_byte_ms = static_cast<std::uint32_t>(1000 + 2 * frame_bytes), .inter_byte_gap_ms = 100};
}

// What a programming run reaches outside the launcher.
class Bsl_Host {
public:
    virtual ~Bsl_Host() = default;

    // Sets "Fw_Upgradation_BSL_Event".
    virtual void Signal_BSL_Request() = 0;
    // Opens the port with the settings; nothing when it cannot be opened.
    virtual std::unique_ptr<Serial_Port> Open_Port(std::wstring_view name,
                                                   const Serial_Line_Settings& settings) = 0;
    // Opens the GPIO driver anew; nothing when it cannot be opened.
    virtual std::unique_ptr<Bsl_Entry_Lines> Open_Lines() = 0;
    virtual void Pause(std::uint32_t ms) = 0;
    // Sets "FirmwareUpdateProgressChanged".
    virtual void Progress_Changed() = 0;
};

// The device's side of the host: the named events and the device clock. The serial and GPIO
// drivers supply the port and the lines. The event handles are kept for the host's life, so a
// set is never lost for want of a holder.
class Device_Bsl_Host : public Bsl_Host {
public:
    void Signal_BSL_Request() override;
    void Pause(std::uint32_t ms) override;
    void Progress_Changed() override;

private:
    platform::Named_Event request_event_;
    platform::Named_Event progress_event_;
};

// One exchange: writes the frame, then reads up to 10 answer bytes within the bounded time-outs.
// True when at least one byte came. A missing port (its open failed) gives false.
[[nodiscard]] bool Send_BSL_Frame(Serial_Port* port, std::span<const std::uint8_t> frame);

// The loader's acknowledgement, the first byte of its answer to a frame it took.
inline constexpr std::uint8_t BSL_Ack = 0x00;
// The response that may follow it: a message (0x3B) whose byte 0x00 says the command was carried out.
inline constexpr std::uint8_t BSL_Response_Message = 0x3B;
inline constexpr std::uint8_t BSL_Message_Success = 0x00;

// One exchange whose answer is looked at: true when the loader acknowledged the frame and, where
// a message follows the acknowledgement, the message says it was carried out; what an earlier
// answer left in the port is dropped first. What a data frame
// or the password needs: an erased front end whose program was refused must not pass for one
// programmed.
[[nodiscard]] bool Send_BSL_Frame_Accepted(Serial_Port* port, std::span<const std::uint8_t> frame);

// Opens the loader's port with its line settings; nothing when it cannot be opened (every
// exchange on it is then unanswered).
inline std::unique_ptr<Serial_Port> Open_BSL_Port(Bsl_Host& host, std::wstring_view name = BSL_Port_Name) {
    return host.Open_Port(name, BSL_Line_Settings);
}

// Sets the request event and waits 2,000 ms for the acquisition engine to act on it.
void Request_BSL_Entry(Bsl_Host& host);
// Drives a sequence of pin steps with their waits; a GPIO driver that cannot be opened or a
// refused step does not shorten it (the waits still follow).
void Drive_Pin_Sequence(Bsl_Host& host, std::span<const Pin_Step> steps);
inline void Enter_BSL_By_Pins(Bsl_Host& host) { Drive_Pin_Sequence(host, BSL_Entry_Sequence); }
inline void Restart_Front_End(Bsl_Host& host) { Drive_Pin_Sequence(host, Front_End_Reset_Sequence); }

}  // namespace launcher

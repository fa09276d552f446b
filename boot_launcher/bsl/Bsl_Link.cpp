#include "boot_launcher/bsl/Bsl_Link.h"

#include "platform/clock/Clock.h"

namespace launcher {
namespace {

void Set_Event(platform::Named_Event& event, std::wstring_view name) {
    if (!event) event = platform::Named_Event::Create_Or_Open(name);
    // Nobody may hold the event yet; the launcher goes on as the device does.
    if (event) (void)event.Set();
}

}  // namespace

void Device_Bsl_Host::Signal_BSL_Request() { Set_Event(request_event_, BSL_Request_Event_Name); }

void Device_Bsl_Host::Pause(std::uint32_t ms) { platform::Sleep(ms); }

void Device_Bsl_Host::Progress_Changed() { Set_Event(progress_event_, Progress_Event_Name); }

bool Send_BSL_Frame(Serial_Port* port, std::span<const std::uint8_t> frame) {
    if (port == nullptr) return false;
    // A failed write is not acted on: the read alone decides, as the loader may still answer.
    (void)port->Write(frame);
    // The answer is not examined; one longer than the buffer leaves its rest in the port for the
    // next exchange.
    std::array<std::uint8_t, BSL_Answer_Size> answer{};
    return port->Read(answer, BSL_Answer_Timeouts(frame.size())) > 0;
}

bool Send_BSL_Frame_Accepted(Serial_Port* port, std::span<const std::uint8_t> frame) {
    if (port == nullptr) return false;
    // What an earlier answer left in the port (the version's answer is longer than a read takes)
    // is no answer to this frame.
    port->Purge();
    (void)port->Write(frame);
    std::array<std::uint8_t, BSL_Answer_Size> answer{};
    const std::ptrdiff_t got = port->Read(answer, BSL_Answer_Timeouts(frame.size()));
    if (got <= 0 || answer[0] != BSL_Ack) return false;
    // Acknowledgement, then 0x80, the length (two bytes) and the response's first byte.
    if (got >= 6 && answer[4] == BSL_Response_Message) return answer[5] == BSL_Message_Success;
    return true;
}

void Request_BSL_Entry(Bsl_Host& host) {
    host.Signal_BSL_Request();
    host.Pause(BSL_Request_Wait_Ms);
}

void Drive_Pin_Sequence(Bsl_Host& host, std::span<const Pin_Step> steps) {
    std::unique_ptr<Bsl_Entry_Lines> lines = host.Open_Lines();
    for (const Pin_Step& step : steps) {
        if (lines) (void)(step.high ? lines->Set_Pin(step.line) : lines->Clear_Pin(step.line));
        if (step.wait_ms > 0) host.Pause(step.wait_ms);
    }
}

}  // namespace launcher

/*
 * Writes trace text to standard error and holds the switch for entry and exit lines, which a Scope
 * consults when it is made; both its lines go through Debug_Output.
 */
#include "platform/trace/Trace.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/fs/Wide_Text.h"

namespace platform::trace {
namespace detail {

namespace {
bool Switch_From_Environment() {
    // Only the exact text 1 switches it on; the variable is read once, when Entry_Exit_Enabled is
    // initialised.
    const char* value = std::getenv("DAQ_TRACE");
    return value != nullptr && std::strcmp(value, "1") == 0;
}
}  // namespace

std::atomic<bool> Entry_Exit_Enabled{Switch_From_Environment()};

}  // namespace detail

void Debug_Output(std::string_view text) {
    // One write per line: standard error is unbuffered and shared by every program of the device.
    std::string line(text);
    if (line.empty() || line.back() != '\n') line += '\n';
    const char* data = line.data();
    size_t left = line.size();
    while (left > 0) {
        ssize_t done = ::write(STDERR_FILENO, data, left);
        // A signal came before any byte was written, so the same bytes are tried again. Any other
        // failure drops the rest of the line without telling the caller; a short write goes on
        // from where it stopped.
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return;
        data += done;
        left -= static_cast<size_t>(done);
    }
}

void Debug_Output(std::wstring_view text) { Debug_Output(To_Utf8(text)); }

void Set_Entry_Exit_Enabled(bool enabled) { detail::Entry_Exit_Enabled.store(enabled); }

void Scope::Begin() const { Debug_Output(std::string("BEGIN : ") + name_ + "\r\n"); }

void Scope::End() const { Debug_Output(std::string("END : ") + name_ + "\r\n"); }

}  // namespace platform::trace

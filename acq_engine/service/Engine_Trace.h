#pragma once

// The engine's diagnostic lines: written to the debug output only while the debug switch is on
// (DAQ_TRACE=1), like the entry and exit lines.

#include <string_view>

#include "platform/trace/Trace.h"

inline void Engine_Trace(std::string_view text) {
    if (platform::trace::Entry_Exit_Enabled()) platform::trace::Debug_Output(text);
}

inline void Engine_Trace(std::wstring_view text) {
    if (platform::trace::Entry_Exit_Enabled()) platform::trace::Debug_Output(text);
}

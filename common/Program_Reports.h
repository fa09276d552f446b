#pragma once

// Lines that a program writes on its standard output for whoever started it (a test, a bench
// program), one each time it reaches a state that others wait for. Nothing on the device reads
// them; they make a state that is otherwise only inside the program visible from outside, so
// that a watcher waits for it rather than for a length of time. A person who started the device
// in a terminal has no use for them: they go only to a pipe or a file.

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/process/Process.h"

namespace program_reports {

// "AcqEngine.exe": the start-up schedule has ended; the front end's read-backs are forwarded
// from now on.
inline constexpr std::string_view Engine_Start_Up_Done = "AcqEngine start-up done";
// "SampleStore.exe": a log file has its final form (every row written, the file closed); the
// file's device path follows.
inline constexpr std::string_view Log_Closed = "SampleStore log closed: ";
// "SampleStore.exe": rows of the log just closed could not be kept (before its closed line); the
// number follows.
inline constexpr std::string_view Log_Rows_Lost = "SampleStore rows lost: ";

// One whole line at once, flushed: the standard output of a program started by a test is a pipe,
// which the C library buffers whole.
inline void Report(std::string_view line) {
    if (platform::process::Output_Goes_To_Terminal()) return;
    std::string text(line);
    text += '\n';
    (void)std::fwrite(text.data(), 1, text.size(), stdout);
    (void)std::fflush(stdout);
}

}  // namespace program_reports

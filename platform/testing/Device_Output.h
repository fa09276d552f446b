#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/testing/Child_Process.h"

namespace platform::testing {

// The standard output of a booted device (`device`, or any program that reports its states line by
// line), read on a thread of its own from the moment it is made, so that the device never blocks
// on a full pipe and a test waits for a line its programs report rather than for a length of time.
// The lines are kept whole; a test asks from a count taken before its action, so that a line an
// earlier action caused does not answer for it.
class Device_Output {
public:
    // `on_line` (when given) is called on the reading thread with each line as it is read, before
    // a test can see it.
    explicit Device_Output(Child_Process& device, std::function<void(const std::string&)> on_line = {});
    ~Device_Output();
    Device_Output(const Device_Output&) = delete;
    Device_Output& operator=(const Device_Output&) = delete;

    // The lines read so far.
    std::size_t Count() const;
    // Whether a line from the `from`th on starts with `start`. A report starts its line; matching
    // anywhere in it would take a line that only quotes a report's text (a trace that names a
    // file or a program's own message) for the report.
    bool Saw(std::string_view start, std::size_t from = 0) const;
    // The device closed its output: it ended.
    bool Ended() const { return ended_; }
    // The lines from the `from`th on.
    std::vector<std::string> Lines(std::size_t from = 0) const;
    // The last `count` lines, each with its line end, for a failure's message.
    std::string Tail(std::size_t count = 30) const;
    std::string All() const;

private:
    Child_Process& device_;
    std::function<void(const std::string&)> on_line_;
    std::atomic<bool> reading_{true};
    std::atomic<bool> ended_{false};
    mutable std::mutex lock_;
    std::vector<std::string> lines_;
    std::thread reader_;
};

}  // namespace platform::testing

/*
 * Collects a child process's output on a background thread while other threads query it. The
 * reader appends each line under the mutex that the queries also take. It stops when the child
 * closes its output or the destructor clears the flag, so the child must outlive this object.
 */
#include "platform/testing/Device_Output.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace platform::testing {

using namespace std::chrono_literals;

Device_Output::Device_Output(Child_Process& device, std::function<void(const std::string&)> on_line)
    : device_(device), on_line_(std::move(on_line)) {
    reader_ = std::thread([this] {
        while (reading_) {
            // The short time-out makes the loop recheck reading_, so a silent device cannot hold
            // up the destructor's join.
            const auto line = device_.Read_Line(200ms);
            if (line) {
                // Runs before the lock is taken, so the callback may call Count or Saw without
                // deadlock.
                if (on_line_) on_line_(*line);
                std::lock_guard hold(lock_);
                lines_.push_back(*line);
            } else if (device_.Output_Closed()) {
                ended_ = true;
                return;
            }
        }
    });
}

Device_Output::~Device_Output() {
    reading_ = false;
    reader_.join();
}

std::size_t Device_Output::Count() const {
    std::lock_guard hold(lock_);
    return lines_.size();
}

bool Device_Output::Saw(std::string_view start, std::size_t from) const {
    std::lock_guard hold(lock_);
    return std::any_of(lines_.begin() + static_cast<std::ptrdiff_t>(std::min(from, lines_.size())),
                       lines_.end(), [&](const std::string& l) { return l.starts_with(start); });
}

std::vector<std::string> Device_Output::Lines(std::size_t from) const {
    std::lock_guard hold(lock_);
    return {lines_.begin() + static_cast<std::ptrdiff_t>(std::min(from, lines_.size())), lines_.end()};
}

std::string Device_Output::Tail(std::size_t count) const {
    std::lock_guard hold(lock_);
    std::string text;
    // With 50 lines and a count of 30 this starts at 20; the comparison keeps the unsigned
    // subtraction from wrapping.
    for (std::size_t i = lines_.size() > count ? lines_.size() - count : 0; i < lines_.size(); ++i)
        text += lines_[i] + "\n";
    return text;
}

std::string Device_Output::All() const { return Tail(static_cast<std::size_t>(-1)); }

}  // namespace platform::testing

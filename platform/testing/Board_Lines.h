#pragma once

// What a test reads of the simulated board (its `state`, as `devctl state` lists it).

#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drivers/Board_Link.h"
#include "platform/testing/Waiting.h"

namespace platform::testing {

// The board's `state` lines, asked until the board answers: a loaded machine may keep a board that
// runs from answering for seconds, and a board being started again has no socket for a moment.
// Nothing only when no board answers within the fault limit.
inline std::optional<std::vector<std::string>> Board_State() {
    std::optional<std::vector<std::string>> lines;
    (void)Eventually([&] {
        auto reply = platform::board_link::Request("state", static_cast<int>(Fault_Limit_Ms));
        if (reply && reply->ok) lines = std::move(reply->lines);
        return lines.has_value();
    });
    return lines;
}

// The number a `state` line that starts with `key` gives ("usb-plugs " gives the plugs counted);
// nothing when the board never answers or states no such line.
inline std::optional<long> Board_Count(std::string_view key) {
    const auto lines = Board_State();
    if (!lines) return std::nullopt;
    for (const std::string& line : *lines) {
        if (line.starts_with(key)) return std::stol(line.substr(key.size()));
    }
    return std::nullopt;
}

// The board's alarm lines that are high, in order: outputs 1-4 (lines n and n + 4) and the
// indicator (9); {-1} when the board does not answer.
inline std::vector<int> High_Alarm_Lines() {
    std::vector<int> high;
    const auto lines = Board_State();
    if (!lines) return {-1};
    for (const std::string& line : *lines) {
        if (!line.starts_with("high")) continue;
        std::istringstream words(line.substr(4));
        for (int n = 0; words >> n;) {
            if (n >= 1 && n <= 9) high.push_back(n);
        }
    }
    return high;
}

}  // namespace platform::testing

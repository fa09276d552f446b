#pragma once

// What a test reads of the simulated board's output lines (its `state`, as `devctl state` lists it).

#include <sstream>
#include <string>
#include <vector>

#include "platform/drivers/Board_Link.h"

namespace platform::testing {

// The board's alarm lines that are high, in order: outputs 1-4 (lines n and n + 4) and the
// indicator (9); {-1} when the board does not answer.
inline std::vector<int> High_Alarm_Lines() {
    std::vector<int> high;
    const auto reply = platform::board_link::Request("state", 2000);
    if (!reply || !reply->ok) return {-1};
    for (const std::string& line : reply->lines) {
        if (!line.starts_with("high")) continue;
        std::istringstream words(line.substr(4));
        for (int n = 0; words >> n;) {
            if (n >= 1 && n <= 9) high.push_back(n);
        }
    }
    return high;
}

}  // namespace platform::testing

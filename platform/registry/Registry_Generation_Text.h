#pragma once

#include <cstdint>
#include <string>

namespace platform::registry::testing {

// The text a saving loop writes as generation `g`: long enough that writing a store takes a
// while, and made so that any cut or mix of two generations reads as no generation at all.
inline std::wstring Generation_Text(std::uint32_t g) {
    const std::wstring piece = std::to_wstring(g) + L"|";
    std::wstring text;
    for (int i = 0; i < 200; ++i) text += piece;
    return text;
}

}  // namespace platform::registry::testing

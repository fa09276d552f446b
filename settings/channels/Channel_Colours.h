#pragma once

// The colour a new channel is given: the channels of one display group must differ in colour, so
// a channel made without a colour chosen (by the wizard's proposal or by a PC that names none)
// takes one that no other channel of the user has.

#include <algorithm>
#include <cstdint>

namespace Param_Store {

// The colours the channel wizard's list offers (indexes 0-15, Red first).
inline constexpr std::int32_t Listed_Channel_Colours = 16;

// The first colour of the wizard's list that none of `used` (colour indexes of the user's other
// channels) has; the list's first when every one is taken.
template <class Used>
std::int32_t First_Free_Colour(const Used& used) {
    for (std::int32_t colour = 0; colour < Listed_Channel_Colours; ++colour) {
        if (std::find(std::begin(used), std::end(used), colour) == std::end(used)) return colour;
    }
    return 0;
}

}  // namespace Param_Store

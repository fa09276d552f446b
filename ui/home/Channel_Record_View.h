#pragma once

// How the home screen shows a stored channel whose record lacks what the channel wizard always
// stores: a channel set up from a PC gives its unit as list positions only (no unit text, or the
// settings file's empty mark "X"), and may give no ranges. Such a channel is shown as the wizard
// would have set it up: the unit its family, system and position name, and the ranges the wizard
// computes for its sensor and unit.

#include <string>

#include "settings/channels/Channel_Parameters.h"

namespace channel_view {

// The unit text the channel shows: its stored text, else the name of the unit its positions
// select; empty for a resettable counter (which has none) and for positions that select none.
std::wstring Shown_Unit(const Param_Store::Channel_Parameters& record);

// The record as the home screen shows it. A record with a unit text is shown as stored. One
// without (set up from a PC) gets the unit text of Shown_Unit; then a display range
// that spans nothing takes the range the wizard computes for a temperature sensor or a frequency
// measurement, else the input range when that spans something; a graph range that spans nothing
// takes the display range.
Param_Store::Channel_Parameters As_Shown(const Param_Store::Channel_Parameters& record);

}  // namespace channel_view

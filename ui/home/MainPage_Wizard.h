#pragma once

// The channel wizard's save rules that need no element: the entries' range checks, the slots a
// saved channel takes, the counters it advances and the display-group colour conflict.

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The channel list's row the wizard's Edit or Copy took, -1 for a new channel. Written on the UI
// thread by the wizard's opener (MainPage_Wizard.cpp; the home toolbar's Add Channel clears it
// through the home page's Forget_Edited_Row); the save's checks read it there.
struct Channel_Edit_State {
    std::atomic<int> editRowIndex{-1};
};

namespace channel_wizard {

// The save's checks of the two pages' numbers, in the order the save makes them; the message ID
// of the first refusal, none when the entries may be saved.
struct Range_Entries {
    std::wstring input_type;  // "Temperature", "Voltage", ...; "Virtual" for a math channel
    std::wstring cha_scale, chb_scale;
    bool custom_input_shown = false;  // the custom input range boxes are on the page
    float input_low = 0, input_high = 0;
    float selected_low = 0, selected_high = 0;  // the bounds of the selected input range
    float display_low = 0, display_high = 0;
    float graph_low = 0, graph_high = 0;
};
std::optional<std::wstring> Scale_Refusal(const Range_Entries& e);
std::optional<std::wstring> Range_Refusal(const Range_Entries& e);

// The slots a saved physical channel takes, by the device model, the number of entries of the
// channel-number list, the input type's index (4 digital) and the chosen entry.
std::vector<int> Slots_Marked(int model, int list_length, int input_type, int chosen);

// What a new physical channel adds to the analog slot count (first) and the digital channel
// count (second).
std::pair<int, int> Counter_Steps(std::wstring_view input_type, int sensor_type, int subtype);

// One display group as the edit sees it: its members' row indexes in list order and their colours
// in the same order (the group's colour table).
struct Group_Colours {
    std::vector<int> members;
    std::array<int, 4> colours{};
};
// True when the edited row changes its colour to one another member of one of its groups shows.
bool Colour_Conflict(const std::vector<Group_Colours>& groups, int edited_row, int new_colour);

}  // namespace channel_wizard

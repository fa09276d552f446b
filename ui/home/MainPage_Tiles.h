#pragma once

// The display groups of the home screen as plain functions: the channel colour table, which
// channel each panel and each legend/statistics row shows, whether a group shares one scale, and
// the compact/enlarged form of the four panels. The page applies what they decide to its
// elements.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The four display groups: the channels each holds (1 in the group, by channel index) and its four
// panel colours (colour indexes), the group shown, and how many of its channels the tiles show.
// The UI thread writes it; the tick's thread reads the two atomics. The tiles' file
// (MainPage_Tiles.cpp) owns it: it empties the tables and counts what the tiles show. The
// start-up makes the tables; through the tiles' operations the log-in fills them from the stored
// channels, a group button's touch, the custom groups' Apply and the slide show choose the group,
// and the channel wizard, the channel deletes and a reload keep the tables with the channels.
struct Display_Groups {
    static constexpr std::size_t Groups = 4;
    std::array<std::unique_ptr<std::array<std::uint8_t, 36>>, Groups> groupChannelTable;
    std::array<std::unique_ptr<std::array<int, 4>>, Groups> groupColourTable;
    std::atomic<int> currentGroup{0};
    std::atomic<int> displayedChannelCount{0};

    // The group shown (0-3) and the channels its tiles show; a group's channel flags and panel
    // colours, none for a group outside 0-3 or before the start-up made them.
    int Current_Group() const { return currentGroup.load(); }
    int Displayed_Channel_Count() const { return displayedChannelCount.load(); }
    const std::array<std::uint8_t, 36>* Group_Channels(std::size_t group) const {
        return group < Groups ? groupChannelTable[group].get() : nullptr;
    }
    const std::array<int, 4>* Group_Colours(std::size_t group) const {
        return group < Groups ? groupColourTable[group].get() : nullptr;
    }
};

// Which channel each panel and each legend/statistics row of the current group shows, and the
// row scroll positions. The UI thread writes it (Update_Channel_Tiles, the row scroll buttons)
// and reads it; the atomics are read from other threads too.
struct Tile_State {
    std::array<int, 4> tileChannels{-1, -1, -1, -1};
    std::array<int, 8> rowChannels{};
    std::vector<int> otherChannels;
    std::atomic<std::uint8_t> groupChannelMarked{0};
    std::atomic<int> legendScrollOffset{0}, statisticsScrollOffset{0};
    // The common-scale flag the Graph offers "all channels" by; -1 until a group decides it.
    std::atomic<int> commonScale{-1};

    // The channel of each panel (-1 none) and of each legend/statistics row, the channels outside
    // the group, the rows' scroll positions beside the graph and in the table, the group's
    // common-scale flag (-1 undecided).
    const std::array<int, 4>& Tile_Channels() const { return tileChannels; }
    const std::array<int, 8>& Row_Channels() const { return rowChannels; }
    const std::vector<int>& Other_Channels() const { return otherChannels; }
    int Legend_Scroll_Offset() const { return legendScrollOffset.load(); }
    int Statistics_Scroll_Offset() const { return statisticsScrollOffset.load(); }
    int Common_Scale() const { return commonScale.load(); }
};

namespace tiles {

inline constexpr int Channel_Capacity = 36;
inline constexpr int Group_Count = 4;
inline constexpr int Panel_Count = 4;
inline constexpr int Legend_Rows = 8;
inline constexpr int Statistics_Rows = 7;

using Group_Row = std::array<std::uint8_t, Channel_Capacity>;

struct Channel_Colour {
    const char* name;  // the channel wizard's colour element; null for the four beyond its choice
    std::uint32_t argb;
    std::int8_t dark;  // white text on it; -1 where the table gives no contrast
};

// Channel colours by colour index, in the wizard's order.
inline constexpr std::array<Channel_Colour, 20> Colour_Table{{
    {"Red", 0xFFFF0000, 0},           {"Green", 0xFF008000, 1},       {"Orange", 0xFFFFA500, 0},
    {"Blue", 0xFF0000FF, 1},          {"Dark_Grey", 0xFFA9A9A9, 0},   {"Aqua", 0xFF00FFFF, 0},
    {"Sky_Blue", 0xFF87CEEB, 0},      {"Sienna", 0xFFA0522D, 1},      {"Magenta", 0xFFFF00FF, 0},
    {"Lawn_Green", 0xFF7CFC00, 0},    {"Light_Coral", 0xFFF08080, 0}, {"Olive", 0xFF808000, 1},
    {"Deep_Sky_Blue", 0xFF00BFFF, 0}, {"Firebrick", 0xFFB22222, 1},   {"Misty_Rose", 0xFFFFE4E1, 0},
    {"Medium_Orchid", 0xFFBA55D3, 1}, {nullptr, 0xFFD254D5, -1},      {nullptr, 0xFFCC5B15, -1},
    {nullptr, 0xFF6E6893, -1},        {nullptr, 0xFFF00F7B, -1},
}};

// A panel's colour: red for index 0 and for any index outside the table.
std::uint32_t Panel_Colour(int colour_index);
// The colour of an index (black outside the table) and its contrast flag when the table gives
// one (indexes 0-15); `dark` is left as it is otherwise.
std::uint32_t Colour_Of(int colour_index, std::uint8_t& dark);
// A curve's colour; none for an index outside the table (the curve keeps its stroke).
std::optional<std::uint32_t> Curve_Colour(int colour_index);

// The n-th channel (from 1) of a group in channel order; -1 when it has fewer, and for n < 1.
int Nth_Channel(const Group_Row& group, int n);
bool Any_Channel_Marked(const std::array<Group_Row, Group_Count>& groups);

// What one channel row contributes to the tiles.
struct Channel_Row {
    std::wstring number;  // ChannenlNum
    std::wstring name;
    std::wstring units;
    int sensor_type = 0, subtype = 0, input_unit_type = 0, decimals = 0;
};

struct Tile_Layout {
    std::vector<int> tile_channels;      // channel index of panel 1..c (c at most 4)
    std::vector<std::wstring> captions;  // "number : name" of each panel
    std::vector<int> row_channels;       // legend and statistics rows, up to 8
    std::vector<int> other_channels;     // channels 0-35 outside the group, ascending
    std::optional<bool> common_scale;    // none: the group leaves the Graph's flag as it was
};

// The panels and rows of a group; `rows` are the channel rows (row i = channel index i). A group
// channel without a row is skipped, and a group never gets more than four panels, whatever its
// row of flags holds.
Tile_Layout Lay_Out_Group(const Group_Row& group, const std::vector<Channel_Row>& rows);

// Per panel 1-4: true when it shows its enlarged button. `panel` 0 is all compact; none for a
// value outside 0-4 (nothing changes).
std::optional<std::array<bool, Panel_Count>> Panel_View(int panel);

}  // namespace tiles

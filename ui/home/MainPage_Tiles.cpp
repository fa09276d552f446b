#include "ui/home/MainPage_Tiles.h"

namespace tiles {
namespace {

constexpr std::uint32_t Red = 0xFFFF0000;
constexpr std::uint32_t Black = 0xFF000000;

bool In_Table(int colour_index) { return colour_index >= 0 && colour_index < static_cast<int>(Colour_Table.size()); }

bool Same_Scale(const Channel_Row& a, const Channel_Row& b) {
    return a.units == b.units && a.sensor_type == b.sensor_type && a.subtype == b.subtype &&
           a.input_unit_type == b.input_unit_type && a.decimals == b.decimals;
}

}  // namespace

std::uint32_t Panel_Colour(int colour_index) {
    return In_Table(colour_index) ? Colour_Table[static_cast<std::size_t>(colour_index)].argb : Red;
}

std::uint32_t Colour_Of(int colour_index, std::uint8_t& dark) {
    if (!In_Table(colour_index)) return Black;
    const auto& row = Colour_Table[static_cast<std::size_t>(colour_index)];
    if (row.dark >= 0) dark = static_cast<std::uint8_t>(row.dark);
    return row.argb;
}

std::optional<std::uint32_t> Curve_Colour(int colour_index) {
    if (!In_Table(colour_index)) return std::nullopt;
    return Colour_Table[static_cast<std::size_t>(colour_index)].argb;
}

int Nth_Channel(const Group_Row& group, int n) {
    if (n < 1) return -1;
    int seen = 0;
    for (int i = 0; i < Channel_Capacity; ++i) {
        if (group[static_cast<std::size_t>(i)] != 0 && ++seen == n) return i;
    }
    return -1;
}

bool Any_Channel_Marked(const std::array<Group_Row, Group_Count>& groups) {
    for (const auto& group : groups) {
        for (auto flag : group) {
            if (flag != 0) return true;
        }
    }
    return false;
}

Tile_Layout Lay_Out_Group(const Group_Row& group, const std::vector<Channel_Row>& rows) {
    Tile_Layout layout;
    // Channel 0 is the scale the others are held against; without it in the group the
    // reference is an empty unit and zeros.
    Channel_Row reference;
    for (int i = 0; i < Channel_Capacity; ++i) {
        if (group[static_cast<std::size_t>(i)] == 0) {
            layout.other_channels.push_back(i);
            continue;
        }
        if (rows.empty()) break;
        if (static_cast<std::size_t>(i) >= rows.size()) continue;
        const auto& row = rows[static_cast<std::size_t>(i)];
        if (i == 0) {
            reference = row;
        } else {
            layout.common_scale = Same_Scale(row, reference);
        }
        // A group holds at most four channels; a row of flags that says more never reaches a
        // fifth panel.
        if (static_cast<int>(layout.tile_channels.size()) >= Panel_Count) continue;
        layout.captions.push_back(row.number + L" : " + row.name);
        layout.tile_channels.push_back(i);
        layout.row_channels.push_back(i);
    }
    for (int other : layout.other_channels) {
        if (static_cast<int>(layout.row_channels.size()) >= Legend_Rows) break;
        layout.row_channels.push_back(other);
    }
    return layout;
}

std::optional<std::array<bool, Panel_Count>> Panel_View(int panel) {
    if (panel < 0 || panel > Panel_Count) return std::nullopt;
    std::array<bool, Panel_Count> enlarged{};
    if (panel > 0) enlarged[static_cast<std::size_t>(panel - 1)] = true;
    return enlarged;
}

}  // namespace tiles

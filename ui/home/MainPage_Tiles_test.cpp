/*
 * Checks the plain functions of namespace tiles, with no page or control involved. Tables of cases
 * pin the colour fallbacks, the channel search, the layout of a group and the compact or enlarged
 * form of the panels. The helpers Group and Rows build the flags and the channel rows the cases
 * start from, and a case's index or text is printed when it fails.
 */
#include "ui/home/MainPage_Tiles.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// Channels must be 0 to 35, since the index is not checked. Group({2, 5}) sets those two flags to
// 1 and leaves the others 0.
tiles::Group_Row Group(std::initializer_list<int> channels) {
    tiles::Group_Row row{};
    for (int c : channels) row[static_cast<std::size_t>(c)] = 1;
    return row;
}

// n channel rows "1".."n" named Ch<i>, all in degrees C with one decimal.
std::vector<tiles::Channel_Row> Rows(int n) {
    // All rows share units, types and decimals, so any two match in scale until a case changes
    // one. None matches the empty reference used when channel 0 is not in the group, because its
    // unit is empty.
    std::vector<tiles::Channel_Row> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back({std::to_wstring(i + 1), L"Ch" + std::to_wstring(i), L"C", 0, 1, 2, 1});
    return rows;
}

TEST(Tiles, ColourTable) {
    struct Case {
        int index;
        std::uint32_t panel;
        std::uint32_t colour;
        int dark;  // -1: left as the caller set it
        bool curve;
    };
    const Case cases[] = {
        {.index = 0, .panel = 0xFFFF0000, .colour = 0xFFFF0000, .dark = 0, .curve = true},
        {.index = 1, .panel = 0xFF008000, .colour = 0xFF008000, .dark = 1, .curve = true},
        {.index = 2, .panel = 0xFFFFA500, .colour = 0xFFFFA500, .dark = 0, .curve = true},
        {.index = 3, .panel = 0xFF0000FF, .colour = 0xFF0000FF, .dark = 1, .curve = true},
        {.index = 15, .panel = 0xFFBA55D3, .colour = 0xFFBA55D3, .dark = 1, .curve = true},
        {.index = 16, .panel = 0xFFD254D5, .colour = 0xFFD254D5, .dark = -1, .curve = true},
        {.index = 19, .panel = 0xFFF00F7B, .colour = 0xFFF00F7B, .dark = -1, .curve = true},
        {.index = 20, .panel = 0xFFFF0000, .colour = 0xFF000000, .dark = -1, .curve = false},
        {.index = 25, .panel = 0xFFFF0000, .colour = 0xFF000000, .dark = -1, .curve = false},
        {.index = -1, .panel = 0xFFFF0000, .colour = 0xFF000000, .dark = -1, .curve = false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tiles::Panel_Colour(c.index), c.panel) << c.index;
        // 7 is a value the table never gives, so finding it afterwards proves that Colour_Of did
        // not write the flag.
        std::uint8_t dark = 7;
        EXPECT_EQ(tiles::Colour_Of(c.index, dark), c.colour) << c.index;
        EXPECT_EQ(dark, c.dark < 0 ? 7 : c.dark) << c.index;
        EXPECT_EQ(tiles::Curve_Colour(c.index).has_value(), c.curve) << c.index;
    }
}

TEST(Tiles, NthChannelAndMarkedGroups) {
    const auto group = Group({2, 5});
    struct Case {
        int n;
        int channel;
    };
    // clang-format off
    const Case cases[] = {
        {0, -1},
        {1, 2},
        {2, 5},
        {3, -1},
        {-4, -1},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(tiles::Nth_Channel(group, c.n), c.channel) << c.n;
    // Channel 35 is the last index, so this catches a search that stops one short.
    EXPECT_EQ(tiles::Nth_Channel(Group({35}), 1), 35);

    std::array<tiles::Group_Row, 4> groups{};
    EXPECT_FALSE(tiles::Any_Channel_Marked(groups));
    // The very last flag of the last group: the search has to run through all four groups to find
    // it.
    groups[3][35] = 1;
    EXPECT_TRUE(tiles::Any_Channel_Marked(groups));
}

TEST(Tiles, GroupLayout) {
    struct Case {
        const char* what;
        tiles::Group_Row group;
        std::vector<tiles::Channel_Row> rows;
        std::vector<int> tile_channels;
        std::vector<int> row_channels;
        std::optional<bool> common_scale;
    };
    // Channel 5 differs in its unit only. In the group {0, 5, 7} it sets the flag to false, and
    // channel 7, which matches channel 0, sets it to true again.
    auto odd_unit = Rows(10);
    odd_unit[5].units = L"V";
    auto odd_channel_1 = Rows(10);
    odd_channel_1[1].decimals = 3;
    // Each row: the group and the channel rows, then the channels of the tiles, of the table's
    // rows, and the common-scale flag.
    // clang-format off
    const Case cases[] = {
        {"channels 2 and 5 of 10, held against the empty reference", Group({2, 5}), Rows(10),
         {2, 5}, {2, 5, 0, 1, 3, 4, 6, 7}, false},
        {"channels 0 and 1 alike", Group({0, 1}), Rows(10),
         {0, 1}, {0, 1, 2, 3, 4, 5, 6, 7}, true},
        {"channel 1 differs from channel 0", Group({0, 1}), odd_channel_1,
         {0, 1}, {0, 1, 2, 3, 4, 5, 6, 7}, false},
        {"the last compared channel decides", Group({0, 5, 7}), odd_unit,
         {0, 5, 7}, {0, 5, 7, 1, 2, 3, 4, 6}, true},
        {"only channel 0 leaves the flag", Group({0}), Rows(3),
         {0}, {0, 1, 2, 3, 4, 5, 6, 7}, std::nullopt},
        {"empty group", Group({}), Rows(3),
         {}, {0, 1, 2, 3, 4, 5, 6, 7}, std::nullopt},
        {"a group channel without a row is skipped", Group({1, 12}), Rows(5),
         {1}, {1, 0, 2, 3, 4, 5, 6, 7}, false},
        {"no rows at all", Group({3}), {},
         {}, {0, 1, 2}, std::nullopt},
        {"five flags give four panels", Group({0, 1, 2, 3, 4}), Rows(10),
         {0, 1, 2, 3}, {0, 1, 2, 3, 5, 6, 7, 8}, true},
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto layout = tiles::Lay_Out_Group(c.group, c.rows);
        EXPECT_EQ(layout.tile_channels, c.tile_channels) << c.what;
        EXPECT_EQ(layout.row_channels, c.row_channels) << c.what;
        EXPECT_EQ(layout.common_scale, c.common_scale) << c.what;
        // Captions and panel channels must stay equal in number, as the page reads both with the
        // same panel index.
        EXPECT_EQ(layout.captions.size(), layout.tile_channels.size()) << c.what;
    }
    const auto layout = tiles::Lay_Out_Group(Group({2, 5}), Rows(10));
    EXPECT_EQ(layout.captions, (std::vector<std::wstring>{L"3 : Ch2", L"6 : Ch5"}));
    // 36 channels less the two members: channels 10 to 35 have no row but still count among the
    // others.
    EXPECT_EQ(layout.other_channels.size(), 34U);
}

TEST(Tiles, PanelViews) {
    using V = std::array<bool, 4>;
    EXPECT_EQ(tiles::Panel_View(0), (V{false, false, false, false}));
    EXPECT_EQ(tiles::Panel_View(3), (V{false, false, true, false}));
    // Panel 4 is the highest valid number and 5 the first refused, which fixes the upper bound
    // from both sides.
    EXPECT_EQ(tiles::Panel_View(4), (V{false, false, false, true}));
    EXPECT_EQ(tiles::Panel_View(5), std::nullopt);
    EXPECT_EQ(tiles::Panel_View(-1), std::nullopt);
}

}  // namespace

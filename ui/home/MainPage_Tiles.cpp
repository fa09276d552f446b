/*
 * Works out which channels the four panels and the legend and statistics rows show, and puts the
 * result on the page. The functions in namespace tiles take flags, colour indexes and channel rows
 * and touch no element; the MainPage methods below collect those inputs from groups_ and the
 * channel rows, then write tiles_ and the controls. Update_Channel_Tiles joins the two halves.
 * Set_Group_Member, Set_Group_Colour, Take_Display_Groups, Drop_From_Groups and
 * Clear_Display_Groups change the tables without redrawing, so the tiles follow only at the next
 * Update_Channel_Tiles. A group's table pointer may still be null and is tested before use.
 */
#include "ui/home/MainPage_Tiles.h"

#include <algorithm>

#include "ui/home/MainPage.h"
#include "ui/home/MainPage_Page_Steps.h"

namespace tiles {
namespace {

constexpr std::uint32_t Red = 0xFFFF0000;
constexpr std::uint32_t Black = 0xFF000000;

// The index is signed, so the negative test has to come before the cast to size_t: -1 would
// otherwise turn into a huge position. With 20 entries, 0 to 19 pass.
bool In_Table(int colour_index) {
    return colour_index >= 0 && colour_index < static_cast<int>(Colour_Table.size());
}

// Number and name are left out on purpose of the comparison: they tell channels apart but do not
// change the scale.
bool Same_Scale(const Channel_Row& a, const Channel_Row& b) {
    return a.units == b.units && a.sensor_type == b.sensor_type && a.subtype == b.subtype &&
           a.input_unit_type == b.input_unit_type && a.decimals == b.decimals;
}

}  // namespace

std::uint32_t Panel_Colour(int colour_index) {
    return In_Table(colour_index) ? Colour_Table[static_cast<std::size_t>(colour_index)].argb : Red;
}

// The caller sets `dark` before the call, as Update_Channel_Tiles does with 0, because an index
// outside the table returns before the flag is touched and indexes 16-19 carry -1.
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
        // The short circuit makes `seen` grow on set flags alone. For a group of channels 2 and 5
        // and n = 2, channel 2 brings it to 1 and channel 5 to 2, so 5 is returned.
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

// One ascending pass splits the 36 channels into members and others, so panels come in channel
// order; a second loop fills the rows left under the members with the others.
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
        // With no channel rows the pass ends at the first member, so group {3} leaves
        // other_channels as 0, 1, 2.
        if (rows.empty()) break;
        // A member beyond the rows appears nowhere: it gets no panel and is not counted among the
        // other channels either.
        if (static_cast<std::size_t>(i) >= rows.size()) continue;
        const auto& row = rows[static_cast<std::size_t>(i)];
        if (i == 0) {
            reference = row;
        } else {
            // Each member after channel 0 overwrites the flag, so the last one compared decides.
            // This runs before the panel limit below, so a member that gets no panel still counts.
            layout.common_scale = Same_Scale(row, reference);
        }
        // A group holds at most four channels; a row of flags that says more never reaches a
        // fifth panel.
        if (static_cast<int>(layout.tile_channels.size()) >= Panel_Count) continue;
        // The caption and the channel are pushed together: captions[k] must belong to
        // tile_channels[k], since Update_Channel_Tiles reads both by panel.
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
    // Panels count from 1 here, so Panel_Count itself is valid and panel 3 sets element 2.
    if (panel < 0 || panel > Panel_Count) return std::nullopt;
    std::array<bool, Panel_Count> enlarged{};
    if (panel > 0) enlarged[static_cast<std::size_t>(panel - 1)] = true;
    return enlarged;
}

}  // namespace tiles

// ---- The page's side ----

using home_steps::Brush;
using home_steps::Show;

namespace {

namespace xaml = platform::xaml;

// Brings the stored number into 0-3, so that callers can index the group tables with it directly.
int Current_Group(const MainPage& page) {
    return std::clamp(page.Groups().Current_Group(), 0, tiles::Group_Count - 1);
}

std::vector<tiles::Channel_Row> Tile_Rows(const MainPage& page) {
    std::vector<tiles::Channel_Row> rows;
    if (!page.Channel_Rows()) return rows;
    const auto& list = *page.Channel_Rows();
    for (std::size_t i = 0; i < list->Size() && i < tiles::Channel_Capacity; ++i) {
        auto row = list->Get(i);
        // Stops at a missing row instead of skipping it: a row's position in the vector is its
        // channel index, and a gap closed up would shift the channels after it.
        if (!row) break;
        // The values follow the member order of Channel_Row. The last four are all int, so
        // swapping two of them would still compile.
        rows.push_back({row->Get_Text(L"ChannenlNum"), row->Get_Text(L"ChannelName"),
                        row->Get_Text(L"EngUnits"), row->Get_Int(L"SensorType"), row->Get_Int(L"Subtype"),
                        row->Get_Int(L"InputUnitType"), row->Get_Int(L"DecimalPlaces")});
    }
    return rows;
}

}  // namespace

// `panel` counts from 0 here, unlike in Set_Display_Channel_View. A missing colour table or a
// panel outside 0-3 keeps index 0, which is red.
void MainPage::Get_Channel_Brush(std::shared_ptr<xaml::Solid_Color_Brush>& brush, int panel) const {
    int colour_index = 0;
    const auto& colours = groups_.groupColourTable[static_cast<std::size_t>(Current_Group(*this))];
    if (colours && panel >= 0 && panel < tiles::Panel_Count)
        colour_index = (*colours)[static_cast<std::size_t>(panel)];
    brush = Brush(tiles::Panel_Colour(colour_index));
}

void MainPage::Get_Colour_Brush(std::shared_ptr<xaml::Solid_Color_Brush>& brush, int colour_index,
                                std::uint8_t& dark) const {
    brush = Brush(tiles::Colour_Of(colour_index, dark));
}

int MainPage::Get_Nth_Display_Channel(int n) const {
    const auto& group = groups_.groupChannelTable[static_cast<std::size_t>(Current_Group(*this))];
    return group ? tiles::Nth_Channel(*group, n) : -1;
}

// Clears the flags but keeps the panel colours, then redraws, which hides all four panels.
// Clear_Display_Groups zeroes both tables and does not redraw.
int MainPage::Reset_Channel_Groups() {
    for (auto& group : groups_.groupChannelTable)
        if (group) group->fill(0);
    return Update_Channel_Tiles();
}

void MainPage::Set_Group_Member(std::size_t group, std::size_t channel, std::uint8_t member) {
    if (group < Display_Groups::Groups && groups_.groupChannelTable[group] &&
        channel < groups_.groupChannelTable[group]->size())
        (*groups_.groupChannelTable[group])[channel] = member;
}

// `position` is the place among the group's members, not a channel index. A wrong group or
// position, or a missing table, is ignored without a sign to the caller.
void MainPage::Set_Group_Colour(std::size_t group, std::size_t position, int colour) {
    if (group < Display_Groups::Groups && groups_.groupColourTable[group] &&
        position < groups_.groupColourTable[group]->size())
        (*groups_.groupColourTable[group])[position] = colour;
}

void MainPage::Take_Display_Groups(const std::array<std::array<std::uint8_t, 36>, 4>& members,
                                   const std::array<std::array<std::int32_t, 4>, 4>& colours) {
    for (std::size_t g = 0; g < Display_Groups::Groups; ++g) {
        if (groups_.groupChannelTable[g]) *groups_.groupChannelTable[g] = members[g];
        if (groups_.groupColourTable[g])
            std::copy(colours[g].begin(), colours[g].end(), groups_.groupColourTable[g]->begin());
    }
}

// Keeps the tables in step when channel i goes away: later channels move down one index, and so do
// their flags. With members 1, 4 and 6 and i = 4, the flags become 1 and 5.
void MainPage::Drop_From_Groups(std::size_t i) {
    for (std::size_t g = 0; g < Display_Groups::Groups; ++g) {
        auto& members = groups_.groupChannelTable[g];
        if (!members || i >= members->size()) continue;
        if ((*members)[i] == 1 && groups_.groupColourTable[g]) {
            std::size_t p = 0;
            // The members before i give its panel place, so this must be counted before the flags
            // shift. In the example p is 1, and colours a, b, c, d become a, c, d, d.
            for (std::size_t k = 0; k < i; ++k) p += (*members)[k] == 1 ? 1 : 0;
            auto& colours = *groups_.groupColourTable[g];
            for (std::size_t e = p; e + 1 < colours.size(); ++e) colours[e] = colours[e + 1];
        }
        for (std::size_t k = i; k + 1 < members->size(); ++k) (*members)[k] = (*members)[k + 1];
        members->back() = 0;
    }
}

void MainPage::Clear_Display_Groups() {
    for (auto& group : groups_.groupChannelTable) {
        if (group) group->fill(0);
    }
    for (auto& colours : groups_.groupColourTable) {
        if (colours) colours->fill(0);
    }
}

int MainPage::Is_Any_Group_Channel_Selected() {
    // The arrays start zeroed, so a group whose table is not made yet counts as empty.
    std::array<tiles::Group_Row, tiles::Group_Count> groups{};
    for (std::size_t g = 0; g < groups.size(); ++g)
        if (groups_.groupChannelTable[g]) groups[g] = *groups_.groupChannelTable[g];
    tiles_.groupChannelMarked = tiles::Any_Channel_Marked(groups) ? 1 : 0;
    return tiles_.groupChannelMarked.load();
}

// Shows exactly one of the two buttons for each panel and returns 0 in any case. It does not
// remember the panel: callers set rangePanel themselves.
int MainPage::Set_Display_Channel_View(int panel) {
    const auto view = tiles::Panel_View(panel);
    if (!view) return 0;
    const std::array<std::pair<std::shared_ptr<xaml::Button>, std::shared_ptr<xaml::Button>>, 4> buttons{{
        {DisplayCH1_Collapsed, DisplayCH1_Expanded},
        {DisplayCH2_Collapsed, DisplayCH2_Expanded},
        {DisplayCH3_Collapsed, DisplayCH3_Expanded},
        {DisplayCH4_Collapsed, DisplayCH4_Expanded},
    }};
    for (std::size_t k = 0; k < buttons.size(); ++k) {
        Show(buttons[k].first, !(*view)[k]);
        Show(buttons[k].second, (*view)[k]);
    }
    return 0;
}

int MainPage::Update_Channel_Tiles() {
    // The count drops to 0 first and gets its new value once the channel arrays are filled, so
    // another thread reading it in between does not see the previous group's count.
    groups_.displayedChannelCount = 0;
    const int current = Current_Group(*this);
    const std::array<std::shared_ptr<xaml::Button>, 4> group_buttons{Group1, Group2, Group3, Group4};
    for (int g = 0; g < tiles::Group_Count; ++g) {
        const auto& button = group_buttons[static_cast<std::size_t>(g)];
        if (!button) continue;
        button->Set_Background(g == current
                                   ? Theme().selectedButtonBrush
                                   : (g % 2 == 0 ? Theme().whiteButtonBrush : Theme().lightButtonBrush));
    }

    const auto& group = groups_.groupChannelTable[static_cast<std::size_t>(current)];
    const auto layout = tiles::Lay_Out_Group(group ? *group : tiles::Group_Row{}, Tile_Rows(*this));
    const int shown = static_cast<int>(layout.tile_channels.size());
    tiles_.tileChannels.fill(-1);
    tiles_.rowChannels.fill(0);
    for (int k = 0; k < shown; ++k)
        tiles_.tileChannels[static_cast<std::size_t>(k)] = layout.tile_channels[static_cast<std::size_t>(k)];
    for (std::size_t r = 0; r < layout.row_channels.size() && r < tiles_.rowChannels.size(); ++r)
        tiles_.rowChannels[r] = layout.row_channels[r];
    tiles_.otherChannels = layout.other_channels;
    if (layout.common_scale) tiles_.commonScale = *layout.common_scale ? 1 : 0;
    groups_.displayedChannelCount = shown;

    const std::array<std::shared_ptr<xaml::Grid>, 4> panels{DisplayCH1, DisplayCH2, DisplayCH3, DisplayCH4};
    const std::array<std::pair<std::shared_ptr<xaml::Button>, std::shared_ptr<xaml::Button>>, 4> buttons{{
        {DisplayCH1_Collapsed, DisplayCH1_Expanded},
        {DisplayCH2_Collapsed, DisplayCH2_Expanded},
        {DisplayCH3_Collapsed, DisplayCH3_Expanded},
        {DisplayCH4_Collapsed, DisplayCH4_Expanded},
    }};
    for (int k = 0; k < tiles::Panel_Count; ++k) {
        const auto i = static_cast<std::size_t>(k);
        Show(panels[i], k < shown);
        // Leaves before the caption is read: captions has only `shown` entries.
        if (k >= shown) continue;
        std::shared_ptr<xaml::Solid_Color_Brush> brush;
        Get_Channel_Brush(brush, k);
        // The panel's caption and colour go on its tile, in both its forms: the compact tile
        // that enlarges the panel, and the enlarged one, which keeps its zoom-out symbol over
        // the caption and a frame of the text colour. Dark colours take white text. The compact
        // tile's frame is the channel's colour: a colour of the panel's place would set a second
        // colour beside the channel's.
        const auto& colours = groups_.groupColourTable[static_cast<std::size_t>(current)];
        // Starts at 0 so that an index without a contrast flag gets black text.
        std::uint8_t dark = 0;
        (void)tiles::Colour_Of(colours ? (*colours)[i] : 0, dark);
        const auto text = Brush(dark == 1 ? 0xFFFFFFFF : 0xFF000000);
        if (const auto& tile = buttons[i].first) {
            tile->Set_Background(brush);
            tile->Set_Property(xaml::Property::BorderBrush, brush);
            tile->Set_Foreground(text);
            tile->Set_Content(layout.captions[i]);
        }
        if (const auto& enlarged = buttons[i].second) {
            enlarged->Set_Background(brush);
            enlarged->Set_Property(xaml::Property::BorderBrush, text);
            enlarged->Set_Foreground(text);
            enlarged->Set_Tag(layout.captions[i]);
            if (auto* symbol = dynamic_cast<xaml::Path*>(enlarged->Get_Child().get())) symbol->Set_Fill(text);
        }
    }
    // The tiles made anew keep the panel that is enlarged, and only its tile in that form.
    (void)Set_Display_Channel_View(View().Range_Panel());
    Update_Live_View_Tiles();
    // The rows were just laid out from the first of the other channels; an old offset would make
    // the next scroll step start from a place the rows no longer show.
    tiles_.legendScrollOffset = 0;
    tiles_.statisticsScrollOffset = 0;
    Restart_Changed_Statistics();
    return 0;
}

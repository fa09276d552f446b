#pragma once

// What the home page calls on the display-group editor: the page's narrow face, reached through
// the page the home page holds by its class.

#include <array>
#include <cstdint>

// `DisplayChannelSelect`: the four display groups' working copy.
using Group_Flags = std::array<std::array<std::uint8_t, 36>, 4>;
using Group_Colours = std::array<std::array<std::int32_t, 4>, 4>;

class Display_Group_Page {
public:
    virtual ~Display_Group_Page() = default;
    virtual void Set_Group_Selection(const Group_Flags& flags, const Group_Colours& colours) = 0;
    virtual void Get_Group_Selection(Group_Flags& flags, Group_Colours& colours) const = 0;
    // Makes group 0-3 current and shows it; the selected count of that group.
    virtual int Show_Group(int group) = 0;
    virtual void Get_Current_Group(int& group) const = 0;
    virtual int calculateSelected() = 0;
    virtual void Free_Group_Selection() = 0;
};

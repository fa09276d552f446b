#pragma once

// What the home page calls on the alarm editor and on the display-group editor: each page's
// narrow face, reached through the page the home page holds by its class. Edit hands the alarm
// editor the stored record; on Save the home page takes the editor's record from the page
// (`AddAlarm::Collect_Record`).

#include <array>
#include <cstdint>
#include <string>

#include "settings/channels/Alarm_Parameters.h"

// `AddAlarm`: the alarm editor.
class Alarm_Editor_Page {
public:
    virtual ~Alarm_Editor_Page() = default;
    // Offers the home page's channels and selects the first.
    virtual void BindData() = 0;
    // Shows a stored alarm, as Edit opens it.
    virtual void Load_Record(const Param_Store::Alarm_Parameters& record) = 0;
    virtual int Get_Channel_Count() const = 0;
    // "None" or "1" to "4".
    virtual std::wstring Get_Alarm_Output() const = 0;
};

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

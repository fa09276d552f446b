/*
 * Lets the user put channels into groups: the boxes show one group at a time, while the flags and
 * colour indexes of all groups stay in two tables the page owns. OnLoaded binds the elements and
 * allocates the tables, so it must run before Set_Group_Selection has any effect; Show_Group then
 * loads one group's flags into the boxes. Box_Changed writes the boxes back to the current group
 * and has calculateSelected recount it and apply the size limit. While showing_ is set, changes
 * made by the page itself are not stored. One slot index ties together a box, its flag, its
 * channel row and its colour mark.
 */
#include "ui/setup/DisplayChannelSelect.h"

#include "ui/core/Page_Captions.h"
#include "ui/core/Row_Models.h"
#include "ui/core/Utility_Manager.h"
#include "ui/setup/Setup_Home.h"

using platform::xaml::CheckBox;
using platform::xaml::Color;
using platform::xaml::Property;
using platform::xaml::RadioButton;
using platform::xaml::Routed_Event_Args;
using platform::xaml::Solid_Color_Brush;
using platform::xaml::Visibility;

HRESULT DisplayChannelSelect::InitializeComponent() {
    return BIND_PAGE_ELEMENTS(DISPLAYCHANNELSELECT_ELEMENTS).Result();
}

HRESULT DisplayChannelSelect::OnLoaded() {
    // A failed binding does not stop the setup; the result is returned at the end, and the steps
    // that use an element test it for null first.
    const HRESULT hr = InitializeComponent();
    Set_Captions();
    const std::shared_ptr<RadioButton> radios[] = {ChannelGroup1, ChannelGroup2, ChannelGroup3,
                                                   ChannelGroup4};
    const Handler checked[] = {
        &DisplayChannelSelect::ChannelGroup1_Checked, &DisplayChannelSelect::ChannelGroup2_Checked,
        &DisplayChannelSelect::ChannelGroup3_Checked, &DisplayChannelSelect::ChannelGroup4_Checked};
    const Handler unchecked[] = {
        &DisplayChannelSelect::ChannelGroup1_Unchecked, &DisplayChannelSelect::ChannelGroup2_Unchecked,
        &DisplayChannelSelect::ChannelGroup3_Unchecked, &DisplayChannelSelect::ChannelGroup4_Unchecked};
    for (int g = 0; g < Groups; ++g) {
        if (!radios[g]) continue;
        // The handler pointer is captured by value because the arrays and the loop variable are
        // gone when the event fires.
        radios[g]->Checked.Add(
            [this, h = checked[g]](Element& s, Routed_Event_Args& a) { (this->*h)(s, a); });
        radios[g]->Unchecked.Add(
            [this, h = unchecked[g]](Element& s, Routed_Event_Args& a) { (this->*h)(s, a); });
    }
    if (grid) {
        const auto& children = grid->Visual_Children();
        for (std::size_t i = 0; i < boxes_.size() && i < children.size(); ++i) {
            // A child that is not a CheckBox leaves a null entry, which keeps the later boxes at
            // their own slot index.
            boxes_[i] = std::dynamic_pointer_cast<CheckBox>(children[i]);
        }
    }
    for (const auto& box : boxes_) {
        if (!box) continue;
        box->Checked.Add([this](Element& s, Routed_Event_Args& a) { groupCheck_Checked(s, a); });
        box->Unchecked.Add([this](Element& s, Routed_Event_Args& a) { groupCheck_Unchecked(s, a); });
    }
    m_i32SelectedCount.fill(0);
    // Zeroed, so that a group never takes stray states before the home page hands its tables in.
    m_pGroupFlags = std::make_unique<Group_Flags>();
    m_pGroupColourIndexes = std::make_unique<Group_Colours>();
    return hr;
}

void DisplayChannelSelect::Set_Captions() {
    static const page_captions::Caption_Row<DisplayChannelSelect> Captions[] = {
        {&DisplayChannelSelect::ChannelGroup1, L"HOME_TBI_121"},
        {&DisplayChannelSelect::ChannelGroup2, L"HOME_TBI_122"},
        {&DisplayChannelSelect::ChannelGroup3, L"HOME_TBI_123"},
        {&DisplayChannelSelect::ChannelGroup4, L"HOME_TBI_124"},
    };
    page_captions::Set_Captions(*this, Captions);
}

// Copies both tables, so later changes to the caller's own do not reach the page. The boxes are
// not refreshed; Show_Group has to follow. Before OnLoaded or after Free_Group_Selection the call
// does nothing.
void DisplayChannelSelect::Set_Group_Selection(const Group_Flags& flags, const Group_Colours& colours) {
    if (!m_pGroupFlags || !m_pGroupColourIndexes) return;
    *m_pGroupFlags = flags;
    *m_pGroupColourIndexes = colours;
}

void DisplayChannelSelect::Get_Group_Selection(Group_Flags& flags, Group_Colours& colours) const {
    // Without tables the caller's arguments keep the values they came with.
    if (!m_pGroupFlags || !m_pGroupColourIndexes) return;
    flags = *m_pGroupFlags;
    colours = *m_pGroupColourIndexes;
}

void DisplayChannelSelect::Show_Channels(std::span<const Channel_Slot> channels) {
    // Slot i is the i-th child of the box grid and of the colour marks' grid.
    const auto child = [](const std::shared_ptr<platform::xaml::Grid>& parent,
                          std::size_t i) -> std::shared_ptr<Element> {
        return parent && i < parent->Visual_Children().size() ? parent->Visual_Children()[i] : nullptr;
    };
    for (std::size_t i = 0; i < static_cast<std::size_t>(Slots); ++i) {
        const auto box = std::dynamic_pointer_cast<CheckBox>(child(grid, i));
        const auto mark = child(CHRectangleGrid, i);
        if (i < channels.size()) {
            const Channel_Slot& channel = channels[i];
            if (box) {
                box->Set_Content(channel.name);
                // White text on a dark channel colour, black on a light one, so the name stays
                // readable.
                box->Set_Foreground(std::make_shared<Solid_Color_Brush>(
                    channel.dark ? Color{255, 255, 255, 255} : Color{255, 0, 0, 0}));
            }
            if (mark) (void)mark->Set_Property(Property::Fill, channel.colour);
        } else {
            // Slots beyond the channel list are hidden together with their marks;
            // calculateSelected skips boxes that are not visible, so a flag left on such a slot is
            // not counted.
            if (box) box->Set_Visibility(Visibility::Collapsed);
            if (mark) mark->Set_Visibility(Visibility::Collapsed);
        }
    }
}

void DisplayChannelSelect::Store_Boxes(int group) {
    if (!m_pGroupFlags || group < 0 || group >= Groups) return;
    auto& row = (*m_pGroupFlags)[static_cast<std::size_t>(group)];
    // The whole row is rewritten from the boxes, and a slot without a box is stored as 0.
    for (std::size_t i = 0; i < boxes_.size(); ++i) row[i] = boxes_[i] && boxes_[i]->Get_Is_Checked() ? 1 : 0;
}

void DisplayChannelSelect::Group_Checked(int group) {
    // Show_Group checks the radio button itself; without this test that could call Show_Group
    // again from inside its own run.
    if (!showing_) (void)Show_Group(group);
}

void DisplayChannelSelect::Group_Unchecked(int group) {
    // While a group is being shown the boxes hold the new group's flags, not this one's.
    if (!showing_) Store_Boxes(group);
}

void DisplayChannelSelect::Box_Changed() {
    if (showing_) return;
    Store_Boxes(m_i32CurrentGroup);
    (void)calculateSelected();
}

// Makes the group current, loads its flags into the boxes and returns its selected count. An index
// out of range or missing tables return 0 and leave the current group as it was.
int DisplayChannelSelect::Show_Group(int group) {
    if (group < 0 || group >= Groups || !m_pGroupFlags) return 0;
    m_i32CurrentGroup = group;
    // Must be set before the first box changes: otherwise a change event would store the
    // half-loaded boxes over the row being read, and the remaining flags would be lost.
    showing_ = true;
    const auto& row = (*m_pGroupFlags)[static_cast<std::size_t>(group)];
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        if (boxes_[i]) boxes_[i]->Set_Is_Checked(row[i] != 0);
    }
    const std::shared_ptr<RadioButton> radios[] = {ChannelGroup1, ChannelGroup2, ChannelGroup3,
                                                   ChannelGroup4};
    if (radios[group]) radios[group]->Set_Is_Checked(true);
    // Cleared only after the radio button is set, so that its events are ignored too.
    showing_ = false;
    return calculateSelected();
}

// Recounts the current group from the boxes, not from the flags, and refreshes its colour indexes
// and the enabled state of the boxes on the way.
int DisplayChannelSelect::calculateSelected() {
    const int group = m_i32CurrentGroup;
    if (group < 0 || group >= Groups) return 0;
    int& count = m_i32SelectedCount[static_cast<std::size_t>(group)];
    count = 0;
    const auto main = Setup_Home_Of();
    const auto& channels = main ? main->Channel_Rows() : nullptr;
    // Stopping at Most_Per_Group also keeps count a valid column for the colour write below.
    for (std::size_t i = 0; i < boxes_.size() && count < Most_Per_Group; ++i) {
        const auto& box = boxes_[i];
        if (!box || !box->Get_Is_Checked() || box->Get_Visibility() != Visibility::Visible) continue;
        int colour = 0;
        // With no home page, or no row for this slot, the colour index stays 0.
        if (channels && i < (*channels)->Size()) colour = (*channels)->Get(i)->Get_Int(L"ChannelColorIndex");
        // Colours are packed in selection order, not by slot: with slots 2 and 5 checked, their
        // colours go to columns 0 and 1.
        if (m_pGroupColourIndexes)
            (*m_pGroupColourIndexes)[static_cast<std::size_t>(group)][static_cast<std::size_t>(count)] =
                colour;
        ++count;
    }
    const bool full = count >= Most_Per_Group;
    for (const auto& box : boxes_) {
        // In a full group the unchecked boxes are locked, while checked ones stay enabled so the
        // user can free a place; the next recount below the limit enables them all again.
        if (box) box->Set_Is_Enabled(!full || box->Get_Is_Checked());
    }
    return count;
}

// Afterwards Store_Boxes and Show_Group return early, and calculateSelected still counts but
// writes no colours. Read the selection with Get_Group_Selection before this call.
void DisplayChannelSelect::Free_Group_Selection() {
    m_pGroupFlags.reset();
    m_pGroupColourIndexes.reset();
}

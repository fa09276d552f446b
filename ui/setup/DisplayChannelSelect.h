#pragma once

// The display-group editor: one radio button per group and one check box per channel slot, at
// most four channels a group. The page keeps a working copy of the four groups; the home page
// hands it the stored selection and takes the edited one back on Apply.
//
// UI thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/xaml/Controls.h"
#include "platform/xaml/Items.h"
#include "platform/xaml/UserControl.h"
#include "ui/app/Kavri_Page.h"
#include "ui/core/Page_Help.h"
#include "ui/setup/Alarm_Page_Interfaces.h"

// clang-format off
#define DISPLAYCHANNELSELECT_RECT(X, n) X(Rectangle, CH##n##Rectangle)
#define DISPLAYCHANNELSELECT_CHECK(X, n) X(CheckBox, groupCheck##n)
#define DISPLAYCHANNELSELECT_36(M, X) \
    M(X, 1) M(X, 2) M(X, 3) M(X, 4) M(X, 5) M(X, 6) M(X, 7) M(X, 8) M(X, 9) M(X, 10) M(X, 11) M(X, 12) \
    M(X, 13) M(X, 14) M(X, 15) M(X, 16) M(X, 17) M(X, 18) M(X, 19) M(X, 20) M(X, 21) M(X, 22) M(X, 23) M(X, 24) \
    M(X, 25) M(X, 26) M(X, 27) M(X, 28) M(X, 29) M(X, 30) M(X, 31) M(X, 32) M(X, 33) M(X, 34) M(X, 35) M(X, 36)
#define DISPLAYCHANNELSELECT_ELEMENTS(X) \
    X(Grid, LayoutRoot) X(Grid, CHRectangleGrid) DISPLAYCHANNELSELECT_36(DISPLAYCHANNELSELECT_RECT, X) \
    X(RadioButton, ChannelGroup1) X(RadioButton, ChannelGroup2) X(RadioButton, ChannelGroup3) \
    X(RadioButton, ChannelGroup4) X(Grid, grid) DISPLAYCHANNELSELECT_36(DISPLAYCHANNELSELECT_CHECK, X) \
    X(ScrollViewer, HelpScreen)
// clang-format on

class DisplayChannelSelect : public Editor_Page<DisplayChannelSelect>,
                             public Page_Help<DisplayChannelSelect>,
                             public Display_Group_Page {
public:
    static constexpr int Groups = 4;
    static constexpr int Slots = 36;
    static constexpr int Most_Per_Group = 4;

    static constexpr std::wstring_view Markup = L"DisplayChannelSelect.xaml";

    [[nodiscard]] platform::xaml::HRESULT OnLoaded();
    [[nodiscard]] platform::xaml::HRESULT InitializeComponent();
    void Set_Captions();

    void Set_Group_Selection(const Group_Flags& flags, const Group_Colours& colours) override;
    void Get_Group_Selection(Group_Flags& flags, Group_Colours& colours) const override;
    int Show_Group(int group) override;
    void Get_Current_Group(int& group) const override { group = m_i32CurrentGroup; }
    int calculateSelected() override;
    void Free_Group_Selection() override;

    int Selected_Count(int group) const {
        return group >= 0 && group < Groups ? m_i32SelectedCount[group] : 0;
    }
    const std::array<std::shared_ptr<platform::xaml::CheckBox>, 36>& Channel_Boxes() const { return boxes_; }

    // A configured channel as its slot shows it: the box captioned with its name, in white over a
    // dark colour and black over a light one, and its colour mark filled with its colour.
    struct Channel_Slot {
        std::wstring name;
        std::shared_ptr<platform::xaml::Solid_Color_Brush> colour;
        bool dark = false;
    };
    // The first slots show the configured channels, in order; the slots beyond them (at most
    // Slots in all) are collapsed, box and colour mark.
    void Show_Channels(std::span<const Channel_Slot> channels);

    // The group buttons show their group when checked and keep the boxes in it when unchecked;
    // a channel box keeps its state in the group shown.
    using Handler = void (DisplayChannelSelect::*)(platform::xaml::Element&,
                                                   platform::xaml::Routed_Event_Args&);
    void ChannelGroup1_Checked(platform::xaml::Element&, platform::xaml::Routed_Event_Args&) {
        Group_Checked(0);
    }
    void ChannelGroup2_Checked(platform::xaml::Element&, platform::xaml::Routed_Event_Args&) {
        Group_Checked(1);
    }
    void ChannelGroup3_Checked(platform::xaml::Element&, platform::xaml::Routed_Event_Args&) {
        Group_Checked(2);
    }
    void ChannelGroup4_Checked(platform::xaml::Element&, platform::xaml::Routed_Event_Args&) {
        Group_Checked(3);
    }
    void ChannelGroup1_Unchecked(platform::xaml::Element&, platform::xaml::Routed_Event_Args&) {
        Group_Unchecked(0);
    }
    void ChannelGroup2_Unchecked(platform::xaml::Element&, platform::xaml::Routed_Event_Args&) {
        Group_Unchecked(1);
    }
    void ChannelGroup3_Unchecked(platform::xaml::Element&, platform::xaml::Routed_Event_Args&) {
        Group_Unchecked(2);
    }
    void ChannelGroup4_Unchecked(platform::xaml::Element&, platform::xaml::Routed_Event_Args&) {
        Group_Unchecked(3);
    }
    void groupCheck_Checked(platform::xaml::Element&, platform::xaml::Routed_Event_Args&) { Box_Changed(); }
    void groupCheck_Unchecked(platform::xaml::Element&, platform::xaml::Routed_Event_Args&) { Box_Changed(); }

private:
    void Store_Boxes(int group);
    void Group_Checked(int group);
    void Group_Unchecked(int group);
    void Box_Changed();

    std::unique_ptr<Group_Flags> m_pGroupFlags;
    std::unique_ptr<Group_Colours> m_pGroupColourIndexes;
    int m_i32CurrentGroup = 0;
    std::array<int, Groups> m_i32SelectedCount{};
    std::array<std::shared_ptr<platform::xaml::CheckBox>, 36> boxes_{};
    // Set while Show_Group puts a group's flags on the boxes: the events those changes raise
    // must not copy half-set boxes into a group, nor store the shown group into the previous one.
    bool showing_ = false;

private:
    DISPLAYCHANNELSELECT_ELEMENTS(PAGE_ELEMENT_MEMBER)
    friend class Page_Help<DisplayChannelSelect>;
};

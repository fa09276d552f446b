// The home screen's own controls: the toolbar and its pop-ups, the Log Data road, the four views
// and the slide show, the display groups and their editor, the openers of the channel wizard and
// the channel list, the annotation surface, the display panels, the row scrolling and the touch
// activity.

#include "ui/home/MainPage_Toolbar.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "common/Device_Models.h"
#include "platform/clock/Clock.h"
#include "ui/core/Brightness_Control.h"
#include "ui/core/Message_Texts.h"
#include "ui/home/MainPage.h"
#include "ui/home/MainPage_Page_Steps.h"
#include "ui/review/Graph.h"
#include "ui/review/Statistics.h"
#include "ui/setup/AddChannel_InputSetup.h"
#include "ui/setup/Alarm_Page_Interfaces.h"

using home_steps::Among;
using home_steps::Clear_Content_For_Page;
using home_steps::Collapse;
using home_steps::Collapse_All;
using home_steps::Context_Display_Groups;
using home_steps::Context_Stop_Logging;
using home_steps::Enable;
using home_steps::Give_Content_To_Page;
using home_steps::Help_Home;
using home_steps::Log_Armed;
using home_steps::Log_Free_Running;
using home_steps::Log_Logging;
using home_steps::Show;
using home_steps::Show_Stop_Question;
using home_steps::Visible;
using platform::xaml::E_FAIL;
using platform::xaml::Element;
using platform::xaml::Point;
using platform::xaml::Point_Collection;
using platform::xaml::Polyline;
using platform::xaml::Routed_Event_Args;
using platform::xaml::TextBox;
using platform::xaml::UserControl;
using platform::xaml::Visibility;

namespace {

// The view settles before its tiles are drawn again, as on the device.
constexpr std::uint32_t View_Settle_Ms = 100;

// Home views by Home_View_State::homeView.
constexpr int View_Waveform = 0;
// These numbers are also positions in Views and in the help and button arrays of Show_View, so the
// order must be the same in all of them.
constexpr int View_Waveform_Table = 1;
constexpr int View_Table = 2;
constexpr int View_Digital = 3;

// Rows beside the graph (view 1) and rows of the table (view 2).
constexpr int Graph_Rows = 8;
constexpr int Table_Rows = 7;

// The annotation surface: polylines 1 to 50 follow its small marker. It spreads over the
// content area, which starts below the status bar's 48 pixels (MainPage.xaml): the ink lands
// under the finger only with that offset.
constexpr int Ink_Strokes = 50;
constexpr int Ink_Surface_Top = 48;

constexpr int Help_Home_Overview = 4;
constexpr int Help_Annotation = 26;

// Equal to the number of flags in a group's table. CustomGroup_Click caps the channel count with
// it and clears the flags from that count up to here.
constexpr int Group_Channels = 36;

// One row of the view table: what each view button does.
struct View_Row {
    int view;
    const wchar_t* control_state;  // the Graph's state (views 0 and 1) or the Statistics' (2 and 3)
    bool graph;                    // the Graph control shows the view
    bool info_overlay;
    int scroll_rows;  // rows of the view; scroll buttons from this many channels on (0: none)
    // When true, Show_View waits View_Settle_Ms and then runs Update_Channel_Tiles; the digital
    // view goes without both.
    bool update_tiles;
};
// The click handlers pick a row by its view number, as in Views[View_Table], so row n must
// describe view n.
constexpr std::array<View_Row, 4> Views = {{
    {View_Waveform, L"GraphView", true, true, 0, true},
    {View_Waveform_Table, L"GraphDataView", true, false, Graph_Rows, true},
    {View_Table, L"Statistic", false, false, Table_Rows, true},
    {View_Digital, L"Data", false, false, 0, false},
}};

}  // namespace

// Steps shared by several click handlers. Being nested in MainPage, they can reach its non-public
// members, which free functions in this file could not.
struct MainPage::Toolbar_Parts {
    static void Toggle_Popup(MainPage& page, const std::shared_ptr<Element>& own);
    static void Show_View(MainPage& page, Home_View_State& view, const View_Row& row);
    static void Show_Group(MainPage& page, int group);
};

// ---- Arithmetic ----------------------------------------------------------------------------------

namespace home_toolbar {

// The divisions are on integers, so the fraction is dropped before the conversion to double.
// Quarter pixels (403, 400) give (100, 52): 403 / 4 is 100, and 400 / 4 less the 48 of the status
// bar is 52.
Point Ink_Point(int x_quarter_pixels, int y_quarter_pixels) {
    return {static_cast<double>(x_quarter_pixels / 4),
            static_cast<double>(y_quarter_pixels / 4 - Ink_Surface_Top)};
}

// Moves the rows under the group's own by one place; only the sign of `step` counts, and 0 moves
// down. With 12 channels, 8 rows, 3 group channels and position 1, a step down gives 2, and rows 3
// to 7 take other_channels[2] to [6]. The caller keeps the position returned.
int Scroll_Rows(int position, int step, int channel_count, int rows, int group_count,
                const std::vector<int>& other_channels, std::array<int, 8>& row_channels) {
    if (step < 0) {
        position = std::max(position - 1, 0);
    } else {
        // The last position is the one where the final channel stands in the final row. With fewer
        // channels than rows the difference is negative, and the outer max brings it back to 0.
        position = std::max(std::min(position + 1, channel_count - rows), 0);
    }
    const int last = std::min(rows, static_cast<int>(row_channels.size()));
    // The first group_count rows belong to the group and stay put; the loop is also held to the
    // size of row_channels, whatever `rows` says.
    for (int row = std::max(group_count, 0); row < last; ++row) {
        const int at = position + row - group_count;
        // A row for which there is no other channel keeps the channel it had.
        if (at >= 0 && at < static_cast<int>(other_channels.size()))
            row_channels[static_cast<std::size_t>(row)] = other_channels[static_cast<std::size_t>(at)];
    }
    return position;
}

// Moves the index through a list of which five entries show, and returns the new index, or -1 when
// nothing moves or the index has left the list. Lists of up to five entries never scroll.
int Scroll_Language(Language_Scroll& scroll, bool up, int entries) {
    constexpr int Shown_Entries = 5;
    if (entries <= Shown_Entries) return -1;
    if (up) {
        if (scroll.index <= 0) {
            scroll.index = 0;
            return -1;
        }
        if (scroll.direction == -1) {
            scroll.index -= 1;
        } else {
            // After a turn the index crosses to the other end of the five entries. From 6 going
            // down, a step up gives 1, and the next step down gives 6 again.
            scroll.index -= Shown_Entries;
            scroll.direction = -1;
        }
    } else {
        // The index may come to rest at `entries`, one past the end, where the result is -1.
        // Further steps down stop here, and a turn upwards still subtracts 5 from it.
        if (scroll.index >= entries) return -1;
        if (scroll.direction == -1) {
            scroll.index += Shown_Entries;
            scroll.direction = 1;
        } else {
            scroll.index += 1;
        }
    }
    // A turn upwards can also go below zero, from 3 to -2, which returns -1; the next step up then
    // sets the index to 0.
    return scroll.index >= 0 && scroll.index < entries ? scroll.index : -1;
}

}  // namespace home_toolbar

// ---- Toolbar and pop-ups -------------------------------------------------------------------------

// The seven pop-ups of the home toolbar but one, collapsed; `own` toggled.
void MainPage::Toolbar_Parts::Toggle_Popup(MainPage& page, const std::shared_ptr<Element>& own) {
    for (const auto& popup :
         {page.Home_ViewChanger, page.Home_ChannelGroups, page.Home_SettingOptions, page.Home_LoggingOption,
          page.Home_LoginOptions, page.Home_AlarmOptions, page.Home_HelpOptions}) {
        // `own` is left alone here because its visibility is read just below. Were it collapsed
        // too, it would look closed each time and a second click could not close it.
        if (popup != own) Collapse(popup);
    }
    const bool shown = Visible(own);
    if (own) own->Set_Visibility(shown ? Visibility::Collapsed : Visibility::Visible);
}

namespace {

// The live view gives the content area to a sub-page.

// Empties the points of one polyline of the annotation surface and gives it the emptied
// collection back (so that the surface is drawn again).
void Empty_Stroke(const std::shared_ptr<Polyline>& stroke) {
    if (!stroke) return;
    auto points = stroke->Get_Points();
    // A stroke that has no collection yet gets an empty one, so that Set_Points below is never
    // handed a null pointer.
    if (!points) points = std::make_shared<Point_Collection>();
    // Removes from the end, so the positions still to be removed do not shift. The unsigned
    // counter stops at 0 and is used as i - 1.
    for (std::size_t i = points->Size(); i > 0; --i) (void)points->Remove_At(i - 1);
    stroke->Set_Points(points);
}

// Stroke numbers count from 1, list positions from 0. A number outside the list gives null, which
// Home_Ink_MouseLeftButtonDown and Empty_Stroke both accept.
std::shared_ptr<Polyline> Ink_Stroke(const Ink_State& ink, int number) {
    if (number < 1 || number > static_cast<int>(ink.inkStrokes.size())) return nullptr;
    return ink.inkStrokes[static_cast<std::size_t>(number - 1)];
}

}  // namespace

HRESULT MainPage::Home_Tools_Click(Element* sender, Routed_Event_Args* args) {
    Collapse(Home_Tool_Collapsed);
    Show(Home_Tool_Expanded);
    return Handler_Result(sender, args);
}

HRESULT MainPage::HomeToolbarBack_Click(Element* sender, Routed_Event_Args* args) {
    (void)Reset_Main_Page();
    Collapse(Home_Tool_Expanded);
    Show(Home_Tool_Collapsed);
    return Handler_Result(sender, args);
}

HRESULT MainPage::Home_Views_Click(Element* sender, Routed_Event_Args* args) {
    Toolbar_Parts::Toggle_Popup(*this, Home_ViewChanger);
    return Handler_Result(sender, args);
}

HRESULT MainPage::Home_Settings_Click(Element* sender, Routed_Event_Args* args) {
    Toolbar_Parts::Toggle_Popup(*this, Home_SettingOptions);
    return Handler_Result(sender, args);
}

HRESULT MainPage::Home_DisplayChannel_Click(Element* sender, Routed_Event_Args* args) {
    // The pop-up is put at row 4, column 4 on each click before it is toggled, whatever cell it
    // had until then.
    if (Home_ChannelGroups) {
        Home_ChannelGroups->Set_Grid_Row(4);
        Home_ChannelGroups->Set_Grid_Column(4);
    }
    Show(CustomGroup);
    Toolbar_Parts::Toggle_Popup(*this, Home_ChannelGroups);
    return Handler_Result(sender, args);
}

HRESULT MainPage::Home_Help_Click(Element* sender, Routed_Event_Args* args) {
    Collapse_All({Home_SettingOptions, Home_LoggingOption, Home_ChannelGroups, Home_AlarmOptions,
                  Home_LoginOptions, Home_ViewChanger});
    Show(BackToolbar);
    Show(Back_ScrollUp);
    Show(Back_ScrollDown);
    // The four views' help screens go first, so that none of them stands together with the home
    // screen's help.
    Collapse_All({HelpScreen_Waveform, HelpScreen_WaveformTable, HelpScreen_Table, HelpScreen_Digital});
    Show(HelpScreen_Home);
    Show(Home_HelpScreen);
    // The help is a page of its own over the content area, its toolbar the Back toolbar.
    Give_Content_To_Page(*this);
    view_.homeHelpPage = Help_Home_Overview;
    Help_Shows(Help_Home);
    return Handler_Result(sender, args);
}

// ---- Log Data ------------------------------------------------------------------------------------

HRESULT MainPage::Home_Log_Click(Element* sender, Routed_Event_Args* args) {
    // What the button does depends on the log mode: running free it starts or arms a log, armed it
    // toggles the pop-up with the two ways out, and while logging it asks before stopping. Any
    // other mode does nothing.
    switch (connection_.logMode.load()) {
        case Log_Free_Running: {
            // Without a channel there is nothing to log: the message is shown and the mode stays
            // as it is.
            if (Get_Channel_Count() < 1) {
                (void)Show_Info_Message(Message_Text(L"15083"));
                break;
            }
            // With a start trigger set the log is only armed; without one it starts at once.
            const int mode = startTriggerSet.load() == 1 ? Log_Armed : Log_Logging;
            Update_Log_Status(mode);
            (void)Set_Log_Mode(mode);
            break;
        }
        case Log_Armed:
            // Home_LoggingOption is missing from this list because the lines below toggle it by
            // its present visibility.
            Collapse_All({Home_SettingOptions, Home_LoginOptions, Home_ChannelGroups, Home_AlarmOptions,
                          Home_ViewChanger, Home_HelpOptions});
            if (Home_LoggingOption) {
                Home_LoggingOption->Set_Visibility(Visible(Home_LoggingOption) ? Visibility::Collapsed
                                                                               : Visibility::Visible);
            }
            break;
        // The mode does not change here; this branch only puts the question, with the context that
        // tells what it is about.
        case Log_Logging: Show_Stop_Question(*this, Context_Stop_Logging); break;
        default: break;
    }
    return Handler_Result(sender, args);
}

// Leaves the armed state by going back to free running, where Home_OverrideArmed_Click goes on to
// logging without waiting for the trigger. Both collapse the pop-up that Home_Log_Click opens
// while armed.
HRESULT MainPage::Home_FreeRunning_Click(Element* sender, Routed_Event_Args* args) {
    Update_Log_Status(Log_Free_Running);
    (void)Set_Log_Mode(Log_Free_Running);
    Collapse(Home_LoggingOption);
    return Handler_Result(sender, args);
}

HRESULT MainPage::Home_OverrideArmed_Click(Element* sender, Routed_Event_Args* args) {
    Update_Log_Status(Log_Logging);
    (void)Set_Log_Mode(Log_Logging);
    Collapse(Home_LoggingOption);
    return Handler_Result(sender, args);
}

// ---- Views and the slide show --------------------------------------------------------------------

void MainPage::Toolbar_Parts::Show_View(MainPage& page, Home_View_State& view, const View_Row& row) {
    // Both branches are converted to the common base pointer by hand: the conditional operator
    // finds no common type for pointers to two different controls.
    const std::shared_ptr<UserControl> control = row.graph
                                                     ? std::shared_ptr<UserControl>(page.Sub<::Graph>())
                                                     : std::shared_ptr<UserControl>(page.Sub<::Statistics>());
    if (control) {
        (void)control->Go_To_State(row.control_state);
        if (row.view == View_Waveform || row.view == View_Waveform_Table || row.view == View_Digital)
            (void)control->Go_To_State(L"Normal");
    }
    // The chart keeps the plot's own height; the legend beside it takes the rest of the width.
    if (Graph* graph = page.Sub<::Graph>().get(); graph && row.graph) {
        graph->Set_Chart_Area(0, 0,
                              row.view == View_Waveform ? Graph::Waveform_Width : Graph::Waveform_Table_Width,
                              Graph::Plot_Height);
    }
    // The statistics' single-channel enlargement is the Statistics page's own; the digital view
    // lets go of it through its state.
    if (row.view == View_Table) {
        // Offered whenever the log runs free, a PC's link or not: the status bar has room for
        // the reset beside "Remote".
        if (page.Connection().logMode.load() == Log_Free_Running) Show(page.ResetStat);
    } else {
        Collapse(page.ResetStat);
    }
    if (row.info_overlay) {
        Show(page.Home_InfoOverlay);
    } else {
        Collapse(page.Home_InfoOverlay);
    }
    // Both buttons go first and come back further down only for a view with more channels than
    // rows. Otherwise a change to the digital view would leave them standing.
    Collapse_All({page.Home_ScrollUp, page.Home_ScrollDown});
    const std::array<std::shared_ptr<Element>, 4> help = {page.HelpScreen_Waveform,
                                                          page.HelpScreen_WaveformTable,
                                                          page.HelpScreen_Table, page.HelpScreen_Digital};
    for (std::size_t v = 0; v < help.size(); ++v) {
        if (static_cast<int>(v) == row.view) {
            Show(help[v]);
        } else {
            Collapse(help[v]);
        }
    }
    const std::array<std::shared_ptr<Element>, 4> buttons = {page.Waveform, page.WaveformTable, page.Table,
                                                             page.Digital};
    for (std::size_t v = 0; v < buttons.size(); ++v) {
        if (!buttons[v]) continue;
        // The unselected buttons alternate, white for views 0 and 2 and light for 1 and 3, as
        // Update_Channel_Tiles does with the group buttons.
        const bool light = v == View_Waveform_Table || v == View_Digital;
        buttons[v]->Set_Background(static_cast<int>(v) == row.view ? page.Theme().selectedButtonBrush
                                   : light                         ? page.Theme().lightButtonBrush
                                                                   : page.Theme().whiteButtonBrush);
    }
    // Stored before the calls that follow, so that whatever they read of the view is already the
    // new one.
    view.homeView = row.view;
    (void)page.Reset_Main_Page();
    // The test is "more than": with 8 channels the table, which has 7 rows, gets the scroll
    // buttons and the waveform table, which has 8, does not. A view with 0 rows here never gets
    // them.
    if (row.scroll_rows > 0 && page.Get_Channel_Count() > row.scroll_rows) {
        Show(page.Home_ScrollUp);
        Show(page.Home_ScrollDown);
        Show(page.Home_Tool_Collapsed);
        Collapse(page.Home_Tool_Expanded);
    }
    if (row.update_tiles) {
        // The wait blocks the calling thread, so the handler returns only after it and the redraw.
        platform::Sleep(View_Settle_Ms);
        (void)page.Update_Channel_Tiles();
    }
}

HRESULT MainPage::Waveform_Click(Element* sender, Routed_Event_Args* args) {
    Toolbar_Parts::Show_View(*this, view_, Views[View_Waveform]);
    return Handler_Result(sender, args);
}

HRESULT MainPage::WaveformTable_Click(Element* sender, Routed_Event_Args* args) {
    Toolbar_Parts::Show_View(*this, view_, Views[View_Waveform_Table]);
    return Handler_Result(sender, args);
}

HRESULT MainPage::Table_Click(Element* sender, Routed_Event_Args* args) {
    Toolbar_Parts::Show_View(*this, view_, Views[View_Table]);
    return Handler_Result(sender, args);
}

HRESULT MainPage::Digital_Click(Element* sender, Routed_Event_Args* args) {
    Toolbar_Parts::Show_View(*this, view_, Views[View_Digital]);
    return Handler_Result(sender, args);
}

HRESULT MainPage::SlideShow_Click(Element* sender, Routed_Event_Args* args) {
    (void)Reset_Main_Page();
    // Shared by three outcomes: an ordinary second click, no channels, and no channel in any
    // group. In the last two a show that is already running is stopped as well, not just refused.
    const auto switch_off = [this] {
        Stop_Slide_Show();
        if (SlideShow) SlideShow->Set_Content(Message_Text(L"HOME_TBI_162"));
        Enable(Home_DisplayChannel, true);
    };
    if (Get_Channel_Count() == 0) {
        (void)Show_Info_Message(Message_Text(L"15084"));
        // The channel count is tested before the groups, so a page without channels gets its own
        // message rather than the one about empty groups.
        switch_off();
    } else if (Is_Any_Group_Channel_Selected() == 0) {
        (void)Show_Info_Message(Message_Text(L"15083"));
        switch_off();
    } else if (countdowns_.isSlideShowOn.load() == 0) {
        countdowns_.isSlideShowOn = 1;
        if (SlideShow) SlideShow->Set_Content(Message_Text(L"HOME_TBI_161"));
        // The display channel button is off while the show runs; switch_off gives it back on each
        // way out.
        Enable(Home_DisplayChannel, false);
    } else {
        switch_off();
    }
    return Handler_Result(sender, args);
}

// ---- Display groups --------------------------------------------------------------------------------

void MainPage::Toolbar_Parts::Show_Group(MainPage& page, int group) {
    // `group` indexes the labels without a check, so it must be 0 to 3; the four handlers below
    // pass constants.
    static constexpr std::array<const wchar_t*, 4> Labels = {L"HOME_TBI_121", L"HOME_TBI_122",
                                                             L"HOME_TBI_123", L"HOME_TBI_124"};
    if (page.Home_GroupLabel)
        page.Home_GroupLabel->Set_Text(Message_Text(Labels[static_cast<std::size_t>(group)]));
    // The group is chosen before the redraw because Update_Channel_Tiles takes its flags and
    // colours from the current group.
    page.Choose_Group(group);
    platform::Sleep(View_Settle_Ms);
    (void)page.Update_Channel_Tiles();
    (void)page.Reset_Main_Page();
}

HRESULT MainPage::Group1_Click(Element* sender, Routed_Event_Args* args) {
    Toolbar_Parts::Show_Group(*this, 0);
    return Handler_Result(sender, args);
}

HRESULT MainPage::Group2_Click(Element* sender, Routed_Event_Args* args) {
    Toolbar_Parts::Show_Group(*this, 1);
    return Handler_Result(sender, args);
}

HRESULT MainPage::Group3_Click(Element* sender, Routed_Event_Args* args) {
    Toolbar_Parts::Show_Group(*this, 2);
    return Handler_Result(sender, args);
}

HRESULT MainPage::Group4_Click(Element* sender, Routed_Event_Args* args) {
    Toolbar_Parts::Show_Group(*this, 3);
    return Handler_Result(sender, args);
}

HRESULT MainPage::CustomGroup_Click(Element* sender, Routed_Event_Args* args) {
    Clear_Content_For_Page(*this);
    // Opened from the channel list, the editor takes the list's place: its Apply and Cancel go
    // to the live view, which the list's page and toolbar would otherwise stay over.
    Collapse(ChannelListToolbar);
    // The list is closed only when it is among the page's content at this moment.
    if (Among(homeContentChildren, Sub<::ChannelList>())) Close_Sub<::ChannelList>();
    home_steps::Offer_Apply(*this);
    // The check boxes are filled only when the page is made: a second opening keeps the
    // operator's unfinished choice.
    if (!Sub<::DisplayChannelSelect>() && Open_Sub<::DisplayChannelSelect>()) {
        const int channels = std::clamp(Get_Channel_Count(), 0, Group_Channels);
        std::vector<::DisplayChannelSelect::Channel_Slot> slots(static_cast<std::size_t>(channels));
        for (int i = 0; i < channels; ++i) {
            auto& slot = slots[static_cast<std::size_t>(i)];
            const auto row = (*m_pChannelCollection)->Get(static_cast<std::size_t>(i));
            // Starts at 0 for each channel: Get_Colour_Brush leaves the flag alone for colours
            // without a contrast, and the previous channel's value must not carry over.
            std::uint8_t dark = 0;
            // A missing row still fills its slot, with colour index 0 and an empty name, so slot i
            // always stands for channel i.
            Get_Colour_Brush(slot.colour, row ? row->Get_Int(L"ChannelColorIndex") : 0, dark);
            slot.name = row ? row->Get_Text(L"ChannelName") : L"";
            slot.dark = dark != 0;
        }
        Sub<::DisplayChannelSelect>()->Show_Channels(slots);
        // A slot without a channel is in no group.
        for (int i = channels; i < Group_Channels; ++i) {
            for (std::size_t g = 0; g < Display_Groups::Groups; ++g)
                Set_Group_Member(g, static_cast<std::size_t>(i), 0);
        }
        if (Display_Group_Page* editor = Sub<::DisplayChannelSelect>().get()) {
            // Copied after the loop above has cleared the flags of unused slots, so the editor
            // does not start with channels that do not exist. A group without tables stays all
            // zeros.
            Group_Flags flags{};
            Group_Colours colours{};
            for (std::size_t g = 0; g < flags.size(); ++g) {
                if (const auto* members = Groups().Group_Channels(g)) flags[g] = *members;
                if (const auto* group_colours = Groups().Group_Colours(g))
                    std::copy(group_colours->begin(), group_colours->end(), colours[g].begin());
            }
            // The selection of all four groups goes in before a group is shown. The group number
            // is clamped because it comes straight from the stored value.
            editor->Set_Group_Selection(flags, colours);
            (void)editor->Show_Group(
                std::clamp(Groups().Current_Group(), 0, static_cast<int>(flags.size()) - 1));
        }
    }
    // Outside the block on purpose: an editor that was already open must also become the target
    // again.
    Save_Apply_Acts_On(Context_Display_Groups);
    return Handler_Result(sender, args);
}

// ---- Openers of the channel wizard and the channel list -------------------------------------------

HRESULT MainPage::Home_AddChannel_Click(Element* sender, Routed_Event_Args* args) {
    const int analog_slots = device_models::Analog_Inputs(modelNumber.load());
    // Full means both kinds at once: the analog slots this model has and all four digital
    // channels.
    const bool all_inputs_used =
        Inputs_Counted().Analog_Slot_Count() == analog_slots && Inputs_Counted().Digital_Channel_Count() == 4;
    // The message does not end the handler. The wizard opens all the same, only without a physical
    // input chosen in advance, which the last step leaves out in this case.
    if (all_inputs_used) (void)Show_Info_Message(Message_Text(L"15086"));
    // A copy saved or left before keeps its mode; a new channel is no copy of it.
    wizard_.Open_New();
    Forget_Edited_Row();
    Clear_Content_For_Page(*this);
    Show(AddChannelToolBar);
    if (!Open_Sub<::AddChannel_InputSetup>()) return E_FAIL;
    if (InputSetup) InputSetup->Set_Is_Checked(true);
    // The range page is made now as well and put into its new-channel state, then kept collapsed,
    // so that it is ready behind the input page.
    if (!Open_Sub<::AddChannel_DataRange>()) return E_FAIL;
    Sub<::AddChannel_DataRange>()->Start_New_Channel();
    Sub<::AddChannel_DataRange>()->Set_Visibility(Visibility::Collapsed);
    // A math channel's two sources are offered from the first two channels on.
    Sub<::AddChannel_InputSetup>()->Start_New_Channel(Get_Channel_Count() >= 2);
    if (!all_inputs_used) Sub<::AddChannel_InputSetup>()->Choose_Physical_Input();
    return Handler_Result(sender, args);
}

HRESULT MainPage::Home_ChannelList_Click(Element* sender, Routed_Event_Args* args) {
    Clear_Content_For_Page(*this);
    Show(ChannelListToolbar);
    // Without a list page the handler returns its usual result, unlike Home_AddChannel_Click,
    // which reports E_FAIL.
    if (!Open_Sub<::ChannelList>()) return Handler_Result(sender, args);
    Sub<::ChannelList>()->Set_Visibility(Visibility::Visible);
    if (settingRows_.m_pChannelListContext)
        Sub<::ChannelList>()->Show_Rows(settingRows_.m_pChannelListContext);
    // The buttons appear from six channels on. The other branch is needed because they may still
    // be visible from a longer list.
    const bool scroll = Get_Channel_Count() >= 6;
    for (const auto& button : {ChannelList_ScrollUp, ChannelList_ScrollDown}) {
        if (scroll) {
            Show(button);
        } else {
            Collapse(button);
        }
    }
    return Handler_Result(sender, args);
}

// ---- Annotation ------------------------------------------------------------------------------------

HRESULT MainPage::Home_Annotate_Click(Element* sender, Routed_Event_Args* args) {
    // Stays 0 for the whole annotation; CancelAnnotate_Click and SaveAnnotate_Click set it back to
    // 1.
    view_.graphViewActive = 0;
    // Drawing starts again at polyline 1, whatever number the last annotation ended with.
    ink_.inkStrokeNumber = 1;
    (void)Reset_Main_Page();
    Show(Home_Ink);
    Show(AnnotateToolbar);
    return Handler_Result(sender, args);
}

namespace {

// Appends the pointer's pending positions to the stroke being drawn.
void Take_Move_Points(Ink_State& ink) {
    int count = 0;
    if (!platform::render::Get_Mouse_Move_Points(ink.mouseMovePoints.data(),
                                                 static_cast<int>(ink.mouseMovePoints.size()), &count))
        return;
    ink.inkPointCount = count;
    for (int i = 0; i < count; ++i) {
        const auto& at = ink.mouseMovePoints[static_cast<std::size_t>(i)];
        ink.inkPoint = home_toolbar::Ink_Point(at.x, at.y);
        ink.strokePoints->Append(ink.inkPoint);
        // The collection is handed over again after each point, in the way Empty_Stroke does, so
        // that the surface is drawn again.
        ink.currentStroke->Set_Points(ink.strokePoints);
    }
}

}  // namespace

HRESULT MainPage::Home_Ink_MouseLeftButtonDown(Element* sender, Routed_Event_Args* args) {
    const HRESULT result = Handler_Result(sender, args);
    // inkStrokeNumber names the polyline the next press will use, so it is read here and moved on
    // below, once the stroke has begun.
    ink_.currentStroke = Ink_Stroke(ink_, ink_.inkStrokeNumber.load());
    if (!ink_.currentStroke) return result;
    // The touch stays with the surface while it lasts: the input router sends its moves and
    // release to the element pressed.
    ink_.strokePoints =
        pApplication ? pApplication->Create_Point_Collection() : std::make_shared<Point_Collection>();
    if (!ink_.strokePoints) return result;
    // Takes the positions already pending at the press, so the line does not have to wait for the
    // first move.
    Take_Move_Points(ink_);
    // After polyline 50 the number goes back to 1. The 51st stroke thus takes over the first
    // polyline, and its new collection replaces the old points.
    ink_.inkStrokeNumber =
        ink_.inkStrokeNumber.load() + 1 > Ink_Strokes ? 1 : ink_.inkStrokeNumber.load() + 1;
    return result;
}

HRESULT MainPage::Home_Ink_MouseMove(Element* sender, Routed_Event_Args* args) {
    // Moves before a press or after the release find no current stroke and draw nothing.
    if (ink_.currentStroke && ink_.strokePoints) Take_Move_Points(ink_);
    return Handler_Result(sender, args);
}

HRESULT MainPage::Home_Ink_MouseLeftButtonUp(Element* sender, Routed_Event_Args* args) {
    // Lets go of the pointer only: the polyline keeps its points, and later moves no longer reach
    // it.
    ink_.currentStroke.reset();
    return Handler_Result(sender, args);
}

HRESULT MainPage::Erase_Click(Element* sender, Routed_Event_Args* args) {
    ink_.strokePoints = std::make_shared<Point_Collection>();
    ink_.strokePoints->Append({0, 0});
    // The number points at the next stroke, so the last one drawn is one lower. With 4 it becomes
    // 3, polyline 3 is emptied, and the next press draws into it again. At 1 it stays there and
    // polyline 1 is emptied.
    if (ink_.inkStrokeNumber.load() > 1) ink_.inkStrokeNumber = ink_.inkStrokeNumber.load() - 1;
    ink_.currentStroke = Ink_Stroke(ink_, ink_.inkStrokeNumber.load());
    Empty_Stroke(ink_.currentStroke);
    // Released at once, or the next move would be drawn into the stroke just emptied.
    ink_.currentStroke.reset();
    return Handler_Result(sender, args);
}

HRESULT MainPage::CancelAnnotate_Click(Element* sender, Routed_Event_Args* args) {
    // An annotation made over the review screen goes back to that screen's toolbar.
    if (Sub<::ReviewMode>()) Show(ReviewModeToolbar);
    // All strokes are emptied, not just those drawn this time, so the next annotation opens on an
    // empty surface.
    for (const auto& stroke : ink_.inkStrokes) Empty_Stroke(stroke);
    ink_.currentStroke.reset();
    view_.graphViewActive = 1;
    Collapse_All({AnnotateToolbar, Home_Ink});
    return Handler_Result(sender, args);
}

HRESULT MainPage::SaveAnnotate_Click(Element* sender, Routed_Event_Args* args) {
    Collapse_All({AnnotateToolbar, Home_Ink});
    if (Sub<::ReviewMode>()) Show(ReviewModeToolbar);
    ink_.strokePoints = std::make_shared<Point_Collection>();
    ink_.strokePoints->Append({0, 0});
    for (const auto& stroke : ink_.inkStrokes) Empty_Stroke(stroke);
    ink_.currentStroke.reset();
    // The screen is drawn again only after this handler returns: the picture is the frame last
    // drawn, with the strokes on it.
    (void)Save_Screenshot(L"jpg");
    // Set back only after the picture is taken, so the flag is still 0 while the screenshot is
    // saved.
    view_.graphViewActive = 1;
    return Handler_Result(sender, args);
}

HRESULT MainPage::AnnotateHelp_Click(Element* sender, Routed_Event_Args* args) {
    // The ink surface is hidden together with the other help screens. The strokes themselves stay
    // in their polylines, since nothing here empties them.
    Collapse_All({HelpScreen_Waveform, HelpScreen_WaveformTable, HelpScreen_Table, HelpScreen_Digital,
                  HelpScreen_Home, Home_Ink});
    Show(HelpScreen_Annotate);
    Show(Home_HelpScreen);
    Show(BackToolbar);
    Help_Shows(Help_Annotation);
    return Handler_Result(sender, args);
}

// ---- Display panels and rows -------------------------------------------------------------------------

namespace {

// Enlarges panel 1 to 4 in the Graph and in the tiles: panel 3 sends the Graph to state "G3" and
// shows the third enlarged button. Without a Graph the tiles and rangePanel still change.
void Enlarge_Panel(MainPage& page, Home_View_State& view, int panel) {
    if (page.Sub<::Graph>()) (void)page.Sub<::Graph>()->Go_To_State(L"G" + std::to_wstring(panel));
    // Remembers the enlarged panel, 0 standing for none.
    view.rangePanel = panel;
    Graph* graph = page.Sub<::Graph>().get();
    if (graph) graph->Select_Channel_Button(panel);
    (void)page.Set_Display_Channel_View(panel);
    if (graph) {
        graph->Select_Range_Channel(panel);
        graph->RescaleYAxis(panel);
    }
}

}  // namespace

HRESULT MainPage::DisplayCH1_Collapsed_Click(Element* sender, Routed_Event_Args* args) {
    Enlarge_Panel(*this, view_, 1);
    return Handler_Result(sender, args);
}

HRESULT MainPage::DisplayCH2_Collapsed_Click(Element* sender, Routed_Event_Args* args) {
    Enlarge_Panel(*this, view_, 2);
    return Handler_Result(sender, args);
}

HRESULT MainPage::DisplayCH3_Collapsed_Click(Element* sender, Routed_Event_Args* args) {
    Enlarge_Panel(*this, view_, 3);
    return Handler_Result(sender, args);
}

HRESULT MainPage::DisplayCH4_Collapsed_Click(Element* sender, Routed_Event_Args* args) {
    Enlarge_Panel(*this, view_, 4);
    return Handler_Result(sender, args);
}

// Needs no panel number: 0 makes all four tiles compact, whichever was enlarged, and the Graph
// goes back to its normal state.
HRESULT MainPage::DisplayCH_Expanded_Click(Element* sender, Routed_Event_Args* args) {
    if (Sub<::Graph>()) (void)Sub<::Graph>()->Go_To_State(L"Normal");
    view_.rangePanel = 0;
    if (Sub<::Graph>()) {
        Sub<::Graph>()->Reset_Channel_Buttons();
        // No tile enlarged: the axis is the first curve's again.
        Sub<::Graph>()->RescaleYAxis(1);
    }
    (void)Set_Display_Channel_View(0);
    return Handler_Result(sender, args);
}

// Compacts the tiles and forgets the panel but leaves the Graph as it is; DisplayCH_Expanded_Click
// is the one that also resets the Graph's state, buttons and axis.
void MainPage::Compact_All_Panels() {
    view_.rangePanel = 0;
    (void)Set_Display_Channel_View(0);
}

void MainPage::Scroll_Home_Rows(int step) {
    const int view = view_.homeView.load();
    // Only these two views have rows to scroll, and the choices below take any view but the first
    // for the table.
    if (view != View_Waveform_Table && view != View_Table) return;
    // A reference, so the new position is stored for the view in use and the other view keeps its
    // own.
    auto& offset = view == View_Waveform_Table ? tiles_.legendScrollOffset : tiles_.statisticsScrollOffset;
    const int rows = view == View_Waveform_Table ? Graph_Rows : Table_Rows;
    const int channels = Get_Channel_Count();
    // Scroll_Rows also rewrites rowChannels in place. With 10 channels, 7 rows, 2 in the group and
    // offset 0, a step down gives 1, and rows 2 to 6 take otherChannels[1] to [5].
    offset =
        home_toolbar::Scroll_Rows(offset.load(), step, channels, rows, Groups().Displayed_Channel_Count(),
                                  tiles_.otherChannels, tiles_.rowChannels);
    Graph* graph = Sub<::Graph>().get();
    ::Statistics* statistics = Sub<::Statistics>().get();
    // Starts under the group's rows, which do not scroll, and ends at the last channel when there
    // are fewer channels than rows.
    for (int row = Groups().Displayed_Channel_Count(); row < channels && row < rows; ++row) {
        const int channel = tiles_.rowChannels[static_cast<std::size_t>(row)];
        // The channel index is checked against the present count before the row is fetched; a
        // channel outside it leaves its line on the screen as it was.
        const auto line = channel >= 0 && channel < channels
                              ? (*m_pChannelCollection)->Get(static_cast<std::size_t>(channel))
                              : nullptr;
        if (!line) continue;
        const std::wstring unit = line->Get_Text(L"EngUnits");
        if (view == View_Waveform_Table && graph) {
            graph->Add_Row_Details(line->Get_Text(L"ChannenlNum"), line->Get_Text(L"ChannelName"),
                                   line->Get_Text(L"ChannelData"), unit, row);
        } else if (view == View_Table && statistics) {
            (void)statistics->addRowDetails(line->Get_Text(L"ChannenlNum"), line->Get_Text(L"ChannelName"),
                                            line->Get_Text(L"ChannelData"), &unit, row);
        }
    }
}

HRESULT MainPage::Home_ScrollUp_Click(Element* sender, Routed_Event_Args* args) {
    Scroll_Home_Rows(-1);
    return Handler_Result(sender, args);
}

HRESULT MainPage::Home_ScrollDown_Click(Element* sender, Routed_Event_Args* args) {
    Scroll_Home_Rows(1);
    return Handler_Result(sender, args);
}

// ---- Activity and the connection icons -------------------------------------------------------------

HRESULT MainPage::LayoutRoot_MouseMove(Element* sender, Routed_Event_Args* args) {
    // Any movement over the page counts as use: it restarts the idle count and wakes the
    // backlight, whatever element lies under the finger when the event arrives here.
    Restart_Idle_Count();
    (void)backlight_.Wake_Up();
    return Handler_Result(sender, args);
}

// Does the same as the move handler, because a touch that stays still may bring a press and no
// move.
HRESULT MainPage::LayoutRoot_MouseDown(Element* sender, Routed_Event_Args* args) {
    Restart_Idle_Count();
    (void)backlight_.Wake_Up();
    return Handler_Result(sender, args);
}

HRESULT MainPage::USB_Connection_MouseLeftButtonDown(Element* sender, Routed_Event_Args* args) {
    return Handler_Result(sender, args);
}

HRESULT MainPage::Ethernet_Connection_MouseLeftButtonDown(Element* sender, Routed_Event_Args* args) {
    return Handler_Result(sender, args);
}

HRESULT MainPage::WiFi_Connection_MouseLeftButtonDown(Element* sender, Routed_Event_Args* args) {
    return Handler_Result(sender, args);
}

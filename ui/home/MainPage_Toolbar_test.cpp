// The home toolbar as the operator touches it, on the page's own markup with the real settings
// library: the Log Data road with its stop question and the armed logger's options, the pop-up
// toggles, the four views, the slide show and groups, the openers of the editor and the pages,
// the annotation surface drawn by the pointer, and the row scrolling; and the arithmetic under
// them as plain functions.

#include "ui/home/MainPage_Toolbar.h"

#include <fstream>
#include <iterator>

#include "platform/fs/Device_Path.h"
#include "platform/fs/File_System.h"
#include "platform/render/Image_Codec.h"
#include "platform/render/Input_Router.h"
#include "platform/render/Renderer.h"
#include "settings/Configuration_Manager.h"
#include "ui/core/Message_Texts.h"
#include "ui/home/MainPage_Wiring.h"
#include "ui/home/testing/MainPage_Page_Fixture.h"
#include "ui/home/testing/MainPage_Test_Support.h"

namespace mainpage_toolbar_test {

using namespace home_test;
using namespace platform::xaml;

// Each test starts from a home page already loaded by the base fixture, puts channels, groups or
// display state in place, then presses controls by name through the test driver. Results are read
// back from three sides: what the screen shows, what the page's state objects hold, and what the
// settings library has stored. The helpers come in layers: Click presses one control, Toolbar_Out
// makes the toolbar's buttons reachable, Open_Popup builds on both, and Click_In presses inside
// the pop-up this opened. They return bool instead of asserting, so the calling test decides
// whether a failed press ends it.
class Home_Toolbar : public Loaded_Home_Page {
protected:
    // n channel rows "Ch0".. numbered from 1, colour index i.
    void Add_Channels(int n) {
        // The colour index repeats from the twenty-first row on, so up to 20 channels have
        // distinct colours. The group editor's tests rely on this: a group with the same colour
        // twice is refused on Apply, so a clash must come from a test that sets one on purpose.
        Add_Channels_With(n, [](InputChannel& row, int i) {
            ASSERT_EQ(row.Set_Value(L"ChannelColorIndex", i % 20), S_OK);
        });
    }

    // Groups and channels count from 0 here, while the screen counts from 1: group 2 is the button
    // Group3 and the label "Group 3". Every channel slot is cleared, not just those a test filled,
    // so the group is empty whatever it held before.
    void Ungroup(int group) {
        for (std::size_t c = 0; c < tiles::Channel_Capacity; ++c)
            page->Set_Group_Member(static_cast<std::size_t>(group), c, 0);
    }

    // Set-up steps for states the device reaches only through a long chain: a start trigger
    // stored, the slide show's period half run, the model's inputs, a screen left untouched, a PC
    // application linked.
    void Start_Trigger_Set() { page->Set_Start_Trigger(1); }
    // Puts the period's count straight to a value, so a test can later tell a counter that was
    // reset from one that never ran.
    void Slide_Show_Counted_To(int ticks) {
        home_test::Display_State_Steps::Count_Slide_Show_To(*page, ticks);
    }
    void Model_Inputs(int analog_slots, int digital_channels) {
        home_test::Display_State_Steps::Inputs_In_Use(*page, analog_slots, digital_channels);
    }
    // Takes ticks, not seconds, as does the Idle_Ticks reading it is compared with.
    void Idle_For_Ticks(float ticks) { home_test::Display_State_Steps::Idle_For(*page, ticks); }
    void PC_Link(bool connected) { home_test::Settings_State_Steps::PC_Link(*page, connected); }

    // False means the press did not reach the control, for example because it is disabled or
    // covered by an open page. Tests use this both ways: ASSERT_TRUE where the press is a step,
    // EXPECT_FALSE where the refusal is the thing being proved.
    bool Click(std::wstring_view name) { return Test_Driver(page).Click(name); }

    // What the page's toggles show.
    bool Checked(std::wstring_view name) const {
        // A name that finds no toggle reads as not checked, which keeps the null pointer from
        // being followed.
        const auto toggle = Test_Driver(page).Find_As<ToggleButton>(name);
        return toggle && toggle->Get_Is_Checked();
    }

    // The home toolbar out, as its arrow brings it out when a view retracted it.
    bool Toolbar_Out() { return Shown(L"Home_Tool_Expanded") || Click(L"Home_Tools"); }

    // A pop-up of the home toolbar opened by its button, unless it is open already.
    bool Open_Popup(std::wstring_view popup) {
        // Pairs a pop-up with the button that opens it. Only pop-ups opened from the expanded
        // toolbar belong here, since the lookup brings the toolbar out before it presses.
        struct Opener {
            std::wstring_view popup, button;
        };
        static constexpr Opener openers[] = {
            {L"Home_ViewChanger", L"Home_Views"},
            {L"Home_ChannelGroups", L"Home_DisplayChannel"},
            {L"Home_SettingOptions", L"Home_Settings"},
        };
        // The openers are toggles: pressing the button of an open pop-up would close it. This
        // return must therefore come before the press.
        if (Shown(popup)) return true;
        for (const Opener& o : openers) {
            // The order of the three conditions matters: the toolbar has to be out before its
            // button can be pressed, and the pop-up is looked at only after the press. A failure
            // at any step gives false.
            if (o.popup == popup) return Toolbar_Out() && Click(o.button) && Shown(popup);
        }
        // Reached only when a test names a pop-up missing from the table. The failure recorded
        // here says which one, and the false lets the caller's ASSERT_TRUE end the test.
        ADD_FAILURE() << "no button opens " << Narrow(popup);
        return false;
    }

    // A button of a pop-up, pressed with its pop-up opened by its button.
    bool Click_In(std::wstring_view popup, std::wstring_view name) {
        // The pop-up is opened afresh when an earlier choice has closed it, so tests can call this
        // repeatedly without tracking whether it is still up.
        return Open_Popup(popup) && Click(name);
    }

    // A new manager is made for each reading, so the value comes through the settings library and
    // not from the page's own logMode. The tests see 0 for free running, 1 for armed and 2 for
    // logging.
    static int Stored_Log_Mode() {
        return static_cast<int>(Param_Store::Configuration_Manager{}.Get_Log_Mode());
    }
};

// ---- Log Data ---------------------------------------------------------------------------------------

TEST_F(Home_Toolbar, LogDataStartsAsksBeforeStoppingAndStopsOnlyOnYes) {
    // The log mode is checked in two places throughout, the page's logMode and the stored setting,
    // because a handler that changed only one would leave the screen and the settings library
    // disagreeing.
    Log_In();
    // No channel: nothing starts.
    ASSERT_TRUE(Click(L"Home_Log"));
    EXPECT_EQ(Info_Text(), Message_Text(L"15083"));
    EXPECT_EQ(page->Connection().logMode.load(), 0);
    EXPECT_EQ(Stored_Log_Mode(), 0);

    // The same press that was refused above now starts the log; the channels are the only thing
    // that changed.
    Add_Channels(2);
    ASSERT_TRUE(Click(L"Home_Log"));
    EXPECT_EQ(page->Connection().logMode.load(), 2);
    EXPECT_EQ(Stored_Log_Mode(), 2);
    EXPECT_EQ(Mode_State(), L"Logging");
    EXPECT_EQ(On_Screen(L"Home_Log")->Get_Tag(), Message_Text(L"HOME_TBI_111"));

    // The question, on the shared toolbar.
    ASSERT_TRUE(Click(L"Home_Log"));
    // The shared toolbar serves several questions, and saveApplyContext tells its Apply and Cancel
    // buttons which one they answer: 2 here for the log, 6 for the group editor, -1 when nothing
    // is being asked. That is why the tags are checked as well: the same two buttons read Yes and
    // No here but Apply and Cancel in the editor.
    EXPECT_TRUE(Shown(L"SaveApplyCancelToolbar"));
    EXPECT_EQ(Text_Of(L"SaveApplyText"), Message_Text(L"15145"));
    EXPECT_EQ(On_Screen(L"Apply")->Get_Tag(), L"Yes");
    EXPECT_EQ(On_Screen(L"Cancel")->Get_Tag(), L"No");
    // Neither of the toolbar's ordinary buttons may be left up beside the question, so the check
    // fails if even one of them shows.
    EXPECT_FALSE(Shown(L"Save") || Shown(L"Help"));
    EXPECT_EQ(page->Toolbar_Contexts().saveApplyContext.load(), 2);
    EXPECT_EQ(page->Connection().logMode.load(), 2) << "asking stops nothing";

    // No: the log goes on.
    ASSERT_TRUE(Click(L"Cancel"));
    // The answer must put back both the buttons and the context. A context left at 2 would make
    // the next press of Apply answer a question that is no longer on the screen.
    EXPECT_FALSE(Shown(L"SaveApplyCancelToolbar"));
    EXPECT_TRUE(Shown(L"Help"));
    EXPECT_EQ(page->Toolbar_Contexts().saveApplyContext.load(), -1);
    EXPECT_EQ(Stored_Log_Mode(), 2);

    // Yes: free running, and where the file went.
    ASSERT_TRUE(Click(L"Home_Log"));
    ASSERT_TRUE(Click(L"Apply"));
    EXPECT_EQ(page->Connection().logMode.load(), 0);
    EXPECT_EQ(Stored_Log_Mode(), 0);
    EXPECT_EQ(Mode_State(), L"FreeRunning");
    // The message is built from the log path of the mapper, so the test follows whatever path is
    // configured instead of fixing one.
    EXPECT_EQ(Info_Text(),
              L"Logged file saved at " + Configuration_Setting_Mapper::get_Instance()->Get_Log_Path());
    EXPECT_EQ(page->Toolbar_Contexts().saveApplyContext.load(), -1);
    EXPECT_FALSE(Shown(L"SaveApplyCancelToolbar"));
    EXPECT_TRUE(Shown(L"Save")) << "the toolbar's default buttons are back";
}

// With a trigger stored, the Log Data button moves through different states: the first press arms
// (mode 1), and while armed each further press toggles the options pop-up without touching the
// mode. Only the two buttons inside the pop-up leave the armed state, to 0 for free running or to
// 2 for logging.
TEST_F(Home_Toolbar, WithAStartTriggerLogDataArmsAndItsOptionsOverrideOrDisarm) {
    Log_In();
    Add_Channels(1);
    Start_Trigger_Set();
    ASSERT_TRUE(Click(L"Home_Log"));
    EXPECT_EQ(On_Screen(L"Home_Log")->Get_Tag(), L"Armed");
    EXPECT_EQ(Stored_Log_Mode(), 1);

    // A second press opens the options over any other pop-up; a third closes them.
    ASSERT_TRUE(Open_Popup(L"Home_ViewChanger"));
    // The view pop-up was opened on purpose just before, so that the next two checks show one
    // pop-up replacing the other and not merely one appearing.
    ASSERT_TRUE(Click(L"Home_Log"));
    EXPECT_TRUE(Shown(L"Home_LoggingOption"));
    EXPECT_FALSE(Shown(L"Home_ViewChanger"));
    ASSERT_TRUE(Click(L"Home_Log"));
    EXPECT_FALSE(Shown(L"Home_LoggingOption"));

    // The logger is still armed after the options were closed, so this single press opens them
    // again.
    ASSERT_TRUE(Click(L"Home_Log"));
    ASSERT_TRUE(Click(L"Home_FreeRunning"));
    EXPECT_EQ(Stored_Log_Mode(), 0);
    EXPECT_EQ(Mode_State(), L"FreeRunning");
    EXPECT_FALSE(Shown(L"Home_LoggingOption"));

    // Free running was chosen above, so two presses are needed: the first arms again, the second
    // opens the options that hold the override button.
    ASSERT_TRUE(Click(L"Home_Log"));
    ASSERT_TRUE(Click(L"Home_Log"));
    ASSERT_TRUE(Click(L"Home_OverrideArmed"));
    EXPECT_EQ(Stored_Log_Mode(), 2);
    EXPECT_EQ(Mode_State(), L"Logging");
    EXPECT_FALSE(Shown(L"Home_LoggingOption"));
}

// ---- Pop-ups and the toolbar ------------------------------------------------------------------------

TEST_F(Home_Toolbar, EachPopUpButtonOpensItsOwnAndClosesTheOthers) {
    Log_In();
    // Every pop-up a touch opens: the status bar's alarm buttons with a channel, its log-in button
    // in a session, Log Data while armed.
    Add_Channels(1);
    // With a session open the status bar's log-in button opens its options pop-up, which the table
    // of openers below counts on.
    Settings_State_Steps::Session_Open(*page, true);
    Start_Trigger_Set();
    // This press only arms. Done once ahead of the loops, it makes every later press of Home_Log
    // open or close the logging options.
    ASSERT_TRUE(Click(L"Home_Log"));
    struct Case {
        const wchar_t* button;
        const wchar_t* popup;
    };
    // The buttons under test. Each is tried after every entry of openers, which gives 3 times 6,
    // so 18 pairs, including the three where a button follows itself.
    const Case cases[] = {
        {L"Home_Views", L"Home_ViewChanger"},
        {L"Home_Settings", L"Home_SettingOptions"},
        {L"Home_DisplayChannel", L"Home_ChannelGroups"},
    };
    const Case openers[] = {
        {L"Home_Views", L"Home_ViewChanger"},
        {L"Home_Settings", L"Home_SettingOptions"},
        {L"Home_DisplayChannel", L"Home_ChannelGroups"},
        {L"Home_Log", L"Home_LoggingOption"},
        {L"Status_Login", L"Home_LoginOptions"},
        {L"Alarm1", L"Home_AlarmOptions"},
    };
    // Wider than the list of openers: the help options are included although no entry opens them,
    // so a press that brought them up by mistake would be noticed.
    const wchar_t* all[] = {L"Home_ViewChanger",   L"Home_ChannelGroups", L"Home_SettingOptions",
                            L"Home_LoggingOption", L"Home_LoginOptions",  L"Home_AlarmOptions",
                            L"Home_HelpOptions"};
    for (const Case& c : cases) {
        for (const Case& before : openers) {
            const std::string what = Narrow(c.button) + " after " + Narrow(before.button);
            ASSERT_TRUE(Click(before.button)) << what;
            ASSERT_TRUE(Shown(before.popup)) << what;
            ASSERT_TRUE(Click(c.button)) << what;
            // When button and opener are the same, the press has toggled the pop-up shut. After
            // checking that, one more press opens it again, so the checks below start from the
            // same state for all pairs.
            if (std::wstring_view(before.popup) == c.popup) {
                // Its own was open: the press closed it, with every other.
                for (const wchar_t* popup : all) EXPECT_FALSE(Shown(popup)) << what;
                ASSERT_TRUE(Click(c.button)) << what;
            }
            // The comparison covers both directions at once: the button's own pop-up must be shown
            // and each of the others hidden.
            for (const wchar_t* popup : all)
                EXPECT_EQ(Shown(popup), std::wstring_view(popup) == c.popup) << what << " " << Narrow(popup);
            // Closing is checked here and also needed for the next pair, whose first press must
            // find its pop-up closed in order to open it.
            ASSERT_TRUE(Click(c.button)) << what;
            for (const wchar_t* popup : all) EXPECT_FALSE(Shown(popup)) << what << " closed again";
        }
    }
    ASSERT_TRUE(Click(L"Home_DisplayChannel"));
    EXPECT_EQ(On_Screen(L"Home_ChannelGroups")->Get_Grid_Row(), 4);
    EXPECT_EQ(On_Screen(L"Home_ChannelGroups")->Get_Grid_Column(), 4);
    EXPECT_TRUE(Shown(L"CustomGroup"));

    // The toolbar retracts and comes out again.
    ASSERT_TRUE(Click(L"HomeToolbarBack"));
    // The group pop-up was left open before the arrow was pressed, so this also proves that
    // retracting the toolbar takes an open pop-up along with it.
    EXPECT_TRUE(Shown(L"Home_Tool_Collapsed"));
    EXPECT_FALSE(Shown(L"Home_Tool_Expanded") || Shown(L"Home_ChannelGroups"));
    ASSERT_TRUE(Click(L"Home_Tools"));
    EXPECT_FALSE(Shown(L"Home_Tool_Collapsed"));
    EXPECT_TRUE(Shown(L"Home_Tool_Expanded"));

    // Help: the overview, closed again by Back.
    ASSERT_TRUE(Open_Popup(L"Home_SettingOptions"));
    ASSERT_TRUE(Click(L"Home_Help"));
    EXPECT_TRUE(Shown(L"Home_HelpScreen") && Shown(L"HelpScreen_Home") && Shown(L"BackToolbar"));
    EXPECT_FALSE(Shown(L"Home_SettingOptions") || Shown(L"HelpScreen_Waveform"));
    // helpContext names the help that is up, and Back uses it to know what to close: 0 stands for
    // this overview and -1 for none. The help page number is kept separately, and the overview is
    // page 4, after the pages 0 to 3 of the four views.
    EXPECT_EQ(page->Toolbar_Contexts().helpContext.load(), 0);
    EXPECT_EQ(page->View().Home_Help_Page(), 4);
    ASSERT_TRUE(Click(L"Back"));
    EXPECT_FALSE(Shown(L"Home_HelpScreen") || Shown(L"BackToolbar") || Shown(L"Back_ScrollUp"));
    EXPECT_EQ(page->Toolbar_Contexts().helpContext.load(), -1);
}

// ---- Views -------------------------------------------------------------------------------------------

TEST_F(Home_Toolbar, EachViewShowsItsControlHelpAndScrollButtonsFromItsRowCount) {
    // The cases sit on both sides of each limit. The view with graph and table has 8 rows, so 8
    // channels fit and 9 need the scroll buttons; the table view has 7 rows, so 7 fit and 8 do
    // not. The waveform and digital views get no scroll buttons even with 20 channels.
    Log_In();
    struct Case {
        const wchar_t* button;
        int view;
        int channels;
        bool scroll;
        bool graph;
        const wchar_t* help;
    };
    const Case cases[] = {
        {L"Waveform", 0, 20, false, true, L"HelpScreen_Waveform"},
        {L"WaveformTable", 1, 8, false, true, L"HelpScreen_WaveformTable"},
        {L"WaveformTable", 1, 9, true, true, L"HelpScreen_WaveformTable"},
        {L"Table", 2, 7, false, false, L"HelpScreen_Table"},
        {L"Table", 2, 8, true, false, L"HelpScreen_Table"},
        {L"Digital", 3, 20, false, false, L"HelpScreen_Digital"},
    };
    const wchar_t* buttons[] = {L"Waveform", L"WaveformTable", L"Table", L"Digital"};
    for (const Case& c : cases) {
        // Each case gives the total it wants, not an increase: the second case expects no scroll
        // buttons with 8 channels although 20 were set up before it.
        Add_Channels(c.channels);
        // A case with scroll buttons leaves the toolbar retracted, so the next one depends on
        // Click_In bringing it out before the view pop-up can be opened.
        ASSERT_TRUE(Click_In(L"Home_ViewChanger", c.button)) << Narrow(c.button);
        const std::string what = Narrow(c.button) + " with " + std::to_string(c.channels);
        EXPECT_EQ(page->View().Home_View(), c.view) << what;
        EXPECT_EQ(Shown(L"Home_ScrollUp") && Shown(L"Home_ScrollDown"), c.scroll) << what;
        // The toolbar gives way exactly when the scroll buttons appear, so its two forms follow
        // the same flag with opposite signs.
        EXPECT_EQ(Shown(L"Home_Tool_Collapsed"), c.scroll) << what;
        EXPECT_EQ(Shown(L"Home_Tool_Expanded"), !c.scroll) << what;
        EXPECT_EQ(Shown(page->Sub<::Graph>()), c.graph) << what;
        // The statistics control is up in both views without a graph, the table and the digital
        // one, so it is tied to the graph flag and not to a view number.
        EXPECT_EQ(Shown(page->Sub<::Statistics>()), !c.graph) << what;
        EXPECT_EQ(Shown(L"Home_InfoOverlay"), c.view == 0) << what;
        EXPECT_EQ(Shown(L"ResetStat"), c.view == 2) << what;
        EXPECT_FALSE(Shown(L"Home_ViewChanger")) << what;
        for (const wchar_t* help : {L"HelpScreen_Waveform", L"HelpScreen_WaveformTable", L"HelpScreen_Table",
                                    L"HelpScreen_Digital"})
            EXPECT_EQ(Shown(help), std::wstring_view(help) == c.help) << what << " " << Narrow(help);
        // The chosen button takes the selected brush, and the others alternate by position: white
        // for 0 and 2, light for 1 and 3. With view 2 chosen the expected row is white, light,
        // selected, light, so a button that kept its highlight from the previous case would fail.
        for (int b = 0; b < 4; ++b) {
            const auto brush = On_Screen(buttons[b])->Get_Background();
            const auto expected = b == c.view          ? page->Theme().selectedButtonBrush
                                  : (b == 1 || b == 3) ? page->Theme().lightButtonBrush
                                                       : page->Theme().whiteButtonBrush;
            EXPECT_EQ(brush, expected) << what << " " << Narrow(buttons[b]);
        }
    }
    // The statistics reset is offered in the table view whenever the log runs free, with a PC's
    // link ("Remote" on the status bar) too.
    struct Reset_Case {
        int log_mode;
        int remote;
        bool offered;
    };
    // clang-format off
    const Reset_Case rows[] = {
        {2, 0, false},
        {2, 1, false},
        {0, 1, true},
        {0, 0, true},
    };
    // clang-format on
    for (const Reset_Case& c : rows) {
        // The mode is set directly, without going through Log Data, so no start condition or stop
        // question comes between the rows of the table.
        page->Update_Log_Status(c.log_mode);
        // The link is varied for both modes to show that it has no say: the first two rows refuse
        // the reset and the last two offer it, whichever way the link stands.
        PC_Link(c.remote != 0);
        // From a view without it, so that the table view's own press shows it.
        ASSERT_TRUE(Click_In(L"Home_ViewChanger", L"Waveform"));
        ASSERT_FALSE(Shown(L"ResetStat"));
        ASSERT_TRUE(Click_In(L"Home_ViewChanger", L"Table"));
        EXPECT_EQ(Shown(L"ResetStat"), c.offered) << c.log_mode << " " << c.remote;
    }
    PC_Link(false);
}

TEST_F(Home_Toolbar, TheSlideShowRunsOnlyOverGroupedChannelsAndGroupButtonsChooseTheGroup) {
    Log_In();
    // Looks the button up and reads its text at each call, so every check sees the caption as it
    // is at that moment.
    const auto slide_show = [&] { return Test_Driver(page).Find_As<Button>(L"SlideShow")->Get_Content(); };
    // The refusals come in two stages with different messages: 15084 when there is no channel at
    // all, then 15083 when channels exist but no group holds any. In both cases the slide show
    // stays off.
    ASSERT_TRUE(Click_In(L"Home_ViewChanger", L"SlideShow"));
    EXPECT_EQ(Info_Text(), Message_Text(L"15084"));
    EXPECT_EQ(page->Countdowns().Slide_Show_On(), 0);

    Add_Channels(3);
    ASSERT_TRUE(Click_In(L"Home_ViewChanger", L"SlideShow"));
    EXPECT_EQ(Info_Text(), Message_Text(L"15083"));
    EXPECT_EQ(page->Countdowns().Slide_Show_On(), 0);

    Group(1, {0, 2});
    ASSERT_TRUE(Click_In(L"Home_ViewChanger", L"SlideShow"));
    EXPECT_EQ(page->Countdowns().Slide_Show_On(), 1);
    EXPECT_EQ(slide_show(), L"Slide Show - ON");
    // The button that opens the group pop-up is locked for as long as the show runs, since the
    // show changes groups by itself. Every way of ending the show has to unlock it again,
    // including the forced one below.
    EXPECT_FALSE(On_Screen(L"Home_DisplayChannel")->Get_Is_Enabled());
    ASSERT_TRUE(Click_In(L"Home_ViewChanger", L"SlideShow"));
    EXPECT_EQ(page->Countdowns().Slide_Show_On(), 0);
    EXPECT_EQ(slide_show(), L"Slide Show - OFF");

    // Running while the last grouped channel leaves its group: switched off with the message.
    ASSERT_TRUE(Click_In(L"Home_ViewChanger", L"SlideShow"));
    // Without a count above zero, the later check for 0 would pass even if switching off left the
    // counter alone.
    Slide_Show_Counted_To(40);
    Ungroup(1);
    // This press meets a running show with nothing left to step through. It ends like an ordinary
    // switching off, with the counter, caption and group button all put back, but it also gives
    // the message of the refused start.
    ASSERT_TRUE(Click_In(L"Home_ViewChanger", L"SlideShow"));
    EXPECT_EQ(Info_Text(), Message_Text(L"15083"));
    EXPECT_EQ(page->Countdowns().Slide_Show_On(), 0);
    EXPECT_EQ(page->Countdowns().Slide_Show_Counter(), 0);
    EXPECT_EQ(slide_show(), L"Slide Show - OFF");
    EXPECT_TRUE(On_Screen(L"Home_DisplayChannel")->Get_Is_Enabled());

    // A running slide show steps the groups itself: the groups' pop-up takes no touch.
    Group(2, {1});
    ASSERT_TRUE(Click_In(L"Home_ViewChanger", L"SlideShow"));
    ASSERT_EQ(page->Countdowns().Slide_Show_On(), 1);
    EXPECT_FALSE(Click(L"Home_DisplayChannel"));
    EXPECT_FALSE(Shown(L"Home_ChannelGroups"));
    // Switched off, a group button shows its group and starts nothing.
    ASSERT_TRUE(Click_In(L"Home_ViewChanger", L"SlideShow"));
    ASSERT_EQ(page->Countdowns().Slide_Show_On(), 0);
    ASSERT_TRUE(Click_In(L"Home_ChannelGroups", L"Group3"));
    // The button named Group3 selects index 2, the group that was given its one channel above,
    // hence the displayed count of 1.
    EXPECT_EQ(page->Groups().Current_Group(), 2);
    EXPECT_EQ(Text_Of(L"Home_GroupLabel"), L"Group 3");
    EXPECT_EQ(page->Groups().Displayed_Channel_Count(), 1);
    EXPECT_EQ(page->Countdowns().Slide_Show_On(), 0);
    EXPECT_FALSE(Shown(L"Home_ChannelGroups"));
}

// ---- Row scrolling -------------------------------------------------------------------------------------

TEST_F(Home_Toolbar, ScrollingMovesTheRowsOutsideTheGroupThroughTheOtherChannels) {
    Log_In();
    Add_Channels(12);
    // Four of the twelve channels form the group and hold rows 0 to 3 whatever the scroll
    // position. The other eight share rows 4 to 7, so the position can run from 0 to 12 - 8 = 4.
    Group(0, {0, 3, 6, 9});
    ASSERT_TRUE(Click_In(L"Home_ViewChanger", L"WaveformTable"));
    ASSERT_TRUE(Shown(L"Home_ScrollDown"));
    // The size must be known before the next check copies eight entries from the front, because
    // the copy would run past the end of a shorter list.
    ASSERT_GE(page->Tiles().Other_Channels().size(), 8u);
    ASSERT_EQ(
        std::vector<int>(page->Tiles().Other_Channels().begin(), page->Tiles().Other_Channels().begin() + 8),
        (std::vector<int>{1, 2, 4, 5, 7, 8, 10, 11}));
    // Each line is the whole row table after one press. At position 1 rows 4 to 7 take entries 1
    // to 4 of the other channels, which are 2, 4, 5 and 7. The fourth press reaches position 4
    // with 7, 8, 10 and 11, and the fifth must change nothing.
    const std::array<std::array<int, 8>, 5> down = {{
        {0, 3, 6, 9, 2, 4, 5, 7},
        {0, 3, 6, 9, 4, 5, 7, 8},
        {0, 3, 6, 9, 5, 7, 8, 10},
        {0, 3, 6, 9, 7, 8, 10, 11},
        {0, 3, 6, 9, 7, 8, 10, 11},  // 12 - 8: the last four shown, no further
    }};
    for (const auto& rows : down) {
        ASSERT_TRUE(Click(L"Home_ScrollDown"));
        EXPECT_EQ(page->Tiles().Row_Channels(), rows);
    }
    EXPECT_EQ(page->Tiles().Legend_Scroll_Offset(), 4);
    // Six presses against an offset of 4: two more than needed, so the lower limit is reached and
    // pressed against as well.
    for (int press = 0; press < 6; ++press) ASSERT_TRUE(Click(L"Home_ScrollUp"));
    EXPECT_EQ(page->Tiles().Legend_Scroll_Offset(), 0);
    EXPECT_EQ(page->Tiles().Row_Channels(), (std::array<int, 8>{0, 3, 6, 9, 1, 2, 4, 5}));

    // The waveform view has no rows to scroll.
    ASSERT_TRUE(Click_In(L"Home_ViewChanger", L"Waveform"));
    // The handler is called directly because this view does not show the scroll buttons. Both
    // offsets are checked, as the rows beside the graph and those of the table view are scrolled
    // separately.
    page->Scroll_Home_Rows(1);
    EXPECT_EQ(page->Tiles().Legend_Scroll_Offset(), 0);
    EXPECT_EQ(page->Tiles().Statistics_Scroll_Offset(), 0);
}

// One call of Scroll_Rows with its outcome: the arguments in the order position, step, channels,
// rows, group, then the position it must return and the row table it must leave.
struct Scroll_Case {
    const char* name;
    int position, step, channels, rows, group;
    int expected_position;
    std::array<int, 8> expected_rows;
};

// The other channels are the same list as in the page test above, so the two can be compared line
// by line. The fourth case has fewer channels than rows: 6 - 8 gives -2 as the upper limit, yet
// the position must stay at 0, and rows 2 to 7 take the list from its first entry.
TEST(Home_Toolbar_Arithmetic, RowScrollStaysWithinTheChannels) {
    const std::vector<int> others = {1, 2, 4, 5, 7, 8, 10, 11};
    const Scroll_Case cases[] = {
        {"down from the top", 0, 1, 12, 8, 4, 1, {-1, -1, -1, -1, 2, 4, 5, 7}},
        {"down at the end stays", 4, 1, 12, 8, 4, 4, {-1, -1, -1, -1, 7, 8, 10, 11}},
        {"up at the top stays", 0, -1, 12, 8, 4, 0, {-1, -1, -1, -1, 1, 2, 4, 5}},
        {"fewer channels than rows never go below 0", 0, 1, 6, 8, 2, 0, {-1, -1, 1, 2, 4, 5, 7, 8}},
        {"table rows: seven", 0, 1, 12, 7, 4, 1, {-1, -1, -1, -1, 2, 4, 5, -1}},
    };
    for (const Scroll_Case& c : cases) {
        std::array<int, 8> rows;
        // Since no channel is numbered -1, the value marks rows the function left alone. That is
        // how the cases prove that the group's own rows stay and that, with seven rows, the eighth
        // entry is not written.
        rows.fill(-1);
        EXPECT_EQ(home_toolbar::Scroll_Rows(c.position, c.step, c.channels, c.rows, c.group, others, rows),
                  c.expected_position)
            << c.name;
        EXPECT_EQ(rows, c.expected_rows) << c.name;
    }
}

// Each coordinate is divided by 4 and y then loses the 48 pixels of the status bar: 400, 400
// becomes 100, 100 - 48 = 52. The remainder is dropped, so 403 still gives 100 and 195 gives 48 -
// 48 = 0. Dividing -7 gives -1 and not -2, which a shift in place of the division would get wrong.
TEST(Home_Toolbar_Arithmetic, InkPointsAreQuarterPixelsBelowTheStatusBar) {
    struct Case {
        int x, y;
        Point expected;
    };
    const Case cases[] = {{400, 400, {100, 52}}, {403, 195, {100, 0}}, {0, 0, {0, -48}}, {-7, 231, {-1, 9}}};
    for (const Case& c : cases) EXPECT_EQ(home_toolbar::Ink_Point(c.x, c.y), c.expected) << c.x << "," << c.y;
}

// The same scroll state is carried through all the steps, so their order matters. The first press
// down jumps from 0 to 5, because the five entries before it are already in view; the next goes on
// by one to 6. Turning round jumps five again, from 6 to 1, and then single steps lead to 0, where
// a further press leaves the index alone and returns -1.
TEST(Home_Toolbar_Arithmetic, TheLanguageListScrollsFiveThenOneAndNoFurtherUp) {
    home_toolbar::Language_Scroll scroll;
    struct Step {
        bool up;
        int index, direction, shown;
    };
    const Step steps[] = {
        // clang-format off
        {false, 5, 1, 5},  // the sixth entry
        {false, 6, 1, -1},  // past the last: nothing brought into view
        {true, 1, -1, 1},
        {true, 0, -1, 0},
        {true, 0, -1, -1},
        // clang-format on
    };
    // Index and return value are compared separately because they can differ: in the second step
    // the index moves to 6 while the result is -1, there being no seventh entry to show.
    for (const Step& s : steps) {
        const int shown = home_toolbar::Scroll_Language(scroll, s.up, 6);
        EXPECT_EQ(scroll.index, s.index);
        EXPECT_EQ(scroll.direction, s.direction);
        EXPECT_EQ(shown, s.shown);
    }
    // A fresh state is used, since the first one has already been moved. With five entries the
    // press must leave the index at 0 as well as return -1.
    home_toolbar::Language_Scroll short_list;
    EXPECT_EQ(home_toolbar::Scroll_Language(short_list, false, 5), -1);
    EXPECT_EQ(short_list.index, 0) << "five entries fit: no scrolling";
}

// ---- Openers --------------------------------------------------------------------------------------------

TEST_F(Home_Toolbar, TheOpenersPutTheirPageOverTheContentWithItsToolbar) {
    Log_In();
    Add_Channels(6);
    ASSERT_TRUE(Click(L"Home_ChannelList"));
    // The page's slot is tested with ASSERT before the lines below follow the pointer, so a page
    // that was not made ends the test cleanly. The same pattern guards the other openers.
    ASSERT_TRUE(page->Sub<::ChannelList>());
    EXPECT_TRUE(page->Content_Children().Contains(*page->Sub<::ChannelList>()));
    EXPECT_EQ(page->Sub<::ChannelList>()->Get_Grid_Column_Span(), 10);
    EXPECT_EQ(page->Sub<::ChannelList>()->Get_Grid_Row_Span(), 10);
    EXPECT_TRUE(Shown(L"ChannelListToolbar"));
    EXPECT_TRUE(Shown(L"ChannelList_ScrollUp") && Shown(L"ChannelList_ScrollDown"));
    EXPECT_FALSE(Shown(page->Sub<::Graph>()) || Shown(L"Home_Tool_Expanded"));

    // The wizard: both pages made, the data-range page behind the input page.
    Model_Inputs(8, 4);
    // Each page opened here has to be left before the next opener is tried, because an open page
    // covers the home content and retracts the toolbar. Toolbar_Out then makes the next button
    // reachable.
    ASSERT_TRUE(Click(L"ChannelListBack"));
    ASSERT_TRUE(Toolbar_Out());
    ASSERT_TRUE(Click(L"Home_AddChannel"));
    // Model_Inputs has just marked every physical input as taken. The message is only a notice:
    // the checks after it expect both wizard pages to exist all the same.
    EXPECT_EQ(Info_Text(), Message_Text(L"15086"))
        << "every physical input is in use; the wizard opens all the same";
    ASSERT_TRUE(page->Sub<::AddChannel_InputSetup>() && page->Sub<::AddChannel_DataRange>());
    EXPECT_TRUE(page->Content_Children().Contains(*page->Sub<::AddChannel_InputSetup>()));
    EXPECT_FALSE(Shown(page->Sub<::AddChannel_DataRange>()));
    EXPECT_TRUE(Shown(L"AddChannelToolBar"));
    EXPECT_TRUE(Checked(L"InputSetup"));
    EXPECT_EQ(page->Wizard().copyMode(), 1);
    // -1 says that no existing row is being edited, so the wizard is working on a new channel.
    EXPECT_EQ(page->Channel_Edit().editRowIndex.load(), -1);
    EXPECT_EQ(page->Wizard().Is_Physical_Input(), 1);

    // The stored files: the two folders of the medium, empty ones with the start texts.
    ASSERT_TRUE(Click(L"AddChannel_Cancel"));
    ASSERT_TRUE(Click(L"Apply")) << "the wizard asks before it drops the channel";
    ASSERT_TRUE(Toolbar_Out());
    ASSERT_TRUE(Click(L"Home_StoredFiles"));
    ASSERT_TRUE(page->Sub<::StoredFiles>() && page->Stored_File_State().m_pStoredFileCollection);
    EXPECT_TRUE(Shown(L"StoredFilesToolbar"));
    // Nothing is selected in a list that has just been opened, so the buttons that act on a chosen
    // entry are hidden or disabled and the file type stands at -1.
    EXPECT_FALSE(Shown(L"Rename") || Shown(L"DeleteFileFolder"));
    EXPECT_FALSE(On_Screen(L"Review")->Get_Is_Enabled());
    EXPECT_EQ(page->Stored_File_State().i32_Stored_Files_Type.load(), -1);
    const auto& rows = *page->Stored_File_State().m_pStoredFileCollection;
    // An exact count, asserted before the entries are read by index. The two folders are listed in
    // a fixed order, Screen_Capture first.
    ASSERT_EQ(rows->Size(), 2u);
    EXPECT_EQ(rows->Get(0)->Get_Text(L"FileName"), L"Screen_Capture");
    EXPECT_EQ(rows->Get(1)->Get_Text(L"FileName"), L"Log");
    for (std::size_t r = 0; r < 2; ++r) {
        EXPECT_EQ(rows->Get(r)->Get_Text(L"FileType"), L"Directory");
        EXPECT_EQ(rows->Get(r)->Get_Text(L"FileSize"), L"0.000000 KB");
        EXPECT_EQ(rows->Get(r)->Get_Text(L"LastModified"), L"00/00/0000 00:00");
    }
    // Opened again, the rows are made anew, not added.
    ASSERT_TRUE(Click(L"StoredFilesBack"));
    ASSERT_TRUE(Toolbar_Out());
    ASSERT_TRUE(Click(L"Home_StoredFiles"));
    // The collection is fetched from the page's state again and not through the earlier reference,
    // so the check holds whether the list was refilled or replaced. Rows that were added to the
    // old ones would make 4.
    EXPECT_EQ((*page->Stored_File_State().m_pStoredFileCollection)->Size(), 2u);
}

TEST_F(Home_Toolbar, TheDisplayGroupEditorIsMadeOnceAndAppliesOrCancelsThroughTheSharedToolbar) {
    Log_In();
    Add_Channels(3);
    Group(0, {0, 1});
    ASSERT_TRUE(Click_In(L"Home_ChannelGroups", L"CustomGroup"));
    ASSERT_TRUE(page->Sub<::DisplayChannelSelect>());
    // Kept in a local because the page's own slot is empty once Apply has closed the editor, while
    // the later checks still need to ask whether this very editor is among the content's children.
    const auto editor = page->Sub<::DisplayChannelSelect>();
    EXPECT_EQ(page->Toolbar_Contexts().saveApplyContext.load(), 6);
    EXPECT_TRUE(Shown(L"SaveApplyCancelToolbar") && Shown(L"Apply"));
    EXPECT_FALSE(Shown(L"Save"));
    EXPECT_EQ(On_Screen(L"Apply")->Get_Tag(), L"Apply");
    EXPECT_EQ(On_Screen(L"Cancel")->Get_Tag(), L"Cancel");
    EXPECT_FALSE(Shown(page->Sub<::Graph>()) || Shown(page->Sub<::Statistics>()) ||
                 Shown(L"Home_Tool_Expanded"));
    // While it is open neither opener, the groups' pop-up nor the channel list's button, takes a
    // touch: the editor is made once.
    EXPECT_FALSE(Click(L"CustomGroup") || Click(L"ChannelGroups"));
    EXPECT_EQ(page->Sub<::DisplayChannelSelect>(), editor);

    // Help, then Back.
    ASSERT_TRUE(Click(L"Help"));
    // Help works inside the editor through the same context number as on the home page, with 16
    // for this help screen. Back must close only the help: the Apply that follows relies on the
    // editor still being open.
    EXPECT_EQ(page->Toolbar_Contexts().helpContext.load(), 16);
    EXPECT_TRUE(Shown(editor->Find<Element>(L"HelpScreen")));
    ASSERT_TRUE(Click(L"Back"));
    EXPECT_FALSE(Shown(editor->Find<Element>(L"HelpScreen")));

    // Two channels of one colour in a group: refused, nothing stored.
    ASSERT_EQ((*page->Channel_Rows())->Get(1)->Set_Value(L"ChannelColorIndex", 0), S_OK);
    ASSERT_TRUE(Click(L"Apply"));
    EXPECT_EQ(Info_Text(), Message_Text(L"15103"));
    // No count of ticks takes the refusal away: it stays until it is touched.
    EXPECT_EQ(page->Countdowns().Popup_Timeout_Ticks(), 0);
    // A refused Apply leaves the context at 6 and the toolbar up, so the operator can correct the
    // group and press Apply again, as the next lines do.
    EXPECT_EQ(page->Toolbar_Contexts().saveApplyContext.load(), 6);
    EXPECT_TRUE(Shown(L"SaveApplyCancelToolbar"));

    ASSERT_EQ((*page->Channel_Rows())->Get(1)->Set_Value(L"ChannelColorIndex", 1), S_OK);
    ASSERT_TRUE(Click(L"Apply"));
    EXPECT_EQ(Info_Text(), Message_Text(L"15082"));
    // Success has to undo the opening completely: the page's slot is emptied, the editor leaves
    // the content, and the shared toolbar's context returns to -1. The slot must be empty for the
    // editor to be opened a second time below.
    EXPECT_FALSE(page->Sub<::DisplayChannelSelect>());
    EXPECT_FALSE(page->Content_Children().Contains(*editor));
    EXPECT_EQ(Text_Of(L"Home_GroupLabel"), L"Group 1");
    EXPECT_EQ(page->Groups().Displayed_Channel_Count(), 2);
    EXPECT_EQ(page->Toolbar_Contexts().saveApplyContext.load(), -1);

    // Cancel takes the editor away without applying.
    ASSERT_TRUE(Click_In(L"Home_ChannelGroups", L"CustomGroup"));
    ASSERT_TRUE(page->Sub<::DisplayChannelSelect>());
    ASSERT_TRUE(Click(L"Cancel"));
    EXPECT_FALSE(page->Sub<::DisplayChannelSelect>());
    EXPECT_EQ(page->Toolbar_Contexts().saveApplyContext.load(), -1);
}

// What the editor shows and what Apply takes over, all by touches: the boxes of the group shown,
// a channel moved from group 1 to group 2, at most four a group, a refusal that changes nothing,
// and Cancel leaving the groups as they were.
TEST_F(Home_Toolbar, TheGroupEditorShowsTheHomeGroupsAndApplyTakesTheOperatorsChoice) {
    // Two views of the same groups are compared all through this test: the boxes ticked in the
    // editor, and the page's group tables. They may differ while the operator edits, and must
    // agree again only after a successful Apply.
    Log_In();
    Add_Channels(6);
    Group(0, {0, 1});
    Group(1, {2});
    ASSERT_EQ(page->Groups().Current_Group(), 0);
    // The editor's side. Boxes are named from groupCheck1, while the result lists channels from 0,
    // so groupCheck2 appears as 1. A box that cannot be found counts as not ticked.
    const auto checked = [this] {
        std::vector<int> found;
        for (int i = 0; i < 36; ++i) {
            const auto box = Test_Driver(page).Find_As<CheckBox>(L"groupCheck" + std::to_wstring(i + 1));
            if (box && box->Get_Is_Checked()) found.push_back(i);
        }
        return found;
    };
    // The page's side: the channels with a non-zero entry in the group's table, in rising order,
    // so it can be compared directly with the list of ticked boxes.
    const auto table = [this](int group) {
        std::vector<int> found;
        for (int i = 0; i < 36; ++i)
            if ((*page->Groups().Group_Channels(
                    static_cast<std::size_t>(group)))[static_cast<std::size_t>(i)] != 0)
                found.push_back(i);
        return found;
    };
    const auto radio = [this](int n) {
        return Test_Driver(page).Find_As<RadioButton>(L"ChannelGroup" + std::to_wstring(n))->Get_Is_Checked();
    };

    ASSERT_TRUE(Click_In(L"Home_ChannelGroups", L"CustomGroup"));
    ASSERT_TRUE(page->Sub<::DisplayChannelSelect>());
    EXPECT_EQ(checked(), (std::vector<int>{0, 1})) << "the group shown on the home screen";
    EXPECT_TRUE(radio(1));
    EXPECT_FALSE(Shown(Test_Driver(page).Find(L"groupCheck7"))) << "a slot without a channel";
    // Shows the shift between the two countings: box 2 belongs to the channel named Ch1, because
    // the names begin at Ch0.
    EXPECT_EQ(Test_Driver(page).Find_As<CheckBox>(L"groupCheck2")->Get_Content(), L"Ch1");

    // Channel 1 out of group 1, into group 2; group 2 is the one shown when Apply is pressed.
    ASSERT_TRUE(Click(L"groupCheck2"));
    ASSERT_TRUE(Click(L"ChannelGroup2"));
    // Switching to group 2 shows that group's own members and not the boxes just changed for group
    // 1. The editor keeps the edit of group 1 meanwhile, as Apply later proves.
    EXPECT_EQ(checked(), (std::vector<int>{2}));
    ASSERT_TRUE(Click(L"groupCheck2"));
    EXPECT_EQ(table(0), (std::vector<int>{0, 1})) << "nothing is taken over before Apply";
    ASSERT_TRUE(Click(L"Apply"));
    EXPECT_EQ(Info_Text(), Message_Text(L"15082"));
    EXPECT_EQ(table(0), (std::vector<int>{0}));
    EXPECT_EQ(table(1), (std::vector<int>{1, 2}));
    // Apply also chooses the group for the home screen: the one that was open in the editor, here
    // index 1, although group 1 was edited too.
    EXPECT_EQ(page->Groups().Current_Group(), 1);
    EXPECT_EQ(Text_Of(L"Home_GroupLabel"), L"Group 2");
    EXPECT_EQ(
        (std::array<int, 2>{(*page->Groups().Group_Colours(1))[0], (*page->Groups().Group_Colours(1))[1]}),
        (std::array<int, 2>{1, 2}));
    EXPECT_EQ(page->Groups().Displayed_Channel_Count(), 2);
    // Only the end of each tile's text is compared, which is enough to tell which channel it
    // shows. With two channels in the group, the third tile must be hidden.
    EXPECT_TRUE(Content_Of(L"DisplayCH1_Collapsed").ends_with(L"Ch1"));
    EXPECT_TRUE(Content_Of(L"DisplayCH2_Collapsed").ends_with(L"Ch2"));
    EXPECT_FALSE(Shown(L"DisplayCH3"));

    // Opened again: the groups as applied, the current one shown; at most four a group.
    ASSERT_TRUE(Click_In(L"Home_ChannelGroups", L"CustomGroup"));
    EXPECT_TRUE(radio(2));
    EXPECT_EQ(checked(), (std::vector<int>{1, 2}));
    // Boxes 4 and 5 add channels 3 and 4 to the existing 1 and 2, which fills the group to four.
    // The press on box 6 must then have no effect.
    ASSERT_TRUE(Click(L"groupCheck4"));
    ASSERT_TRUE(Click(L"groupCheck5"));
    EXPECT_FALSE(Click(L"groupCheck6")) << "a fifth channel";
    EXPECT_EQ(checked(), (std::vector<int>{1, 2, 3, 4}));
    // A colour twice in the group: refused, and the home screen keeps what it had.
    ASSERT_EQ((*page->Channel_Rows())->Get(4)->Set_Value(L"ChannelColorIndex", 1), S_OK);
    ASSERT_TRUE(Click(L"Apply"));
    EXPECT_EQ(Info_Text(), Message_Text(L"15103"));
    EXPECT_EQ(table(1), (std::vector<int>{1, 2}));
    EXPECT_EQ(page->Groups().Displayed_Channel_Count(), 2);
    ASSERT_TRUE(page->Sub<::DisplayChannelSelect>()) << "the operator stays in the editor";
    // Cancel: the edit is dropped.
    ASSERT_TRUE(Click(L"ChannelGroup1"));
    // An edit to the other group, so that Cancel has changes in both groups to drop: channel 0
    // unticked in group 1, and channels 3 and 4 added to group 2.
    ASSERT_TRUE(Click(L"groupCheck1"));
    ASSERT_TRUE(Click(L"Cancel"));
    EXPECT_FALSE(page->Sub<::DisplayChannelSelect>());
    EXPECT_EQ(table(0), (std::vector<int>{0}));
    EXPECT_EQ(table(1), (std::vector<int>{1, 2}));
    EXPECT_EQ(page->Groups().Current_Group(), 1);
}

// ---- Annotation -----------------------------------------------------------------------------------------

class Home_Annotation : public Home_Toolbar {
protected:
    // A frame of 800 by 480 pixels that the tests read back through Pixel, so what is proved is
    // the finished picture and not just the points stored for a stroke.
    platform::render::Renderer renderer{800, 480, nullptr};

    std::uint32_t Pixel(int x, int y) const {
        // The stride counts bytes and may be larger than the width, so the row is found by a byte
        // offset first and only then read as 32-bit pixels. Setting the top byte gives every
        // result full alpha, so it can be compared with a plain opaque colour such as 0xFFFF0000.
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(renderer.Pixels());
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(bytes + static_cast<std::size_t>(y) * renderer.Stride());
        return row[x] | 0xFF000000u;
    }

    // The strokes the annotation surface draws, in the order the touches take them.
    std::vector<std::shared_ptr<Polyline>> Strokes() const {
        std::vector<std::shared_ptr<Polyline>> strokes;
        // The surface has children that are not strokes, such as its own mark, so only polylines
        // are taken. The order is kept because the tests use index 0 for the first stroke.
        for (const auto& child : On_Screen(L"Home_Ink")->Visual_Children()) {
            if (auto stroke = std::dynamic_pointer_cast<Polyline>(child))
                strokes.push_back(std::move(stroke));
        }
        return strokes;
    }

    // A stroke from (x0, y) to (x1, y) on the screen, drawn by the finger.
    void Stroke(platform::render::Input_Router& input, double x0, double x1, double y) {
        input.Pointer_Down({x0, y});
        // The finger moves in steps of 10 pixels, starting one step after the touch and including
        // x1 when it falls on a step. From 200 to 400 that makes 20 moves, from 100 to 120 only 2.
        for (double x = x0 + 10; x <= x1; x += 10) input.Pointer_Move({x, y});
        input.Pointer_Up({x1, y});
    }
};

TEST_F(Home_Annotation, StrokesDrawnByThePointerShowOnTheFrameAndTheFiftyFirstReusesTheFirst) {
    Log_In();
    ASSERT_TRUE(Click(L"Home_Annotate"));
    EXPECT_EQ(page->View().Graph_View_Active(), 0);
    EXPECT_TRUE(Shown(L"Home_Ink") && Shown(L"AnnotateToolbar"));
    // The fifty polylines exist before the first touch. Drawing fills their point collections in
    // turn, and for that reason a fifty-first stroke has to take over the first one.
    ASSERT_EQ(Strokes().size(), 50u);
    renderer.Render(*page);
    platform::render::Input_Router input(renderer, page);
    int red_before_a_stroke = 0;
    // Counting red over the whole frame gives a baseline before any stroke is drawn: 9 times 11,
    // so 99 pixels, all of them from the surface's mark.
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 800; ++x) red_before_a_stroke += Pixel(x, y) == 0xFFFF0000u;
    }
    EXPECT_EQ(red_before_a_stroke, 9 * 11) << "the surface draws its 9 by 11 mark, nothing else of its own";

    // Taken before the stroke crosses this place, because the same value is needed twice: for the
    // clean spot 30 pixels lower, and at the end to prove that the line has gone.
    const std::uint32_t background = Pixel(300, 200);
    Stroke(input, 200, 400, 200);
    renderer.Render(*page);
    EXPECT_EQ(Pixel(300, 200), 0xFFFF0000u) << "the stroke in red where the finger went";
    EXPECT_EQ(Pixel(300, 230), background) << "and nowhere else";
    EXPECT_EQ(page->Ink_Stroke_Number(), 2);
    const auto first = Strokes()[0]->Get_Points();
    ASSERT_TRUE(first);
    // The finger is given in screen pixels, but points are stored relative to the surface, whose
    // top is 48 pixels down: y 200 is kept as 152.
    EXPECT_EQ(first->Get(0), (Point{200, 200 - 48}));

    // Strokes 2 to 50, then the 51st replaces the first's points.
    for (int s = 2; s <= 50; ++s) Stroke(input, 100, 120, 100 + s);
    EXPECT_EQ(page->Ink_Stroke_Number(), 1);
    Stroke(input, 500, 600, 300);
    EXPECT_EQ(page->Ink_Stroke_Number(), 2);
    const auto reused = Strokes()[0]->Get_Points();
    ASSERT_TRUE(reused && reused->Size() > 0);
    // The first entry of the collection must be the new stroke's start. If the points had been
    // added to the old ones, it would still be the point at 200, 152.
    EXPECT_EQ(reused->Get(0), (Point{500, 300 - 48}));
    renderer.Render(*page);
    EXPECT_EQ(Pixel(550, 300), 0xFFFF0000u);
    EXPECT_EQ(Pixel(300, 200), background) << "the first stroke's line is gone";

    // Erase takes the last stroke away; pressed more often than strokes were drawn, it stays at 1.
    ASSERT_TRUE(Click(L"Erase"));
    // The number names the stroke the next touch will draw, so Erase steps it back from 2 to 1 and
    // empties that stroke. The polyline itself stays in place for reuse; only its points go.
    EXPECT_EQ(page->Ink_Stroke_Number(), 1);
    EXPECT_EQ(Strokes()[0]->Get_Points()->Size(), 0u);
    ASSERT_TRUE(Click(L"Erase"));
    EXPECT_EQ(page->Ink_Stroke_Number(), 1);

    // Cancel clears every stroke and lets the display run again.
    ASSERT_TRUE(Click(L"CancelAnnotate"));
    for (const auto& stroke : Strokes())
        EXPECT_EQ(stroke->Get_Points() ? stroke->Get_Points()->Size() : 0u, 0u);
    EXPECT_EQ(page->View().Graph_View_Active(), 1);
    EXPECT_FALSE(Shown(L"Home_Ink") || Shown(L"AnnotateToolbar"));
}

TEST_F(Home_Annotation, SaveKeepsTheStrokesInTheSavedPictureAndThenClearsThem) {
    Log_In();
    // A renderer that shows its frames on the display, which the screenshot copies.
    platform::render::Renderer shown_renderer;
    ASSERT_TRUE(Click(L"Home_Annotate"));
    shown_renderer.Render(*page);
    platform::render::Input_Router input(shown_renderer, page);
    Stroke(input, 200, 400, 200);
    // The stroke must be in a frame already shown when Save is pressed, since the screenshot
    // copies the display and not the page.
    shown_renderer.Render(*page);

    const std::wstring folder = Configuration_Setting_Mapper::get_Instance()->Get_Current_Screen_Path();
    // With no picture there beforehand, the single file found after the press can only be the one
    // just saved.
    ASSERT_TRUE(platform::fs::Find_Files(folder + L"*.jpg").empty());
    ASSERT_TRUE(Click(L"SaveAnnotate"));
    const auto saved = platform::fs::Find_Files(folder + L"*.jpg");
    ASSERT_EQ(saved.size(), 1u);
    const auto file = platform::fs::Host_Path(folder + saved.front().name);
    ASSERT_TRUE(file);
    platform::render::Decoded_Image picture;
    std::string error;
    std::ifstream in(*file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    ASSERT_TRUE(platform::render::Decode_Image(bytes, picture, error)) << error;
    // The pixel below is found as 200 * 800 + 300, which is the right place only in a picture
    // exactly 800 wide, so the width is asserted first.
    ASSERT_EQ(picture.width, 800);
    const std::uint32_t stroke = picture.pixels[200 * 800 + 300] & 0x00FFFFFFu;
    // The file is a JPEG, whose compression shifts colours slightly, so red is tested by limits
    // and not by an exact value: the red part above 200, the green part below 80.
    EXPECT_GT((stroke >> 16) & 0xFF, 200u) << "red where the stroke was";
    EXPECT_LT((stroke >> 8) & 0xFF, 80u);

    EXPECT_EQ(page->View().Graph_View_Active(), 1);
    EXPECT_FALSE(Shown(L"Home_Ink") || Shown(L"AnnotateToolbar"));
    for (const auto& line : Strokes()) EXPECT_EQ(line->Get_Points() ? line->Get_Points()->Size() : 0u, 0u);
}

TEST_F(Home_Annotation, HelpHidesTheSurfaceAndBackBringsItBackWithTheViewsHelp) {
    Log_In();
    ASSERT_TRUE(Click(L"Home_Annotate"));
    ASSERT_TRUE(Click(L"AnnotateHelp"));
    // Annotation help has its own number, 26, so that Back knows it must bring the drawing surface
    // up again and not merely close a help screen.
    EXPECT_EQ(page->Toolbar_Contexts().helpContext.load(), 26);
    EXPECT_TRUE(Shown(L"HelpScreen_Annotate") && Shown(L"Home_HelpScreen") && Shown(L"BackToolbar"));
    EXPECT_FALSE(Shown(L"Home_Ink") || Shown(L"HelpScreen_Waveform"));
    ASSERT_TRUE(Click(L"Back"));
    // Besides the surface, Back restores the waveform's help page, which the annotation help had
    // replaced. Without this the next press of Help on the home page would find the wrong page in
    // place.
    EXPECT_TRUE(Shown(L"Home_Ink") && Shown(L"HelpScreen_Waveform"));
    EXPECT_FALSE(Shown(L"HelpScreen_Annotate") || Shown(L"Home_HelpScreen") || Shown(L"BackToolbar"));
    EXPECT_EQ(page->Toolbar_Contexts().helpContext.load(), -1);
    // A second Back is not offered; the surface stays.
    EXPECT_FALSE(Click(L"Back"));
    EXPECT_TRUE(Shown(L"Home_Ink"));
    EXPECT_EQ(page->Toolbar_Contexts().helpContext.load(), -1);
}

// ---- Panels and activity ------------------------------------------------------------------------------

TEST_F(Home_Toolbar, APanelButtonEnlargesItsPanelAndAnyExpandButtonReturns) {
    Log_In();
    Add_Channels(4);
    // Four channels in the group, so that the third panel exists to be pressed.
    Group(0, {0, 1, 2, 3});
    // Brings the panels in line with the group just set up; 0 is the result the test needs before
    // it goes on to press one.
    ASSERT_EQ(page->Update_Channel_Tiles(), 0);
    ASSERT_TRUE(Click(L"DisplayCH3_Collapsed"));
    // Panels are numbered from 1 because 0 means that none is enlarged, which is the value the
    // expanded button returns to below.
    EXPECT_EQ(page->View().Range_Panel(), 3);
    EXPECT_TRUE(Shown(L"DisplayCH3_Expanded"));
    EXPECT_FALSE(Shown(L"DisplayCH3_Collapsed"));
    ASSERT_TRUE(Click(L"DisplayCH3_Expanded"));
    EXPECT_EQ(page->View().Range_Panel(), 0);

    // The idle count is set well above zero first. A pointer movement without any press must then
    // bring it to exactly 0, which is why the floating-point value can be compared directly.
    Idle_For_Ticks(500.0F);
    Test_Driver(page).Pointer_Move(L"LayoutRoot", {10, 10});
    EXPECT_EQ(page->Countdowns().Idle_Ticks(), 0.0F);
}

}  // namespace mainpage_toolbar_test

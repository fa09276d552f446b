#pragma once

// The home screen page: the root of the program's visual host, the page every other page is
// shown over, and the one object through which the pages reach shared state (g_pMainPage).
//
// Threads: the page is made, loaded and destroyed on the UI thread. Its 40 ms tick and its
// event thread each decide on their own thread and hand element changes over to the UI thread.
// Destroying the page stops both threads first. State that the tick or the event thread share
// with the UI thread is atomic or under one lock (the alarm tables: Alarm_Tables_Lock).

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "common/msgqueue/Message_Queue_Manager.h"
#include "platform/clock/Clock.h"
#include "platform/kernel/Msg_Queue.h"
#include "platform/kernel/Named_Event.h"
#include "platform/kernel/Thread.h"
#include "platform/render/Mouse_Points.h"
#include "platform/timer/Timer.h"
#include "platform/xaml/Application.h"
#include "platform/xaml/Items.h"
#include "platform/xaml/Property_Bag.h"
#include "platform/xaml/Resources.h"
#include "platform/xaml/UserControl.h"
#include "settings/Configuration_Manager.h"
#include "ui/app/Kavri_Page.h"
#include "ui/core/BattProcess.h"
#include "ui/core/Brightness_Control.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/core/Main_Page_Services.h"
#include "ui/core/Row_List.h"
#include "ui/core/Row_Models.h"
#include "ui/device/Device_Home.h"
#include "ui/display_data/ChannelDataQueue.h"
#include "ui/home/MainPage_Alarm_List.h"
#include "ui/home/MainPage_Battery_Icon.h"
#include "ui/home/MainPage_Channels.h"
#include "ui/home/MainPage_Delete.h"
#include "ui/home/MainPage_Elements.h"
#include "ui/home/MainPage_Events.h"
#include "ui/home/MainPage_Handlers.h"
#include "ui/home/MainPage_List_Scroll.h"
#include "ui/home/MainPage_Live_Values.h"
#include "ui/home/MainPage_Login.h"
#include "ui/home/MainPage_Openers.h"
#include "ui/home/MainPage_Review.h"
#include "ui/home/MainPage_Settings_Load.h"
#include "ui/home/MainPage_Stored_Files.h"
#include "ui/home/MainPage_Sub_Pages.h"
#include "ui/home/MainPage_Threshold_List.h"
#include "ui/home/MainPage_Tick.h"
#include "ui/home/MainPage_Tiles.h"
#include "ui/home/MainPage_Toolbar.h"
#include "ui/home/MainPage_Wizard.h"
#include "ui/home/Sub_Pages.h"
#include "ui/setup/Setup_Home.h"

// The colour theme (1 white, 0 black) and the pop-ups' three button brushes in its colours. The UI
// thread writes it: the start-up makes the brushes and Set_Button_Brush_Theme colours them
// (MainPage.cpp); the stored screen options at log-in and the screen-options page set the theme
// through Take_Theme. Sub_Pages reads the theme for each page it makes.
struct Theme_State {
    std::atomic<int> themeColour{1};
    std::shared_ptr<platform::xaml::Solid_Color_Brush> selectedButtonBrush, lightButtonBrush,
        whiteButtonBrush;

    int Theme_Colour() const { return themeColour.load(); }
};

class MainPage;
namespace home_test {
struct Settings_State_Steps;
struct Display_State_Steps;
}  // namespace home_test
// The home page once the first tick has found it in the visual host; empty before. It holds the
// page only weakly: the page ends with its last owner (the host, the program), never kept alive by
// the pointer after its owner let go of it.
extern std::weak_ptr<MainPage> g_pMainPage;

// An element handler: (sender, event arguments) -> the platform's not-implemented code, or its
// invalid-argument code when either is missing. Nothing uses the result.
using Page_Handler = platform::xaml::HRESULT (MainPage::*)(platform::xaml::Element* sender,
                                                           platform::xaml::Routed_Event_Args* args);

class MainPage : public Editor_Page<MainPage>,
                 public Main_Page_Services,
                 public Setup_Home,
                 public Device_Home,
                 public Sub_Pages {
public:
    Setup_Home* Setup_Face() override { return this; }
    Device_Home* Device_Face() override { return this; }
    // ---- What the device-settings pages do on the home page (MainPage_Device_Home.cpp) ----
    bool Is_Data_Session_Shown() const override;
    Param_Store::Configuration_Manager& Configuration() override { return m_ConfigurationManager; }
    void Show_Busy(const std::wstring& text) override;
    void End_Busy() override;
    void Diagnostics_Started() override;
    void Diagnostics_Ended() override;
    void Enable_Device_Settings_Save() override;
    void Offer_Language_Change(bool changed) override;
    void Offer_Year_Reset() override;
    int Time_Format() const override { return timeFormat.load(); }
    void Clock_Changed() override;
    int Slide_Show_Ticks() const override { return countdowns_.slideShowTicks.load(); }
    void Set_Slide_Show_Ticks(int ticks) override { countdowns_.slideShowTicks = ticks; }
    void Set_Auto_Lock_Ticks(float ticks) override { countdowns_.autoLockTicks = ticks; }
    void Apply_Theme(int theme) override;
    void Set_Grid_Brush(const std::shared_ptr<platform::xaml::Solid_Color_Brush>& brush) override;
    void Set_Content_Opacity(double opacity) override;
    Brightness_Control& Backlight() override { return backlight_; }
    void Offer_Firmware_Upgrade() override;
    // ---- Making the page (MainPage.cpp) ----
    // Create loads this markup; Create_From_Markup another (a markup without an element shows
    // what the page does when its markup lacks a name).
    static constexpr std::wstring_view Markup = L"MainPage.xaml";

    MainPage();
    ~MainPage() override;
    MainPage(const MainPage&) = delete;
    MainPage& operator=(const MainPage&) = delete;

    // Takes the program's visual host's root as the home page into g_pMainPage; the host's result
    // code, negative (g_pMainPage empty) when there is no host or no root yet.
    static platform::xaml::HRESULT Refresh_MainPage_Pointer();

    // ---- Load (MainPage_Wiring.cpp) ----
    // The page's load step, once: binds, captions, handlers, start-up, tick, events, queues,
    // registrations, display data. The result is that of InitializeComponent.
    [[nodiscard]] platform::xaml::HRESULT OnLoaded();
    // Binds the element references by x:Name and kind: S_OK when every one is bound, else E_FAIL
    // (the ones found are bound all the same).
    [[nodiscard]] platform::xaml::HRESULT InitializeComponent();
    // Attachments made by the last OnLoaded: one per row of the wiring table that found its element.
    int Attachment_Count() const { return attachment_count_; }
    // At the start after the device's watchdog restarted the programs: says which one had died.
    void Tell_Of_Watchdog_Restart();
    // The notice of a restart: it stays until it is touched or a page takes the content area, and
    // stands where it covers no control of the log-in screen or the home page's views.
    void Show_Restart_Notice(std::wstring text);

    // ---- Captions (MainPage_Captions.cpp) ----
    // Every caption of the page in the current language: first reloads the language's texts and
    // the application resources (App::Load_Language_Resources, in kavri_resources), then sets the
    // captions from the message table.
    void Set_Captions();

    // ---- Start-up (MainPage.cpp) ----
    int Initialize_Screen();
    int Initialize_Channels_Groups();
    int Load_User_List();
    int Initialize_Statistics_Screen();
    int Initialize_Graph_Screen();
    int Initialize_Sample_Interval_Table();
    int Initialize_Home_Layout();
    int Initialize_Default_Selections();
    // The pop-ups' button brushes in the theme's colours (white: 1 as `themeColour` has it).
    void Set_Button_Brush_Theme(int theme);
    // The theme and the brushes (Theme_State); the theme taken, the brushes left as they are.
    const Theme_State& Theme() const { return theme_; }
    void Take_Theme(int theme) { theme_.themeColour = theme; }
    int Disable_Selection_Buttons();
    int Initialize_Input_Channel();
    int Add_User_Rows(const Param_Store::User_Parameter_List& users);

    // ---- Input filters and the information pop-up (MainPage_Filters.cpp; the battery pop-up in
    // MainPage_Battery_Icon.cpp) ----
    int Filter_Numeric_Input(platform::xaml::TextBox* text_box, int decimal_places,
                             std::uint8_t no_sign) override;
    int Filter_Text_Input(platform::xaml::TextBox* text_box) override;
    int Filter_Password_Input(platform::xaml::PasswordBox* password_box) override;
    int Select_All_Text(platform::xaml::TextBox* text_box) override;
    // UI thread: shows the text in Home_InfoMessage and hides it again after 75 ticks (3 s).
    int Show_Info_Message(std::wstring text) override;
    void Show_Battery_Status() override;

    // ---- Screenshot (MainPage_Screenshot.cpp) ----
    // Copies the display into an image file named after the local time in the current user's
    // screen-capture folder and shows its path. Any thread. The format word ("png", "jpg",
    // "gif", "bmp", exactly) chooses the encoder; the name ends with ".jpg" whatever it is.
    // Results: S_OK when written; 1 for a word not in the table or no encoder at all (no file, no
    // pop-up); the component runtime's start code, or its start result when a later step of
    // setting up the encoder failed (no file, path shown); the failing code when the image could
    // not be handed to the encoder or written (no file, no pop-up).
    platform::xaml::HRESULT Save_Screenshot(std::wstring format_word);

    // ---- Channel slots and the channel wizard's checks (MainPage_Channels.cpp) ----
    // Slot accessors: 0 (the query: 1 used, 0 free), -1 and no change for a slot outside the table.
    int Is_Channel_Slot_Used(int slot) const;
    int Set_Channel_Slot_Used(int slot);
    int Clear_Channel_Slot_Used(int slot);
    int Get_Used_Channel_Slot_Count() const override;
    int Set_Virtual_Slot_Used(int slot);
    int Clear_Virtual_Slot_Used(int slot);
    // The inputs in use (Input_Counts): counted up, down by one (never below 0), none.
    const Input_Counts& Inputs_Counted() const { return inputCounts_; }
    void Count_Inputs(int analog, int digital);
    void Uncount_Input(bool analog);
    void Clear_Input_Counts();
    // UI thread. The proposed slot, pair index or digital position; -1 (and the message that says
    // why) when none is free.
    int getNextChannelIndex(int input_type, bool pair) override;
    int getNextVirtualChannelIndex() override;
    // UI thread. True when the input-setup page's entries may be saved; a refusal shows its one
    // message.
    bool Validate_Channel_Input() override;
    bool Validate_Virtual_Channel();
    int Get_Channel_Count() const override;
    int Get_Channel_Index_By_Name(const std::wstring& name) const;

    // ---- Channel tiles and display groups (MainPage_Tiles.cpp) ----
    // UI thread. Rebuilds the group buttons, the four panels and the row channels of the current
    // group. 0.
    int Update_Channel_Tiles();
    // A new brush of the colour of panel 0-3 of the current group (red for an index outside 1-19).
    void Get_Channel_Brush(std::shared_ptr<platform::xaml::Solid_Color_Brush>& brush,
                           int panel) const override;
    // A new brush of the colour index (black outside 0-19); `dark` is set for indexes 0-15 only.
    void Get_Colour_Brush(std::shared_ptr<platform::xaml::Solid_Color_Brush>& brush, int colour_index,
                          std::uint8_t& dark) const;
    // The channel index of the n-th channel (from 1) of the current group; -1 when there is none.
    int Get_Nth_Display_Channel(int n) const override;
    int Reset_Channel_Groups();
    int Is_Any_Group_Channel_Selected();
    // Panel 1-4 enlarged and the others compact, 0 all compact; anything else changes nothing. 0.
    int Set_Display_Channel_View(int panel);
    // What the last Update_Channel_Tiles and row scroll left (read through Tile_State's operations).
    const Tile_State& Tiles() const { return tiles_; }
    // The display groups (Display_Groups) and what changes them; an index outside the tables
    // changes nothing. Drop_From_Groups: the later channels and their colours move up.
    const Display_Groups& Groups() const { return groups_; }
    void Choose_Group(int group) { groups_.currentGroup = group; }
    void Note_Displayed_Channel_Count(int count) { groups_.displayedChannelCount = count; }
    void Set_Group_Member(std::size_t group, std::size_t channel, std::uint8_t member);
    void Set_Group_Colour(std::size_t group, std::size_t position, int colour);
    void Take_Display_Groups(const std::array<std::array<std::uint8_t, 36>, 4>& members,
                             const std::array<std::array<std::int32_t, 4>, 4>& colours);
    void Drop_From_Groups(std::size_t channel);
    void Clear_Display_Groups();

    // ---- Live values and rates (MainPage_Live_Values.cpp) ----
    // A new sample interval (ms): the logging interval follows when shorter, the chart and the
    // four panel columns are laid out again, the rate text shown and the index stored. 0.
    // `store` false: an interval read from the stored settings is shown and used, not written
    // back (loading settings writes nothing).
    int SetSamplingRate(int interval_ms, bool store = true);
    int SetLoggingRate(int interval_ms, bool store = true);
    // UI thread (the tick hands it over). One live update: every channel row's value text and
    // running statistics, the panel columns of the current group. 0.
    int Update_Live_Values();
    // UI thread. The six time labels under the live graph, counted forward from now while the
    // graph fills (direction 1) or back from now while it scrolls (-1), in the step and unit of
    // the Graph's time-scale text and the hour the status bar shows. 0.
    int Update_Time_Axis_Labels(int direction);
    // Writes one time label, normalised and in the clock format (see live_values). 0.
    int Format_Time_Label(int hour, int minute, int second, int millisecond, platform::xaml::TextBlock* label,
                          std::wstring_view unit);
    // What the statistics reset does: all sums to zero, each channel's next value restarts its
    // maximum and minimum.
    void Reset_Statistics();
    // Restarts the running statistics of each channel place whose channel now measures something
    // else than at the last call, and lets go of the values that place's queue still holds of the
    // channel before; run whenever the channel rows may have changed.
    void Restart_Changed_Statistics();
    // The newest sample of a channel into its running statistics, kept by the Statistics page;
    // the channel's first sample since its restart becomes its maximum and minimum. UI thread.
    void Add_Statistics_Sample(int channel, double value);
    // A channel's running statistics as the Statistics page holds them; none without the page.
    live_values::Running_Statistics Channel_Statistics(int channel) const;
    // The latest values of display panels 1-4 as the live update leaves them for the graph, and
    // the lock held while they are resized, written or read.
    std::array<Review_Page_Buffer, 4>& Live_Columns() { return liveColumns_.columns; }
    std::mutex& Live_Columns_Lock() const { return liveColumns_.lock; }
    // The rates and statistics restarts in use (read through Live_View_State's operations).
    const Live_View_State& Live_View() const { return live_; }
    // The tick's live clock, on the tick's thread: true when a sample interval has passed, which
    // starts the next one; either way one tick of `tick_ms` is counted.
    bool Step_Live_Clock(int tick_ms);
    // The tick found no value to show: the last update's sample count is over.
    void Clear_Samples_Per_Update() { live_.samplesPerUpdate = 0; }

    // ---- Graph styles (MainPage_Graph_Styles.cpp) ----
    // One new shared drawing-options object for every element of the Graph and Statistics pages,
    // at each log-in; no element changes when it cannot be made. The code of the last assignment,
    // which the log-in ignores. UI thread.
    platform::xaml::HRESULT Apply_Graph_Styles();

    // ---- The live Graph and Statistics pages (MainPage_Live_Views.cpp); UI thread ----
    std::shared_ptr<InputChannel> Get_Channel_Row(int index) const override;
    int Get_Displayed_Channel_Count() const override { return groups_.displayedChannelCount.load(); }
    // Keeps the Graph's time per division; the time labels are rebuilt while a group shows.
    void Time_Scale_Changed(float seconds_per_division) override;
    void Chart_Laid_Out() override { live_.liveGraphScrolling = 0; }
    // Right after Update_Live_Values: the new samples to the live graph, the digital view laid
    // out while it shows. 0.
    int Refresh_Graph_And_Statistics();
    // The live update the tick hands to the UI thread: the values and the graph while the home
    // page's views are there; while the stored files or a review hold the screen nothing is
    // taken, and the first update after them starts the graph afresh with what is measured from
    // then on, so that no value of before is drawn under the times of the return.
    void Take_Live_Update();
    // The next live update rebuilds the six time labels. Any thread.
    void Request_Time_Axis_Refresh();
    // The tick's time-axis step, on the tick's thread: the direction in which the labels are to
    // be rebuilt now (-1 every tenth tick while the graph scrolls, 1 once per request at a live
    // update while it fills), 0 for none.
    int Update_Time_Axis(bool live_update_due);
    // The Graph's and the Statistics page's part of Update_Channel_Tiles: legend and table rows,
    // curves, ranges, colours, the chart's curve count and the common-scale choice.
    void Update_Live_View_Tiles();
    // The Statistics table's and the legend's value columns of one live update.
    void Update_Live_View_Rows();
    // The Statistics table's rows shown: up to seven, the group's channels, then the lowest others.
    int Statistics_Table_Rows() const;
    // A new sample interval on the graph: its layout, and a time scale of at least one interval.
    void Apply_Sampling_Rate_To_Graph(int interval_ms);

    // ---- The 40 ms tick (MainPage_Tick.cpp) ----
    // The timer thread's tick: reads the queues without waiting (at most 1 ms), counts and
    // decides there, and hands the element changes it decided to the UI thread in one action.
    void Update_Timer_Tick();
    // Marks every alarm indicator empty and starts the 40 ms tick. False when it cannot run.
    bool Start_Update_Timer();
    // Stops the 40 ms tick and waits for a tick in progress to end; Update_Timer_Tick then runs
    // only when called, and no count of the timer's adds to it.
    void Stop_Update_Timer();
    // Another page took the visual host: this page's tick runs no step from now on.
    void Leave_Host();

    // ---- Clock, countdowns, slide show and alarm indication (MainPage_Clock.cpp) ----
    // Each runs on the tick's thread or the UI thread; element changes reach the UI thread.
    int Update_Date_Time();
    int Update_Countdowns();
    int Advance_Slide_Show();
    // output 0-3 (alarm output 1-4), entry 0-71; anything else changes nothing.
    int Update_Alarm_Indication(int output, std::uint8_t set, int type, std::uint8_t latched, int entry);
    int Set_Alarm_Button_State(int output, int active, std::wstring colour_state, std::uint8_t latched);
    // The indicator's colour and latch states, set on the UI thread in the order asked.
    void Post_Alarm_Button_States(std::wstring colour, std::wstring latch);
    // Held by whoever reads or changes the alarm tables (Alarm_Tables) once the tick runs: the
    // tick reads and writes them on its own thread.
    static std::mutex& Alarm_Tables_Lock();
    // The countdowns as the tick left them (read through Countdown_State's operations).
    const Countdown_State& Countdowns() const { return countdowns_; }
    // The tick's counts (Tick_State's operations).
    const Tick_State& Tick() const { return tick_; }
    // Switches the slide show off and starts its count again.
    void Stop_Slide_Show();
    // A touch or the adapter: the screen counts as idle from now on.
    void Restart_Idle_Count() { countdowns_.idleTicks = 0.0F; }
    // The loading screen goes after `ticks` ticks.
    void Count_Loading(int ticks) { countdowns_.loadingTicks = ticks; }
    // The information pop-up goes after `ticks` ticks; 0 keeps it until it is touched.
    void Count_Info_Message(int ticks) { countdowns_.popupTimeoutTicks = ticks; }
    // The log timer back to 00:00:00.
    void Restart_Log_Timer();

    // ---- Self-test display (MainPage_Self_Test.cpp) ----
    // The self-test display (Self_Test_State): the UI thread starts and ends it; the tick's thread
    // reads the next message (true when one came), asks the shutdown question (the message
    // rewritten as asked, the question shown) and marks the end.
    const Self_Test_State& Self_Test() const { return selfTest_; }
    bool Read_Self_Test_Message(platform::Milliseconds wait_ms);
    void Ask_Shutdown_Question(const std::array<std::uint8_t, 16>& asked);
    void Start_Self_Test_Display() { selfTest_.diagnosticsRunning = 1; }
    void Mark_Self_Test_Ending();
    void End_Self_Test_Display() { selfTest_.diagnosticsRunning = 0; }

    // ---- Battery icon (MainPage_Battery_Icon.cpp) ----
    // Copies the battery monitor's percentage and adapter flag out and redraws the icon when
    // either changed since the last call. 0.
    int Update_Battery_Icon(int& percent, int& adapter_connected);

    // ---- Event thread (MainPage_Events.cpp) ----
    // Opens the 42 events of the home screen's table, the self-test's two events and its progress
    // queue, and starts the thread. False when an event cannot be opened or the thread cannot
    // start (then nothing runs).
    [[nodiscard]] bool Create_Events_And_Thread();
    // One slot's action (slots: Home_Slot). Queue reads run on the calling thread; element
    // changes run on the UI thread, at once when called there, else handed to it in one action
    // behind the earlier ones. A slot outside the table does nothing.
    void Handle_Home_Event(int slot);
    // Sets the event of the slot; false when the table is not open or the slot is outside it.
    bool Signal_Home_Event(int slot);

    // ---- Connection state, log status and settings lock (MainPage_Connection.cpp) ----
    // UI thread (the event thread hands its calls over).
    void Show_Connection_State(std::uint8_t connection);
    void Close_Open_Sub_Pages();
    void Update_Log_Status(int mode);
    [[nodiscard]] int Set_Log_Mode(int mode);
    void Enable_Settings_Controls(bool enable);
    void Set_Time_Format(int format);
    void Signal_Time_Format_12H() override;
    void Signal_Time_Format_24H() override;
    void Tell_Clock_Format(std::uint32_t format);

    // ---- Page reset and toolbar button states (MainPage_Reset.cpp) ----
    int Reset_Main_Page();
    void Reset_Popups();
    int Close_Device_Settings();
    int Reset_User_Setting(bool logout, bool homeKey);
    void Disable_Toolbar_Buttons();
    void Enable_Channel_Edit_Buttons(bool exactlyOneSelected);
    void Enable_Channel_Delete_Button(bool anySelected);
    void Refresh_User_Buttons(bool selectAll);

    // ---- Loading the settings into the pages (MainPage_Settings_Load.cpp) ----
    // UI thread (or the event thread's log-out after a PC connected).
    void Init_Configuration_Setting();
    void Getchannel_Parameter_List(const Param_Store::Channel_Parameter_List& channels);
    // Rebuilds the alarm rows and tells the engine every alarm's state again.
    void Map_Alarm_Parameter_List(const Param_Store::Alarm_Parameter_List& alarms);
    void Map_Threshold_Parameter_List(const Param_Store::Threshold_Parameter_List& thresholds, bool start);
    int Show_Threshold_List(bool start) override;
    void Initialize_AlarmHistory();
    // The stored trigger into the trigger page's controls (made first when missing).
    void Map_Trigger_Parameter_List(const Param_Store::Trigger_Parameter_List& triggers);
    // The per-page loads, run when a page or tab is opened (the first two also by the reload).
    // `reload` false takes the library's shared list without reading the file again.
    void Data_Session_Load_Parameters(bool reload);
    void Screen_Option_Load_Parameters();
    // Needs the language page made (its openers make it); nothing without it.
    void Language_Load_Parameters();
    void Communication_Load_Parameters();

    // ---- Saving the settings from the pages (MainPage_Settings_Save.cpp) ----
    // On the caller's thread (the UI thread; the screen-option save and the communication leave
    // also from the event thread's log-out). Each builds its record from the page's controls,
    // starting from the record's defaults, and stores it through the settings mapper; the entries
    // are validated by the callers. Index -1 adds, another index replaces that entry.
    // An edited channel keeps its stored start and stop threshold texts.
    void Save_Channel_Parameters(int index);
    // Nothing without a row.
    void Save_Threshold_Parameters(int index, const Threshold* row, bool start);
    // Also rebuilds the alarm rows from the stored list and tells the engine every state again.
    void Save_Alarm_Parameters(int index);
    // Nothing without the trigger page.
    void Save_Trigger_Parameters();
    // The library's result: 0 stored, -1 the name exists, -2 the list is full, -4 a name or
    // password that does not fit the record.
    [[nodiscard]] int User_Save_Parameters();
    // Nothing without the data-session page.
    void Data_Session_Save_Parameters();
    // Sets the device clock from the page's lists (the year 2016 with `resetYear`), then stores
    // the language record (zeros without the page) without switching the language.
    void Language_Save_Parameters(bool resetYear);
    // Stores the defaults without the page; shows "Display settings saved." in any case.
    void Screen_Option_Save_Parameters();
    // Stores nothing.
    void Communication_Leave_Page();

    // ---- Stored files and storage media (MainPage_Storage.cpp) ----
    // UI thread. Medium codes: 0 USB storage, 1 SD card, 2 internal memory.
    void SetStorage_Memory(int medium);
    // The profile folder of the medium the stored-files page shows; empty (after the medium's
    // missing message) when that medium is not there.
    std::wstring Check_Storage_Memory();
    // The storage program ended a log whose medium went away or filled up: says which, by the
    // medium the data session chose.
    void Show_Log_Medium_Lost();
    // The engine ended the log itself: the words of the operator's stop, with the log's folder.
    void Show_Log_Ended_By_Engine();
    void Fill_Stored_File_List(bool isLog);
    // The sum of the folder's entries in KB and the date of the entry found last; both left as
    // they are when the folder cannot be searched.
    void GetDirectorySize(const std::wstring& folder, std::wstring& size, std::wstring& date);
    // Renames a stored file of the folder listed, keeping a log's extension (a capture's is
    // ".jpg"); `new_name` comes back completed. An existing target is refused, and so is a name
    // that is not one plain file name.
    void Rename_Stored_File(const std::wstring& old_name, std::wstring& new_name);
    std::vector<std::wstring> Get_Selected_Stored_Files();

    // ---- Scrolling the home rows (MainPage_Toolbar.cpp) ----
    // The rows beside the graph (view 1) or of the table (view 2) from the scroll position on;
    // the rows of the current group's channels stay. Nothing in the other views.
    void Scroll_Home_Rows(int step);
    // The annotation stroke the next touch draws (1-50).
    int Ink_Stroke_Number() const { return ink_.inkStrokeNumber.load(); }
    // The view shown (Home_View_State); every panel compact again; the help page `page` (0-4) shown.
    const Home_View_State& View() const { return view_; }
    void Compact_All_Panels();
    void Turn_To_Help_Page(int page) { view_.homeHelpPage = page; }

    // ---- Review of stored logs and captures (MainPage_Review.cpp) ----
    // The review page of the log read last, opened over the stored files in the theme with its
    // toolbar; the tick then loads its records.
    void Open_Review_Page();
    // The tick's review step (timer thread): one block of 500 records per tick once the wait
    // is over; the page's calls go to the UI thread.
    void Load_Review_Block();
    // Reads the log at the device path in place of the one under review, as Review does for the
    // checked log: the reader's result (ReviewMode_ReadFile::Read_Ok, ...).
    int Read_Review_Log(const std::wstring& path);

    // ---- Stored-files toolbar (MainPage_Stored_Files.cpp) ----
    // Copies the checked rows to medium 0 (USB), 1 (SD) or 2 (internal), one message per row.
    void Copy_Checked_Stored_Files(int medium);
    // The delete confirmation of the stored files (context 16): every file of the folder when
    // every row is checked, else the checked rows' files.
    void Delete_Checked_Stored_Files();

    // ---- Alarm list, active alarms, history and the status bar's alarm buttons (MainPage_Alarm_List.cpp) ----
    // Switches the checked alarms off: rows, table, indication, the engine and the stored flag.
    void Disable_Checked_Alarms();
    // The alarm tables (Alarm_Tables), handed out only with Alarm_Tables_Lock held, which each
    // operation takes but Note_Alarm_Indication (its caller holds it). Drop_Alarm_Entries: the
    // entries after a dropped one (of the first `entries`) move up, the rest are disabled. Out of
    // range: no change.
    Alarm_Tables_View Alarms() const { return {alarms_, Alarm_Tables_Lock()}; }
    void Set_Alarm_Enabled(std::size_t entry, std::uint8_t enabled);
    void Take_Alarm_Enabled_Table(const std::array<std::uint8_t, Alarm_Tables::Entries>& enabled);
    void Drop_Alarm_Entries(const std::vector<int>& positions, std::size_t entries);
    void Clear_Alarm_Indication();
    // The previous user's alarms leave the outputs' indicators too: no entry raised or latched,
    // each indicator as the device starts (MainPage_Clock.cpp).
    void Forget_Alarm_Indication();
    // An output an enabled alarm of the list drives shows it is watched (its no-alarm colour)
    // from the list's load on, not the plain look of an output nothing uses; an output that shows
    // a raised or latched alarm, or was used this session, stays as it is (MainPage_Clock.cpp).
    void Show_Configured_Outputs(const Param_Store::Alarm_Parameter_List& alarms);
    void Note_Alarm_Indication(std::size_t output, std::size_t entry, int type, std::uint8_t latched);
    // The active-alarm page over the content area with its toolbar, listing the enabled alarms
    // that an output indicator shows as raised now, in alarm-list order.
    void Open_Active_Alarm_Page();
    // The alarm list's scroll buttons, shown while the list holds more rows than its view, however
    // it was opened or changed.
    void Show_Alarm_List_Scroll(std::size_t rows);

    // ---- After a log-in, and the user page's deletes (MainPage_Login.cpp) ----
    // The end of a log-in and of "Login as Guest": a new session resets the page and loads the
    // settings of the user now current; every log-in tells the clocks the user's time format.
    void After_Login();
    // The delete confirmation's two user contexts, for the Delete button: the checked accounts
    // by their positions (7), refused with message 15064 while the logged-in user is among them;
    // the configuration files of the checked users (14). Nothing without a checked row.
    void Delete_Checked_Users();
    void Delete_Checked_User_Files();
    // The front-end model the About page shows.
    int Get_Model_Number() const override { return modelNumber.load(); }
    // ---- The delete confirmation's Delete (MainPage_Delete.cpp); UI thread ----
    // The checked channels with their alarms and the virtual channels computed from them (1).
    void Delete_Checked_Channels();
    // The checked alarms of the alarm list (9).
    void Delete_Checked_Alarm_Rows();
    // The checked start or stop thresholds, by isStartThresholdList (3).
    void Delete_Checked_Thresholds();

    // ---- Platform objects ----
    // The content area's children: the sub-pages placed there and the review's picture.
    const platform::xaml::Element_Collection& Content_Children() const { return homeContentChildren; }
    // An element over the content area, or taken out of it; false when it could not be added
    // (empty, or it has a parent) or was not there.
    bool Add_To_Content(std::shared_ptr<platform::xaml::Element> element);
    bool Take_Out_Of_Content(const std::shared_ptr<platform::xaml::Element>& element);
    // The program's application, as the page's start-up found it (nullptr before, or without one).
    platform::xaml::Application* App() const { return pApplication; }
    // The engine's display values as they come, kept per channel until the tick takes them. Opened
    // with the page; the program's start runs its reader.
    ChannelDataQueue& Display_Data() { return display_data_; }
    // The battery monitor the tick steps; nullptr before the tick starts.
    BattProcess* Battery_Monitor() const { return m_BatteryMonitor.get(); }
    // What the battery monitor published last (all 0 before it wrote anything).
    const Battery_Status_Record& Battery_Status() const { return battery_status_; }

    // ---- The settings pages' and lists' state, each part in the header of the file that writes it ----
    const List_Scrolls& List_Scroll_States() const { return listScrolls_; }
    const Stored_Files_State& Stored_File_State() const { return storedFiles_; }
    const Review_State& Review_Page_State() const { return review_; }
    const Home_Queues& Queues() const { return queues_; }
    const Connection_State& Connection() const { return connection_; }
    const Session_State& Session() const { return session_; }
    const User_Rows& Users() const { return users_; }
    const Setting_Rows& Setting_Lists() const { return settingRows_; }
    // The shared toolbars' contexts and the device-settings tab (set by MainPage_Openers.cpp).
    const Toolbar_Context& Toolbar_Contexts() const { return toolbar_; }
    // From now on the shared toolbar's Save and Apply act on `context` (home_steps::Context_*).
    void Save_Apply_Acts_On(int context);
    // The stop-logging question (15145) on the shared toolbar, Apply captioned "Yes" and Cancel
    // "No"; Apply then acts on `context`.
    void Ask_Stop_Logging(int context);
    // The Save/Apply toolbar with Apply and Cancel and no question above them, for a page whose
    // changes take effect on Apply.
    void Offer_Apply_Toolbar();
    // A page that opens owns the content area: the pop-ups close, the live view (tiles, graph and
    // statistics) and both home toolbars go.
    void Clear_Screen_For_Page();
    // From now on Help shows, and Back closes, the help of `context`.
    void Help_Shows(int context);
    // The device-settings pages are left: no tab is open.
    void Forget_Device_Settings_Tab();
    // The lists' edits and the delete question (each set by its list's toolbar).
    const Alarm_Edit_State& Alarm_Edit() const { return alarmEdit_; }
    const Threshold_Edit_State& Threshold_Edit() const { return thresholdEdit_; }
    const Channel_Edit_State& Channel_Edit() const { return channelEdit_; }
    const Delete_Question& Delete_Asked() const { return deleteQuestion_; }
    // The delete confirmation's Delete acts on the checked rows of `context` (home_steps::Delete_*).
    void Ask_Delete_Of(int context);
    // The wizard opens for a new channel: no row is edited.
    void Forget_Edited_Row();

private:
    // ---- Element handlers, one list per file that defines them (MainPage_Handlers.h) ----
    MAINPAGE_HANDLERS(MAINPAGE_DECLARE_HANDLER, MAINPAGE_DECLARED_ALREADY)

    // ---- Named elements, bound by InitializeComponent ----
    MAINPAGE_ELEMENTS(PAGE_ELEMENT_MEMBER)

    // Each implementation file's tables and helpers over the elements and handlers, defined in that
    // file: as nested parts of the page they reach what it keeps to itself.
    struct Wiring_Parts;
    struct Captions_Parts;
    struct Events_Parts;
    struct Reset_Parts;
    struct Toolbar_Parts;
    struct Wizard_Parts;
    struct Save_Apply_Parts;
    struct Review_Parts;
    struct Delete_Parts;
    struct Login_Parts;
    struct Alarm_List_Parts;
    struct Threshold_List_Parts;
    struct Openers_Parts;
    struct Self_Test_Parts;
    struct Popups_Parts;
    struct Battery_Icon_Parts;

    // The holder's step for a page that opens (home_steps::Give_Content_To_Page).
    void Give_Content() override;

    // The program's run: the settings mapper the pages use is this page's while it lives, and a
    // page made after it starts on a fresh one.
    Configuration_Setting_Mapper::Run mapperRun_;
    // ---- Platform objects and services, set by the page's start-up (MainPage.cpp) ----
    platform::xaml::Application* pApplication = nullptr;
    std::shared_ptr<platform::xaml::Visual_Host> visualHost;
    platform::xaml::Element_Collection homeContentChildren;
    Param_Store::Configuration_Manager m_ConfigurationManager;
    // The backlight: ticked, woken and told the log mode, log-in and links by this page, told the
    // adapter by the battery monitor, set by the screen-options page. Before the monitor.
    Brightness_Control backlight_;
    // The battery monitor, stepped by the tick once a minute; made when the tick starts.
    // Before the monitor, which writes it.
    Battery_Status_Record battery_status_;
    std::unique_ptr<BattProcess> m_BatteryMonitor;
    ChannelDataQueue display_data_;

    // ---- The settings pages' and lists' state ----
    List_Scrolls listScrolls_;
    Stored_Files_State storedFiles_;
    Review_State review_;
    Home_Queues queues_;
    Connection_State connection_;
    Session_State session_;
    User_Rows users_;
    Setting_Rows settingRows_;
    Toolbar_Context toolbar_;
    Alarm_Edit_State alarmEdit_;
    Threshold_Edit_State thresholdEdit_;
    Channel_Edit_State channelEdit_;
    Delete_Question deleteQuestion_;

    void Attach_Handlers();
    void Open_Queues();
    void Event_Thread_Proc();
    // On the UI thread when called there, else handed to it.
    void Show_Info_Message_From_Any_Thread(std::wstring text);
    void Stop_Threads();
    platform::xaml::HRESULT Alarm_Button_Click(platform::xaml::Element* sender,
                                               platform::xaml::Routed_Event_Args* args);

    int attachment_count_ = 0;
    std::map<const platform::xaml::TextBox*, std::wstring> last_numeric_text_;  // UI thread only
    platform::Periodic_Timer update_timer_;
    // The home screen's event table by slot (empty until Create_Events_And_Thread); never
    // closed while the page lives.
    std::vector<platform::Named_Event> homeEvents_;
    // Runs the element changes on the UI thread: at once there (or without a dispatcher), else
    // posted behind the earlier ones for a page that still exists then.
    void On_Ui_Thread(std::function<void(MainPage&)> action);
    void Selection_Refresh(int slot);
    // The event thread's share of a slot: reads what came with the event, hands the display over.
    void Read_Connection_Changes();
    void Take_Model(int model);
    void Take_Wifi_Requests();
    void Firmware_Upgrade_Result(std::int32_t status);
    void Upgrade_Progress();
    void Remote_Connection(bool connected);
    void Close_Communication_Page();
    std::atomic<bool> stop_events_{false};
    // Set with stop_events_ so that the event thread, which waits without a time-out, sees it.
    platform::Named_Event stopEvent_;
    platform::Thread event_thread_;

    // Set-up steps of the state no touch or event reaches (ui/home/testing/MainPage_Test_Support.h).
    friend struct home_test::Display_State_Steps;
    friend struct home_test::Settings_State_Steps;
    Ink_State ink_;
    Home_View_State view_;
    Tile_State tiles_;
    Live_View_State live_;
    Live_Graph_Columns liveColumns_;
    Countdown_State countdowns_;
    Tick_State tick_;
    // The information pop-up shows the watchdog's restart: a touch on it is the operator's having
    // seen it (another message over it is not).
    bool restart_told_ = false;
    Self_Test_State selfTest_;
    Input_Counts inputCounts_;
    Theme_State theme_;
    Display_Groups groups_;
    Alarm_Tables alarms_;
    Battery_Icon_State battery_icon_;
};

// A stored file's date from its last-write time (UTC on the device clock), in local time: with
// time format 0 the 12-hour clock ("03/05/2024  02:07 PM"), otherwise the 24-hour clock.
std::wstring Stored_File_Date_Text(platform::File_Time last_write, int time_format);

// The screenshot's file name for a local time: "DD_MM_YYYY_hh_mm_ss.jpg".
std::wstring Screenshot_File_Name(const platform::System_Time& local_time);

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
#include <deque>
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
#include "platform/timer/Timer.h"
#include "platform/xaml/Application.h"
#include "platform/xaml/Items.h"
#include "platform/xaml/Property_Bag.h"
#include "platform/xaml/Resources.h"
#include "platform/xaml/UserControl.h"
#include "settings/Configuration_Manager.h"
#include "ui/core/BattProcess.h"
#include "ui/core/Main_Page_Services.h"
#include "ui/core/Row_List.h"
#include "ui/core/Row_Models.h"
#include "ui/home/MainPage_Elements.h"

// A value column handed to the graph: its number, the doubles of the column and (first column of
// the review table only) its row texts of 50 bytes.
class Review_Page_Buffer {
public:
    explicit Review_Page_Buffer(std::int32_t column_number = 0) : column(column_number) {}
    std::int32_t column = 0;
    std::vector<double> values;
    std::vector<std::array<char, 50>> row_texts;
};

// The latest values of the channels in display panels 1-4; lives as long as the program.
extern std::array<Review_Page_Buffer, 4> g_liveGraphColumns;

class MainPage;
// The home page once the first tick has found it in the visual host; empty before.
extern std::shared_ptr<MainPage> g_pMainPage;

// An element handler: (sender, event arguments) -> the platform's not-implemented code, or its
// invalid-argument code when either is missing. Nothing uses the result.
using Page_Handler = platform::xaml::HRESULT (MainPage::*)(platform::xaml::Element* sender,
                                                          platform::xaml::Routed_Event_Args* args);

inline constexpr platform::xaml::HRESULT E_NOTIMPL_Code = static_cast<platform::xaml::HRESULT>(0x80004001);
inline constexpr platform::xaml::HRESULT E_INVALIDARG_Code = static_cast<platform::xaml::HRESULT>(0x80070057);

// A list's scroll position: the first row shown and the direction of the last step (+1 down,
// -1 up).
struct Scroll_State {
    std::int32_t row = 0;
    std::int32_t direction = -1;
};

class MainPage : public platform::xaml::UserControl, public Main_Page_Services {
public:
    // A page with its markup loaded; empty when the markup cannot be loaded.
    static std::shared_ptr<platform::xaml::UserControl> Create();
    // A page loaded from other markup (tests that take an element away).
    static std::shared_ptr<MainPage> Create_From_Markup(std::string_view markup);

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
    // Every caption of the page in the current language (MainPage_Captions.cpp): first reloads
    // the language's texts and the application resources (App::Load_Language_Resources, in
    // kavri_resources), then sets the captions from the message table.
    void Set_Captions();
    // Attachments made by the last OnLoaded (tests hold them against the wiring table).
    int Attachment_Count() const { return attachment_count_; }
    // Names of the handlers that ran and found no implementation yet, oldest first; the last
    // 1024 (pointer moves on the page call one of them all day long).
    const std::deque<std::wstring>& Unimplemented_Calls() const { return unimplemented_calls_; }

    // ---- Start-up (MainPage.cpp) ----
    int Initialize_Screen();
    int Initialize_Channels_Groups();
    int Load_User_List();
    int Initialize_Statistics_Screen();
    int Initialize_Graph_Screen();
    int Initialize_Sample_Interval_Table();
    int Initialize_Home_Layout();
    int Initialize_Default_Selections();
    int Disable_Selection_Buttons();
    int Initialize_Input_Channel();
    int Add_User_Rows(const Param_Store::User_Parameter_List& users);
    // A sub-page of a registered class, created through the application object, spanning the
    // content area and in the theme's visual state; empty when it cannot be created.
    std::shared_ptr<platform::xaml::UserControl> Create_Sub_Page(std::wstring_view class_name);

    // ---- Input filters and the information pop-up (MainPage_Filters.cpp) ----
    int Filter_Numeric_Input(platform::xaml::TextBox* text_box, int decimal_places, std::uint8_t no_sign) override;
    int Filter_Text_Input(platform::xaml::TextBox* text_box) override;
    int Filter_Password_Input(platform::xaml::PasswordBox* password_box) override;
    int Select_All_Text(platform::xaml::TextBox* text_box) override;
    // UI thread: shows the text in Home_InfoMessage and hides it again after 75 ticks (3 s).
    int Show_Info_Message(std::wstring text) override;
    platform::xaml::HRESULT Home_InfoMessage_MouseLeftButtonDown(platform::xaml::Element* sender,
                                                                 platform::xaml::Routed_Event_Args* args);

    // ---- Screenshot (MainPage_Screenshot.cpp) ----
    // Copies the display into an image file named after the local time in the current user's
    // screen-capture folder and shows its path. Any thread. The format word ("png", "jpg",
    // "gif", "bmp", exactly) chooses the encoder; the name ends with ".jpg" whatever it is.
    // Results: S_OK when written; 1 for a word not in the table or no encoder at all (no file, no
    // pop-up); the component runtime's start code, or its start result when a later step of
    // setting up the encoder failed (no file, path shown); the failing code when the image could
    // not be handed to the encoder or written (no file, no pop-up).
    platform::xaml::HRESULT Save_Screenshot(std::wstring format_word);
    platform::xaml::HRESULT Home_Screenshot_Click(platform::xaml::Element* sender, platform::xaml::Routed_Event_Args* args);

    // ---- The 40 ms tick (MainPage_Tick.cpp) ----
    // The timer thread's tick: reads the queues without waiting (at most 1 ms), counts and
    // decides there, and hands the element changes it decided to the UI thread in one action.
    void Update_Timer_Tick();
    // Marks every alarm indicator empty and starts the 40 ms tick. False when it cannot run.
    bool Start_Update_Timer();

    // ---- Clock, countdowns, slide show and alarm indication (MainPage_Clock.cpp) ----
    // Each runs on the tick's thread or the UI thread; element changes reach the UI thread.
    int Update_Date_Time();
    int Update_Countdowns();
    int Advance_Slide_Show();
    // output 0-3 (alarm output 1-4), entry 0-71; anything else changes nothing.
    int Update_Alarm_Indication(int output, std::uint8_t set, int type, std::uint8_t latched, int entry);
    int Set_Alarm_Button_State(int output, int active, std::wstring colour_state, std::uint8_t latched);
    // Held by whoever changes alarmEnabledTable, alarmIdicationTable or alarmLatchedTable once the
    // tick runs: the tick reads and writes them on its own thread.
    static std::mutex& Alarm_Tables_Lock();
    void Signal_AM_Time();
    void Signal_PM_Time();

    // ---- Battery icon (MainPage_Battery_Icon.cpp) ----
    // Copies the battery monitor's percentage and adapter flag out and redraws the icon when
    // either changed since the last call. 0.
    int Update_Battery_Icon(int& percent, int& adapter_connected);

    // ---- Auto-shutdown and user-agreement pop-ups (MainPage_Popups.cpp) ----
    platform::xaml::HRESULT autoShutdownYes_Click(platform::xaml::Element* sender, platform::xaml::Routed_Event_Args* args);
    platform::xaml::HRESULT autoShutdownNo_Click(platform::xaml::Element* sender, platform::xaml::Routed_Event_Args* args);
    platform::xaml::HRESULT btnEulaAgree_Click(platform::xaml::Element* sender, platform::xaml::Routed_Event_Args* args);

    // ---- Event thread ----
    // Opens the named events of the event thread's wait list and starts the thread. False when an
    // event cannot be opened or the thread cannot start (then nothing runs).
    [[nodiscard]] bool Create_Events_And_Thread();

    platform::xaml::HRESULT Load_Result() const { return load_result_; }

    // ---- Named elements, bound by InitializeComponent ----
#define MAINPAGE_ELEMENT_MEMBER(kind, name) std::shared_ptr<platform::xaml::kind> name;
    MAINPAGE_ELEMENTS(MAINPAGE_ELEMENT_MEMBER)
#undef MAINPAGE_ELEMENT_MEMBER

    // ---- Sub-pages, created on first use (the first two at start) ----
    std::shared_ptr<platform::xaml::UserControl> pGraph, pStatistics, pDS_Language, pDS_ScreenOpt, pDS_Contrast,
        pDS_Communication, pDS_Diagnostic, pDS_About, pUserManagement, pDisplayChannelSelect, pActiveAlarm, pAddAlarm,
        pAlarmHistory, pAlarmSettings, pTriggerSettings, pTS_AddThreshold, pTS_ThresholdList, pDataSessionSettings,
        pAddChannel_InputSetup, pAddChannel_DataRange, pChannelList, pReviewMode, pStoredFiles, pReviewModeDispCh;

    // ---- Platform objects ----
    platform::xaml::Application* pApplication = nullptr;
    std::shared_ptr<platform::xaml::Visual_Host> visualHost;
    platform::xaml::Element_Collection homeContentChildren;
    std::vector<std::shared_ptr<platform::xaml::Polyline>> inkStrokes;  // the strokes drawn on Home_Ink

    // ---- Row collections and their contexts ----
    std::shared_ptr<Row_List<InputChannel>> m_pChannelCollection;
    std::shared_ptr<platform::xaml::Property_Bag> m_pChannelListContext, m_pEditChannelData;
    std::shared_ptr<Row_List<UserData>> m_pUserCollection;
    std::shared_ptr<platform::xaml::Property_Bag> m_pUserContext;
    std::shared_ptr<Row_List<::AlarmSetting>> m_pAlarmCollection, m_pAlarmHistoryCollection;
    std::shared_ptr<platform::xaml::Property_Bag> m_pAlarmData, m_pAlarmHistoryContext;
    std::shared_ptr<Row_List<Threshold>> m_pStartThresholdCollection, m_pStopThresholdCollection;
    std::shared_ptr<platform::xaml::Property_Bag> m_pStartThresholdContext, m_pStopThresholdContext;
    // While set, the tick leaves the live values alone (the stored-files page is open).
    std::shared_ptr<platform::xaml::Property_Bag> m_pStoredFileContext;
    // The review of a stored screen capture.
    std::shared_ptr<platform::xaml::Image> reviewImage;
    std::shared_ptr<platform::xaml::Bitmap_Image> reviewBitmap;

    // ---- Embedded services and handles ----
    Param_Store::Configuration_Manager m_ConfigurationManager;
    Queue_Handle hCommTypeQueue, hAlarmDetailsQueue, hWifiCredentialsQueue, hWifiStatQueue, hUserCredQueue,
        hAlarmDisableQueue;
    // Read side of "DIAGNOSTICS_PROGRESS"; the tick reads it while the self-test runs.
    std::shared_ptr<platform::Msg_Queue> hDiagnosticsProgressQueue;
    // The battery monitor, stepped by the tick once a minute; made when the tick starts.
    std::unique_ptr<BattProcess> m_BatteryMonitor;

    // ---- Tables ----
    std::array<std::uint8_t, 72> alarmEnabledTable{};
    std::array<std::array<int, 72>, 4> alarmIdicationTable{};
    std::array<std::array<std::uint8_t, 72>, 4> alarmLatchedTable{};
    std::unique_ptr<std::array<std::uint8_t, 20>> channelSlotUsed;
    std::unique_ptr<std::array<std::uint8_t, 16>> virtualSlotUsed;
    std::array<std::unique_ptr<std::array<std::uint8_t, 36>>, 4> groupChannelTable;
    std::array<std::unique_ptr<std::array<int, 4>>, 4> groupColourTable;
    std::array<float, 14> sampleIntervalTable{};

    // ---- Brushes ----
    std::shared_ptr<platform::xaml::Solid_Color_Brush> selectedButtonBrush, lightButtonBrush, whiteButtonBrush;

    // ---- State (start values set by Initialize_Screen) ----
    std::atomic<std::uint8_t> isRemoteConnected{0};
    std::atomic<int> logFileReadResult{0};
    std::atomic<int> upgradeProgress{0};
    std::atomic<int> popupTimeoutTicks{0};
    std::atomic<int> loadingTicks{0};
    std::atomic<int> isSlideShowOn{0};
    std::atomic<int> slideShowTicks{125};
    std::atomic<int> slideShowCounter{0};
    std::atomic<int> themeColour{1};
    std::atomic<int> Storage_Memory{2};
    std::atomic<int> modelNumber{0};
    std::atomic<float> timePerDivision{1.0F};
    std::atomic<int> sampleIntervalMs{8};
    std::atomic<int> liveElapsedMs{0};
    std::atomic<int> graphViewActive{1};
    std::atomic<int> samplesPerUpdate{0};
    std::atomic<int> analogSlotCount{0}, digitalChannelCount{0};
    std::atomic<float> autoLockTicks{0.0F};
    std::atomic<float> idleTicks{0.0F};
    std::atomic<int> diagnosticsRunning{0};
    std::atomic<int> timeFormat{1};
    std::atomic<std::uint8_t> isPhysicalInput{1};
    std::atomic<int> helpContext{-1};
    std::atomic<int> deviceSettingsTab{-1};
    std::atomic<int> logMode{0};
    std::atomic<int> logHours{0}, logMinutes{0}, logSeconds{0};
    std::atomic<int> startTriggerSet{0};
    std::atomic<int> homeView{0};
    std::atomic<int> isSessionActive{0}, isGuestSession{0};
    int visibilityScratch = 0, visibilityScratch2 = 0;
    std::atomic<std::uint8_t> isStartThresholdList{1};
    std::atomic<int> saveApplyContext{-1};
    std::atomic<std::uint8_t> isAlarmEdit{0}, isThresholdEdit{0}, editMode{0}, copyMode{0};
    std::atomic<int> editAlarmIndex{-1}, editThresholdIndex{-1}, editRowIndex{-1};
    std::atomic<int> currentGroup{0};
    std::atomic<int> displayedChannelCount{0};
    std::array<std::uint8_t, 16> diagnosticsMessage{};
    std::atomic<int> inkStrokeNumber{1};
    std::atomic<int> inkPointCount{0};
    std::atomic<int> rangePanel{0};
    std::atomic<std::uint8_t> storedFilesShowInternal{0};
    // The battery percentage and adapter flag the icon shows; the tick's thread only. Unset
    // (no percentage can be this) until the first draw.
    int shownBatteryPercent = Battery_Unset, shownAdapterConnected = Battery_Unset;
    static constexpr int Battery_Unset = -0x7fffffff;

    // ---- Scroll states ----
    std::int32_t homeTileRow = 0, homeTileRow2 = 0;
    Scroll_State userListScroll, channelListScroll, alarmListScroll, thresholdListScroll, languageListScroll,
        storedFilesScroll, reviewTableScroll;

protected:
    void On_Loaded() override;

private:
    platform::xaml::HRESULT Not_Implemented(std::wstring_view handler, platform::xaml::Element* sender,
                                            platform::xaml::Routed_Event_Args* args);
    void Attach_Handlers();
    void Open_Queues();
    void Event_Thread_Proc();
    // On the UI thread when called there, else handed to it.
    void Show_Info_Message_From_Any_Thread(std::wstring text);
    void Stop_Threads();

    platform::xaml::HRESULT load_result_ = platform::xaml::E_FAIL;
    int attachment_count_ = 0;
    std::deque<std::wstring> unimplemented_calls_;  // UI thread only
    std::map<const platform::xaml::TextBox*, std::wstring> last_numeric_text_;  // UI thread only
    platform::Periodic_Timer update_timer_;
    std::vector<platform::Named_Event> events_;  // in the order of the wait list
    std::atomic<bool> stop_events_{false};
    platform::Thread event_thread_;
};

// The screenshot's file name for a local time: "DD_MM_YYYY_hh_mm_ss.jpg".
std::wstring Screenshot_File_Name(const platform::System_Time& local_time);

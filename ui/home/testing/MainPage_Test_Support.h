#pragma once

// For the home page's tests: markup that holds every named element of the page with its kind
// (and the page's "Mode" states), so that binding, wiring and start-up can be tested apart from
// the page's layout; optionally without some of the names.

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "common/shared_state/Shared_State.h"
#include "ui/home/Home_Events.h"
#include "ui/home/MainPage.h"
#include "ui/home/MainPage_Elements.h"

namespace home_test {

inline std::string Element_Markup(std::initializer_list<std::string_view> left_out = {}) {
    std::string children;
    bool first = true;
    std::string root_tag;
#define HOME_TEST_ELEMENT(kind, name)                                                                    \
    if (first) {                                                                                         \
        first = false;                                                                                   \
    } else if (std::find(left_out.begin(), left_out.end(), std::string_view(#name)) == left_out.end()) { \
        children += "    <" #kind " x:Name=\"" #name "\"/>\n";                                           \
    } else {                                                                                             \
        children += "    <" #kind "/>\n";                                                                \
    }
    MAINPAGE_ELEMENTS(HOME_TEST_ELEMENT)
#undef HOME_TEST_ELEMENT
    const bool root_named =
        std::find(left_out.begin(), left_out.end(), std::string_view("LayoutRoot")) == left_out.end();
    return std::string(
               "<UserControl xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\"\n"
               "             xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\">\n") +
           "  <Grid" + (root_named ? " x:Name=\"LayoutRoot\"" : "") + ">\n" +
           "    <VisualStateManager.VisualStateGroups>\n"
           "      <VisualStateGroup x:Name=\"Mode\">\n"
           "        <VisualState x:Name=\"ResetStatistic\"/><VisualState x:Name=\"FreeRunning\"/>\n"
           "        <VisualState x:Name=\"Armed\"/><VisualState x:Name=\"Logging\"/>\n"
           "      </VisualStateGroup>\n"
           "    </VisualStateManager.VisualStateGroups>\n" +
           children + "  </Grid>\n</UserControl>\n";
}

// ---- Set-up steps for the settings and lists' state that only a long chain reaches: the one
// place where tests write that state (the page lets these in) ----
struct Settings_State_Steps {
    // The stored files' list showing `type`: -1 the top level, 0 the log folder, 1 the captures.
    static void Stored_Files_Listing(MainPage& page, int type) {
        page.storedFiles_.i32_Stored_Files_Type = type;
    }
    // The log folder of the internal memory opened from the top level's row, before it is listed.
    static void Internal_Log_Folder_Open(MainPage& page) {
        page.storedFiles_.storedFilesShowInternal = 1;
        page.storedFiles_.i32_Stored_Files_Type = 0;
        page.storedFiles_.storedFolderOpen = 1;
    }
    // The internal memory's top level listed as the home toolbar lists it (two folder rows), the
    // toolbar and the page left as they are; the listing's context, for the page to show.
    static std::shared_ptr<platform::xaml::Property_Bag> Internal_Top_Level_Listed(MainPage& page) {
        auto& files = page.storedFiles_;
        files.i32_Stored_Files_Type = -1;
        files.m_pStoredFileCollection = std::make_shared<Row_List<StoredFileModel>>();
        auto context = std::make_shared<StoredFileModel>();
        (void)context->Initialize(L"", L"", L"", L"");
        (void)context->SetCollection(files.m_pStoredFileCollection->Get_Collection());
        files.m_pStoredFileContext = context;
        for (const wchar_t* name : {L"Screen_Capture", L"Log"}) {
            auto row = std::make_shared<StoredFileModel>();
            (void)row->Initialize(name, L"00/00/0000 00:00", L"Directory", L"0.000000 KB");
            (*files.m_pStoredFileCollection)->Append(row);
        }
        files.storedFilesShowInternal = 1;
        return context;
    }
    // The log folder listed with `rows` empty rows.
    static void Log_Rows_Listed(MainPage& page, int rows) {
        auto& files = page.storedFiles_;
        files.m_pLogFileCollection = std::make_shared<Row_List<StoredFileModel>>();
        for (int i = 0; i < rows; ++i) {
            auto row = std::make_shared<StoredFileModel>();
            (void)row->Initialize(L"log" + std::to_wstring(i) + L".csv", L"00/00/0000 00:00", L"File",
                                  L"1 KB");
            (*files.m_pLogFileCollection)->Append(row);
        }
        files.i32_Stored_Files_Type = 0;
    }
    // A folder of the top level opened, its lists empty.
    static void Stored_Folder_Open(MainPage& page) {
        auto& files = page.storedFiles_;
        files.m_pStoredFileCollection = std::make_shared<Row_List<StoredFileModel>>();
        files.m_pScreenCaptureCollection = std::make_shared<Row_List<StoredFileModel>>();
        files.m_pStoredFileContext = std::make_shared<StoredFileModel>();
        files.storedFolderOpen = 1;
    }
    // A stored-files list open, whatever it lists.
    static void Stored_File_List_Open(MainPage& page) {
        page.storedFiles_.m_pStoredFileContext = std::make_shared<platform::xaml::Property_Bag>();
    }
    // The alarm list's and the start thresholds' contexts made, and one list beside the alarm list,
    // as a user's settings read in leave them.
    static void Setting_Rows_Made(MainPage& page) {
        auto& lists = page.settingRows_;
        lists.m_pAlarmData = std::make_shared<::AlarmSetting>();
        lists.m_pStartThresholdContext = std::make_shared<Threshold>();
        lists.extraAlarmCollections[2] = std::make_shared<Row_List<::AlarmSetting>>();
    }
    // A user's session open (or none), as the log-in screen leaves it.
    static void Session_Open(MainPage& page, bool open) { page.session_.isSessionActive = open ? 1 : 0; }
    // The session open is a guest's.
    static void Guest_Session(MainPage& page) { page.session_.isGuestSession = 1; }
    // The battery monitor published this, as its minute's update leaves it.
    static void Battery_Published(MainPage& page, int adapter, int charge_state, int on_battery,
                                  int percent) {
        page.battery_status_.adapterConnected = adapter;
        page.battery_status_.chargeState = charge_state;
        page.battery_status_.onBattery = on_battery;
        page.battery_status_.Percentage = percent;
    }
    // A PC connected (or not), as the event thread saw it.
    static void PC_Link(MainPage& page, bool connected) {
        page.connection_.isRemoteConnected = connected ? 1 : 0;
    }
    // A firmware upgrade counted to `progress` percent.
    static void Upgrade_Counted_To(MainPage& page, int progress) {
        page.connection_.upgradeProgress = progress;
    }
    // The review's reader gave `result` for the log opened last.
    static void Log_File_Read_Gave(MainPage& page, int result) { page.review_.logFileReadResult = result; }

    // -- The shared toolbars' contexts, the log mode and the lists' edits --
    // The shared toolbar as an opening handler leaves it: its Save and Apply act on `context`.
    static void Save_Apply_Asks(MainPage& page, int context) { page.toolbar_.saveApplyContext = context; }
    // A help screen open with `context` (or a context no help button leaves).
    static void Help_Open(MainPage& page, int context) { page.toolbar_.helpContext = context; }
    // The device-settings page open under `tab`, whatever page the content area holds.
    static void Device_Settings_Tab_Open(MainPage& page, int tab) { page.toolbar_.deviceSettingsTab = tab; }
    // The delete question open with `context` (one no list's Delete gives it, for one).
    static void Delete_Asked_For(MainPage& page, int context) {
        page.deleteQuestion_.deleteContext = context;
    }
    // An earlier Edit of the threshold list took row `row`.
    static void Threshold_Edited_Before(MainPage& page, int row) {
        page.thresholdEdit_.editThresholdIndex = row;
    }
    // A log mode outside free running, armed and logging, which no handler sets.
    static void Log_Mode_Outside_The_Three(MainPage& page) { page.connection_.logMode = 5; }

    // -- The setup lists and the channel wizard's state, as a user's settings read in or the wizard's
    // opener leave them --
    // The lists made anew and empty (a user without stored rows), or holding `rows`.
    static void Empty_Channel_Rows(MainPage& page) {
        page.m_pChannelCollection = std::make_shared<Row_List<InputChannel>>();
    }
    static void Channel_Rows_Are(MainPage& page, std::shared_ptr<Row_List<InputChannel>> rows) {
        page.m_pChannelCollection = std::move(rows);
    }
    static void Empty_Alarm_Rows(MainPage& page) {
        page.m_pAlarmCollection = std::make_shared<Row_List<::AlarmSetting>>();
    }
    static void Empty_Threshold_Rows(MainPage& page, bool start) {
        (start ? page.m_pStartThresholdCollection : page.m_pStopThresholdCollection) =
            std::make_shared<Row_List<Threshold>>();
    }
    // The front end reported model `model` (1 to 4): the engine's state of it written, and its
    // event handled as the page's event thread handles it (what it changes on the screen is handed
    // to the UI thread).
    static void Model_Reported(MainPage& page, int model) {
        auto state = shared_state::Shared_State::Open(shared_state::Model);
        (void)state.Write(static_cast<std::uint32_t>(model));
        page.Handle_Home_Event(Slot_Model_Change);
    }
    // The row the wizard's Edit or Copy took, its stored settings shown.
    static void Edited_Row_Is(MainPage& page, std::shared_ptr<platform::xaml::Property_Bag> row) {
        page.m_pEditChannelData = std::move(row);
    }
};

// ---- Set-up steps on the page's live and display state, for what no touch or event brings about ----
struct Display_State_Steps {
    // Fills the sampling-rate table with a value no rate has, so that a test sees it set again.
    static void Spoil_Sample_Interval_Table(MainPage& page, float value) {
        page.live_.sampleIntervalTable.fill(value);
    }
    // The slide show on or off as its button leaves it, without the groups its button asks for.
    static void Slide_Show_Running(MainPage& page, bool on) { page.countdowns_.isSlideShowOn = on ? 1 : 0; }
    // The slide show's period run up to `ticks`.
    static void Count_Slide_Show_To(MainPage& page, int ticks) { page.countdowns_.slideShowCounter = ticks; }
    // The screen left untouched for `ticks` ticks.
    static void Idle_For(MainPage& page, float ticks) { page.countdowns_.idleTicks = ticks; }
    // A log running for a while: the log timer at hours, (minutes,) seconds.
    static void Log_Running_For(MainPage& page, int hours, int seconds) {
        page.countdowns_.logHours = hours;
        page.countdowns_.logSeconds = seconds;
    }
    static void Log_Running_For(MainPage& page, int hours, int minutes, int seconds) {
        Log_Running_For(page, hours, seconds);
        page.countdowns_.logMinutes = minutes;
    }

    // -- The views, display groups, theme, alarm tables and inputs counted --
    // Panel 1-4 taken as the enlarged one (0 none), its view left as it is.
    static void Panel_Enlarged(MainPage& page, int panel) { page.view_.rangePanel = panel; }
    // The live graph stopped, as an annotation stops it, without the annotation's toolbar.
    static void Live_Graph_Stopped(MainPage& page, bool stopped) {
        page.view_.graphViewActive = stopped ? 0 : 1;
    }
    // `analog` analog inputs and `digital` digital channels counted in use, without their channels.
    static void Inputs_In_Use(MainPage& page, int analog, int digital) {
        page.inputCounts_.analogSlotCount = analog;
        page.inputCounts_.digitalChannelCount = digital;
    }
};

}  // namespace home_test

// The page's element of that markup name as binding finds it: in the page's own name scope and of
// the kind the page keeps for it; empty when the markup has no such element (or one of another
// kind), or the name is not one of the page's elements.
inline std::shared_ptr<platform::xaml::Element> Bound_Element(const MainPage& page, std::wstring_view name) {
#define HOME_TEST_BOUND(kind, member) \
    if (name == L## #member) return std::dynamic_pointer_cast<platform::xaml::kind>(page.Find_In_Scope(name));
    MAINPAGE_ELEMENTS(HOME_TEST_BOUND)
#undef HOME_TEST_BOUND
    return nullptr;
}

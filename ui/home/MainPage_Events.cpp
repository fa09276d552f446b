// The home screen's event thread: the events of the page's own rows and pages, of the other
// programs and of the platform, and what the page does on each.

#include <array>
#include <chrono>
#include <cstdio>
#include <functional>

#include "common/Named_Objects.h"
#include "platform/fs/Wide_Text.h"
#include "platform/power/Power.h"
#include "platform/trace/Trace.h"
#include "ui/core/Brightness_Control.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/home/Home_Events.h"
#include "ui/home/MainPage.h"
#include "ui/home/MainPage_Channel_Reload.h"
#include "ui/home/MainPage_Page_Steps.h"
#include "ui/home/Remote_Wifi_Target.h"
#include "ui/review/ReviewMode_ReadFile.h"

using platform::xaml::Bag_Value;
using platform::xaml::CheckBox;
using platform::xaml::Dispatcher;
using platform::xaml::Element;
using platform::xaml::Visibility;

namespace {

// How long one read of the connection byte waits before the thread looks whether the page is going.
constexpr platform::Milliseconds Event_Wait_Ms = 100;

// The events of the table, by slot. Slots without an action are opened (the page's handlers set
// some of them through the table) but not waited on: a wait would take a set meant for the
// program that acts on it, the clock format's change for the acquisition engine first of all.
struct Home_Event_Row {
    std::wstring_view name;
    bool waited;
};
constexpr std::array<Home_Event_Row, Home_Event_Count> Home_Events = {{
    {named_objects::Channel_Select_Event, true},
    {named_objects::User_Select_Event, true},
    {named_objects::Alarm_Select_Event, true},
    {named_objects::Threshold_Select_Event, true},
    {L"AllUserSelectEvent", true},
    {named_objects::Alarm_History_Update, false},
    {L"ActiveAlarmUpdate", false},
    {named_objects::Active_Alarm_Select_Event, false},
    {named_objects::Log_Mode_Event, true},
    {L"LoadingEvent", true},
    {named_objects::Comm_Type_Event, true},
    {named_objects::Active_Alarm_List_Update, false},
    {L"HomeButton_Event", true},
    {named_objects::Stored_File_Select_Event, true},
    {named_objects::Diselect_Log_Channel_Event, true},
    {L"LogFileReadError", true},
    {named_objects::Adaptor_Detect_Notify, true},
    {named_objects::FW_Upgrade, true},
    {L"Wifi_Scannedover_Event", false},
    {L"Wifi_Scannedover_Event", false},
    {L"Wifi_Scannedover_Event", false},
    {named_objects::MSP_Coulomb_Read, true},
    {named_objects::Clock_Format_Change, false},
    {named_objects::Firmware_Update_Progress_Changed, true},
    {L"Test_Auto_Shutdown", false},
    {L"No_Test_Shutdown_Circuit", false},
    {named_objects::Model_Change, true},
    {named_objects::Send_Board_Turn_Off_To_UI, true},
    {named_objects::Send_Batt_Turn_Off_To_UI, true},
    {named_objects::ScreenShot_Event, true},
    {named_objects::Remote_Link_Change, true},
    {L"WifiConnect", true},
    {named_objects::Update_Wifi_Stat, true},
    {named_objects::Home_Channel_Change_Event, true},
    {named_objects::Log_Medium_Lost, true},
    {named_objects::Home_Trigger_Change_Event, true},
    {named_objects::Home_Threshold_Change_Event, true},
    {named_objects::Home_Data_Session_Change_Event, true},
    {named_objects::Log_Ended_By_Engine, true},
    {named_objects::Home_Alarm_Change_Event, true},
    {named_objects::Home_Screen_Option_Change_Event, true},
}};

// The answers on "MSGQ_WIFISTAT".
constexpr std::uint8_t Wifi_Joined = 2;
constexpr std::uint8_t Wifi_No_Adapter = 3;

// The upgrade's stages by progress: from this percentage on, this text.
struct Upgrade_Stage {
    int from;
    const wchar_t* text;
};
constexpr std::array<Upgrade_Stage, 4> Upgrade_Stages = {{
    {30, L"Updating firmware"},
    {20, L"Preparing firmware"},
    {10, L"Preparing communication interfaces"},
    {0, L"Copying files from selected storage"},
}};

template <class Row>
int Row_Count(const std::shared_ptr<Row_List<Row>>& list) {
    return list ? static_cast<int>((*list)->Size()) : 0;
}

// The checked rows of the list; a list not made yet has none.
template <class Row>
int Checked_Count(const std::shared_ptr<Row_List<Row>>& list) {
    return list ? list->Selection().Get_Checked_Count() : 0;
}

// Whether the last check change of the list, as `last` reads it, was an uncheck the page has not
// yet taken; it is taken now.
template <class Row>
bool Take_Uncheck(const std::shared_ptr<Row_List<Row>>& list, std::int32_t (Selection_State::*last)() const) {
    if (!list) return false;
    Selection_State& checks = list->Selection();
    if (!checks.bSelection_Changed || (checks.*last)() != 0) return false;
    checks.bSelection_Changed = false;
    return true;
}

void Enable_Buttons(std::initializer_list<std::shared_ptr<Element>> on,
                    std::initializer_list<std::shared_ptr<Element>> off) {
    for (const auto& element : on) home_steps::Enable(element, true);
    for (const auto& element : off) home_steps::Enable(element, false);
}

// ---- A list's checked rows changed: its select-all box and the buttons that act on them ----

void Channel_Selection_Changed(MainPage& page) {
    const auto rows = page.Channel_Rows();
    const int n = Checked_Count(rows);
    const auto& list = page.Sub<::ChannelList>();
    if (list && Take_Uncheck(rows, &Selection_State::Get_Last_Selected_Value)) list->Check_Select_All(false);
    if (list && n != 0 && n == Row_Count(rows)) list->Check_Select_All(true);
    if (list && n == 0) list->Check_Select_All(false);
    page.Enable_Channel_Edit_Buttons(n == 1);
    page.Enable_Channel_Delete_Button(n >= 1);
}

}  // namespace

// The buttons that act on a list's checked rows follow its checks.
struct MainPage::Events_Parts {
    static void User_Selection_Changed(MainPage& page) {
        const auto rows = page.Users().m_pUserCollection;
        const int n = Checked_Count(rows);
        ::UserManagement* users = page.Sub<::UserManagement>().get();
        if (users != nullptr && Take_Uncheck(rows, &Selection_State::Get_Selection_Flag))
            users->Check_Select_All(false);
        if (users != nullptr && n != 0 && n == Row_Count(rows)) users->Check_Select_All(true);
        if (n == 0) {
            if (users != nullptr) users->Check_Select_All(false);
            Enable_Buttons({page.User_Add},
                           {page.User_DeleteUser, page.User_ChangePassword, page.User_DeleteFiles});
        } else if (n == 1) {
            Enable_Buttons({page.User_ChangePassword, page.User_DeleteUser, page.User_DeleteFiles},
                           {page.User_Add});
        } else {
            Enable_Buttons({page.User_DeleteUser, page.User_DeleteFiles},
                           {page.User_Add, page.User_ChangePassword});
        }
        // A language's built-in administrator (any language's: the list is the device's language's)
        // can be neither deleted nor given a password here.
        if (page.Sub<::UserManagement>() && page.Users().m_pUserCollection) {
            for (std::size_t i = 0; i < (*page.Users().m_pUserCollection)->Size(); ++i) {
                const auto row = (*page.Users().m_pUserCollection)->Get(i);
                if (!row || !row->Get_Bool(L"UserSelected") ||
                    !Param_Store::Configuration_Manager::Is_Built_In_Administrator(
                        row->Get_Text(L"UserName")))
                    continue;
                Enable_Buttons({}, {page.User_ChangePassword, page.User_DeleteUser});
                break;
            }
        }
    }

    static void Alarm_Selection_Changed(MainPage& page) {
        const auto rows = page.Alarm_Rows();
        const int n = Checked_Count(rows);
        const auto& list = page.Sub<::AlarmSettings>();
        if (list && Take_Uncheck(rows, &Selection_State::Get_Last_Selected_Value))
            list->Check_Select_All(false);
        if (list && n != 0 && n == Row_Count(rows)) list->Check_Select_All(true);
        if (n == 0) {
            if (list) list->Check_Select_All(false);
            Enable_Buttons({page.AddAlarm},
                           {page.EditAlarm, page.DeleteAlarm, page.Disable_Alarm, page.Enable_Alarm});
            return;
        }
        // The checked rows' states as the alarm list shows them.
        std::vector<std::wstring> checked_states;
        if (page.Alarm_Rows()) {
            for (std::size_t i = 0; i < (*page.Alarm_Rows())->Size(); ++i) {
                const auto row = (*page.Alarm_Rows())->Get(i);
                if (row && row->Get_Bool(L"AlarmSelected"))
                    checked_states.push_back(row->Get_Text(L"AlarmStatus"));
            }
        }
        if (n == 1) {
            const bool disabled = !checked_states.empty() && checked_states.front() == L"Disabled";
            Enable_Buttons({page.Disable_Alarm, page.Enable_Alarm}, {page.AddAlarm});
            home_steps::Enable(page.EditAlarm, disabled);
            home_steps::Enable(page.DeleteAlarm, disabled);
        } else {
            bool any_enabled = false;
            for (const auto& state : checked_states) any_enabled = any_enabled || state == L"Enabled";
            Enable_Buttons({page.Disable_Alarm, page.Enable_Alarm}, {page.AddAlarm, page.EditAlarm});
            home_steps::Enable(page.DeleteAlarm, !any_enabled);
        }
    }

    static void Threshold_Selection_Changed(MainPage& page) {
        const bool start = page.Shows_Start_Thresholds();
        const auto rows = page.Threshold_Rows(start);
        const int n = Checked_Count(rows);
        if (page.Sub<::TriggerSettings_ThresholdList>()) {
            // Checked exactly while every row of the list shown is.
            page.Sub<::TriggerSettings_ThresholdList>()->Check_Select_All(n != 0 && n == Row_Count(rows));
        }
        const int shown = page.Sub<::TriggerSettings_ThresholdList>() ? n : 0;
        if (shown == 0) {
            Enable_Buttons({page.AddTrigger}, {page.DeleteTrigger, page.EditTrigger});
        } else if (shown == 1) {
            Enable_Buttons({page.DeleteTrigger, page.EditTrigger}, {page.AddTrigger});
        } else {
            Enable_Buttons({page.DeleteTrigger}, {page.AddTrigger, page.EditTrigger});
        }
    }

    static void Stored_File_Selection_Changed(MainPage& page) {
        const Stored_Files_State& listed = page.Stored_File_State();
        const auto shown = listed.Listed_Rows();
        const int n = Checked_Count(shown);
        const auto& files = page.Sub<::StoredFiles>();
        if (files && Take_Uncheck(shown, &Selection_State::Get_Last_Check_State))
            files->Set_All_Checked(false);
        if (files) files->Set_All_Checked(n != 0 && n == Row_Count(shown));
        if (n == 0) {
            Enable_Buttons({}, {page.Review, page.Rename, page.DeleteFileFolder, page.CopyToInternal,
                                page.CopyToSD, page.CopyToUSB});
        } else if (n == 1) {
            Enable_Buttons({page.Review, page.Rename, page.DeleteFileFolder, page.CopyToInternal,
                            page.CopyToSD, page.CopyToUSB},
                           {});
        } else {
            Enable_Buttons({page.DeleteFileFolder, page.CopyToInternal, page.CopyToSD, page.CopyToUSB},
                           {page.Review, page.Rename});
        }
    }
};

namespace {

// Puts the row's choice back where the refusal left it and has its check box show it: the box
// was toggled by the touch, so the value is written afresh even when the row already holds it.
void Restore_Review_Choice(ReviewDispCh_Model& row, bool selected) {
    (void)row.Set_Raw(L"logFileSelected", Bag_Value(!selected));
    (void)row.Set_Property(L"logFileSelected", Bag_Value(selected));
}

// The first review channel row that refused a change, served with its own message: a fifth
// channel, or the removal of the last one. Nothing while the review channel list is not open.
void Serve_Review_Channel_Refusal(MainPage& page) {
    if (!page.Sub<::ReviewModeDispCh>()) return;
    const auto& rows = page.Review_Page_State().reader.Channel_List().Rows();
    if (!rows) return;
    for (std::size_t i = 0; i < rows->Size(); ++i) {
        const std::shared_ptr<ReviewDispCh_Model> row = rows->Get(i);
        if (!row) continue;
        if (row->b_Max_Selected_Refused.exchange(0) != 0) {
            Restore_Review_Choice(*row, false);
            (void)page.Show_Info_Message(L"You can select max. 4 channels for review !");
            return;
        }
        if (row->b_Last_Deselect_Refused.exchange(0) != 0) {
            Restore_Review_Choice(*row, true);
            (void)page.Show_Info_Message(L"You have to select at least one channel!");
            return;
        }
    }
}

void Refresh_All_User_Buttons(MainPage& page) {
    if (page.Sub<::UserManagement>())
        page.Refresh_User_Buttons(page.Sub<::UserManagement>()->Get_Select_All_State() != 0);
}

void Show_Loading(MainPage& page) {
    (void)page.Go_To_State(L"Loading", true);
    page.Count_Loading(100);
}

// The home button: back to the live view, unless the self-test holds the screen.
void Go_Home(MainPage& page) {
    if (page.Self_Test().Diagnostics_Running() != 0) return;
    (void)page.Reset_User_Setting(false, true);
    (void)page.Backlight().Wake_Up();
    page.Restart_Idle_Count();
}

// The review's reader result: 1 an empty file, 2 a corrupted one; nullptr for no error text.
const wchar_t* Log_File_Read_Error_Text(int result) {
    return result == 1   ? L"Log file reading error!. Empty log file!"
           : result == 2 ? L"Log file reading error!. Corrupted log file!"
                         : nullptr;
}

constexpr const wchar_t* Board_Too_Hot_Text =
    L"Board Temperature is over the limit (>55\u00B0C). System is powering OFF";
constexpr const wchar_t* Battery_Too_Hot_Text =
    L"Battery Temperature is over the limit (>60\u00B0C). System is powering OFF";

// What the UI thread runs to show an info message.
std::function<void(MainPage&)> Info_Shown(const wchar_t* text) {
    return [text](MainPage& page) { (void)page.Show_Info_Message(text); };
}

// The upgrade's result as the boot launcher stored it; 0 when it cannot be read.
std::int32_t Stored_Firmware_Upgrade_Status() {
    std::uint32_t stored = 0;
    if (Param_Store::Configuration_Manager::Get_Firmware_Upgrade_Status(stored) !=
        Param_Store::Registry_Success) {
        stored = 0;
    }
    return static_cast<std::int32_t>(stored);
}

}  // namespace

// ---- Creation and the wait -------------------------------------------------------------------

bool MainPage::Create_Events_And_Thread() {
    if (event_thread_) return false;
    std::vector<platform::Named_Event> events;
    events.reserve(Home_Events.size());
    for (const Home_Event_Row& row : Home_Events) {
        events.push_back(platform::Named_Event::Create_Or_Open(row.name));
        if (!events.back()) {
            platform::trace::Debug_Output("KAVRIui: the home screen's event \"" +
                                          platform::To_Utf8(row.name) + "\" cannot be opened");
            return false;
        }
    }
    auto start = platform::Named_Event::Create_Or_Open(named_objects::Diagnostics_Start);
    auto cancel = platform::Named_Event::Create_Or_Open(named_objects::Diagnostics_Cancel);
    if (!start || !cancel) return false;
    // The page's own stop signal, under a name no other page or process uses: the clock's count
    // at its making and a count of the pages made here.
    static std::atomic<unsigned> pages_made{0};
    stopEvent_ = platform::Named_Event::Create_Or_Open(
        "KAVRIui.HomeEventsStop." +
        std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "." +
        std::to_string(pages_made.fetch_add(1)));
    if (!stopEvent_) return false;
    homeEvents_ = std::move(events);
    queues_.hDiagnosticsStart = std::move(start);
    queues_.hDiagnosticsCancel = std::move(cancel);
    stop_events_.store(false);
    event_thread_ = platform::Thread::Start([this] { Event_Thread_Proc(); });
    return static_cast<bool>(event_thread_);
}

void MainPage::Event_Thread_Proc() {
    // The stop signal first, so that a page going away is not held up by a burst of events.
    std::vector<platform::Named_Event*> wait_list{&stopEvent_};
    std::vector<int> slots{-1};
    for (std::size_t slot = 0; slot < Home_Events.size(); ++slot) {
        if (!Home_Events[slot].waited) continue;
        wait_list.push_back(&homeEvents_[slot]);
        slots.push_back(static_cast<int>(slot));
    }
    while (!stop_events_.load()) {
        // The lowest signalled position wins, and positions follow the slots: two events set
        // together are served lowest slot first, the other stays set for the next wait.
        const auto woken = platform::Wait_Any(wait_list, platform::Infinite);
        if (woken.result == platform::Wait_Result::Failed) {
            platform::trace::Debug_Output("KAVRIui: the home screen's events cannot be waited on");
            return;
        }
        if (woken.result != platform::Wait_Result::Signalled || stop_events_.load()) continue;
        if (woken.index == 0 || woken.index >= slots.size()) continue;
        Handle_Home_Event(slots[woken.index]);
    }
}

bool MainPage::Signal_Home_Event(int slot) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= homeEvents_.size()) return false;
    return homeEvents_[static_cast<std::size_t>(slot)].Set();
}

void MainPage::On_Ui_Thread(std::function<void(MainPage&)> action) {
    Dispatcher* dispatcher = Dispatcher::Current();
    if (dispatcher == nullptr || dispatcher->Is_Ui_Thread()) {
        action(*this);
        return;
    }
    std::weak_ptr<Element> self = weak_from_this();
    // Posted, not invoked: the UI thread that destroys the page waits for this thread, which
    // must not wait for it in turn.
    (void)dispatcher->Post([self, action = std::move(action)] {
        if (auto page = std::static_pointer_cast<MainPage>(self.lock())) action(*page);
    });
}

// ---- The slots ---------------------------------------------------------------------------------

void MainPage::Handle_Home_Event(int slot) {
    switch (slot) {
        case Slot_Channel_Select:
        case Slot_User_Select:
        case Slot_Alarm_Select:
        case Slot_Threshold_Select:
        case Slot_Stored_File_Select:
            On_Ui_Thread([slot](MainPage& page) { page.Selection_Refresh(slot); });
            break;
        case Slot_All_User_Select: On_Ui_Thread(Refresh_All_User_Buttons); break;
        case Slot_Channel_Change:
        case Slot_Alarm_Change:
        case Slot_Trigger_Change:
        case Slot_Threshold_Change:
        case Slot_Data_Session_Change:
        case Slot_Screen_Option_Change:
            // Compared and reloaded on the UI thread, which alone touches the rows and pages.
            On_Ui_Thread([slot](MainPage& page) { Reload_Changed_Settings(page, slot); });
            break;
        case Slot_Log_Mode: {
            const int mode = m_ConfigurationManager.Get_Log_Mode();
            On_Ui_Thread([mode](MainPage& page) { page.Update_Log_Status(mode); });
            break;
        }
        case Slot_Log_Medium_Lost:
            // The log mode's own event has brought the stop to the status bar.
            On_Ui_Thread([](MainPage& page) { page.Show_Log_Medium_Lost(); });
            break;
        case Slot_Log_Ended_By_Engine:
            // As for a lost medium, the log mode's own event has brought the stop to the status bar.
            On_Ui_Thread([](MainPage& page) { page.Show_Log_Ended_By_Engine(); });
            break;
        case Slot_Loading: On_Ui_Thread(Show_Loading); break;
        case Slot_Comm_Type: Read_Connection_Changes(); break;
        case Slot_Home_Button: On_Ui_Thread(Go_Home); break;
        case Slot_Diselect_Log_Channel:
            // A fifth review channel, or the last one's removal, was refused: the rows are the
            // list's, so they are read on the UI thread.
            On_Ui_Thread([](MainPage& page) { Serve_Review_Channel_Refusal(page); });
            break;
        case Slot_Log_File_Read_Error:
            if (const wchar_t* text = Log_File_Read_Error_Text(review_.logFileReadResult.load())) {
                On_Ui_Thread(Info_Shown(text));
            }
            break;
        case Slot_Adaptor_Detect:
            On_Ui_Thread([](MainPage& page) {
                (void)page.Backlight().Wake_Up();
                page.Restart_Idle_Count();
            });
            if (m_BatteryMonitor) (void)m_BatteryMonitor->Check_Adapter();
            break;
        case Slot_FW_Upgrade: {
            const std::int32_t status = Stored_Firmware_Upgrade_Status();
            On_Ui_Thread([status](MainPage& page) { page.Firmware_Upgrade_Result(status); });
            break;
        }
        case Slot_MSP_Coulomb_Read:
            if (m_BatteryMonitor) (void)m_BatteryMonitor->Read_Max_Charge_Count();
            break;
        case Slot_Upgrade_Progress: On_Ui_Thread([](MainPage& page) { page.Upgrade_Progress(); }); break;
        case Slot_Model_Change: {
            // Read when woken: the screen ends on the model the engine reported last.
            const auto model = queues_.hModel.Read();
            if (!model) {
                platform::trace::Debug_Output("KAVRIui: the model cannot be read");
                break;
            }
            if (model->value >= 1 && model->value <= 4) Take_Model(static_cast<int>(model->value));
            break;
        }
        case Slot_Board_Turn_Off: On_Ui_Thread(Info_Shown(Board_Too_Hot_Text)); break;
        case Slot_Batt_Turn_Off: On_Ui_Thread(Info_Shown(Battery_Too_Hot_Text)); break;
        case Slot_ScreenShot:
            // Any thread may write the picture; nobody looks at the result.
            (void)Save_Screenshot(L"jpg");
            break;
        case Slot_Remote_Link_Change: {
            // Read when woken: however many openings and closings came since the last wake, the
            // screen ends on the link as the server left it.
            const auto link = queues_.hRemoteLink.Read();
            if (!link) {
                platform::trace::Debug_Output("KAVRIui: the network link's state cannot be read");
                break;
            }
            const bool connected = link->value == shared_state::Remote_Link_Open;
            On_Ui_Thread([connected](MainPage& page) { page.Remote_Connection(connected); });
            break;
        }
        case Slot_Wifi_Connect: Take_Wifi_Requests(); break;
        case Slot_Update_Wifi_Stat:
            if (queues_.hWifiStatQueue)
                (void)Message_Queue_Manager::get_Instance()->Write_Byte(queues_.hWifiStatQueue, Wifi_Joined);
            On_Ui_Thread([](MainPage& page) { page.Close_Communication_Page(); });
            break;
        default: break;
    }
}

void MainPage::Read_Connection_Changes() {
    // The server writes the byte before it sets the event; the read waits for it, but a page that
    // is going does not wait on a server that has gone.
    std::uint8_t connection = 0;
    bool read = false;
    while (!read && !stop_events_.load() && queues_.hCommTypeQueue && *queues_.hCommTypeQueue) {
        std::size_t got = 0;
        read = queues_.hCommTypeQueue->Read(&connection, 1, Event_Wait_Ms, &got) ==
                   platform::Msg_Queue_Result::Done &&
               got == 1;
    }
    if (read) connection_.commType = connection;
    On_Ui_Thread([connection = connection_.commType.load()](MainPage& page) {
        page.Show_Connection_State(connection);
    });
    // Two changes close together set the event once: the later bytes are shown too, so the screen
    // does not keep a connection state the server has left.
    while (read && !stop_events_.load()) {
        std::size_t got = 0;
        read = queues_.hCommTypeQueue->Read(&connection, 1, 0, &got) == platform::Msg_Queue_Result::Done &&
               got == 1;
        if (!read) break;
        connection_.commType = connection;
        On_Ui_Thread([connection](MainPage& page) { page.Show_Connection_State(connection); });
    }
}

void MainPage::Take_Model(int model) {
    modelNumber = model;
    (void)Initialize_Sample_Interval_Table();
    // The first two models have no network interface.
    if (model > 2) return;
    On_Ui_Thread([](MainPage& page) {
        if (page.DeviceSettings_Communication)
            page.DeviceSettings_Communication->Set_Visibility(Visibility::Collapsed);
    });
}

void MainPage::Take_Wifi_Requests() {
    // Two requests that come together wake this thread once (the event is auto-reset), so every
    // request queued by then is taken, in the order the PC sent them.
    std::array<std::uint8_t, 96> credentials{};
    while (queues_.hWifiCredentialsQueue && Message_Queue_Manager::get_Instance()->Read_Wifi_Credentials(
                                                queues_.hWifiCredentialsQueue, credentials.data())) {
        // The page's elements belong to the UI thread, so the request is handed over there.
        On_Ui_Thread([credentials](MainPage& page) mutable {
            page.Communication_Load_Parameters();
            Remote_Wifi_Target* target = page.Sub<::DeviceSettings_Communication>().get();
            if (target != nullptr && target->Connect_Remote_WiFi(credentials) == 0) {
                if (page.Queues().hWifiStatQueue) {
                    (void)Message_Queue_Manager::get_Instance()->Write_Byte(page.Queues().hWifiStatQueue,
                                                                            Wifi_No_Adapter);
                }
                page.Close_Communication_Page();
            }
            credentials.fill(0);
        });
        credentials.fill(0);
    }
}

void MainPage::Close_Communication_Page() {
    if (Sub<::DeviceSettings_Communication>() &&
        homeContentChildren.Contains(*Sub<::DeviceSettings_Communication>())) {
        Close_Sub<::DeviceSettings_Communication>();
        Release_Sub<::DeviceSettings_Communication>();
    }
}

void MainPage::Remote_Connection(bool connected) {
    constexpr std::array<const wchar_t*, 3> Local_States = {L"FreeRunning", L"Armed", L"Logging"};
    constexpr std::array<const wchar_t*, 3> Remote_States = {L"Remote_NotLogging", L"Remote_Armed",
                                                             L"Remote_Logging"};
    const int mode = connection_.logMode.load();
    if (mode >= 0 && mode <= 2) {
        (void)Go_To_State((connected ? Remote_States : Local_States)[static_cast<std::size_t>(mode)], true);
    }
    connection_.isRemoteConnected = connected ? 1 : 0;
    // A PC application on the network link (Ethernet or WiFi) keeps the device on, as one
    // announced on the cable does; the link's end leaves that to the cable's state.
    backlight_.Set_PC_App_Connected(connected || connection_.remoteLinkActive.load() != 0);
}

void MainPage::Selection_Refresh(int slot) {
    switch (slot) {
        case Slot_Channel_Select: Channel_Selection_Changed(*this); break;
        case Slot_User_Select: Events_Parts::User_Selection_Changed(*this); break;
        case Slot_Alarm_Select: Events_Parts::Alarm_Selection_Changed(*this); break;
        case Slot_Threshold_Select: Events_Parts::Threshold_Selection_Changed(*this); break;
        case Slot_Stored_File_Select: Events_Parts::Stored_File_Selection_Changed(*this); break;
        default: break;
    }
}

void MainPage::Firmware_Upgrade_Result(std::int32_t status) {
    if (!Sub<::DeviceSettings_About>()) {
        if (status == 0) return;
        if (LoginScreen) LoginScreen->Set_Visibility(Visibility::Collapsed);
        if (popupMessageWindow) popupMessageWindow->Set_Visibility(Visibility::Visible);
        const wchar_t* text = status == 1    ? L"Firmware updated successfully !"
                              : status == -1 ? L"Firmware update failed ! Please try again. Error code: MSP"
                              : status == -2 ? L"Firmware update failed ! Please try again. Error code: IMX"
                                             : nullptr;
        if (text != nullptr && popupMessage) popupMessage->Set_Text(text);
        return;
    }
    if (status == 2) {
        // The new firmware waits to be verified by the next start.
        if (!platform::power::Set_System_Power_State(L"", platform::power::Power_State_Reset, 0)) {
            platform::trace::Debug_Output("KAVRIui: the device cannot be restarted after the upgrade");
        }
        return;
    }
    (void)Configuration_Setting_Mapper::get_Instance()->Set_Firmware_Upgrade_Status(0);
    // The pieces are joined as a person writes them: one mark after the heading, a space between
    // sentences.
    std::wstring text = L"Firmware update failure! ";
    for (const home_events::Upgrade_Text& row : home_events::Upgrade_Failure_Texts) {
        if (row.status == status) text += std::wstring(row.text) + L" ";
    }
    text += L"Please review the error message and try again.";
    // Nothing runs any more: no stage claims to be under way, and the status bar, which the
    // upgrade view held still for the run, is the operator's again without leaving the page.
    Sub<::DeviceSettings_About>()->Show_Upgrade_Failure(text);
    home_steps::Enable(Upgrade, true);
    if (CancelUpgrade) CancelUpgrade->Set_Visibility(Visibility::Visible);
    for (const std::shared_ptr<Element>& element :
         std::initializer_list<std::shared_ptr<Element>>{Status_Login, Alarm1, Alarm2, Alarm3, Alarm4}) {
        home_steps::Enable(element, true);
    }
}

void MainPage::Upgrade_Progress() {
    // The run's start and its refusal can be read together, the refusal first: a step that comes
    // after the run has ended must not put the page back on a stage.
    if (Upgrade && Upgrade->Get_Is_Enabled()) return;
    const int progress = connection_.upgradeProgress.load();
    if (Sub<::DeviceSettings_About>()) {
        const wchar_t* stage = nullptr;
        for (const Upgrade_Stage& row : Upgrade_Stages) {
            if (progress >= 0 && progress >= row.from) {
                stage = row.text;
                break;
            }
        }
        Sub<::DeviceSettings_About>()->Show_Upgrade_Progress(progress, stage);
    }
    // The boot launcher sends steps, not percentages: the page counts them.
    if (progress < 30) {
        connection_.upgradeProgress = progress + 10;
    } else if (progress <= 97) {
        connection_.upgradeProgress = progress + 3;
    }
}

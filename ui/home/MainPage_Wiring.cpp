// The home page's load step: element binding, handler wiring, queues, registrations.

#include "ui/home/MainPage_Wiring.h"

#include <array>
#include <string>
#include <vector>

#include "common/Named_Objects.h"
#include "platform/fs/Wide_Text.h"
#include "platform/power/Power.h"
#include "platform/trace/Trace.h"
#include "settings/Configuration_Manager.h"
#include "ui/app/Page_Elements.h"
#include "ui/display_data/ChannelDataQueue.h"

using platform::xaml::Button_Base;
using platform::xaml::Element;
using platform::xaml::Items_Control;
using platform::xaml::PasswordBox;
using platform::xaml::Range_Base;
using platform::xaml::Routed_Event_Args;
using platform::xaml::TextBox;
using platform::xaml::ToggleButton;

namespace {

// One row an attachment (MainPage_Handlers.h): the element's x:Name, its event, and the handler's
// name. The page's own table (Wiring_Parts) is made from the same rows in the same order.
#define WIRING_NAMES(handler, element, event) Wiring_Row{L"" #element, Handler_Event::event, L"" #handler},

constexpr auto Wiring_Table = std::to_array<Wiring_Row>({MAINPAGE_HANDLERS(WIRING_NAMES, WIRING_NAMES)});
#undef WIRING_NAMES

// The page's settings-change registrations: (event name, kind of change).
struct Registration_Row {
    std::wstring_view event_name;
    Param_Store::CONFIG_NOTIFY_TYPE type;
};
constexpr std::array<Registration_Row, 9> Registrations = {{
    {named_objects::Home_Channel_Change_Event, Param_Store::CONFIG_NOTIFY_TYPE_CHANNEL},
    {named_objects::Home_Alarm_Change_Event, Param_Store::CONFIG_NOTIFY_TYPE_ALARM},
    {named_objects::Home_Screen_Option_Change_Event, Param_Store::CONFIG_NOTIFY_TYPE_SCREEN_OPTION},
    {named_objects::Home_Trigger_Change_Event, Param_Store::CONFIG_NOTIFY_TYPE_TRIGGER},
    {named_objects::Home_Threshold_Change_Event, Param_Store::CONFIG_NOTIFY_TYPE_THRESHOLD},
    {named_objects::Home_Data_Session_Change_Event, Param_Store::CONFIG_NOTIFY_TYPE_DATA_SESSION},
    {named_objects::Alarm_History_Update, Param_Store::CONFIG_NOTIFY_TYPE_ALARM_HISTORY},
    {named_objects::Active_Alarm_List_Update, Param_Store::CONFIG_NOTIFY_TYPE_ACTIVE_ALARM},
    {named_objects::Log_Mode_Event, Param_Store::CONFIG_NOTIFY_TYPE_LOG_MODE_ACQ},
}};

// The paging slider moves one page a step.
constexpr double Page_Slider_Step = 1.0;

// Adds the delegate to the element's event of the row; false when the element has no such event.
template <class Args>
using Delegate = std::function<void(Element&, Args&)>;

bool Add_To_Event(Element& element, Handler_Event event,
                  const std::function<void(Element&, Routed_Event_Args&)>& call) {
    auto forward = [call](Element& sender, auto& args) { call(sender, args); };
    switch (event) {
        case Handler_Event::Click:
            if (auto* button = dynamic_cast<Button_Base*>(&element)) return button->Click.Add(forward), true;
            return false;
        case Handler_Event::Checked:
            if (auto* toggle = dynamic_cast<ToggleButton*>(&element))
                return toggle->Checked.Add(forward), true;
            return false;
        case Handler_Event::Unchecked:
            if (auto* toggle = dynamic_cast<ToggleButton*>(&element))
                return toggle->Unchecked.Add(forward), true;
            return false;
        case Handler_Event::MouseLeftButtonDown: element.MouseLeftButtonDown.Add(forward); return true;
        case Handler_Event::MouseLeftButtonUp: element.MouseLeftButtonUp.Add(forward); return true;
        case Handler_Event::MouseMove: element.MouseMove.Add(forward); return true;
        case Handler_Event::TextChanged:
            if (auto* box = dynamic_cast<TextBox*>(&element)) return box->TextChanged.Add(forward), true;
            return false;
        case Handler_Event::PasswordChanged:
            if (auto* box = dynamic_cast<PasswordBox*>(&element))
                return box->PasswordChanged.Add(forward), true;
            return false;
        case Handler_Event::ValueChanged:
            if (auto* range = dynamic_cast<Range_Base*>(&element))
                return range->ValueChanged.Add(forward), true;
            return false;
        case Handler_Event::SelectionChanged:
            if (auto* list = dynamic_cast<Items_Control*>(&element))
                return list->SelectionChanged.Add(forward), true;
            return false;
    }
    return false;
}

}  // namespace

// What the page attaches: each row of Wiring_Table with the handler and the element bound to the
// row's name, all three from the row's own arguments.
struct MainPage::Wiring_Parts {
    struct Attachment {
        Wiring_Row row;
        Page_Handler implementation;
        std::shared_ptr<Element> (*bound)(const MainPage& page);
    };

#define WIRE(handler, element, event)                                                            \
    Attachment{Wiring_Row{L"" #element, Handler_Event::event, L"" #handler}, &MainPage::handler, \
               [](const MainPage& page) -> std::shared_ptr<Element> { return page.element; }},

    static constexpr auto Attachments = std::to_array<Attachment>({MAINPAGE_HANDLERS(WIRE, WIRE)});
#undef WIRE

    // The rows the page attaches are those the table lists, in its order.
    static constexpr bool Same_As_Table() {
        if (Attachments.size() != Wiring_Table.size()) return false;
        for (std::size_t i = 0; i < Attachments.size(); ++i) {
            const Wiring_Row& attached = Attachments[i].row;
            const Wiring_Row& listed = Wiring_Table[i];
            if (attached.element != listed.element || attached.event != listed.event ||
                attached.handler != listed.handler)
                return false;
        }
        return true;
    }
};

std::span<const Wiring_Row> MainPage_Wiring_Table() { return Wiring_Table; }

HRESULT MainPage::InitializeComponent() { return BIND_PAGE_ELEMENTS(MAINPAGE_ELEMENTS).Result(); }

void MainPage::Attach_Handlers() {
    static_assert(Wiring_Parts::Same_As_Table());
    attachment_count_ = 0;
    for (const Wiring_Parts::Attachment& attachment : Wiring_Parts::Attachments) {
        const auto element = attachment.bound(*this);
        if (!element) continue;  // its name was not found: it gets no handler
        if (attachment.row.event == Handler_Event::ValueChanged && element == PageSlider) {
            PageSlider->Set_Minimum(Page_Slider_Step);
            PageSlider->Set_Small_Change(Page_Slider_Step);
            PageSlider->Set_Large_Change(Page_Slider_Step);
        }
        const Wiring_Parts::Attachment* entry = &attachment;
        const bool added = Add_To_Event(*element, attachment.row.event,
                                        [this, entry](Element& sender, Routed_Event_Args& args) {
                                            (void)(this->*entry->implementation)(&sender, &args);
                                        });
        if (added) ++attachment_count_;
    }
}

void MainPage::Open_Queues() {
    Message_Queue_Manager* queues = Message_Queue_Manager::get_Instance();
    queues_.hCommTypeQueue = queues->Create_Queue(true, named_objects::Comm_Type_Info);
    queues_.hAlarmDetailsQueue = queues->Create_Queue(true, named_objects::Alarm_Details);
    queues_.hWifiCredentialsQueue = queues->Create_Queue(true, named_objects::Wifi_Credentials);
    queues_.hWifiStatQueue = queues->Create_Queue(false, named_objects::MSGQ_WIFISTAT);
    queues_.hUserCredQueue = queues->Create_Queue(false, named_objects::MSGQ_USERCRED);
    queues_.hRemoteLink = shared_state::Shared_State::Open(shared_state::Remote_Link);
    queues_.hClockFormat = shared_state::Shared_State::Open(shared_state::Clock_Format);
    queues_.hModel = shared_state::Shared_State::Open(shared_state::Model);
}

namespace {

// "a", "a and b", "a, b and c".
std::wstring Restarted_Programs_Text(const std::vector<std::string>& names) {
    std::wstring text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += i + 1 == names.size() ? L" and " : L", ";
        text += platform::From_Utf8(names[i]);
    }
    return text;
}

}  // namespace

void MainPage::Tell_Of_Watchdog_Restart() {
    // The device restarted every program because one died or hung: the operator learns why the
    // screen starts afresh, and, when a log ran then, that it has ended with its rows. Restarts
    // that came before the operator saw the first are told together.
    const auto restart = platform::power::Read_Watchdog_Restart();
    if (!restart) return;
    std::wstring text = L"The device restarted after ";
    if (!restart->ended.empty()) text += Restarted_Programs_Text(restart->ended) + L" stopped unexpectedly";
    if (!restart->ended.empty() && !restart->hung.empty()) text += L" and ";
    if (!restart->hung.empty()) text += Restarted_Programs_Text(restart->hung) + L" stopped responding";
    text += L".";
    if (restart->log_ended) text += L" A running log was ended; its rows are kept.";
    Show_Restart_Notice(std::move(text));
    // Until the operator touches it, the note is kept for the next start of the screen as well.
    restart_told_ = true;
}

HRESULT MainPage::OnLoaded() {
    const HRESULT hr = InitializeComponent();
    Set_Captions();
    Attach_Handlers();
    (void)Initialize_Screen();
    // The queues open before the tick and the event thread run, so neither finds a handle that
    // is not open yet when a peer already writes.
    Open_Queues();
    if (!Start_Update_Timer()) platform::trace::Debug_Output("KAVRIui: the home screen's tick does not run");
    if (!Create_Events_And_Thread())
        platform::trace::Debug_Output("KAVRIui: the home screen's event thread does not run");
    for (const Registration_Row& row : Registrations) {
        (void)Param_Store::Configuration_Manager::Register_Notification(std::wstring(row.event_name),
                                                                        row.type);
    }
    storedFiles_.storedFilesShowInternal = 1;
    Tell_Of_Watchdog_Restart();
    return hr;
}

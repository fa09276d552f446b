#include "ui/home/MainPage.h"

#include <array>
#include <atomic>
#include <chrono>

#include "common/Named_Objects.h"
#include "platform/kernel/Named_Event.h"
#include "platform/trace/Trace.h"
#include "platform/xaml/Application.h"
#include "ui/app/Kavri_Resources.h"
#include "ui/core/Configuration_Setting_Mapper.h"

using namespace platform::xaml;

namespace {

// The home screen's tick.
constexpr auto Update_Period = std::chrono::milliseconds(40);
// The information pop-up stays 3 s: 75 ticks.
constexpr int Info_Popup_Ticks = 75;
// How long the event thread waits before it looks whether the page is going.
constexpr platform::Milliseconds Event_Wait_Ms = 100;

// The events the event thread waits on, in wait order (the lowest signalled position wins).
enum class Page_Event { ScreenShot };
struct Page_Event_Row {
    Page_Event event;
    std::wstring_view name;
};
constexpr std::array<Page_Event_Row, 1> Page_Events = {{
    {Page_Event::ScreenShot, named_objects::ScreenShot_Event},
}};

}  // namespace

std::shared_ptr<UserControl> MainPage::Create() {
    auto page = std::make_shared<MainPage>();
    if (Failed(Load_Kavri_Markup(*page, L"MainPage.xaml"))) {
        platform::trace::Debug_Output("KAVRIui: the home page's markup cannot be loaded: " + page->Load_Error());
        return nullptr;
    }
    return page;
}

MainPage::MainPage() = default;

MainPage::~MainPage() { Stop_Threads(); }

void MainPage::Stop_Threads() {
    update_timer_.Stop();
    stop_events_.store(true);
    if (event_thread_) event_thread_.Join();
}

void MainPage::On_Loaded() {
    if (Load_Count() == 1) load_result_ = OnLoaded();
}

HRESULT MainPage::OnLoaded() {
    const HRESULT hr = InitializeComponent();
    if (Home_Screenshot) {
        Home_Screenshot->Click.Add([this](Element& sender, Routed_Event_Args& args) { (void)Home_Screenshot_Click(&sender, &args); });
    }
    // Made here, on the UI thread, before the threads that use it run.
    (void)Configuration_Setting_Mapper::get_Instance();
    // The tick is handed to the UI thread, one at a time: a busy UI thread does not pile them
    // up. A page that is gone by then is left alone.
    Dispatcher* dispatcher = Dispatcher::Current();
    if (dispatcher != nullptr) {
        std::weak_ptr<Element> self = weak_from_this();
        auto queued = std::make_shared<std::atomic<bool>>(false);
        const bool started = update_timer_.Start(Update_Period, [dispatcher, self, queued] {
            if (queued->exchange(true)) return;
            const bool posted = dispatcher->Post([self, queued] {
                queued->store(false);
                if (auto page = std::static_pointer_cast<MainPage>(self.lock())) page->Update_Timer_Tick();
            });
            if (!posted) queued->store(false);
        });
        if (!started) platform::trace::Debug_Output("KAVRIui: the home screen's tick does not run");
    }
    if (!Create_Events_And_Thread()) platform::trace::Debug_Output("KAVRIui: the home screen's event thread does not run");
    return hr;
}

HRESULT MainPage::InitializeComponent() {
    LayoutRoot = Find<Grid>(L"LayoutRoot");
    Home_Screenshot = Find<Button>(L"Home_Screenshot");
    Home_Info = Find<Border>(L"Home_Info");
    Home_InfoMessage = Find<TextBlock>(L"Home_InfoMessage");
    const bool all = LayoutRoot && Home_Screenshot && Home_Info && Home_InfoMessage;
    return all ? S_OK : E_FAIL;
}

int MainPage::Show_Info_Message(std::wstring text) {
    if (Home_InfoMessage) Home_InfoMessage->Set_Text(std::move(text));
    if (Home_Info) Home_Info->Set_Visibility(Visibility::Visible);
    popupTimeoutTicks.store(Info_Popup_Ticks);
    return 0;
}

void MainPage::Show_Info_Message_From_Any_Thread(std::wstring text) {
    Dispatcher* dispatcher = Dispatcher::Current();
    if (dispatcher == nullptr || dispatcher->Is_Ui_Thread()) {
        (void)Show_Info_Message(std::move(text));
        return;
    }
    std::weak_ptr<Element> self = weak_from_this();
    (void)dispatcher->Post([self, text = std::move(text)]() mutable {
        if (auto page = std::static_pointer_cast<MainPage>(self.lock())) (void)page->Show_Info_Message(std::move(text));
    });
}

void MainPage::Update_Timer_Tick() {
    if (popupTimeoutTicks.load() > 0 && popupTimeoutTicks.fetch_sub(1) == 1 && Home_Info) {
        Home_Info->Set_Visibility(Visibility::Collapsed);
    }
}

HRESULT MainPage::Home_Screenshot_Click(Element* sender, Routed_Event_Args* args) {
    if (sender == nullptr || args == nullptr) return E_INVALIDARG_Code;
    (void)Save_Screenshot(L"jpg");
    return E_NOTIMPL_Code;
}

bool MainPage::Create_Events_And_Thread() {
    if (event_thread_) return false;
    std::vector<platform::Named_Event> events;
    for (const Page_Event_Row& row : Page_Events) {
        events.push_back(platform::Named_Event::Create_Or_Open(row.name));
        if (!events.back()) return false;
    }
    events_ = std::move(events);
    stop_events_.store(false);
    event_thread_ = platform::Thread::Start([this] { Event_Thread_Proc(); });
    return static_cast<bool>(event_thread_);
}

void MainPage::Event_Thread_Proc() {
    std::vector<platform::Named_Event*> wait_list;
    for (auto& event : events_) wait_list.push_back(&event);
    while (!stop_events_.load()) {
        const auto woken = platform::Wait_Any(wait_list, Event_Wait_Ms);
        if (woken.result == platform::Wait_Result::Failed) {
            platform::trace::Debug_Output("KAVRIui: the home screen's events cannot be waited on");
            return;
        }
        if (woken.result != platform::Wait_Result::Signalled || stop_events_.load()) continue;
        switch (Page_Events[woken.index].event) {
            // An alarm with the screenshot action fired; nobody looks at the result.
            case Page_Event::ScreenShot: (void)Save_Screenshot(L"jpg"); break;
        }
    }
}

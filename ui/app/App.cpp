#include "ui/app/App.h"

#include <cstdlib>
#include <string_view>

#include "platform/trace/Trace.h"
#include "ui/app/Kavri_Resources.h"
#include "ui/app/User_Controls.h"
#include "ui/home/Home_Page.h"

using platform::xaml::Application;
using platform::xaml::Class_Id;
using platform::xaml::E_FAIL;
using platform::xaml::Failed;
using platform::xaml::Host_Parameters;
using platform::xaml::HRESULT;
using platform::xaml::S_OK;
using platform::xaml::Succeeded;

App::App() = default;

App::~App() {
    // The screen draws from the host's tree on the UI thread: it goes first. The home page
    // goes with the host and the runtime it belongs to.
    screen_.reset();
    host_.reset();
    application_.reset();
}

HRESULT App::Initialize() {
    DAQ_TRACE_SCOPE("App::Initialize");
    HRESULT hr = E_FAIL;
    // One runtime per program: a second one would take the UI thread from the first.
    if (Application::Current() != nullptr) return hr;
    application_ = std::make_unique<Application>();
    runtime_initialised_ = true;
    hr = S_OK;

    hr = RegisterUserControls();
    if (Succeeded(hr)) {
        auto resources = Find_Kavri_Resource(L"App.xaml");
        hr = resources ? application_->Load_Resource_Dictionary_Text(*resources) : E_FAIL;
        if (Failed(hr))
            platform::trace::Debug_Output("KAVRIui: application resources: " + application_->Load_Error());
    }
    Host_Parameters parameters;
    if (Succeeded(hr)) {
        parameters.title = L"KAVRIui";
        parameters.style = platform::xaml::WS_VISIBLE;
        parameters.ex_style = platform::xaml::WS_EX_TOPMOST;
    }
    if (Succeeded(hr)) {
        const Class_Id* main_page = Class_Id_Of(L"MainPage");
        auto root = main_page ? application_->Create_User_Control(*main_page) : nullptr;
        host_ = root ? application_->Create_Host(root, parameters) : nullptr;
        if (!host_) hr = E_FAIL;
    }
    if (Succeeded(hr) && !host_->Get_Root()) hr = E_FAIL;
    if (Succeeded(hr)) {
        platform::render::Screen_Options options;
        options.title = "KAVRIui";
        options.serve_capture_requests = true;  // devctl screenshot
        screen_ = std::make_unique<platform::render::Screen>(application_->Get_Dispatcher(),
                                                             host_->Get_Root(), options);
        // Headless on purpose (DAQ_HEADLESS=1, which `device` sets and announces) is nothing wrong;
        // a window that was wanted and did not open is.
        const char* headless = std::getenv("DAQ_HEADLESS");
        const bool headless_asked = headless != nullptr && std::string_view(headless) == "1";
        if (!screen_->Has_Window() && !headless_asked) {
            platform::trace::Debug_Output("KAVRIui: no window (" + screen_->Window_Error() +
                                          "); the screen runs headless");
        }
    }
    return hr;
}

HRESULT App::Run() {
    DAQ_TRACE_SCOPE("App::Run");
    HRESULT hr = E_FAIL;
    exit_code_ = 0;
    if (host_) {
        exit_code_ = static_cast<std::uint32_t>(host_->Run_Modal());
        hr = S_OK;
    }
    screen_.reset();
    host_.reset();
    application_.reset();
    runtime_initialised_ = false;
    return hr;
}

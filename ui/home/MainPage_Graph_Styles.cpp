// The shared drawing options of the live Graph and Statistics pages, handed out again at every
// log-in: one object for all their elements, so a change to it reaches both pages at once.

#include "platform/xaml/Application.h"
#include "platform/xaml/Render_Options.h"
#include "ui/home/MainPage.h"

using platform::xaml::Application;
using platform::xaml::E_FAIL;
using platform::xaml::E_NOINTERFACE;
using platform::xaml::E_POINTER;
using platform::xaml::Failed;
using platform::xaml::Platform_Object;
using platform::xaml::Render_Options;
using platform::xaml::Render_Options_Class;
using platform::xaml::Render_Options_Interface;

HRESULT MainPage::Apply_Graph_Styles() {
    Application* application = pApplication != nullptr ? pApplication : Application::Current();
    if (application == nullptr) return E_FAIL;
    std::shared_ptr<Platform_Object> object;
    const HRESULT created =
        application->Create_Object(Render_Options_Class, Render_Options_Interface, object);
    const auto options = std::dynamic_pointer_cast<Render_Options>(object);
    if (Failed(created) || !options) return Failed(created) ? created : E_NOINTERFACE;
    // Every element the Graph page binds, and every one the Statistics page binds but its root; the
    // result is the last element's (E_POINTER when it or its page is missing).
    if (const auto& graph = Sub<::Graph>()) (void)graph->Take_Render_Options(options);
    const auto& statistics = Sub<::Statistics>();
    return statistics ? statistics->Take_Render_Options(options) : E_POINTER;
}

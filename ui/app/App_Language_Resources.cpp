/*
 * Brings the running program to the current language in two steps: the message table is filled
 * from a folder derived from the default profile path, then the built-in App.xaml is loaded into
 * the current Application.
 */
#include "platform/trace/Trace.h"
#include "ui/app/App.h"
#include "ui/app/Kavri_Resources.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/core/Message_Texts.h"

using platform::xaml::Application;
using platform::xaml::E_FAIL;
using platform::xaml::Failed;
using platform::xaml::HRESULT;

namespace {

// The storage selector that picks the internal flash at start.
constexpr int Internal_Flash_Selector = -1;

}  // namespace

HRESULT App::Load_Language_Resources() {
    // The first "Profiles" decides: "lang/Profiles/a" becomes "lang/", and a path without it is
    // used whole.
    std::wstring folder =
        Configuration_Setting_Mapper::get_Instance()->Get_Default_Profile_Path(Internal_Flash_Selector);
    // The language's texts lie beside its "Profiles" folder.
    if (const auto at = folder.find(L"Profiles"); at != std::wstring::npos) folder.resize(at);
    (void)Load_Message_Table(folder);

    // Null while no runtime exists; the caller then gets E_FAIL though the texts have already been
    // reloaded.
    Application* application = Application::Current();
    if (application == nullptr) return E_FAIL;
    const auto resources = Find_Kavri_Resource(L"App.xaml");
    if (!resources) return E_FAIL;
    const HRESULT hr = application->Load_Resource_Dictionary_Text(*resources);
    if (Failed(hr))
        platform::trace::Debug_Output("KAVRIui: application resources: " + application->Load_Error());
    return hr;
}

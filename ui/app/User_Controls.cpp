/*
 * Registers the program's pages by walking two tables side by side: the class table gives the name
 * and id, and the table here gives the function that creates the page. Only the position ties the
 * two together, so a class added or moved in one must be added or moved at the same place in the
 * other. Two creators swapped would still compile and would register each name with the other's
 * page.
 */
#include "ui/app/User_Controls.h"

#include <string>

#include "ui/app/Kavri_Resources.h"
#include "ui/device/DataSessionSettings.h"
#include "ui/device/DeviceSettings_About.h"
#include "ui/device/DeviceSettings_Communication.h"
#include "ui/device/DeviceSettings_Contrast.h"
#include "ui/device/DeviceSettings_Diagnostic.h"
#include "ui/device/DeviceSettings_Email.h"
#include "ui/device/DeviceSettings_Language.h"
#include "ui/device/DeviceSettings_ScreenOpt.h"
#include "ui/device/UserManagement.h"
#include "ui/home/Home_Page.h"
#include "ui/review/Graph.h"
#include "ui/review/ReviewMode.h"
#include "ui/review/ReviewModeDispCh.h"
#include "ui/review/Statistics.h"
#include "ui/review/StoredFiles.h"
#include "ui/setup/ActiveAlarm.h"
#include "ui/setup/AddAlarm.h"
#include "ui/setup/AddChannel_DataRange.h"
#include "ui/setup/AddChannel_InputSetup.h"
#include "ui/setup/AlarmHistory.h"
#include "ui/setup/AlarmSettings.h"
#include "ui/setup/ChannelList.h"
#include "ui/setup/DisplayChannelSelect.h"
#include "ui/setup/TriggerSettings.h"
#include "ui/setup/TriggerSettings_AddThreshold.h"
#include "ui/setup/TriggerSettings_ThresholdList.h"

using platform::xaml::HRESULT;

namespace {

using Factory = std::shared_ptr<platform::xaml::UserControl> (*)();

// The creator of each class, in table order.
constexpr std::array<Factory, User_Control_Classes.size()> Factories = {
    Graph::Create,
    Create_Home_Page,
    ReviewMode::Create,
    Statistics::Create,
    StoredFiles::Create,
    TriggerSettings::Create,
    TriggerSettings_AddThreshold::Create,
    TriggerSettings_ThresholdList::Create,
    ReviewModeDispCh::Create,
    UserManagement::Create,
    DeviceSettings_Email::Create,
    ActiveAlarm::Create,
    AddAlarm::Create,
    AddChannel_DataRange::Create,
    AddChannel_InputSetup::Create,
    AlarmHistory::Create,
    ChannelList::Create,
    AlarmSettings::Create,
    DataSessionSettings::Create,
    DeviceSettings_About::Create,
    DeviceSettings_Communication::Create,
    DeviceSettings_Contrast::Create,
    DeviceSettings_Diagnostic::Create,
    DeviceSettings_Language::Create,
    DeviceSettings_ScreenOpt::Create,
    DisplayChannelSelect::Create,
};

}  // namespace

HRESULT RegisterUserControls() {
    platform::xaml::Application* application = platform::xaml::Application::Current();
    // The registrations belong to the application object, so one must exist before this is called.
    if (application == nullptr) return platform::xaml::E_FAIL;
    HRESULT hr = platform::xaml::S_OK;
    // The result is tested before each step, so a failure ends the loop with its own code. If the
    // fifth class (i = 4) fails, the four before it stay registered; nothing is rolled back.
    for (std::size_t i = 0; i < User_Control_Classes.size() && platform::xaml::Succeeded(hr); ++i) {
        const auto& entry = User_Control_Classes[i];
        // The table holds views, and a wstring is not made from a view implicitly, hence the
        // explicit copies.
        hr = application->Register_User_Control(entry.id, std::wstring(entry.name),
                                                std::wstring(Kavri_Xml_Namespace), Factories[i]);
    }
    return hr;
}

// The two small questions of the home page: whether to try the automatic shutdown during the
// self-test (the answer goes to the self-test program as an event), and the user agreement
// (its "do not show again" is stored in the current user's record).

#include <cstring>
#include <string>

#include "common/Named_Objects.h"
#include "platform/kernel/Named_Event.h"
#include "settings/Record_Text.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/home/MainPage.h"
#include "ui/home/MainPage_Page_Steps.h"

using platform::xaml::Routed_Event_Args;
using platform::xaml::Visibility;

struct MainPage::Popups_Parts {
    static void Answer_Shutdown_Question(MainPage& page, std::wstring_view event_name) {
        if (page.autoShutdownPopUpMsg) page.autoShutdownPopUpMsg->Set_Visibility(Visibility::Collapsed);
        auto answer = platform::Named_Event::Create_Or_Open(event_name);
        if (answer) (void)answer.Set();
    }
};

HRESULT MainPage::autoShutdownYes_Click(Element* sender, Routed_Event_Args* args) {
    Popups_Parts::Answer_Shutdown_Question(*this, named_objects::Test_Auto_Shutdown);
    return Handler_Result(sender, args);
}

HRESULT MainPage::autoShutdownNo_Click(Element* sender, Routed_Event_Args* args) {
    Popups_Parts::Answer_Shutdown_Question(*this, named_objects::No_Test_Shutdown_Circuit);
    return Handler_Result(sender, args);
}

HRESULT MainPage::btnEulaAgree_Click(Element* sender, Routed_Event_Args* args) {
    if (page_elements::Is_Checked(DoNotShowEula)) {
        Configuration_Setting_Mapper* mapper = Configuration_Setting_Mapper::get_Instance();
        const std::int32_t role = mapper->Get_Current_User_Role();
        // Nobody logged in (the guest profile included) has no record of its own to change.
        if (role != -1) {
            Param_Store::User_Parameters user;
            Param_Store::Put_Record_Text_Cut(user.User_Name, mapper->Get_Current_User_Path());
            // An empty password keeps the stored one: the page never holds the password itself.
            user.Role = role;
            user.Eula_Flag = 0;
            (void)mapper->User_Param_Edit(user);
        }
    }
    if (eulaPopupMessage) eulaPopupMessage->Set_Visibility(Visibility::Collapsed);
    return Handler_Result(sender, args);
}

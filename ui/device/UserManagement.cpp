#include "ui/device/UserManagement.h"

#include "common/Named_Objects.h"
#include "platform/trace/Trace.h"
#include "platform/xaml/Application.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/core/Main_Page_Services.h"
#include "ui/core/Message_Texts.h"
#include "ui/core/Page_Captions.h"
#include "ui/core/Row_Models.h"
#include "ui/core/Utility_Manager.h"

using platform::xaml::Application;
using platform::xaml::Bag_Value;
using platform::xaml::E_INVALIDARG;
using platform::xaml::PasswordBox;
using platform::xaml::Routed_Event_Args;
using platform::xaml::S_OK;
using platform::xaml::Text_Changed_Args;
using platform::xaml::Visibility;

namespace {

// The roles in the order of their stored value (0 administrator).
constexpr const wchar_t* Role_Text_Ids[] = {L"2000", L"2001"};
constexpr float Role_Item_Height = 40.0F;

}  // namespace

HRESULT UserManagement::OnLoaded() {
    const HRESULT hr = InitializeComponent();
    Set_Captions();
    select_event_ = platform::Named_Event::Create_Or_Open(named_objects::User_Select_Event);
    Attach_Handlers();
    selected_user_.clear();
    return hr;
}

HRESULT UserManagement::InitializeComponent() { return BIND_PAGE_ELEMENTS(USERMANAGEMENT_ELEMENTS).Result(); }

void UserManagement::Set_Captions() {
    static const page_captions::Caption_Row<UserManagement> Captions[] = {
        {&UserManagement::textBlock3, L"USR_TEXT_100"},     {&UserManagement::textBlock4, L"COMM_TEXT_105"},
        {&UserManagement::Username_Label, L"USR_TEXT_100"}, {&UserManagement::Role_Label, L"USR_TEXT_102"},
        {&UserManagement::textBlock5, L"USR_TEXT_101"},     {&UserManagement::textBlock2, L"USR_TEXT_101"},
        {&UserManagement::textBlock6, L"USR_TEXT_102"},     {&UserManagement::textBlock, L"USR_TEXT_103"},
        {&UserManagement::textBlock1, L"USR_TEXT_104"},
    };
    page_captions::Set_Captions(*this, Captions);
    if (!RoleList) return;
    RoleList->Get_Items().Clear();
    Application* application = Application::Current();
    if (application == nullptr) return;
    int position = 0;
    for (const wchar_t* id : Role_Text_Ids) {
        Utility_Manager::get_Instance()->Add_ComboBox_Item(RoleList->Get_Items(), Message_Text(id),
                                                           position++, *application, Role_Item_Height);
    }
}

void UserManagement::Attach_Handlers() {
    if (multiUserSelect) {
        multiUserSelect->Checked.Add([this](Element&, Routed_Event_Args&) { select_all_ = 1; });
        multiUserSelect->Unchecked.Add([this](Element&, Routed_Event_Args&) { select_all_ = 0; });
        multiUserSelect->Click.Add([this](Element& sender, Routed_Event_Args& args) {
            (void)multiUserSelect_Click(&sender, &args);
        });
    }
    if (UserName) {
        UserName->TextChanged.Add([this](Element&, Text_Changed_Args&) {
            if (const auto main_page = Utility_Manager::get_Instance()->Get_MainPage())
                (void)main_page->Filter_Text_Input(UserName.get());
        });
    }
    for (const auto& box :
         {Password, ConfirmPassword, OldPassword, NewChangePassword, ConfirmChangePassword}) {
        if (!box) continue;
        PasswordBox* raw = box.get();
        box->PasswordChanged.Add([raw](Element&, Routed_Event_Args&) {
            if (const auto main_page = Utility_Manager::get_Instance()->Get_MainPage())
                (void)main_page->Filter_Password_Input(raw);
        });
    }
}

HRESULT UserManagement::multiUserSelect_Click(Element* sender, Routed_Event_Args* args) {
    const bool checked = multiUserSelect && multiUserSelect->Get_Is_Checked();
    const auto rows = UserList ? UserList->Get_Items_Source() : nullptr;
    const std::size_t count = rows ? rows->Size() : 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (const auto row = rows->Get_Bag(i)) (void)row->Set_Value(L"UserSelected", Bag_Value(checked));
    }
    UserData::Set_Checked_Count(checked ? static_cast<std::int32_t>(count) : 0);
    if (select_event_) (void)select_event_.Set();
    return sender != nullptr && args != nullptr ? S_OK : E_INVALIDARG;
}

int UserManagement::Clear_New_User_Fields() {
    if (UserName) UserName->Set_Text(L"");
    if (Password) Password->Set_Password(L"");
    if (ConfirmPassword) ConfirmPassword->Set_Password(L"");
    if (RoleList) (void)RoleList->Set_Selected_Index(0);
    return 0;
}

int UserManagement::Save_Updated_Password(std::uint8_t admin) {
    const std::wstring user = admin == 1 ? selected_user_ : std::wstring();
    const std::wstring old_password = OldPassword ? OldPassword->Get_Password() : std::wstring();
    const std::wstring new_password = NewChangePassword ? NewChangePassword->Get_Password() : std::wstring();
    return Configuration_Setting_Mapper::get_Instance()->User_Change_Password(user, old_password,
                                                                              new_password);
}

void UserManagement::Get_Selected_User(std::wstring& name, int index) {
    const auto rows = UserList ? UserList->Get_Items_Source() : nullptr;
    const std::size_t count = rows ? rows->Size() : 0;
    for (std::size_t i = index < 0 ? 0 : static_cast<std::size_t>(index); i < count; ++i) {
        const auto row = rows->Get_Bag(i);
        if (row && row->Get_Bool(L"UserSelected")) {
            selected_user_ = row->Get_Text(L"UserName");
            break;
        }
    }
    name = selected_user_;
}

int UserManagement::Delete_Config_Files(const std::wstring& unused) {
    (void)unused;
    const auto rows = UserList ? UserList->Get_Items_Source() : nullptr;
    const std::size_t count = rows ? rows->Size() : 0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto row = rows->Get_Bag(i);
        if (!row || !row->Get_Bool(L"UserSelected")) continue;
        selected_user_ = row->Get_Text(L"UserName");
        if (Utility_Manager::get_Instance()->Delete_Config_Files(selected_user_) != 0) {
            platform::trace::Debug_Output(L"KAVRIui: the configuration files of a user were not deleted");
        }
    }
    return 1;
}

void UserManagement::Hide_Help_Screens() {
    for (const auto& panel : {HelpScreen_userList, HelpScreen_changePassword, HelpScreen_AddUser,
                              HelpScreen_ChanePassAdmin, HelpScreen_DeleteFiles, HelpScreen_DeleteUser}) {
        if (panel) panel->Set_Visibility(Visibility::Collapsed);
    }
}

/*
 * Fills and reads the forms of the user accounts page and works on the checked rows of its list.
 * OnLoaded binds the elements and wires the handlers; after that, records pass through the
 * Load_Record and Collect_Record pairs, while row checks are kept in the list's items under
 * "UserSelected". The methods that look for checked rows leave the user they found in
 * selected_user_, which Save_Updated_Password later uses for an administrator's reset. Elements
 * may be null after an incomplete binding, so each use in this code allows for that.
 */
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
#include "ui/device/Device_Page_Support.h"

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

using page_elements::Is_Checked;
using page_elements::Selected_Index;
using page_elements::Text_Of;

void Set_Password(const std::shared_ptr<PasswordBox>& box, const std::wstring& password) {
    if (box) box->Set_Password(password);
}

}  // namespace

// Binding comes first because captions and handlers need the element members. A failed binding
// does not stop the later steps: the elements that were found still work, and the failure is
// returned at the end.
HRESULT UserManagement::OnLoaded() {
    const HRESULT hr = InitializeComponent();
    Set_Captions();
    // Opened before the handlers are attached, so that the first click on the select-all box can
    // already signal it.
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
    // Emptied first, so that setting the captions again does not list the roles twice. Without an
    // application the list then stays empty.
    RoleList->Get_Items().Clear();
    Application* application = Application::Current();
    if (application == nullptr) return;
    int position = 0;
    // The position in RoleList is what Collect_Record stores as the role, so the order of
    // Role_Text_Ids must match the stored values: 0 administrator, 1 normal user.
    for (const wchar_t* id : Role_Text_Ids) {
        Utility_Manager::get_Instance()->Add_ComboBox_Item(RoleList->Get_Items(), Message_Text(id),
                                                           position++, *application, Role_Item_Height);
    }
}

void UserManagement::Attach_Handlers() {
    if (multiUserSelect) {
        // These two handlers only note the box's state for Get_Select_All_State. Carrying the
        // check over to the rows is the work of the Click handler.
        multiUserSelect->Checked.Add([this](Element&, Routed_Event_Args&) { select_all_ = 1; });
        multiUserSelect->Unchecked.Add([this](Element&, Routed_Event_Args&) { select_all_ = 0; });
        multiUserSelect->Click.Add([this](Element& sender, Routed_Event_Args& args) {
            (void)multiUserSelect_Click(&sender, &args);
        });
    }
    if (UserName) {
        UserName->TextChanged.Add([this](Element&, Text_Changed_Args&) {
            // The main page is looked up at each change instead of being kept, so input made while
            // there is none simply goes unfiltered.
            if (const auto main_page = Utility_Manager::get_Instance()->Get_MainPage())
                (void)main_page->Filter_Text_Input(UserName.get());
        });
    }
    for (const auto& box :
         {Password, ConfirmPassword, OldPassword, NewChangePassword, ConfirmChangePassword}) {
        if (!box) continue;
        // The handler belongs to the box itself, so it holds a raw pointer: a shared one would
        // make the box own itself and never be freed.
        PasswordBox* raw = box.get();
        box->PasswordChanged.Add([raw](Element&, Routed_Event_Args&) {
            if (const auto main_page = Utility_Manager::get_Instance()->Get_MainPage())
                (void)main_page->Filter_Password_Input(raw);
        });
    }
}

// Works from the state the box has now, not from the arguments, so it can be called directly once
// the box has been set. With three rows and the box checked, all three get "UserSelected" true and
// the count becomes 3; unchecked, they get false and the count 0.
HRESULT UserManagement::multiUserSelect_Click(Element* sender, Routed_Event_Args* args) {
    const bool checked = Is_Checked(multiUserSelect);
    const auto rows = UserList ? UserList->Get_Items_Source() : nullptr;
    const std::size_t count = rows ? rows->Size() : 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (const auto row = rows->Get_Bag(i)) (void)row->Set_Value(L"UserSelected", Bag_Value(checked));
    }
    // The count is reached through the first row, so an empty list, or a first row that is not a
    // UserData, leaves it untouched.
    if (const auto first = count > 0 ? std::dynamic_pointer_cast<UserData>(rows->Get_Bag(0)) : nullptr)
        first->List_Checks().Set_Checked_Count(checked ? static_cast<std::int32_t>(count) : 0);
    // Signalled last, so that a thread woken by the event finds the rows and the count already
    // changed.
    if (select_event_) (void)select_event_.Set();
    // Null arguments change only the result: the rows have been updated by then.
    return sender != nullptr && args != nullptr ? S_OK : E_INVALIDARG;
}

// A default record has empty texts and role 0, so loading it clears the form and selects the
// administrator entry.
int UserManagement::Clear_New_User_Fields() {
    const New_User_Record empty;
    Load_Record(&empty);
    return 0;
}

void UserManagement::Load_Record(const New_User_Record* stored) {
    // Works on a copy, so a null record and a stored one take the same path through the elements.
    const New_User_Record record = stored != nullptr ? *stored : New_User_Record{};
    if (UserName) UserName->Set_Text(record.User_Name);
    Set_Password(Password, record.Password);
    Set_Password(ConfirmPassword, record.Confirm_Password);
    if (RoleList) (void)RoleList->Set_Selected_Index(record.Role);
}

New_User_Record UserManagement::Collect_Record(const New_User_Record& base) const {
    // Every present field is overwritten below. Starting from the base means that a field added to
    // the record without an entry on the form would keep its earlier value.
    New_User_Record record = base;
    record.User_Name = Text_Of(UserName);
    record.Password = Text_Of(Password);
    record.Confirm_Password = Text_Of(ConfirmPassword);
    record.Role = Selected_Index(RoleList);
    return record;
}

void UserManagement::Load_Record(const Password_Change_Record* stored) {
    const Password_Change_Record record = stored != nullptr ? *stored : Password_Change_Record{};
    Set_Password(OldPassword, record.Old_Password);
    Set_Password(NewChangePassword, record.New_Password);
    Set_Password(ConfirmChangePassword, record.Confirm_Password);
}

Password_Change_Record UserManagement::Collect_Record(const Password_Change_Record& base) const {
    Password_Change_Record record = base;
    record.Old_Password = Text_Of(OldPassword);
    record.New_Password = Text_Of(NewChangePassword);
    record.Confirm_Password = Text_Of(ConfirmChangePassword);
    return record;
}

// Only the value 1 takes the selected user; any other passes an empty name, which stands for the
// logged-in user. For a reset, a user must therefore have been selected before the call. The
// confirmation is not passed on, so comparing it with the new password is the caller's part.
int UserManagement::Save_Updated_Password(std::uint8_t admin) {
    const std::wstring user = admin == 1 ? selected_user_ : std::wstring();
    const Password_Change_Record entry = Collect_Record(Password_Change_Record{});
    return Configuration_Setting_Mapper::get_Instance()->User_Change_Password(user, entry.Old_Password,
                                                                              entry.New_Password);
}

// With rows 1 and 2 checked, index -1 gives row 1 and index 2 gives row 2. An index past the end
// skips the loop, and the name is that of the earlier selection.
void UserManagement::Get_Selected_User(std::wstring& name, int index) {
    const auto rows = UserList ? UserList->Get_Items_Source() : nullptr;
    const std::size_t count = rows ? rows->Size() : 0;
    // A negative index is raised to 0 before the conversion, since -1 as an unsigned number would
    // lie past every row.
    for (std::size_t i = index < 0 ? 0 : static_cast<std::size_t>(index); i < count; ++i) {
        const auto row = rows->Get_Bag(i);
        if (row && row->Get_Bool(L"UserSelected")) {
            selected_user_ = row->Get_Text(L"UserName");
            break;
        }
    }
    name = selected_user_;
}

// Afterwards the last checked user remains the selected one, whether or not the deletion
// succeeded. With no row checked, the earlier selection stays.
int UserManagement::Delete_Config_Files(const std::wstring& unused) {
    (void)unused;
    const auto rows = UserList ? UserList->Get_Items_Source() : nullptr;
    const std::size_t count = rows ? rows->Size() : 0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto row = rows->Get_Bag(i);
        if (!row || !row->Get_Bool(L"UserSelected")) continue;
        selected_user_ = row->Get_Text(L"UserName");
        // Any result but 0 counts as a failure. It is only traced, so one user's files cannot keep
        // the others' from being deleted.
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

// Stops at the first match, which stays selected. With A, B and C checked, looking for B ends with
// B selected; looking for a name that is not among them ends with C.
bool UserManagement::Checked_Users_Include(const std::wstring& name) {
    const auto rows = UserList ? UserList->Get_Items_Source() : nullptr;
    for (std::size_t i = 0; rows && i < rows->Size(); ++i) {
        const auto row = rows->Get_Bag(i);
        if (!row || !row->Get_Bool(L"UserSelected")) continue;
        std::wstring selected;
        // Row i is known to be checked, so the search that starts there ends at once on that same
        // row.
        Get_Selected_User(selected, static_cast<int>(i));
        if (selected == name) return true;
    }
    return false;
}

// The other methods reach these rows through Get_Items_Source, so before a context is bound they
// may find no rows and do nothing.
void UserManagement::Bind_List(const std::shared_ptr<platform::xaml::Property_Bag>& context) {
    if (UserList) UserList->Set_Data_Context(context);
}

void UserManagement::Enable_List(bool enabled) {
    if (multiUserSelect) multiUserSelect->Set_Is_Enabled(enabled);
    if (UserList) UserList->Set_Is_Enabled(enabled);
}

void UserManagement::Check_Select_All(bool checked) {
    if (multiUserSelect) multiUserSelect->Set_Is_Checked(checked);
}

void UserManagement::Uncheck_All() {
    // The box must be unchecked before the call that follows, because multiUserSelect_Click copies
    // the box's state to the rows. In the other order the rows would take the old check.
    Check_Select_All(false);
    (void)multiUserSelect_Click(nullptr, nullptr);
}

std::size_t UserManagement::Row_Count() const { return UserList ? UserList->Item_Count() : 0; }

void UserManagement::Scroll_Row_Into_View(int row) {
    if (UserList) (void)UserList->Scroll_Into_View(row);
}

void UserManagement::Show_List() {
    device_page::Show(ChangePasswordGrid.get(), false);
    device_page::Show(UserListGrid.get(), true);
}

void UserManagement::Show_Password_Form() {
    // Leaves before either grid is touched, so a page without a list does not end up half
    // switched.
    if (!UserList) return;
    device_page::Show(UserListGrid.get(), false);
    device_page::Show(ChangePasswordGrid.get(), true);
}

void UserManagement::Back_To_List() {
    (void)Go_To_State(L"Users");
    // The help is closed while the list's panel is made visible, so that the panel is ready when
    // the help is next opened.
    device_page::Show(HelpScreen.get(), false);
    device_page::Show(HelpScreen_userList.get(), true);
}

void UserManagement::Choose_Help(Help_Panel panel) {
    // The panels are shown independently of each other, so all six are collapsed first. The two
    // panels about deleting have no entry in Help_Panel and stay collapsed after this call.
    Hide_Help_Screens();
    switch (panel) {
        case Help_Panel::User_List: device_page::Show(HelpScreen_userList.get(), true); break;
        case Help_Panel::Own_Password: device_page::Show(HelpScreen_changePassword.get(), true); break;
        case Help_Panel::Add_User: device_page::Show(HelpScreen_AddUser.get(), true); break;
        case Help_Panel::Admin_Password: device_page::Show(HelpScreen_ChanePassAdmin.get(), true); break;
    }
}

#pragma once

// The user accounts page of the device settings (administrators only), and, in another visual
// state, the change of the own password that any logged-in user starts from the status bar. The
// home screen's toolbars drive it: they validate the entries, call the settings library and
// switch the page's states ("Users", "AddUser", "ChangePasswordAdmin", "ChangePassword"). The
// page keeps the entry fields, the checked rows and the name of the user it works on.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/kernel/Named_Event.h"
#include "platform/xaml/Controls.h"
#include "platform/xaml/Items.h"
#include "platform/xaml/UserControl.h"
#include "ui/app/Kavri_Page.h"

// clang-format off
#define USERMANAGEMENT_ELEMENTS(X) \
    X(Grid, LayoutRoot) X(Grid, UserListGrid) X(CheckBox, multiUserSelect) X(TextBlock, Username_Label) \
    X(TextBlock, Role_Label) X(ListBox, UserList) X(Grid, NewUserGrid) X(TextBlock, textBlock3) \
    X(TextBox, UserName) X(TextBlock, textBlock4) X(PasswordBox, Password) X(TextBlock, textBlock5) \
    X(PasswordBox, ConfirmPassword) X(TextBlock, textBlock6) X(ComboBox, RoleList) \
    X(Grid, ChangePasswordGrid) X(TextBlock, textBlock) X(PasswordBox, OldPassword) X(TextBlock, textBlock1) \
    X(PasswordBox, NewChangePassword) X(TextBlock, textBlock2) X(PasswordBox, ConfirmChangePassword) \
    X(ScrollViewer, HelpScreen) X(Grid, HelpScreen_userList) X(Grid, HelpScreen_changePassword) \
    X(Grid, HelpScreen_AddUser) X(Grid, HelpScreen_ChanePassAdmin) X(Grid, HelpScreen_DeleteFiles) \
    X(Grid, HelpScreen_DeleteUser)
// clang-format on

// Made bound, captioned and wired: the home screen fills its list as soon as it made it.
class UserManagement : public Editor_Page<UserManagement, Load_Step::Creation> {
public:
    static constexpr std::wstring_view Markup = L"UserManagement.xaml";

    // The load step: binds, captions, opens the selection event and wires the handlers. The
    // result is that of InitializeComponent.
    [[nodiscard]] platform::xaml::HRESULT OnLoaded();
    // S_OK when every named element was bound, else E_FAIL (the ones found are bound all the same).
    [[nodiscard]] platform::xaml::HRESULT InitializeComponent();
    // The column captions, the entry captions and the two roles of RoleList.
    void Set_Captions();

    // Every row of the list takes the box's check; the checked count follows and the home
    // screen's event thread is told. Also called without arguments after the box was unchecked.
    platform::xaml::HRESULT multiUserSelect_Click(platform::xaml::Element* sender,
                                                  platform::xaml::Routed_Event_Args* args);
    // Empties the new user's name and passwords and chooses the administrator role. 0.
    int Clear_New_User_Fields();
    // Stores the new password of NewChangePassword: `admin` 1 for the user the page holds as
    // selected (an administrator's reset), 0 for the logged-in user, whose old password the
    // settings library checks. The callers validate the entries first. The library's result.
    int Save_Updated_Password(std::uint8_t admin);
    // The first checked row from `index` on (-1: from the first row) becomes the selected user;
    // without one the earlier selection stays. `name` receives the selected user in either case.
    void Get_Selected_User(std::wstring& name, int index);
    std::uint8_t Get_Select_All_State() const { return select_all_; }
    // Deletes the configuration files of every checked user, in list order; a failure is traced
    // and the next user follows. 1.
    int Delete_Config_Files(const std::wstring& unused);
    // Collapses the six help panels.
    void Hide_Help_Screens();
    // Forgets the selected user (the log-out does it, so that a user logging in next never
    // works on the account an administrator chose).
    void Clear_Selected_User() { selected_user_.clear(); }
    const std::wstring& Selected_User() const { return selected_user_; }

    USERMANAGEMENT_ELEMENTS(PAGE_ELEMENT_MEMBER)

private:
    void Attach_Handlers();

    std::wstring selected_user_;
    std::uint8_t select_all_ = 0;
    platform::Named_Event select_event_;
};

#pragma once

// The user accounts page of the device settings (administrators only), and, in another visual
// state, the change of the own password that any logged-in user starts from the status bar. The
// home screen's toolbars drive it through the operations below: they validate the entries the page
// collects (Collect_Record of each form), call the settings library and switch the
// page's states ("Users", "AddUser", "ChangePasswordAdmin", "ChangePassword"). The page keeps the
// entry fields, the checked rows and the name of the user it works on.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/Named_Event.h"
#include "platform/xaml/Controls.h"
#include "platform/xaml/Items.h"
#include "platform/xaml/UserControl.h"
#include "ui/app/Kavri_Page.h"
#include "ui/app/Record_Page.h"
#include "ui/core/Page_Help.h"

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

// The new-user form as typed: the name, the password and its confirmation, and the role as the
// position chosen in RoleList (0 administrator, 1 normal user; -1 none chosen).
struct New_User_Record {
    std::wstring User_Name;
    std::wstring Password;
    std::wstring Confirm_Password;
    int Role = 0;
    bool operator==(const New_User_Record&) const = default;
};

// The change-password form as typed: the old password (asked only of a user changing the own),
// the new one and its confirmation.
struct Password_Change_Record {
    std::wstring Old_Password;
    std::wstring New_Password;
    std::wstring Confirm_Password;
    bool operator==(const Password_Change_Record&) const = default;
};

// Made bound, captioned and wired: the home screen fills its list as soon as it made it.
class UserManagement : public Editor_Page<UserManagement, Load_Step::Creation>,
                       public Page_Help<UserManagement>,
                       public Record_Page<New_User_Record>,
                       public Record_Page<Password_Change_Record> {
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
    // The new-user form shows the record (without one, the form empty with the administrator
    // role). A role the list does not hold is refused by the list: the earlier choice stays.
    void Load_Record(const New_User_Record* record) override;
    // The new-user form as typed; every field is the form's.
    New_User_Record Collect_Record(const New_User_Record& base) const override;
    // The change-password form shows the record (without one, the form empty).
    void Load_Record(const Password_Change_Record* record) override;
    // The change-password form as typed; every field is the form's.
    Password_Change_Record Collect_Record(const Password_Change_Record& base) const override;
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
    // True when a checked row is the user of that name; each checked row looked at becomes the
    // selected user on the way (as Get_Selected_User does with its index).
    bool Checked_Users_Include(const std::wstring& name);

    // The list's rows are those of the context's collection.
    void Bind_List(const std::shared_ptr<platform::xaml::Property_Bag>& context);
    // The list and its select-all box take touches, or not while a delete waits to be confirmed.
    void Enable_List(bool enabled);
    // The select-all box's check alone: the rows keep theirs.
    void Check_Select_All(bool checked);
    // Unchecks the select-all box and every row (multiUserSelect_Click without sender).
    void Uncheck_All();
    std::size_t Row_Count() const;
    // Scrolls the list so that the row shows; a row past either end brings nothing into view.
    void Scroll_Row_Into_View(int row);

    // The user list in view, the change-password form collapsed.
    void Show_List();
    // The change-password form in view of the list (a page without a list stays as it is).
    void Show_Password_Form();
    // Back at the list from a form: the "Users" state, the help closed and its list panel chosen.
    void Back_To_List();

    // The help panels the toolbars choose.
    enum class Help_Panel { User_List, Own_Password, Add_User, Admin_Password };
    // The panel alone among the six (the help screen itself keeps its visibility).
    void Choose_Help(Help_Panel panel);

private:
    USERMANAGEMENT_ELEMENTS(PAGE_ELEMENT_MEMBER)
    friend class Page_Help<UserManagement>;

    void Attach_Handlers();

    std::wstring selected_user_;
    std::uint8_t select_all_ = 0;
    platform::Named_Event select_event_;
};

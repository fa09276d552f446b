#pragma once

// The stored files of one medium: the folders, then the logs or screen captures of one folder.
// The home screen hands the page the rows to list (Fill) and acts on the checked ones (Chosen)
// with its toolbar; the page sets its captions, checks or unchecks every row at once, scrolls its
// list, shows the rename form in the list's place and cleans a new file name as it is typed.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/Named_Event.h"
#include "platform/xaml/Items.h"
#include "platform/xaml/UserControl.h"
#include "ui/app/Kavri_Page.h"
#include "ui/app/Record_Page.h"
#include "ui/core/List_Scroll.h"
#include "ui/core/Page_Help.h"

// What the rename form shows: the checked file's name and the new name typed for it.
struct Stored_File_Rename {
    std::wstring source;
    std::wstring target;
    bool operator==(const Stored_File_Rename&) const = default;
};

// clang-format off
#define STOREDFILES_ELEMENTS(X) \
    X(Grid, LayoutRoot) X(Grid, StoredListGrid) X(TextBlock, MemoryType_Label) X(TextBlock, MemoryType) \
    X(CheckBox, SelectAllStorageFiles) X(TextBlock, FileName_Label) X(TextBlock, Modified_Label) \
    X(TextBlock, FileType_Label) X(TextBlock, Size_Label) X(ListBox, StoredList) X(Grid, Rename_Grid) \
    X(TextBlock, source_Text_Block) X(TextBox, Source_Name) X(TextBlock, target_Text_Block) \
    X(TextBox, Target_Name) X(ScrollViewer, HelpScreen) X(Grid, HelpScreen_StoredFiles) \
    X(Grid, HelpScreen_Rename) X(Grid, HelpScreen_StoredFilesList)
// clang-format on

// Made bound, captioned and wired: the home screen fills its list as soon as it made it.
class StoredFiles : public Editor_Page<StoredFiles, Load_Step::Creation>,
                    public Page_Help<StoredFiles>,
                    public Record_Page<Stored_File_Rename> {
public:
    static constexpr std::wstring_view Markup = L"StoredFiles.xaml";

    // The load step: binds, captions, opens the selection event and wires the handlers. The
    // result is that of InitializeComponent.
    [[nodiscard]] platform::xaml::HRESULT OnLoaded();
    // S_OK when every named element was bound, else E_FAIL.
    [[nodiscard]] platform::xaml::HRESULT InitializeComponent();
    void Set_Captions();

    // Every file row takes the box's check; the folder rows of the top level stay as they are.
    void SelectAllStorageFiles_Click();
    void Target_Name_TextChanged();
    // The help over the page: of the folders at the top level (no select-all box), else of the
    // files of the folder listed.
    void Show_Help();
    // The help over the rename form.
    void Show_Rename_Help();

    // The list shows the context's rows, from the top.
    void Fill(const std::shared_ptr<platform::xaml::Property_Bag>& context);
    // The rows listed; empty when the list has none.
    std::shared_ptr<platform::xaml::Observable_Collection_Base> Listed_Rows() const;
    // The names of the checked rows, in the list's order.
    std::vector<std::wstring> Chosen() const;
    // A step of the list's up or down button.
    void Step_List(bool down);

    // The top level: the list of folders, without the select-all box.
    void Show_Top_Level();
    void Show_Select_All(bool shown);
    // The check of the select-all box, set without checking the rows.
    void Set_All_Checked(bool checked);
    // The list and the select-all box take touches, or not while a deletion waits for its answer.
    void Enable_Selection(bool enabled);
    void Enable_Select_All(bool enabled);
    // The medium whose files are listed, by its name.
    void Show_Memory_Type(const std::wstring& name);
    std::wstring Memory_Type() const;

    // The rename form in the list's place, for the first checked row, with an empty new name: the
    // row's index, or -1 (nothing shown) when no row is checked.
    int Open_Rename();
    // The list again in the rename form's place.
    void Close_Rename();
    bool Is_Renaming() const;
    // The rename form shows the record (without one, both names empty).
    void Load_Record(const Stored_File_Rename* record) override;
    // The rename form as shown; both names are the form's.
    Stored_File_Rename Collect_Record(const Stored_File_Rename& base) const override;

private:
    // The rows the list shows at once.
    static constexpr int Rows_In_View = 5;
    platform::Named_Event select_event_;
    List_Scroll scroll_;

private:
    STOREDFILES_ELEMENTS(PAGE_ELEMENT_MEMBER)
    friend class Page_Help<StoredFiles>;
};

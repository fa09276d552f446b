#pragma once

// The stored files of one medium: the folders, then the logs or screen captures of one folder.
// The home screen fills the list and acts on the checked rows with its toolbar; the page sets
// its captions, checks or unchecks every row at once and cleans a new file name as it is typed.

#include <memory>

#include "platform/kernel/Named_Event.h"
#include "platform/xaml/Items.h"
#include "platform/xaml/UserControl.h"
#include "ui/app/Kavri_Page.h"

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
class StoredFiles : public Editor_Page<StoredFiles, Load_Step::Creation> {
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

    STOREDFILES_ELEMENTS(PAGE_ELEMENT_MEMBER)

private:
    platform::Named_Event select_event_;
};

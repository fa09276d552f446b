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

class StoredFiles : public platform::xaml::UserControl {
public:
    // A page with its markup loaded, bound, captioned and wired; empty when the markup cannot be
    // loaded.
    static std::shared_ptr<platform::xaml::UserControl> Create();

    // S_OK when every named element was bound, else E_FAIL.
    [[nodiscard]] platform::xaml::HRESULT InitializeComponent();
    void Set_Captions();
    platform::xaml::HRESULT Load_Result() const { return load_result_; }

    // Every file row takes the box's check; the folder rows of the top level stay as they are.
    void SelectAllStorageFiles_Click();
    void Target_Name_TextChanged();
    // The help over the page: of the folders at the top level (no select-all box), else of the
    // files of the folder listed.
    void Show_Help();

    STOREDFILES_ELEMENTS(PAGE_ELEMENT_MEMBER)

private:
    platform::xaml::HRESULT load_result_ = platform::xaml::E_FAIL;
    platform::Named_Event select_event_;
};

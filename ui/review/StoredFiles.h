#pragma once

// The stored files of one medium: the folders, then the logs or screen captures of one folder.
// The home screen fills the list and acts on the checked rows with its toolbar; the page sets
// its captions, checks or unchecks every row at once and cleans a new file name as it is typed.

#include <memory>

#include "platform/kernel/Named_Event.h"
#include "platform/xaml/Items.h"
#include "platform/xaml/UserControl.h"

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

private:
    platform::xaml::HRESULT load_result_ = platform::xaml::E_FAIL;
    platform::Named_Event select_event_;
    std::shared_ptr<platform::xaml::Grid> LayoutRoot, StoredListGrid, Rename_Grid, HelpScreen_StoredFiles,
        HelpScreen_Rename, HelpScreen_StoredFilesList;
    std::shared_ptr<platform::xaml::ScrollViewer> HelpScreen;
    std::shared_ptr<platform::xaml::TextBlock> MemoryType_Label, MemoryType, FileName_Label, Modified_Label,
        FileType_Label, Size_Label, source_Text_Block, target_Text_Block;
    std::shared_ptr<platform::xaml::CheckBox> SelectAllStorageFiles;
    std::shared_ptr<platform::xaml::ListBox> StoredList;
    std::shared_ptr<platform::xaml::TextBox> Source_Name, Target_Name;
};

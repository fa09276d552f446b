// The stored-files page of the home page and its toolbar other than Review: the opener, rename,
// delete, help, the choice of the medium, the copies to another medium and Back.

#include <algorithm>
#include <array>

#include "platform/fs/File_System.h"
#include "ui/core/Message_Texts.h"
#include "ui/core/Utility_Manager.h"
#include "ui/home/MainPage.h"
#include "ui/home/MainPage_Page_Steps.h"
#include "ui/home/MainPage_Review_Parts.h"

using home_steps::Clear_Content_For_Page;
using home_steps::Collapse_All;
using home_steps::Enable;
using home_steps::Show;
using platform::xaml::Routed_Event_Args;
using platform::xaml::Visibility;

namespace {

constexpr int Help_Stored_Files = 18;
constexpr int Left_Stored_Files = 3;

// The folder of each listing: logs, screen captures, settings; any other listing has none.
std::wstring Listing_Folder(int listing) {
    switch (listing) {
        case 0: return L"Log";
        case 1: return L"Screen_Capture";
        case 2: return L"Config";
        default: return L"";
    }
}

bool Is_Folder_Row(const std::wstring& name) {
    return name == L"Log" || name == L"Screen_Capture" || name == L"Config";
}

// The files the media copy takes along (the others stay where they are).
constexpr std::array<std::wstring_view, 4> Copied_Kinds = {L".csv", L".txt", L".jpg", L".bin"};

bool Is_Copied(const std::wstring& name) {
    return std::any_of(Copied_Kinds.begin(), Copied_Kinds.end(),
                       [&](std::wstring_view kind) { return name.ends_with(kind); });
}

// The same file, of the same size, is in the target folder.
bool Copied_Into(const std::wstring& target_folder, const platform::fs::Find_Data& source) {
    platform::fs::Find_Data found;
    return platform::fs::Find_First(target_folder + source.name, &found) && found.size == source.size;
}

}  // namespace

HRESULT MainPage::Home_StoredFiles_Click(Element* sender, Routed_Event_Args* args) {
    storedFiles_.i32_Stored_Files_Type = -1;
    // The top level, whichever listing the page was left in (the home key leaves it in a
    // folder): its Review button opens a folder.
    storedFiles_.storedFolderOpen = 0;
    Review_Parts::Set_Review_Button(*this, true);
    Clear_Content_For_Page(*this);
    Show(StoredFilesToolbar);
    Collapse_All({Rename, DeleteFileFolder});
    Enable(StorageSelect, true);
    Enable(Review, false);
    if (!Open_Sub<::StoredFiles>()) return Handler_Result(sender, args);
    Sub<::StoredFiles>()->Show_Top_Level();
    Sub<::StoredFiles>()->Set_Visibility(Visibility::Visible);
    if (!storedFiles_.m_pStoredFileCollection)
        storedFiles_.m_pStoredFileCollection = std::make_shared<Row_List<StoredFileModel>>();
    (*storedFiles_.m_pStoredFileCollection)->Clear();
    // A context left from a folder's listing (the page was left from inside the folder) holds
    // that folder's rows: the top level is always listed through one bound to its own rows.
    auto context = std::make_shared<StoredFileModel>();
    (void)context->Initialize(L"", L"", L"", L"");
    (void)context->SetCollection(storedFiles_.m_pStoredFileCollection->Get_Collection());
    storedFiles_.m_pStoredFileContext = std::move(context);
    Sub<::StoredFiles>()->Fill(storedFiles_.m_pStoredFileContext);
    // Opened from the toolbar, the top level lists the internal memory, whatever the page was left
    // showing; a memory button (no sender) has just chosen its medium and named it on the page,
    // and Back has set the flag itself.
    if (sender != nullptr) storedFiles_.storedFilesShowInternal = 1;
    const std::wstring medium = Check_Storage_Memory();
    for (const wchar_t* folder : {L"Screen_Capture", L"Log"}) {
        std::wstring size = L"0.000000 KB";
        std::wstring date = L"00/00/0000 00:00";
        if (!medium.empty()) GetDirectorySize(medium + L"/" + folder, size, date);
        auto row = std::make_shared<StoredFileModel>();
        (void)row->Initialize(folder, date, L"Directory", size);
        (*storedFiles_.m_pStoredFileCollection)->Append(std::move(row));
    }
    return Handler_Result(sender, args);
}

HRESULT MainPage::Rename_Click(Element* sender, Routed_Event_Args* args) {
    const int at = Sub<::StoredFiles>() ? Sub<::StoredFiles>()->Open_Rename() : -1;
    if (at < 0) return Handler_Result(sender, args);
    storedFiles_.renameRowIndex = at;
    // The form's toolbar takes the page's: nothing beneath takes a touch.
    Show(StoredFilesToolbar, false);
    Show(SaveApplyCancelToolbar, true);
    Show(Apply, false);
    if (SaveApplyText) SaveApplyText->Set_Text(L"");
    Show(Save, true);
    Save_Apply_Acts_On(home_steps::Context_Rename);
    return Handler_Result(sender, args);
}

HRESULT MainPage::DeleteFileFolder_Click(Element* sender, Routed_Event_Args* args) {
    Show(DeleteCancelToolbar, true);
    if (DeleteText) DeleteText->Set_Text(Message_Text(L"15211"));
    if (Sub<::StoredFiles>()) Sub<::StoredFiles>()->Enable_Select_All(false);
    Ask_Delete_Of(home_steps::Delete_Stored_Files);
    return Handler_Result(sender, args);
}

HRESULT MainPage::StoredFiles_Help_Click(Element* sender, Routed_Event_Args* args) {
    if (Sub<::StoredFiles>()) Sub<::StoredFiles>()->Show_Help();
    Show(BackToolbar, true);
    Help_Shows(Help_Stored_Files);
    return Handler_Result(sender, args);
}

HRESULT MainPage::StorageSelect_Click(Element* sender, Routed_Event_Args* args) {
    Show(Home_LoggingOption, false);
    Show(Home_AlarmOptions, false);
    if (Home_MemoryType) Show(Home_MemoryType, Home_MemoryType->Get_Visibility() == Visibility::Collapsed);
    return Handler_Result(sender, args);
}

HRESULT MainPage::USB_Memory_Click(Element* sender, Routed_Event_Args* args) {
    SetStorage_Memory(0);
    (void)Home_StoredFiles_Click(nullptr, nullptr);
    return Handler_Result(sender, args);
}

HRESULT MainPage::SD_Memory_Click(Element* sender, Routed_Event_Args* args) {
    SetStorage_Memory(1);
    (void)Home_StoredFiles_Click(nullptr, nullptr);
    return Handler_Result(sender, args);
}

HRESULT MainPage::Internal_Memory_Click(Element* sender, Routed_Event_Args* args) {
    SetStorage_Memory(2);
    (void)Home_StoredFiles_Click(nullptr, nullptr);
    return Handler_Result(sender, args);
}

void MainPage::Copy_Checked_Stored_Files(int medium) {
    Utility_Manager& utility = *Utility_Manager::get_Instance();
    for (const std::wstring& name : Get_Selected_Stored_Files()) {
        storedFiles_.storedFilesShowInternal = 0;
        const std::wstring shown = Check_Storage_Memory();
        // The medium listed is gone: the check showed its message, and nothing is copied.
        if (shown.empty()) continue;
        std::wstring source = shown + L"/" + Listing_Folder(storedFiles_.i32_Stored_Files_Type.load());
        const bool folder = Is_Folder_Row(name);
        if (folder) source += name;
        (void)utility.Create_Storage_Folder(source, storedFiles_.Storage_Memory.load());
        // What the copy is to take along, seen before it runs.
        std::vector<platform::fs::Find_Data> expected;
        for (const auto& entry : platform::fs::Find_Files(source + L"\\*")) {
            if ((entry.attributes & platform::fs::Attribute_Directory) != 0 || !Is_Copied(entry.name))
                continue;
            if (folder || entry.name == name) expected.push_back(entry);
        }
        const int result = folder ? utility.Copy_Folder_Files(source, medium)
                                  : utility.Copy_Stored_File(source, medium, name);
        if (result == -1) {
            const std::array<const wchar_t*, 3> missing = {L"15216", L"15215", L"15214"};
            (void)Show_Info_Message(
                Message_Text(missing[static_cast<std::size_t>(std::clamp(medium, 0, 2))]));
            continue;
        }
        // "Success" only when every file arrived: an empty folder, a file gone from the source
        // or a copy that failed is a failure.
        const std::wstring target = utility.Create_Storage_Folder(source, medium);
        bool all_copied = !expected.empty();
        for (const auto& entry : expected) all_copied = all_copied && Copied_Into(target, entry);
        (void)Show_Info_Message(Message_Text(all_copied ? L"15001" : L"15002"));
    }
}

void MainPage::Delete_Checked_Stored_Files() {
    Ask_Delete_Of(-1);
    Show(DeleteCancelToolbar, false);
    if (!storedFiles_.m_pStoredFileContext || !Sub<::StoredFiles>()) return;
    const auto rows = Sub<::StoredFiles>()->Listed_Rows();
    Utility_Manager& utility = *Utility_Manager::get_Instance();
    const auto listed = storedFiles_.i32_Stored_Files_Type.load() == 1
                            ? storedFiles_.m_pScreenCaptureCollection
                            : storedFiles_.m_pLogFileCollection;
    Selection_State* const checks = listed ? &listed->Selection() : nullptr;
    if (rows && checks && static_cast<std::int32_t>(rows->Size()) == checks->Get_Checked_Count()) {
        (void)utility.Delete_Stored_Files(storedFiles_.storedFilesFolder);
        if (listed) (*listed)->Clear();
        storedFiles_.m_pLogFileCollection.reset();
        storedFiles_.m_pScreenCaptureCollection.reset();
        Sub<::StoredFiles>()->Set_All_Checked(false);
    } else if (listed) {
        std::int32_t removed = 0;
        for (std::size_t i = 0; i < (*listed)->Size();) {
            const auto row = (*listed)->Get(i);
            if (!row || !row->Get_Bool(L"FileSelected")) {
                ++i;
                continue;
            }
            const std::wstring name = row->Get_Text(L"FileName");
            // The row's name is the file's own: one plain name inside the folder listed.
            if (!name.empty() && name.find_first_of(L"/\\:") == std::wstring::npos && name != L"..") {
                (void)utility.Delete_Stored_Files(storedFiles_.storedFilesFolder + L"/" + name);
            }
            (void)(*listed)->Remove_At(i);
            ++removed;
        }
        checks->Set_Checked_Count(std::max(0, checks->Get_Checked_Count() - removed));
    }
    Sub<::StoredFiles>()->Enable_Selection(true);
    for (const auto& b : {Review, Rename, DeleteFileFolder, CopyToSD, CopyToInternal, CopyToUSB}) {
        if (b) b->Set_Is_Enabled(false);
    }
}

HRESULT MainPage::CopyToSD_Click(Element* sender, Routed_Event_Args* args) {
    Copy_Checked_Stored_Files(1);
    return Handler_Result(sender, args);
}

HRESULT MainPage::CopyToInternal_Click(Element* sender, Routed_Event_Args* args) {
    Copy_Checked_Stored_Files(2);
    return Handler_Result(sender, args);
}

HRESULT MainPage::CopyToUSB_Click(Element* sender, Routed_Event_Args* args) {
    Copy_Checked_Stored_Files(0);
    return Handler_Result(sender, args);
}

HRESULT MainPage::StoredFilesBack_Click(Element* sender, Routed_Event_Args* args) {
    Show(StoredFilesToolbar, false);
    if (Sub<::StoredFiles>()) {
        Show(Sub<::StoredFiles>(), false);
        Sub<::StoredFiles>()->Close_Rename();
    }
    if (Review) Review->Set_Is_Enabled(false);
    Show(DeleteFileFolder, true);
    if (DeleteFileFolder) DeleteFileFolder->Set_Is_Enabled(false);
    if (Sub<::StoredFiles>() && homeContentChildren.Contains(*Sub<::StoredFiles>())) {
        Close_Sub<::StoredFiles>();
        storedFiles_.m_pStoredFileCollection.reset();
        storedFiles_.m_pScreenCaptureCollection.reset();
        storedFiles_.m_pStoredFileContext.reset();
        Show(StoredFiles_ScrollDown, false);
        Show(StoredFiles_ScrollUp, false);
        Release_Sub<::StoredFiles>();
    }
    storedFiles_.i32_Stored_Files_Type = Left_Stored_Files;
    if (DeleteFileFolder) {
        for (const auto& b : {DeleteFileFolder, CopyToInternal, CopyToSD, CopyToUSB}) {
            if (b) b->Set_Is_Enabled(false);
        }
    }
    if (storedFiles_.storedFolderOpen.load() != 1) {
        storedFiles_.Storage_Memory = 2;
        (void)Reset_Main_Page();
        return Handler_Result(sender, args);
    }
    storedFiles_.storedFolderOpen = 0;
    storedFiles_.storedFilesShowInternal = 1;
    (void)Home_StoredFiles_Click(nullptr, nullptr);
    Review_Parts::Set_Review_Button(*this, true);
    return Handler_Result(sender, args);
}

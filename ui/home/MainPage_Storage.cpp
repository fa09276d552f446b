// The stored-files page's work behind its buttons: which medium is shown, whether it is there,
// the listing of a user's log and screen-capture folders, the folder sizes and dates, renaming.

#include <array>
#include <cwchar>

#include "platform/fs/File_System.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/core/Message_Texts.h"
#include "ui/home/MainPage.h"
#include "ui/home/MainPage_Page_Steps.h"

using platform::xaml::Button;
using platform::xaml::Solid_Color_Brush;
using platform::xaml::Visibility;

namespace {

// The storage media by code: the folder whose presence says the medium is there, the label
// message the page shows for it, and the message when it is missing.
struct Medium {
    const wchar_t* presence_folder;
    // A message id, not the text shown. Check_Storage_Memory finds the medium by comparing the
    // page's label with these messages' texts, so no two media may share one.
    const wchar_t* label;
    const wchar_t* missing;
};
// The index is the medium's number everywhere on the page: 0 and 1 are the removable folders, 2
// the internal one. The button arrays in SetStorage_Memory follow the same order.
constexpr std::array<Medium, 3> Media = {{
    {L"\\Hard Disk\\", L"1020", L"15216"},
    {L"\\SDMemory\\", L"ABT_CONTENT_502", L"15215"},
    {L"\\NANDFlash\\", L"1022", L"15214"},
}};
constexpr int Internal_Medium = 2;
// The order in which the page's label is compared with the media's labels.
constexpr std::array<int, 3> Label_Order = {2, 1, 0};

// These values are compared with i32_Stored_Files_Type and must agree with Listing_Folder in the
// page's other source.
constexpr int Log_Files = 0;
constexpr int Screen_Captures = 1;

// The format must take exactly one double. With "%0.0lf KB" the number is rounded, so 1.5 gives "2
// KB" and 0.098 gives "0 KB".
std::wstring Size_Text_KB(double kilobytes, const wchar_t* format) {
    std::array<wchar_t, 64> text{};
    (void)std::swprintf(text.data(), text.size(), format, kilobytes);
    return text.data();
}

// A new name must stay in the folder listed: one plain file name, no path.
bool Is_Plain_File_Name(const std::wstring& name) {
    if (name.empty() || name == L"." || name == L"..") return false;
    for (const wchar_t c : name) {
        // Separators and the colon would let a name point to another folder or drive, as
        // "../../escaped.csv" does; codes below 0x20 are control characters.
        if (c == L'/' || c == L'\\' || c == L':' || c < 0x20) return false;
    }
    return true;
}

}  // namespace

// Format 0 gives the 12-hour clock and any other value the 24-hour one. A time that can't be
// converted gives an empty text.
std::wstring Stored_File_Date_Text(platform::File_Time last_write, int time_format) {
    platform::System_Time local{};
    // The shift to local time comes before the split into fields, so that a shift across midnight
    // also changes the day.
    if (!platform::File_Time_To_System_Time(platform::File_Time_To_Local_File_Time(last_write), local))
        return L"";
    std::array<wchar_t, 64> text{};
    if (time_format != 0) {
        (void)std::swprintf(text.data(), text.size(), L"%02d/%02d/%d  %02d:%02d", local.wMonth, local.wDay,
                            local.wYear, local.wHour, local.wMinute);
    } else {
        // 0 is 12 AM, 12 is 12 PM.
        const int hour = local.wHour % 12 == 0 ? 12 : local.wHour % 12;
        (void)std::swprintf(text.data(), text.size(), L"%02d/%02d/%d  %02d:%02d %ls", local.wMonth,
                            local.wDay, local.wYear, hour, local.wMinute, local.wHour < 12 ? L"AM" : L"PM");
    }
    return text.data();
}

// Makes a medium the chosen one and leaves its name on the page, where Check_Storage_Memory later
// reads it. A number outside 0 to 2 changes nothing.
void MainPage::SetStorage_Memory(int medium) {
    if (medium < 0 || medium > 2) return;
    // While this flag is 1, Check_Storage_Memory answers with the internal memory and ignores the
    // label, so the choice made here would have no effect.
    storedFiles_.storedFilesShowInternal = 0;
    const std::array<std::shared_ptr<Button>, 3> copy_buttons = {CopyToUSB, CopyToSD, CopyToInternal};
    for (int m = 0; m < 3; ++m) {
        const auto& button = copy_buttons[static_cast<std::size_t>(m)];
        if (!button) continue;
        // Nothing is copied onto the medium shown; the others wait for a checked row.
        button->Set_Visibility(m == medium ? Visibility::Collapsed : Visibility::Visible);
        if (m != medium) button->Set_Is_Enabled(false);
    }
    // Without an open page no label is written; a page opened afterwards doesn't learn of the
    // choice from here.
    if (Sub<::StoredFiles>())
        Sub<::StoredFiles>()->Show_Memory_Type(Message_Text(Media[static_cast<std::size_t>(medium)].label));
    const std::array<std::pair<std::shared_ptr<Button>, std::shared_ptr<Solid_Color_Brush>>, 3> resting = {
        {{USB_Memory, Theme().lightButtonBrush},
         {SD_Memory, Theme().whiteButtonBrush},
         {Internal_Memory, Theme().lightButtonBrush}}};
    // Each button is painted, not just the chosen one, so that the button chosen before loses its
    // mark.
    for (int m = 0; m < 3; ++m) {
        const auto& [button, brush] = resting[static_cast<std::size_t>(m)];
        if (button) button->Set_Background(m == medium ? Theme().selectedButtonBrush : brush);
    }
    storedFiles_.Storage_Memory = medium;
    if (Home_MemoryType) Home_MemoryType->Set_Visibility(Visibility::Collapsed);
}

// Returns the profile folder of the medium shown, or an empty text if there is none to use. It
// also touches the page: it sets buttons and label, or shows the message for a missing medium.
std::wstring MainPage::Check_Storage_Memory() {
    Configuration_Setting_Mapper* mapper = Configuration_Setting_Mapper::get_Instance();
    // Opening from the toolbar or going back from a folder sets the flag. The internal memory is
    // then taken without a look at its presence folder.
    if (storedFiles_.storedFilesShowInternal.load() == 1) {
        for (const auto& button : {CopyToUSB, CopyToSD}) {
            if (!button) continue;
            button->Set_Visibility(Visibility::Visible);
            button->Set_Is_Enabled(false);
        }
        if (CopyToInternal) CopyToInternal->Set_Visibility(Visibility::Collapsed);
        if (Sub<::StoredFiles>())
            Sub<::StoredFiles>()->Show_Memory_Type(Message_Text(Media[Internal_Medium].label));
        return mapper->Get_Default_Profile_Path(Internal_Medium);
    }
    if (!Sub<::StoredFiles>()) return L"";
    const std::wstring shown = Sub<::StoredFiles>()->Memory_Type();
    if (Home_MemoryType) Home_MemoryType->Set_Visibility(Visibility::Collapsed);
    for (const int m : Label_Order) {
        const Medium& medium = Media[static_cast<std::size_t>(m)];
        if (shown != Message_Text(medium.label)) continue;
        if (mapper->ValidatePath(medium.presence_folder) != 0) return mapper->Get_Default_Profile_Path(m);
        (void)Show_Info_Message(Message_Text(medium.missing));
        // Empty tells the caller to stop; the user has already been told why.
        return L"";
    }
    // The label names no known medium, so there is nothing to report as missing.
    return L"";
}

void MainPage::Show_Log_Medium_Lost() {
    auto sessions = m_ConfigurationManager.Initialize_Data_Session(false);
    // The second request is made only if the first brought no records.
    if (sessions.Count < 1) sessions = m_ConfigurationManager.Initialize_Data_Session(true);
    const int chosen = sessions.Count > 0 ? sessions.Records[0].Storage_Field : Internal_Medium;
    // A stored number outside 0 to 2 falls back to the internal medium, which keeps the index
    // inside the table.
    const Medium& medium =
        Media[static_cast<std::size_t>(chosen >= 0 && chosen <= 2 ? chosen : Internal_Medium)];
    const bool present =
        platform::fs::Get_File_Attributes(medium.presence_folder) != platform::fs::Invalid_Attributes;
    // A medium still there took no more rows: it is full.
    (void)Show_Info_Message(Message_Text(present ? L"15210" : medium.missing));
}

void MainPage::Show_Log_Ended_By_Engine() {
    (void)Show_Info_Message(L"Logged file saved at " + connection_.logFolder);
}

void MainPage::Fill_Stored_File_List(bool isLog) {
    const std::wstring medium_folder = Check_Storage_Memory();
    auto context = std::make_shared<StoredFileModel>();
    (void)context->Initialize(L"", L"", L"", L"");
    storedFiles_.m_pStoredFileContext = context;
    auto& rows = isLog ? storedFiles_.m_pLogFileCollection : storedFiles_.m_pScreenCaptureCollection;
    // A new list for each filling, so neither the old rows nor their checks carry over.
    rows = std::make_shared<Row_List<StoredFileModel>>();
    (void)context->SetCollection(rows->Get_Collection());
    // The page gets the context while its collection is still empty; the rows appended below go
    // into that same collection.
    if (Sub<::StoredFiles>()) Sub<::StoredFiles>()->Fill(context);
    // Kept in the page's state because Delete_Checked_Stored_Files builds its paths from it.
    storedFiles_.storedFilesFolder = medium_folder + L"/" + (isLog ? L"Log" : L"Screen_Capture");
    for (const platform::fs::Find_Data& entry :
         platform::fs::Find_Files(storedFiles_.storedFilesFolder + L"\\*.*")) {
        // The front end's firmware images are not the user's files.
        if (entry.name.find(L".bin") != std::wstring::npos) continue;
        auto row = std::make_shared<StoredFileModel>();
        (void)row->Initialize(entry.name, Stored_File_Date_Text(entry.last_write_time, timeFormat.load()),
                              L"File", Size_Text_KB(static_cast<double>(entry.size) / 1024.0, L"%0.0lf KB"));
        (*rows)->Append(std::move(row));
    }
}

// Both texts are in and out: a missing folder leaves them as the caller set them, and an empty one
// sets the size to "0.000000 KB" but leaves the date.
void MainPage::GetDirectorySize(const std::wstring& folder, std::wstring& size, std::wstring& date) {
    const auto entries = platform::fs::Find_Files(folder + L"\\*.*");
    // An empty listing alone can't tell an empty folder from a missing one, so the attributes
    // decide.
    if (entries.empty() && platform::fs::Get_File_Attributes(folder) == platform::fs::Invalid_Attributes)
        return;
    double kilobytes = 0.0;
    for (const platform::fs::Find_Data& entry : entries) {
        kilobytes += static_cast<double>(entry.size) / 1024.0;
        // Overwritten for each entry, so the date is that of the last entry found, not of the
        // newest.
        date = Stored_File_Date_Text(entry.last_write_time, timeFormat.load());
    }
    size = Size_Text_KB(kilobytes, L"%lf KB");
}

// The new name comes in as typed and goes back to the caller with its extension added, even when
// the rename is then refused.
void MainPage::Rename_Stored_File(const std::wstring& old_name, std::wstring& new_name) {
    storedFiles_.storedFilesShowInternal = 0;
    const std::wstring folder = Check_Storage_Memory();
    if (folder.empty()) return;
    std::wstring subfolder;
    switch (storedFiles_.i32_Stored_Files_Type.load()) {
        case Log_Files: {
            const auto dot = old_name.rfind(L'.');
            // The old extension is kept: "run1.csv" renamed to "test" becomes "test.csv", while
            // "run1" has no dot and adds nothing.
            if (dot != std::wstring::npos) new_name += old_name.substr(dot);
            subfolder = L"/Log/";
            break;
        }
        case Screen_Captures:
            new_name += L".jpg";
            subfolder = L"/Screen_Capture/";
            break;
        // The top level has type -1, and its folders are not renamed.
        default: return;
    }
    // Checked once the extension is on, since this is the name that goes into the path; the old
    // name goes into it too.
    if (!Is_Plain_File_Name(new_name) || !Is_Plain_File_Name(old_name)) return;
    if (platform::fs::Move_File(folder + subfolder + old_name, folder + subfolder + new_name)) {
        (void)Show_Info_Message(Message_Text(L"15207"));
    }
}

std::vector<std::wstring> MainPage::Get_Selected_Stored_Files() {
    return Sub<::StoredFiles>() ? Sub<::StoredFiles>()->Chosen() : std::vector<std::wstring>();
}

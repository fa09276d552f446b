/*
 * Implements the path, folder and process helpers on top of the platform's file system and process
 * calls. Folder texts arrive with their closing backslash, so that entry names can be appended
 * directly; the backslash is stripped where a call names the folder itself. The process helpers
 * work on a snapshot of the running processes.
 */
#include "boot_launcher/launcher/Launcher_Files.h"

#include <vector>

#include "boot_launcher/package/Unzip_Package.h"
#include "platform/fs/Device_Path.h"
#include "platform/fs/File_System.h"
#include "platform/process/Process.h"

namespace launcher {

namespace pfs = platform::fs;

// Keeps at least one character, so a lone "\" stays the root. The result is a view into the
// caller's text, which must outlive it.
std::wstring_view Without_Trailing_Separator(std::wstring_view path) {
    while (path.size() > 1 && pfs::Is_Separator(path.back())) path.remove_suffix(1);
    return path;
}

bool Entry_Exists(std::wstring_view path) { return pfs::Find_First(path); }

bool All_Program_Files_Present(std::wstring_view folder) {
    for (std::wstring_view name : Program_File_Names) {
        if (!Entry_Exists(std::wstring(folder) + std::wstring(name))) return false;
    }
    return true;
}

bool Is_Dot_Entry(std::wstring_view name) { return name == L"." || name == L".."; }

// The folder must end with a backslash: "\NANDFlash\T" would search for "\NANDFlash\T*" and so
// match its siblings. Results inside the loop are ignored because an entry that stays makes the
// final removal fail, which the return value reports.
bool Delete_Folder_Tree(std::wstring_view folder) {
    const std::wstring base(folder);
    for (const pfs::Find_Data& entry : pfs::Find_Files(base + L"*")) {
        if (Is_Dot_Entry(entry.name)) continue;
        if ((entry.attributes & pfs::Attribute_Directory) != 0) {
            (void)Delete_Folder_Tree(base + entry.name + L"\\");
        } else {
            (void)pfs::Delete_File(base + entry.name);
        }
    }
    return pfs::Remove_Directory(Without_Trailing_Separator(folder));
}

// Nothing tells the caller that the copy ended early, so Refresh_Backup tests the program files
// afterwards. Files that exist only in the destination stay there.
void Copy_Folder_Files(std::wstring_view source, std::wstring_view destination) {
    if (!Entry_Exists(destination)) (void)pfs::Create_Directory(Without_Trailing_Separator(destination));
    const std::wstring from(source);
    const std::wstring to(destination);
    for (const pfs::Find_Data& entry : pfs::Find_Files(from + L"*")) {
        if (!pfs::Copy_File(from + entry.name, to + entry.name, false)) return;
    }
}

bool Replace_Folder(std::wstring_view source, std::wstring_view target, std::wstring_view previous) {
    const std::wstring_view from = Without_Trailing_Separator(source);
    const std::wstring_view to = Without_Trailing_Separator(target);
    const std::wstring_view aside = Without_Trailing_Separator(previous);
    // The left-over goes first, to free the name for the rename below.
    if (Entry_Exists(aside)) (void)Delete_Tree(aside);
    bool moved_aside = false;
    if (Entry_Exists(to)) {
        if (!pfs::Move_File(to, aside)) return false;
        moved_aside = true;
    }
    if (!pfs::Move_File(from, to)) {
        // The device must never be left without the folder it had.
        if (moved_aside) (void)pfs::Move_File(aside, to);
        return false;
    }
    // Until the source has moved in, the renamed folder is the only way back, so it is deleted
    // last.
    if (moved_aside) (void)Delete_Tree(aside);
    return true;
}

bool Is_Process_Running(std::wstring_view exe_name) {
    for (const platform::process::Process_Entry& entry : platform::process::Process_Snapshot()) {
        if (entry.exe_name == exe_name) return true;
    }
    return false;
}

// One call ends at most one process; further instances of the same name need further calls.
bool End_Process(std::wstring_view exe_name) {
    for (const platform::process::Process_Entry& entry : platform::process::Process_Snapshot()) {
        if (entry.exe_name == exe_name) {
            // By its id: a program whose name differs only in letter case is another program.
            (void)platform::process::Terminate_Process(entry.id);
            return true;
        }
    }
    return false;
}

}  // namespace launcher

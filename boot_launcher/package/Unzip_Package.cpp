/*
 * Unpacks a zip package onto the device in two passes over the same item list. Check_Items first
 * reads what the archive says of its items and can refuse the package while the flash is still
 * untouched. Unzip_Package then writes the items in order, noting just before each write whether
 * its top-level name is new. At the first failure it stops and hands the new names to Delete_Tree.
 */
#include "boot_launcher/package/Unzip_Package.h"

#include <cwctype>
#include <string>
#include <vector>

#include "boot_launcher/package/Archive_Names.h"
#include "platform/fs/Device_Path.h"
#include "platform/fs/File_System.h"

namespace launcher {
namespace {

// The first name of a cleaned item path ("KV_LOGMX_FW" of "KV_LOGMX_FW/DAQMsp/x.txt").
std::wstring First_Component(std::wstring_view name) {
    // Without a separator `end` is npos and substr gives the whole name; a name that begins with a
    // separator gives an empty string.
    const std::size_t end = name.find_first_of(L"/\\");
    return std::wstring(name.substr(0, end));
}

bool Same_Name(std::wstring_view one, std::wstring_view other) {
    if (one.size() != other.size()) return false;
    for (std::size_t i = 0; i < one.size(); ++i) {
        if (std::towlower(one[i]) != std::towlower(other[i])) return false;
    }
    return true;
}

// Every item inside the one folder, and all of them together within the room.
Archive_Result Check_Items(Archive_Handle* archive, std::int32_t count, const Package_Bounds& bounds) {
    std::uint64_t total = 0;
    for (std::int32_t index = 0; index < count; ++index) {
        Archive_Item item;
        if (Archive_Result result = Archive_Get_Item(archive, index, &item); result != ARCHIVE_OK)
            return result;
        if ((item.attributes & Archive_Attr_Link) != 0) return PACKAGE_HAS_LINK;
        if (!bounds.only_folder.empty()) {
            const std::size_t end = item.name.find_first_of(L"/\\");
            // The folder's own item ("KV_LOGMX_FW/") and what lies in it; a file of the folder's
            // name, or a ".." anywhere, stays outside.
            if (end == std::wstring::npos || !Same_Name(First_Component(item.name), bounds.only_folder) ||
                !Is_Safe_Target(item.name)) {
                return PACKAGE_OUTSIDE_FOLDER;
            }
        }
        total += item.unpacked_size;
        // Tested after each addition, and a sum equal to the room passes: with room 1000, items of
        // 600 and 400 bytes fit, and one byte more is refused.
        if (total > bounds.room) return PACKAGE_TOO_LARGE;
    }
    return ARCHIVE_OK;
}

}  // namespace

bool Delete_Tree(std::wstring_view path) {
    const std::uint32_t attributes = platform::fs::Get_File_Attributes(path);
    if (attributes == platform::fs::Invalid_Attributes) return true;
    if ((attributes & platform::fs::Attribute_Read_Only) != 0)
        (void)platform::fs::Set_File_Attributes(path, 0);
    if ((attributes & platform::fs::Attribute_Directory) == 0) return platform::fs::Delete_File(path);
    const std::wstring folder = std::wstring(path) + L"\\";
    bool all = true;
    for (const platform::fs::Find_Data& entry : platform::fs::Find_Files(folder + L"*")) {
        // The recursive call stands left of `&&` so that it still runs after an earlier entry has
        // failed; the other way round, the first failure would leave all later entries undeleted.
        all = Delete_Tree(folder + entry.name) && all;
    }
    return platform::fs::Remove_Directory(path) && all;
}

Archive_Result Unzip_Package(std::wstring_view archive_path, std::wstring_view base_folder,
                             const Package_Bounds& bounds) {
    Archive_Ptr archive(Archive_Open_File(archive_path, nullptr));
    if (!archive) return ARCHIVE_NO_FILE;
    // Index -1 asks for the archive as a whole; the `index` of that item is then the number of
    // items, which bounds both passes.
    Archive_Item global;
    if (Archive_Result result = Archive_Get_Item(archive.get(), -1, &global); result != ARCHIVE_OK)
        return result;
    if (Archive_Result result = Check_Items(archive.get(), global.index, bounds); result != ARCHIVE_OK)
        return result;
    (void)Archive_Set_Base_Folder(archive.get(), base_folder);
    const std::wstring base = Normalize_Base_Folder(base_folder);

    std::vector<std::wstring> seen;     // top-level names met so far
    std::vector<std::wstring> created;  // those of them that did not exist before
    Archive_Result result = ARCHIVE_OK;
    for (std::int32_t index = 0; index < global.index && result == ARCHIVE_OK; ++index) {
        Archive_Item item;
        result = Archive_Get_Item(archive.get(), index, &item);
        if (result != ARCHIVE_OK) break;
        const std::wstring top = First_Component(item.name);
        // Only a plain name may enter the lists. An empty one would make `base + name` the base
        // folder itself, and the clean-up would delete all of it.
        if (!top.empty() && top != L".." && Is_Safe_Target(top)) {
            bool known = false;
            for (const std::wstring& name : seen) known = known || name == top;
            if (!known) {
                seen.push_back(top);
                // Must be asked before the item is written, as afterwards the name exists in any
                // case and would pass for one that was there before.
                if (platform::fs::Get_File_Attributes(base + top) == platform::fs::Invalid_Attributes) {
                    created.push_back(top);
                }
            }
        }
        result = Archive_Unzip_To_File(archive.get(), index, item.name);
    }
    archive.reset();
    if (result != ARCHIVE_OK) {
        for (const std::wstring& name : created) (void)Delete_Tree(base + name);
    }
    return result;
}

}  // namespace launcher

#pragma once

// The base of every kind's manager: the name and mapping of the kind's shared area, the
// settings-file reader and writer, and the two ways a kind handles its area:
//   form A, mapped view: Initialize maps the area once and the kind's list lives in it
//           (Map_List);
//   form B, copy at each access: every Get and Set opens the area under the mutex, copies,
//           and lets go of it (Access_Area).
// Both follow one rule: every access to an area (a read, a store, a reload from the file, an edit
// or a delete with the file written) holds "Mem_Map_Mutex" (Area_Mutex.h) from its first look
// at the area to its last write, so no program ever reads a list or record another is
// rewriting. A form-A operation takes the mutex itself; the mutex is re-entrant, so an operation
// made of others, or a caller that holds the kind's Hold() across a read and a write back, is
// one access too. An access refused because the mutex cannot be had at all leaves the area
// alone and says so.
// How a kind is added: settings/README.md.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/kernel/Shared_Area.h"
#include "settings/Area_List.h"
#include "settings/Area_Mutex.h"
#include "settings/Locale_Parameters.h"
#include "settings/Settings_File_Codec.h"

namespace Param_Store {

class Memory_Map_Manager {
public:
    Memory_Map_Manager() = default;
    // Copies share the mapping of the area; they do not map it again.
    Memory_Map_Manager(const Memory_Map_Manager&) = default;
    Memory_Map_Manager& operator=(const Memory_Map_Manager&) = default;
    virtual ~Memory_Map_Manager();

    // ---- language list and built-in translation table: Read_Language_Data, Write_Language_Data,
    // ---- Write_Default_Language_Data (added with the language list) ----
    // None of the three uses the manager's own state: callers use a plain Memory_Map_Manager.

    // Loads Configuration_Manager::Language_List from "Lang_Default.txt" in "/NANDFlash/" (the list
    // is replaced; an "X" field reads as empty). When the file cannot be opened (a first start),
    // appends the nine built-in languages, whose administrators come from the library's
    // defaults, writes the file and returns -1; otherwise 0.
    int Read_Language_Data();
    // Appends a copy of `language` to Language_List when `append` is set, then rewrites
    // "Lang_Default.txt" from the list: "code;name;administrator;password;mark;\r\n" per entry, an
    // empty field as "X". Administrator passwords are kept in the list and the file as their
    // stored form only (a typed one is hashed first). 0; -1 (nothing appended or written) when
    // `append` is set and a field of `language` holds ";" or a line break.
    int Write_Language_Data(const Locale_Parameters& language, bool append);
    // Writes block `language_index` of the built-in translation table (-1 is block 0) as
    // folder + locale code + "/Messages.txt": 999 lines of ISO 8859-1 text, each ending "\r\n".
    // Creates the locale's folder (that level only) when missing. An index without a block
    // writes nothing. Returns 0.
    int Write_Default_Language_Data(const std::wstring& folder, int language_index);

protected:
    // Creates the area Map_Name with `size` bytes (zero-filled) or opens the existing one (content
    // and size kept) and maps it as Mapping_Handle. False when it cannot be had; the mapping
    // handle is then empty.
    [[nodiscard]] bool Create_Memory_Map(std::uint32_t size);
    // The mapped content of the area; null while there is no mapping.
    void* View() const;
    // Lets go of this manager's hold on the area (copies and lists that share it keep theirs).
    void Close_Memory_Map();
    // Keeps the area mapped until the process ends, whatever becomes of this manager, so the
    // content it holds lives while this process runs. One hold per area and process.
    void Keep_Memory_Map();

    // Reads the kind's settings file: one map of numbered fields per line (Settings_File_Codec.h).
    // 0 read (an empty file gives no lines), -1 when the file could not be opened.
    [[nodiscard]] int Read_Configuration(std::vector<Config_Fields>& lines, CONFIG_TYPE type);
    // True when the process's settings folder is a user's (Is_User_Settings_Folder): a process
    // that does not know its user has no file to read, and must leave the area as it is.
    [[nodiscard]] static bool Knows_User_Folder();
    // Rewrites the kind's settings file from the lines, each carrying its own "\r\n". Folders are
    // not created. 0 written, -1 when the file could not be opened.
    [[nodiscard]] int Write_Configuration(const std::vector<std::wstring>& lines, CONFIG_TYPE type);
    // Deletes the kind's settings file, as a write operation does for an empty list. 0 deleted,
    // -1 when there was nothing to delete or it could not be deleted.
    int Delete_Configuration(CONFIG_TYPE type);

    // Registers the kind's reload (its file read into the area, 0 when read) as the repair of
    // its area after a holder of the mutex died (Area_Mutex::On_Holder_Death): the area is read
    // again when it is mapped and this process can read the file; an area whose file does not
    // exist is left as it is. Called by the kind's constructor, once Map_Name is set.
    void Reload_After_Holder_Death(Area_Mutex& mutex, CONFIG_TYPE type, std::function<int()> reload);

    // Form A Initialize: under the mutex, creates or opens the area with the size of List (unless
    // `reuse_mapping` and this manager has a mapping already) and points `list` into it. When no
    // view (or no mutex) can be had, `list` becomes a fresh list in process memory: the manager
    // then works on that private copy and shares nothing. The list pointer keeps the mapping alive.
    template <class List>
    void Map_List(Area_Mutex& mutex, std::shared_ptr<List>& list, bool reuse_mapping, const char* who) {
        static_assert(std::is_trivially_copyable_v<List> && std::is_standard_layout_v<List>,
                      "a list that lives in a shared area must be plain data");
        auto guard = mutex.Lock(who);
        // Without the mutex nothing of the area is touched: the list is this process's own.
        if (guard && (!reuse_mapping || !Mapping_Handle)) (void)Create_Memory_Map(sizeof(List));
        if (void* view = guard ? View() : nullptr) {
            list = std::shared_ptr<List>(Mapping_Handle, static_cast<List*>(view));
        } else {
            list = std::make_shared<List>();
        }
    }

    // Form B: one whole access under the mutex. Creates or opens the area with `size` bytes, gives
    // its view to `access`, then lets go of it (or, with `keep`, keeps it for the process, as a
    // store does so that what it stored outlives the call). False, without calling `access`, when
    // the area or its mutex cannot be had.
    enum class Area_Hold { Release, Keep_For_Process };
    [[nodiscard]] bool Access_Area(Area_Mutex& mutex, std::uint32_t size, Area_Hold hold,
                                   const std::function<void(void* view)>& access, const char* who);

    std::wstring Map_Name;  // name of the kind's shared area, e.g. "UserMemory"
    // Areas are never backed by a disk file, only by memory; the handle is shared by copies.
    std::shared_ptr<platform::Shared_Area> Mapping_Handle;

private:
    std::optional<std::wstring> Path_Of(CONFIG_TYPE type) const;
};

}  // namespace Param_Store

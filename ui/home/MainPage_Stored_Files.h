#pragma once

// What the stored-files handlers (MainPage_Stored_Files.cpp, MainPage_Storage.cpp, the folder and
// capture opening of MainPage_Review.cpp) keep between touches.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/xaml/Property_Bag.h"
#include "ui/core/Row_List.h"
#include "ui/core/Row_Models.h"

// Written on the UI thread only; the event thread reads the listing type and the lists' row
// counts (a row checked), which is why the flags are atomic.
struct Stored_Files_State {
    // Medium codes: 0 USB storage, 1 SD card, 2 internal memory.
    std::atomic<int> Storage_Memory{2};
    // While set, the tick leaves the live values alone (the stored-files page is open).
    std::shared_ptr<platform::xaml::Property_Bag> m_pStoredFileContext;
    std::shared_ptr<Row_List<StoredFileModel>> m_pStoredFileCollection, m_pLogFileCollection,
        m_pScreenCaptureCollection;
    // The folder the stored-files list showed last (the delete confirmation works in it).
    std::wstring storedFilesFolder;
    // 1 while a folder of the stored-files top level is open.
    std::atomic<int> storedFolderOpen{0};
    std::atomic<std::uint8_t> storedFilesShowInternal{0};
    // What the stored-files list shows: -1 the top level, 0 the log folder, 1 the screen
    // captures, 3 after the page was left.
    std::atomic<int> i32_Stored_Files_Type{-1};
    // The row whose file Save renames.
    std::atomic<int> renameRowIndex{-1};

    // The rows the list shows by its listing type: a folder's files, or the top level's folders.
    const std::shared_ptr<Row_List<StoredFileModel>>& Listed_Rows() const {
        const int type = i32_Stored_Files_Type.load();
        return type == 0   ? m_pLogFileCollection
               : type == 1 ? m_pScreenCaptureCollection
                           : m_pStoredFileCollection;
    }
};

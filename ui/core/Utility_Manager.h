#pragma once

// The one service object of the touch-screen program that every page reaches: the home screen
// page, combo-box items, the unit-name table of the range conversion, rounding of range values,
// small text helpers, and the copy and delete operations on the storage media
// (Storage_Media_Files.cpp).

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/xaml/Application.h"
#include "ui/core/Main_Page_Services.h"

// Storage medium codes, as the settings library's data session record has them. Any other value
// selects the internal flash.
enum STORAGE_MEDIA : int { STORAGE_USB = 0, STORAGE_SD_CARD = 1, STORAGE_INTERNAL = 2 };

class Utility_Manager {
public:
    // The process's one object, made on the first call (the program start-up makes that call
    // before the home screen's timer and event threads run).
    static std::shared_ptr<Utility_Manager> get_Instance();

    // The root element of the application's visual host as the home screen page; empty when no
    // host shows a page that offers Main_Page_Services. UI thread only.
    std::shared_ptr<Main_Page_Services> Get_MainPage();

    // A new combo-box item showing the text, of that height, inserted at the position. A position
    // the list cannot take inserts nothing.
    void Add_ComboBox_Item(platform::xaml::Element_Collection items, std::wstring text, int position,
                           platform::xaml::Application& application, float height);

    // The unit's index inside its quantity family; a name not in the table is added with 0 and
    // gives 0.
    int Get_Unit_Index(std::wstring unit_name);

    // Rounds to `decimal_places` (negative: tens, hundreds, ...), halves away from zero, through
    // single precision as the device does; -0 becomes +0.
    static double Round_Value(double value, int decimal_places);

    // From the last "." on, dot included; empty without a dot.
    std::wstring Get_File_Extension(std::wstring file_name);

    // Removes leading and trailing blanks and tabs; a text of only those stays as it is. Returns 0.
    int Trim(std::wstring& text);

    // ---- storage media (Storage_Media_Files.cpp) ----
    // The target folder for the source folder ("/SDMemory/A/B/Log") on the medium of the code,
    // created level by level; ends with "\".
    std::wstring Create_Storage_Folder(std::wstring source_folder, int media);
    // Copies the log, capture and configuration files of the folder to the same folder on the
    // medium. -1 when the medium is not there (nothing created), else 0.
    int Copy_Folder_Files(std::wstring source_folder, int media);
    // Copies one such file of the folder. -1 when the medium is not there (nothing created),
    // else 0 (also when the folder or the file is not found).
    int Copy_Stored_File(std::wstring source_folder, int media, std::wstring file_name);
    // Deletes the file (a ".csv", ".txt" or ".jpg" path) or the files of the folder (its
    // sub-folders stay). Returns 0.
    int Delete_Stored_Files(std::wstring path);
    // Deletes the files of the user's configuration folder on the internal flash, in the
    // current language's folder. Returns 0.
    int Delete_Config_Files(std::wstring user_name);
    // Root + the source folder's path without its first component, created level by level.
    std::wstring Create_Folder_Path(std::wstring source_folder, std::wstring root);
    // 0 when the source folder cannot be listed, else 1.
    int Copy_Files_To_Folder(std::wstring source_folder, std::wstring root);

    Utility_Manager();
    Utility_Manager(const Utility_Manager&) = delete;
    Utility_Manager& operator=(const Utility_Manager&) = delete;

private:
    mutable std::mutex lock_;  // the unit table grows on lookups
    std::map<std::wstring, int> unit_index_;
};

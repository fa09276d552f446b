#pragma once

// The language and clock kind's manager: form A over "LanguageMemory". Its Read_Language_Data and
// Write_Language_Data are this kind's file operations ("/LanguageConf.txt"), not those of the
// installed-language list.

#include <memory>
#include <string>

#include "settings/Area_Mutex.h"
#include "settings/Locale_Parameters.h"
#include "settings/Memory_Map_Manager.h"
#include "settings/language_settings/Language_Parameters.h"

namespace Param_Store {

class Language_Memory_Map_Manager : public Memory_Map_Manager {
public:
    explicit Language_Memory_Map_Manager(std::wstring area_name);
    ~Language_Memory_Map_Manager() override;

    // Maps the area unless this manager has it already. Returns 0.
    int Initialize();
    // Holds the area's mutex across several of the operations below (a read, a change and the
    // file written), so they are one access; each operation alone is one already. Empty when the
    // mutex cannot be had at all.
    [[nodiscard]] Area_Mutex::Guard Hold() const { return Mutex.Lock("Language_Memory_Map_Manager::Hold"); }
    void Get_Memory_Map(Language_Parameter_List& out) const;
    int Set_Memory_Map(const Language_Parameter_List& list);

    // Puts a zero record (count 1) into the area, then record 0 from the file's first line. -1
    // when the file could not be read; the zero record stays.
    int Read_Language_Data();
    // Rewrites "/LanguageConf.txt" from record 0; with count 0 the file is deleted.
    int Write_Language_Data();

private:
    Area_Mutex Mutex;
    std::shared_ptr<Language_Parameter_List> List;
};

}  // namespace Param_Store

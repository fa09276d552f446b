#pragma once

// The screen options kind's manager: form A over "ScreenOption".

#include <memory>
#include <string>

#include "settings/Area_Mutex.h"
#include "settings/Memory_Map_Manager.h"
#include "settings/screen_options/Screen_Option_Parameters.h"

namespace Param_Store {

class Screen_Option_Memory_Map_Manager : public Memory_Map_Manager {
public:
    explicit Screen_Option_Memory_Map_Manager(std::wstring area_name);
    ~Screen_Option_Memory_Map_Manager() override;

    int Initialize();
    // Holds the area's mutex across several of the operations below (a read, a change and the
    // file written), so they are one access; each operation alone is one already. Empty when the
    // mutex cannot be had at all.
    [[nodiscard]] Area_Mutex::Guard Hold() const {
        return Mutex.Lock("Screen_Option_Memory_Map_Manager::Hold");
    }
    void Get_Memory_Map(Screen_Option_Parameter_List& out) const;
    int Set_Memory_Map(const Screen_Option_Parameter_List& list);

    // Puts the defaults (count 1) into the area, then record 0 from the file's first line. -1 when
    // the file could not be read; the defaults stay.
    int Read_Screen_Option_Data();
    // Rewrites "/ScreenOptionConf.txt" from record 0; with count 0 the file is deleted.
    int Write_Screen_Option_Data();

private:
    Area_Mutex Mutex;
    std::shared_ptr<Screen_Option_Parameter_List> List;
};

}  // namespace Param_Store

#pragma once

// The e-mail kind's manager: form A over "EmailMemory".

#include <memory>
#include <string>

#include "settings/Area_Mutex.h"
#include "settings/Memory_Map_Manager.h"
#include "settings/email/Email_Setting_Parameters.h"

namespace Param_Store {

class Email_Setting_Memory_Map_Manager : public Memory_Map_Manager {
public:
    explicit Email_Setting_Memory_Map_Manager(std::wstring area_name);
    ~Email_Setting_Memory_Map_Manager() override;

    int Initialize();
    // Holds the area's mutex across several of the operations below (a read, a change and the
    // file written), so they are one access; each operation alone is one already. Empty when the
    // mutex cannot be had at all.
    [[nodiscard]] Area_Mutex::Guard Hold() const {
        return Mutex.Lock("Email_Setting_Memory_Map_Manager::Hold");
    }
    void Get_Memory_Map(Email_Setting_Parameter_List& out) const;
    int Set_Memory_Map(const Email_Setting_Parameter_List& list);

    // Record 0 (count 1) from the file's first line, fields the line lacks empty. -1 when the file
    // could not be read: the area then holds count 0 and empty texts, as a new area does, or is
    // left unchanged when the process knows no user's settings folder.
    int Read_Email_Data();
    // Rewrites "/EmailSettingConf.txt" from record 0; with count 0 the file is deleted.
    int Write_Email_Data();

private:
    Area_Mutex Mutex;
    std::shared_ptr<Email_Setting_Parameter_List> List;
};

}  // namespace Param_Store

// E-mail settings of the acquisition engine's mail client.

#include "common/Named_Objects.h"
#include "platform/trace/Trace.h"
#include "settings/Configuration_Manager.h"
#include "settings/Lazy_Manager.h"
#include "settings/data_session/Settings_Text_Field.h"
#include "settings/email/Email_Setting_Memory_Map_Manager.h"

namespace Param_Store {

// With `read` the file is loaded into the area first and the copy taken after it, so the list
// shows the file's record. Without `read` the area is copied as it stands and the result is true.
bool Configuration_Manager::Initialize_EmailSetting(Email_Setting_Parameter_List& list, bool read) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Initialize_EmailSetting");
    auto& manager = Lazy_Manager(Email_Setting_Manager, named_objects::Email_Memory);
    // Without a file the area holds the defaults (a new user's record): so does the list.
    const bool read_file = !read || manager.Read_Email_Data() != -1;
    manager.Get_Memory_Map(list);
    return read_file;
}

// Gives 0 also when the mutex cannot be had; the list then keeps what the caller passed in.
int Configuration_Manager::Email_Settings_Get(Email_Setting_Parameter_List& list) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Email_Settings_Get");
    Lazy_Manager(Email_Setting_Manager, named_objects::Email_Memory).Get_Memory_Map(list);
    return 0;
}

int Configuration_Manager::Email_Settings_Set(const Email_Setting_Parameters& record) {
    DAQ_TRACE_SCOPE("Configuration_Manager::Email_Settings_Set");
    // Each text of the record is a field of the file's one line, so all seven are checked before
    // the area is touched.
    if (!Is_Field_Text(record.SMTP_Server) || !Is_Field_Text(record.Sender) ||
        !Is_Field_Text(record.Recipients) || !Is_Field_Text(record.Login_User) ||
        !Is_Field_Text(record.Login_Password) || !Is_Field_Text(record.Body) || !Is_Field_Text(record.Port)) {
        platform::trace::Debug_Output("Email_Settings_Set: a text with \";\" or a line break is refused");
        return -1;
    }
    auto& manager = Lazy_Manager(Email_Setting_Manager, named_objects::Email_Memory);
    // Write_Email_Data writes what the area holds, not `record`. Holding the mutex over both calls
    // keeps another process from storing its record in between, which would then land in the file.
    const auto hold = manager.Hold();
    if (!hold) return -1;
    Email_Setting_Parameter_List list;
    list.Records[0] = record;
    list.Count = 1;
    (void)manager.Set_Memory_Map(list);
    (void)manager.Write_Email_Data();
    return 0;
}

}  // namespace Param_Store

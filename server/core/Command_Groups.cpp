// The command groups of the server program: one row per group, in construction order, with the
// codes the router sends it. A group is added by writing its class (derived from Command_Group)
// in its own files and adding its row here; codes without a row are answered
// "Invalid CommandCode".
#include "server/core/Battery_Command.h"
#include "server/core/Command_Server.h"
#include "server/core/Device_Command.h"
#include "server/core/Live_Data_Command.h"
#include "server/core/alarms/Alarm_Trigger_Handler.h"
#include "server/core/calibration/Calibration_Command.h"
#include "server/core/channels/Channel_Settings_Handler.h"
#include "server/core/data_session/Data_Session_Command.h"
#include "server/core/device_settings/Device_Settings_Command.h"
#include "server/core/files/File_Command.h"
#include "server/core/users/User_Handler.h"

namespace server {

namespace {

// Initialisation order at start-up: users 1, data session 2, battery 3, code 566 4, device
// settings 5, channels 6, device 7, alarms/thresholds/triggers 8; groups without caches last. The
// self-test's objects are no group: the command server holds them (Diagnostic_Command).
constexpr Command_Group_Entry Command_Group_Table[] = {
    {User_Handler::First_Code, User_Handler::Last_Code, &Make_Group<User_Handler>, 1, false},
    {Device_Command::First_Code, Device_Command::Last_Code, &Make_Group<Device_Command>, 7, false},
    {Channel_Settings_Handler::First_Code, Channel_Settings_Handler::Last_Code,
     &Make_Group<Channel_Settings_Handler>, 6, false, Channel_Settings_Handler::Missing_Value_Result},
    {Data_Session_Command::First_Code, Data_Session_Command::Last_Code, &Make_Group<Data_Session_Command>, 2,
     false},
    {Alarm_Trigger_Handler::First_Code, Alarm_Trigger_Handler::Last_Code, &Make_Group<Alarm_Trigger_Handler>,
     8, false},
    {Live_Data_Command::First_Code, Live_Data_Command::Last_Code, &Make_Group<Live_Data_Command>, 9, true},
    {File_Command::First_Code, File_Command::Last_Code, &Make_Group<File_Command>, 12, false},
    {Battery_Command::First_Code, Battery_Command::Last_Code, &Make_Group<Battery_Command>, 3, false},
    {Reserved_Command::First_Code, Reserved_Command::Last_Code, &Make_Group<Reserved_Command>, 4, false},
    {Device_Settings_Command::First_Code, Device_Settings_Command::Last_Code,
     &Make_Group<Device_Settings_Command>, 5, false},
    {Calibration_Command::First_Code, Calibration_Command::Last_Code, &Make_Group<Calibration_Command>, 10,
     false},
};

}  // namespace

std::span<const Command_Group_Entry> Server_Command_Groups() { return Command_Group_Table; }

}  // namespace server

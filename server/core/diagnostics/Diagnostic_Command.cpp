/*
 * Creates or opens the start event, then obtains the progress queue, both by shared names, when
 * the object is built.
 */
#include "server/core/diagnostics/Diagnostic_Command.h"

#include "common/Named_Objects.h"

namespace server {

Diagnostic_Command::Diagnostic_Command()
    : start_(platform::Named_Event::Create_Or_Open(named_objects::Diagnostics_Start)),
      progress_(Message_Queue_Manager::get_Instance()->Create_Queue_4096(
          true, named_objects::Diagnostics_Progress)) {}

}  // namespace server

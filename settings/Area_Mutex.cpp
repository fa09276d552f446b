#include "settings/Area_Mutex.h"

#include <string>

#include "common/Named_Objects.h"
#include "platform/kernel/Waiting_Lock.h"
#include "platform/trace/Trace.h"

namespace Param_Store {

Area_Mutex::Area_Mutex() : mutex_(platform::Named_Mutex::Create_Or_Open(named_objects::Mem_Map_Mutex)) {}

Area_Mutex::Guard Area_Mutex::Lock(const char* who) const {
    Guard guard = platform::Lock_Waiting(mutex_, who, "Mem_Map_Mutex", Lock_Timeout);
    if (!guard) {
        platform::trace::Debug_Output(std::string(who) +
                                      ": Mem_Map_Mutex not available; the area is left alone");
    }
    return guard;
}

}  // namespace Param_Store

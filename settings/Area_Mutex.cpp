#include "settings/Area_Mutex.h"

#include <string>

#include "common/Named_Objects.h"
#include "platform/trace/Trace.h"

namespace Param_Store {

Area_Mutex::Area_Mutex() : mutex_(platform::Named_Mutex::Create_Or_Open(named_objects::Mem_Map_Mutex)) {}

Area_Mutex::Guard Area_Mutex::Lock(const char* who) {
    for (;;) {
        Guard guard(mutex_, Lock_Timeout);
        if (guard) return guard;
        if (guard.Result() != platform::Wait_Result::Timed_Out) {
            platform::trace::Debug_Output(std::string(who) +
                                          ": Mem_Map_Mutex not available; the area is left alone");
            return guard;
        }
        platform::trace::Debug_Output(std::string(who) +
                                      ": Mem_Map_Mutex not had within 1000 ms; waiting on");
    }
}

}  // namespace Param_Store

#include "settings/Area_Mutex.h"

#include <string>

#include "common/Named_Objects.h"
#include "platform/trace/Trace.h"

namespace Param_Store {

Area_Mutex::Area_Mutex() : mutex_(platform::Named_Mutex::Create_Or_Open(named_objects::Mem_Map_Mutex)) {}

Area_Mutex::Guard::~Guard() {
    if (mutex_ != nullptr) (void)mutex_->Unlock();
}

Area_Mutex::Guard Area_Mutex::Lock(const char* who) {
    platform::Wait_Result result = mutex_ ? mutex_.Lock(Lock_Timeout) : platform::Wait_Result::Failed;
    if (result == platform::Wait_Result::Signalled) return Guard(&mutex_);
    platform::trace::Debug_Output(std::string(who) +
                                  (result == platform::Wait_Result::Timed_Out
                                       ? ": Mem_Map_Mutex not had within 1000 ms; going on without it"
                                       : ": Mem_Map_Mutex not available; going on without it"));
    return Guard(nullptr);
}

}  // namespace Param_Store

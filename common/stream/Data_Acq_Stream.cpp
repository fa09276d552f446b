#include "common/stream/Data_Acq_Stream.h"

#include <cstring>
#include <string>

#include "common/Named_Objects.h"
#include "platform/trace/Trace.h"

namespace data_acq {

Stream Stream::Open() {
    Stream stream;
    stream.area_ = platform::Shared_Area::Create_Or_Open(named_objects::Data_Acq_State, sizeof(Stream_State));
    stream.mutex_ = platform::Named_Mutex::Create_Or_Open(named_objects::Data_Acq_State_Mutex);
    stream.changed_ = platform::Named_Event::Create_Or_Open(named_objects::Data_Acq_Change);
    return stream;
}

platform::Named_Mutex_Lock Stream::Hold(const char* who) {
    // Neither program holds the mutex for more than a copy of the record, and a holder that died
    // leaves it to the next: a wait that runs out is a slow holder, waited for again rather than
    // a change given up.
    for (;;) {
        platform::Named_Mutex_Lock hold(mutex_, k_Mutex_Wait_Ms);
        if (hold || hold.Result() != platform::Wait_Result::Timed_Out) return hold;
        platform::trace::Debug_Output(std::string(who) + ": Data_Acq_State_Mutex not had within " +
                                      std::to_string(k_Mutex_Wait_Ms) + " ms; waiting on\n");
    }
}

bool Stream::Write(bool wanted) {
    if (!*this) return false;
    {
        platform::Named_Mutex_Lock hold = Hold("the stream's writer");
        if (!hold) return false;
        Stream_State state;
        std::memcpy(&state, area_.Data(), sizeof state);
        state.wanted = wanted ? 1U : 0U;
        ++state.changes;
        std::memcpy(area_.Data(), &state, sizeof state);
    }
    // Set after the value is in: a reader woken by it reads this write or a later one.
    return changed_.Set();
}

std::optional<Stream_State> Stream::Read() {
    if (!*this) return std::nullopt;
    platform::Named_Mutex_Lock hold = Hold("the stream's reader");
    if (!hold) return std::nullopt;
    Stream_State state;
    std::memcpy(&state, area_.Data(), sizeof state);
    return state;
}

}  // namespace data_acq

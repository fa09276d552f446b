#include "common/stream/Data_Acq_Stream.h"

#include <cstring>

#include "common/Named_Objects.h"

namespace data_acq {

Stream Stream::Open() {
    Stream stream;
    stream.area_ = platform::Shared_Area::Create_Or_Open(named_objects::Data_Acq_State, sizeof(Stream_State));
    stream.mutex_ = platform::Named_Mutex::Create_Or_Open(named_objects::Data_Acq_State_Mutex);
    stream.changed_ = platform::Named_Event::Create_Or_Open(named_objects::Data_Acq_Change);
    return stream;
}

bool Stream::Write(bool wanted) {
    if (!*this) return false;
    {
        platform::Named_Mutex_Lock hold(mutex_, k_Mutex_Wait_Ms);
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
    platform::Named_Mutex_Lock hold(mutex_, k_Mutex_Wait_Ms);
    if (!hold) return std::nullopt;
    Stream_State state;
    std::memcpy(&state, area_.Data(), sizeof state);
    return state;
}

}  // namespace data_acq

#include "common/shared_state/Shared_State.h"

#include <cstring>

#include "platform/fs/Wide_Text.h"
#include "platform/kernel/Waiting_Lock.h"

namespace shared_state {

Shared_State Shared_State::Open(const Names& names) {
    Shared_State state;
    state.mutex_name_utf8_ = platform::To_Utf8(names.mutex);
    state.area_ = platform::Shared_Area::Create_Or_Open(names.area, sizeof(Record));
    state.mutex_ = platform::Named_Mutex::Create_Or_Open(names.mutex);
    state.changed_ = platform::Named_Event::Create_Or_Open(names.changed);
    return state;
}

platform::Named_Mutex_Lock Shared_State::Hold(const char* side) {
    // Nobody holds the mutex for more than a copy of the record, and a holder that died leaves it
    // to the next: a wait that runs out is a slow holder, waited for again.
    return platform::Lock_Waiting(mutex_, side, mutex_name_utf8_, k_Mutex_Wait_Ms);
}

bool Shared_State::Write(std::uint32_t value) {
    if (!*this) return false;
    {
        platform::Named_Mutex_Lock hold = Hold("a state's writer");
        if (!hold) return false;
        Record record;
        std::memcpy(&record, area_.Data(), sizeof record);
        record.value = value;
        ++record.changes;
        std::memcpy(area_.Data(), &record, sizeof record);
    }
    // Set after the value is in: a reader woken by it reads this write or a later one.
    return changed_.Set();
}

std::optional<Record> Shared_State::Read() {
    if (!*this) return std::nullopt;
    platform::Named_Mutex_Lock hold = Hold("a state's reader");
    if (!hold) return std::nullopt;
    Record record;
    std::memcpy(&record, area_.Data(), sizeof record);
    return record;
}

}  // namespace shared_state

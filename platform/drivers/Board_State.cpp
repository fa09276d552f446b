/*
 * Opens the shared area and its named mutex as one access object, then runs a caller's action on
 * the shared state while holding that mutex, giving up after Lock_Timeout.
 */
#include "platform/drivers/Board_State.h"

#include <type_traits>

namespace platform::board_state {

static_assert(std::is_trivially_copyable_v<Board_State>);

namespace {

constexpr Milliseconds Lock_Timeout = 1000;

// A fresh board: no adapter plugged (the adapter line reads 1), everything else low and off.
void Initialise(Board_State& state) {
    state.version = Layout_Version;
    state.line_level[Line_Adapter] = 1;
}

}  // namespace

Board_State_Access Board_State_Access::Open() {
    Board_State_Access access;
    access.area_ = Shared_Area::Create_Or_Open(Area_Name, sizeof(Board_State));
    access.mutex_ = Named_Mutex::Create_Or_Open(Mutex_Name);
    return access;
}

bool Board_State_Access::With_Lock(const std::function<void(Board_State&)>& action) {
    if (!*this) return false;
    const Named_Mutex_Lock hold(mutex_, Lock_Timeout);
    if (!hold) return false;
    auto& state = *static_cast<Board_State*>(area_.Data());
    // A new area is zero-filled, so its version reads 0 rather than 2 and the first holder
    // initialises it before its action runs.
    if (state.version != Layout_Version) Initialise(state);
    action(state);
    return true;
}

}  // namespace platform::board_state

#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>

#include "platform/kernel/Kernel_Types.h"
#include "platform/kernel/Shared_Object.h"

namespace platform {

namespace kernel_detail {
struct Event_State;
struct Event_Space;
class Event_Space_Hold;
}  // namespace kernel_detail

// A named auto-reset event shared by every process of the device. A set with no waiter stays
// until one wait consumes it; sets before that wait make one wake; one set wakes exactly one
// waiter, in whichever process it is. The event lives while any handle in any process holds it:
// a set on an event that nobody holds is lost.
class Named_Event {
public:
    Named_Event() = default;
    ~Named_Event();
    Named_Event(Named_Event&& other) noexcept;
    Named_Event& operator=(Named_Event&& other) noexcept;
    Named_Event(const Named_Event&) = delete;
    Named_Event& operator=(const Named_Event&) = delete;

    // Creates the event (not signalled) or opens the existing one. Names are case-sensitive.
    // An empty handle (false) when the name is empty, too long or the system refuses.
    [[nodiscard]] static Named_Event Create_Or_Open(std::wstring_view name);
    [[nodiscard]] static Named_Event Create_Or_Open(std::string_view utf8_name);

    explicit operator bool() const { return state_ != nullptr; }

    [[nodiscard]] bool Set();
    [[nodiscard]] Wait_Result Wait(Milliseconds timeout);
    void Close();

private:
    friend Wait_Any_Result Wait_Any(std::span<Named_Event* const> events, Milliseconds timeout);
    bool Try_Consume();

    kernel_detail::Shared_Object object_;
    kernel_detail::Event_State* state_ = nullptr;
    std::shared_ptr<kernel_detail::Event_Space_Hold> space_;
};

// Most events one wait can watch.
inline constexpr std::size_t Wait_Any_Limit = 64;

// Waits until any of the events is set; the event at the lowest index among those signalled at
// the moment the wait returns wins and only that event is consumed. The same event may stand at several positions. Fails for no events, more than
// `Wait_Any_Limit`, an empty handle, or events of two device roots.
[[nodiscard]] Wait_Any_Result Wait_Any(std::span<Named_Event* const> events, Milliseconds timeout);

}  // namespace platform

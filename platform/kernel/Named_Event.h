#pragma once

#include <cstddef>
#include <cstdint>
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

    // Makes the event set itself once every `period_ns`, the first time one period from now, as a
    // hardware timer's interrupt sets it on the device: for every waiter in every process, a due
    // time that passed counts as a set, so a waiter sleeps until the due time itself and no thread
    // has to wake to set it. Due times that pass unconsumed collapse into one set. A new call
    // restarts the pace; false for an empty handle or a period under 1 ms.
    [[nodiscard]] bool Set_Periodic(std::int64_t period_ns);
    // Ends the pace; a due time that passed before stays as a set.
    void Stop_Periodic();

private:
    friend Wait_Any_Result Wait_Any(std::span<Named_Event* const> events, Milliseconds timeout);
    bool Try_Consume();
    // The same, holding a due time against `now_ns`, which it reads first when it is 0.
    bool Try_Consume(std::int64_t& now_ns);
    // The due time of the pace in monotonic ns, or 0 when the event is not paced.
    std::int64_t Due_Ns() const;

    kernel_detail::Shared_Object object_;
    kernel_detail::Event_State* state_ = nullptr;
    std::shared_ptr<kernel_detail::Event_Space_Hold> space_;
};

// Most events one wait can watch.
inline constexpr std::size_t Wait_Any_Limit = 64;

// Waits until any of the events is set; the event at the lowest index among those signalled at
// the moment the wait returns wins and only that event is consumed. The same event may stand at several
// positions. Fails for no events, more than `Wait_Any_Limit`, an empty handle, or events of two device roots.
[[nodiscard]] Wait_Any_Result Wait_Any(std::span<Named_Event* const> events, Milliseconds timeout);

}  // namespace platform

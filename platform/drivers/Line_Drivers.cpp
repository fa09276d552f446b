// The GPIO lines and the PWM outputs: plain board-wide state, read and written under the board
// lock without a round trip to the board process.

#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/drivers/Board_State.h"
#include "platform/drivers/Driver_Detail.h"
#include "platform/kernel/Named_Event.h"

namespace platform {
namespace {

using board_state::Board_State;
using board_state::Board_State_Access;

// Copies the first four bytes in host order, by memcpy because the span need not be aligned for a
// 32-bit read. Longer input is accepted and its tail ignored; shorter input leaves `value`
// untouched.
bool Take_Word(std::span<const std::uint8_t> in, std::uint32_t& value) {
    if (in.size() < sizeof value) return false;
    std::memcpy(&value, in.data(), sizeof value);
    return true;
}

class Gpio_Device final : public Stream_Device {
public:
    explicit Gpio_Device(Board_State_Access state) : state_(std::move(state)) {}

    bool Io_Control(std::uint32_t code, std::span<const std::uint8_t> in, std::span<std::uint8_t> out,
                    std::uint32_t& returned) override {
        std::uint32_t line = 0;
        // The order of the tests counts: `line` is filled before it is compared, and it is bounded
        // here for every code before it indexes the line levels below.
        if (closed_ || !Take_Word(in, line) || line >= board_state::Line_Count) return false;
        switch (code) {
            case GPIO_IOCTL_SET:
            case GPIO_IOCTL_CLEAR: {
                // An input line can be read but not driven, so set and clear are refused before
                // the board lock is taken.
                if (board_state::Is_Input_Line(line)) return false;
                std::uint8_t level = code == GPIO_IOCTL_SET ? 1 : 0;
                // Carried out of the lambda so that the event is set after With_Lock has returned.
                // A request that changes nothing still succeeds, but wakes nobody.
                bool changed = false;
                if (!state_.With_Lock(
                        [&](Board_State& s) { changed = board_state::Drive_Line(s, line, level); })) {
                    return false;
                }
                if (changed) Tell_Board();
                return true;
            }
            case GPIO_IOCTL_READ: {
                std::uint32_t level = 0;
                // The reply is a full 32-bit word. A shorter buffer is refused before the lock is
                // taken, and `returned` is set on success alone.
                if (out.size() < sizeof level) return false;
                if (!state_.With_Lock([&](Board_State& s) { level = s.line_level[line]; })) return false;
                std::memcpy(out.data(), &level, sizeof level);
                returned = sizeof level;
                return true;
            }
            default: return false;
        }
    }

    void Close() override { closed_ = true; }

private:
    // Requests may run in several threads, so the lock keeps two first changes from both assigning
    // the event. If opening it fails, the next change tries again; the line change itself is
    // reported as done either way.
    void Tell_Board() {
        std::lock_guard guard(event_lock_);
        if (!lines_driven_)
            lines_driven_ =
                Named_Event::Create_Or_Open(std::string_view(board_state::Lines_Driven_Event_Name));
        (void)lines_driven_.Set();
    }

    Board_State_Access state_;
    // Belongs to this open device, not to the lines: closing one leaves the levels and other opens
    // as they are.
    std::atomic<bool> closed_{false};
    std::mutex event_lock_;
    Named_Event lines_driven_;  // opened at the first change
};

class Pwm_Device final : public Stream_Device {
public:
    explicit Pwm_Device(Board_State_Access state) : state_(std::move(state)) {}

    bool Io_Control(std::uint32_t code, std::span<const std::uint8_t> in, std::span<std::uint8_t>,
                    std::uint32_t&) override {
        std::uint32_t value = 0;
        if (closed_ || !Take_Word(in, value)) return false;
        switch (code) {
            case PWM_IOCTL_BUZZER_ON:
            case PWM_IOCTL_BUZZER_OFF:
                // One lock covers all three fields, so a reader holding it never sees a new switch
                // state with an old tone. Off stores its word too: on with 2000, then off with 0,
                // leaves tone 0 and the request count up by two.
                return state_.With_Lock([&](Board_State& s) {
                    s.buzzer_on = code == PWM_IOCTL_BUZZER_ON ? 1 : 0;
                    s.buzzer_tone = value;
                    ++s.buzzer_requests;
                });
            case PWM_IOCTL_BACKLIGHT:
                return state_.With_Lock([&](Board_State& s) { s.backlight_level = value; });
            case PWM_IOCTL_KEY_CLICK: return state_.With_Lock([&](Board_State& s) { s.key_click = value; });
            default: return false;
        }
    }

    void Close() override { closed_ = true; }

private:
    Board_State_Access state_;
    std::atomic<bool> closed_{false};
};

}  // namespace

namespace driver_detail {

Device_Handle Open_Gpio() {
    auto state = Board_State_Access::Open();
    // Without the board's state there is no device at all: the caller gets the empty handle.
    if (!state) return nullptr;
    return std::make_shared<Gpio_Device>(std::move(state));
}

Device_Handle Open_Pwm() {
    auto state = Board_State_Access::Open();
    if (!state) return nullptr;
    return std::make_shared<Pwm_Device>(std::move(state));
}

}  // namespace driver_detail
}  // namespace platform

// The general-purpose timer: sets a named event once per configured period. The acquisition
// engine's timer thread waits on that event; ticks that fall due while nobody waits collapse
// into one set, as with the device's auto-reset event.

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/drivers/Driver_Detail.h"
#include "platform/kernel/Named_Event.h"
#include "platform/timer/Timer.h"

namespace platform {
namespace {

constexpr std::uint32_t Shortest_Period_Us = 1000;

class Timer_Device final : public Stream_Device {
public:
    ~Timer_Device() override { timer_.Stop(); }

    bool Io_Control(std::uint32_t code, std::span<const std::uint8_t> in, std::span<std::uint8_t>,
                    std::uint32_t&) override {
        std::lock_guard guard(lock_);
        if (closed_) return false;
        switch (code) {
            case GPT_IOCTL_REGISTER_EVENT: return Register_Event(in);
            case GPT_IOCTL_START: return Start(in);
            default: return false;
        }
    }

    void Close() override {
        std::lock_guard guard(lock_);
        closed_ = true;
        timer_.Stop();
    }

private:
    bool Register_Event(std::span<const std::uint8_t> in) {
        if (in.empty() || in.size() % 2 != 0) return false;
        std::wstring name;
        for (std::size_t i = 0; i < in.size(); i += 2) {
            char16_t unit;
            std::memcpy(&unit, in.data() + i, sizeof unit);
            name += static_cast<wchar_t>(unit);
        }
        auto event = std::make_shared<Named_Event>(Named_Event::Create_Or_Open(name));
        if (!*event) return false;
        event_ = std::move(event);
        return true;
    }

    bool Start(std::span<const std::uint8_t> in) {
        GPT_Timer_Config config{};
        if (in.size() < sizeof config || !event_) return false;
        std::memcpy(&config, in.data(), sizeof config);
        if (config.period_us < Shortest_Period_Us) return false;
        timer_.Stop();
        auto period = std::chrono::milliseconds((config.period_us + 500) / 1000);
        return timer_.Start(period, [event = event_] { (void)event->Set(); });
    }

    std::mutex lock_;
    bool closed_ = false;
    std::shared_ptr<Named_Event> event_;
    Periodic_Timer timer_;
};

}  // namespace

namespace driver_detail {

Device_Handle Open_Timer() { return std::make_shared<Timer_Device>(); }

}  // namespace driver_detail
}  // namespace platform

// The general-purpose timer: sets a named event once per configured period. The acquisition
// engine's timer thread waits on that event; ticks that fall due while nobody waits collapse
// into one set, as with the device's auto-reset event. As the device's timer sets the event from
// its interrupt, no thread of ours runs to set it: the event is paced, and its waiter wakes at the
// due time itself, once a period.

#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "platform/drivers/Driver_Detail.h"
#include "platform/kernel/Named_Event.h"

namespace platform {
namespace {

constexpr std::uint32_t Shortest_Period_Us = 1000;

class Timer_Device final : public Stream_Device {
public:
    ~Timer_Device() override { Stop(); }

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
        Stop();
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
        // A start while running restarts the timer, on the event registered last.
        Stop();
        if (!event_->Set_Periodic(static_cast<std::int64_t>(config.period_us) * 1000)) return false;
        paced_ = event_;
        return true;
    }

    void Stop() {
        if (paced_) paced_->Stop_Periodic();
        paced_.reset();
    }

    std::mutex lock_;
    bool closed_ = false;
    std::shared_ptr<Named_Event> event_;
    std::shared_ptr<Named_Event> paced_;  // the event the running timer sets
};

}  // namespace

namespace driver_detail {

Device_Handle Open_Timer() { return std::make_shared<Timer_Device>(); }

}  // namespace driver_detail
}  // namespace platform

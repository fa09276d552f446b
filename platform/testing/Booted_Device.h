#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/testing/Child_Process.h"
#include "platform/testing/Device_Output.h"
#include "platform/testing/Waiting.h"

namespace platform::testing {

// How a test boots its device: `device` on a root, as a person starts it. Set what differs from
// the default: `Boot_Options{}.Model('3')`.
struct Boot_Options {
    // The device root; empty: the test's own (DAQ_DEVICE_ROOT, a Temp_Device_Root).
    std::filesystem::path root;
    // The product model the board reports (`--model`).
    char model = '1';
    // The Modbus/TCP port (`--modbus-port`); 0: one that is free.
    int modbus_port = 0;
    // No window (`--headless`); false: the screen's window on the display DISPLAY names.
    bool headless = true;
    // Further options of `device`, after these.
    std::vector<std::string> options;
    // Where the device's standard error (every program's trace) goes; empty: the test's own.
    std::filesystem::path errors;
    // On its mains adapter (the default), from the board's first moment and again after every
    // restart of the board: a device on its battery that nobody touches switches itself off after
    // 300 s, which a long test on a loaded machine outlives. A test about the battery or the
    // switch-off boots `On_Battery()`, as a person's `scripts/run` does.
    bool on_mains = true;

    Boot_Options& Root(std::filesystem::path folder) {
        root = std::move(folder);
        return *this;
    }
    Boot_Options& Model(char number) {
        model = number;
        return *this;
    }
    Boot_Options& Modbus_Port(int port) {
        modbus_port = port;
        return *this;
    }
    Boot_Options& Window() {
        headless = false;
        return *this;
    }
    Boot_Options& Errors_To(std::filesystem::path file) {
        errors = std::move(file);
        return *this;
    }
    Boot_Options& On_Battery() {
        on_mains = false;
        return *this;
    }
    Boot_Options& Option(std::string option) {
        options.push_back(std::move(option));
        return *this;
    }
};

// A device booted by `device`, the one way every booted test starts, stops and cleans up after a
// device. It is started at construction (on a free Modbus port unless told one); its standard output is
// read from the start (`Output()`), so that it never blocks on a full pipe. Destruction stops a
// device that still runs as Ctrl-C does, waits for its end and removes the kernel objects its
// programs left on the root. Unless booted on its battery, the device stays on its adapter for as
// long as the test runs: a board the device starts again is plugged in before the device goes on
// (a test that unplugs the adapter itself takes that on).
class Booted_Device {
public:
    explicit Booted_Device(Boot_Options options = {});
    ~Booted_Device();
    Booted_Device(const Booted_Device&) = delete;
    Booted_Device& operator=(const Booted_Device&) = delete;

    // The line `device` prints once every program has been started.
    static constexpr std::string_view Running_Line = "Device running; Ctrl-C stops it.";
    // The line `device` prints once a board that ended was started again.
    static constexpr std::string_view Board_Again_Line = "The simulated board runs again.";

    // Waits until the device says it runs: false when it ended first or the limit passed (the
    // output says why: `Output().All()`).
    [[nodiscard]] bool Wait_Running(std::chrono::milliseconds limit = Booted_Device_Limit);
    // Waits until a line from the `from`th on starts with `start`; false when the device ended
    // first or the limit passed.
    [[nodiscard]] bool Wait_For(std::string_view start, std::size_t from = 0,
                                std::chrono::milliseconds limit = Booted_Device_Limit);

    // Ctrl-C: the device ends every program it started and then itself. Its exit status, or
    // nothing when it did not end within the limit.
    std::optional<int> Stop(std::chrono::milliseconds limit = std::chrono::seconds(90));
    // The device's end (its exit status), without asking for it; nothing at the limit.
    std::optional<int> Wait(std::chrono::milliseconds limit) { return device_.Wait(limit); }
    // Ends `device` at once (SIGKILL), as a crash of the supervisor would, and reaps it: what it
    // started is left to end by itself.
    void Kill();

    int Pid() const { return device_.Pid(); }
    const Device_Output& Output() const { return output_; }
    const std::filesystem::path& Root() const { return root_; }
    int Modbus_Port() const { return modbus_port_; }
    // The PC's end of the USB serial port.
    std::filesystem::path Serial_Port() const { return root_ / "run" / "COM8"; }

private:
    std::filesystem::path root_;
    int modbus_port_;
    Child_Process device_;
    Device_Output output_;
};

}  // namespace platform::testing

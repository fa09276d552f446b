#include "platform/testing/Booted_Device.h"

#include <signal.h>

#include <cstdlib>

#include "platform/Device_Root.h"
#include "platform/kernel/Abandoned_Objects.h"
#include "platform/testing/Temp_Device_Root.h"

namespace platform::testing {
namespace {

std::filesystem::path Root_Of(const Boot_Options& options) {
    if (!options.root.empty()) return options.root;
    const char* own = std::getenv(Device_Root_Variable);
    return own != nullptr ? std::filesystem::path(own) : std::filesystem::path();
}

std::vector<std::string> Arguments(const Boot_Options& options, const std::filesystem::path& root, int port) {
    std::vector<std::string> arguments{"--root",        root.string(),
                                       "--model",       std::string(1, options.model),
                                       "--modbus-port", std::to_string(port)};
    if (options.headless) arguments.emplace_back("--headless");
    arguments.insert(arguments.end(), options.options.begin(), options.options.end());
    if (options.errors.empty()) return arguments;
    // The shell only opens the file and becomes `device`: the process is the device's.
    std::vector<std::string> through_shell{"-c", "exec \"$0\" \"$@\" 2>'" + options.errors.string() + "'",
                                           (Own_Folder() / "device").string()};
    through_shell.insert(through_shell.end(), arguments.begin(), arguments.end());
    return through_shell;
}

std::string Program(const Boot_Options& options) { return options.errors.empty() ? "device" : "/bin/sh"; }

}  // namespace

Booted_Device::Booted_Device(Boot_Options options)
    : root_(Root_Of(options)),
      modbus_port_(options.modbus_port != 0 ? options.modbus_port : Free_Tcp_Port()),
      device_(Program(options), Arguments(options, root_, modbus_port_)),
      output_(device_) {}

Booted_Device::~Booted_Device() {
    if (!device_.Wait(std::chrono::milliseconds(0))) {
        ::kill(device_.Pid(), SIGINT);
        (void)device_.Wait(std::chrono::seconds(90));
    }
    (void)Remove_Abandoned_Kernel_Objects();
}

bool Booted_Device::Wait_Running(std::chrono::milliseconds limit) { return Wait_For(Running_Line, 0, limit); }

bool Booted_Device::Wait_For(std::string_view start, std::size_t from, std::chrono::milliseconds limit) {
    (void)Eventually([&] { return output_.Saw(start, from) || output_.Ended(); }, limit);
    return output_.Saw(start, from);
}

std::optional<int> Booted_Device::Stop(std::chrono::milliseconds limit) {
    if (auto ended = device_.Wait(std::chrono::milliseconds(0))) return ended;
    ::kill(device_.Pid(), SIGINT);
    return device_.Wait(limit);
}

void Booted_Device::Kill() { device_.Kill(); }

}  // namespace platform::testing

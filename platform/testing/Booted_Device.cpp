#include "platform/testing/Booted_Device.h"

#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <functional>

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

// The board's kept wiring, which a board applies as it starts (`devsim` keeps inputs and board
// signals there; a statement it does not keep is still applied once): the adapter's line is added
// unless it is there, so that the device is on mains from its first moment, and taken out for a
// device booted on its battery.
constexpr std::string_view Adapter_In = "adapter connected";

void Power_At_Start(const std::filesystem::path& root, bool on_mains) {
    if (root.empty()) return;
    const auto file = root / "board" / "wiring.txt";
    std::string kept;
    bool plugged = false;
    {
        std::ifstream wiring(file);
        for (std::string line; std::getline(wiring, line);) {
            if (line == Adapter_In) {
                plugged = true;
                continue;
            }
            kept += line + "\n";
        }
    }
    if (plugged == on_mains) return;
    // A root booted on mains before and on its battery now loses the line again.
    if (!on_mains) {
        std::ofstream(file, std::ios::trunc) << kept;
        return;
    }
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    std::ofstream(file, std::ios::app) << Adapter_In << "\n";
}

// A board started again comes up at its power-on state, on its battery, unless its kept wiring
// still holds the adapter: plugged in through its bench before the device goes on.
void Plug_Adapter(const std::filesystem::path& root) {
    Child_Process devctl("devctl", {"--root", root.string(), "adapter", "plug"});
    while (devctl.Read_Line(Fault_Limit)) {
    }
    (void)devctl.Wait(Fault_Limit);
}

std::function<void(const std::string&)> Keep_On_Mains(const Boot_Options& options,
                                                      const std::filesystem::path& root) {
    if (!options.on_mains || root.empty()) return {};
    return [root](const std::string& line) {
        if (line.starts_with(Booted_Device::Board_Again_Line)) Plug_Adapter(root);
    };
}

std::filesystem::path Prepared(const Boot_Options& options) {
    std::filesystem::path root = Root_Of(options);
    Power_At_Start(root, options.on_mains);
    return root;
}

}  // namespace

Booted_Device::Booted_Device(Boot_Options options)
    : root_(Prepared(options)),
      modbus_port_(options.modbus_port != 0 ? options.modbus_port : Free_Tcp_Port()),
      device_(Program(options), Arguments(options, root_, modbus_port_)),
      output_(device_, Keep_On_Mains(options, root_)) {}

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

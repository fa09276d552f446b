#include "platform/testing/Temp_Device_Root.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "platform/Device_Root.h"
#include "platform/kernel/Abandoned_Objects.h"

namespace platform::testing {

namespace {

constexpr const char* Modbus_Port_Variable = "DAQ_MODBUS_PORT";

void Restore(const char* variable, const std::optional<std::string>& previous) {
    if (previous) {
        ::setenv(variable, previous->c_str(), 1);
    } else {
        ::unsetenv(variable);
    }
}

}  // namespace

int Free_Tcp_Port() {
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(probe);
    return port;
}

Temp_Device_Root::Temp_Device_Root() {
    if (const char* value = std::getenv(Device_Root_Variable)) previous_ = value;
    std::string pattern = (std::filesystem::temp_directory_path() / "daq-root-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    }
    path_ = buffer.data();
    ::setenv(Device_Root_Variable, path_.c_str(), 1);
    if (const char* value = std::getenv(Modbus_Port_Variable)) previous_modbus_port_ = value;
    ::setenv(Modbus_Port_Variable, "0", 1);
}

Temp_Device_Root::~Temp_Device_Root() {
    // No kernel object of the root may outlive it, whether the test passed or failed: helpers
    // killed by the test leave theirs behind, and handles that the test program keeps until it
    // ends (a library's lasting handles, objects of a test stopped half-way) would leave their
    // names in /dev/shm when it ends, 512 MiB queues among them.
    (void)Remove_All_Kernel_Objects();
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    Restore(Device_Root_Variable, previous_);
    Restore(Modbus_Port_Variable, previous_modbus_port_);
}

}  // namespace platform::testing

#include "platform/testing/Temp_Device_Root.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "platform/Device_Root.h"
#include "platform/kernel/Abandoned_Objects.h"

namespace platform::testing {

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
}

Temp_Device_Root::~Temp_Device_Root() {
    // No kernel object of the root may outlive it, whether the test passed or failed: helpers
    // killed by the test leave theirs behind, and handles that the test program keeps until it
    // ends (a library's lasting handles, objects of a test stopped half-way) would leave their
    // names in /dev/shm when it ends, 512 MiB queues among them.
    (void)Remove_All_Kernel_Objects();
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    if (previous_) {
        ::setenv(Device_Root_Variable, previous_->c_str(), 1);
    } else {
        ::unsetenv(Device_Root_Variable);
    }
}

}  // namespace platform::testing

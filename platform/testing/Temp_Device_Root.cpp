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
    // Helpers killed by a test leave their kernel objects behind; remove those of this root
    // that nobody holds any more before the root is forgotten.
    (void)Remove_Abandoned_Kernel_Objects();
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    if (previous_) {
        ::setenv(Device_Root_Variable, previous_->c_str(), 1);
    } else {
        ::unsetenv(Device_Root_Variable);
    }
}

}  // namespace platform::testing

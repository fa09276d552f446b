#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform::testing {

// A fresh, empty device root for one test case: made under the system's temporary folder,
// exported as DAQ_DEVICE_ROOT (so helper programs started by the test inherit it), and removed
// with everything in it when the test ends. The previous value of the variable is restored.
class Temp_Device_Root {
public:
    Temp_Device_Root();
    ~Temp_Device_Root();
    Temp_Device_Root(const Temp_Device_Root&) = delete;
    Temp_Device_Root& operator=(const Temp_Device_Root&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    std::optional<std::string> previous_;
};

}  // namespace platform::testing

#pragma once

// The stored WiFi connections of a device root: <root>/wlan/connections, readable and writable
// by the device's user only (the records hold network keys). Each write replaces the file whole
// (temporary file, flushed, renamed) under a lock, so every process sees a whole store and a
// crash leaves the previous one. Internal to the platform.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::wlan::store {

struct Stored_Connection {
    std::wstring name;
    std::vector<std::uint8_t> record;
};

// The connections in the order they were added; nothing when the store cannot be read.
std::optional<std::vector<Stored_Connection>> Load();

// Runs `change` on the connections under the store's lock and writes them back when it returns
// true. False when the store could not be read or written.
[[nodiscard]] bool Change(const std::function<bool(std::vector<Stored_Connection>&)>& change);

// Names are compared as the connection manager compares them: letter case aside.
bool Same_Name(std::wstring_view a, std::wstring_view b);

}  // namespace platform::wlan::store

#pragma once

// The device's private store: small files the device keeps for itself (the key its settings
// files' secrets are sealed with), in a folder of the device root that no device path reaches
// (neither the PC's file commands nor the file pages nor a copy to a card), readable by the
// device's user only, apart from every settings file.

#include <optional>
#include <string>
#include <string_view>

namespace platform::fs {

// The whole file of that name (one plain name); nothing when it is missing or cannot be read.
[[nodiscard]] std::optional<std::string> Read_Private_File(std::string_view name);

// Creates the file with `bytes` (owner-only, in an owner-only folder), whole or not at all. False
// when it exists already (two programs that race each read the one that won) or cannot be made.
[[nodiscard]] bool Create_Private_File(std::string_view name, std::string_view bytes);

}  // namespace platform::fs

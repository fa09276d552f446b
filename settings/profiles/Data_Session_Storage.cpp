// What the profiles read of the data session settings: the storage medium and the logging rate
// of its record.

#include "settings/Configuration_Manager.h"

namespace Param_Store {

// The storage field of the data session record ("DataSessionMemory"); nothing while the data
// session settings are not part of this library, which makes every root the internal flash.
std::optional<std::int32_t> Configuration_Manager::Storage_Field() { return std::nullopt; }

// The logging-rate index of the data session record; nothing while the data session settings
// are not part of this library, which makes the fastest logging rate the estimate's base.
std::optional<std::int32_t> Configuration_Manager::Logging_Rate_Index() { return std::nullopt; }

}  // namespace Param_Store

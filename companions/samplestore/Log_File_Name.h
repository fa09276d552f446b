#pragma once

// Where a new log goes and what it is called. The stored-files page lists every file of the log
// folder (but ".bin" files) and copies ".csv" and ".txt" files, so the data session's file type
// picks the extension: CSV ".csv", text ".txt" (the content is comma-separated either way). The
// name is "Log_<dd>_<mm>_<yyyy>_<hh>_<mi>_<ss>" by the device clock with automatic naming, or the
// data session's file name with custom naming. A log never replaces or extends an older file:
// when the name is taken, "_1", "_2", ... is added.

#include <optional>
#include <string>
#include <string_view>

#include "platform/clock/Clock.h"
#include "settings/data_session/Data_Session_Parameters.h"

namespace samplestore {

std::wstring_view Log_File_Extension(const Param_Store::Data_Session_Parameters& session);

// The name without extension. A custom name comes from the touch screen or the remote protocol:
// it is kept to one plain file name (separators, drive colons, wildcards and control characters
// become "_"; a name of dots only, or none, becomes "temp_Log") and an extension it already
// ends with is dropped, so that the file does not get it twice.
std::wstring Log_File_Base_Name(const Param_Store::Data_Session_Parameters& session,
                                const platform::System_Time& now);

// The first free path folder + "/" + base (+ "_n") + extension; nothing when even the
// 10,000th try is taken.
std::optional<std::wstring> Free_Log_Path(std::wstring_view folder, std::wstring_view base,
                                          std::wstring_view extension);

}  // namespace samplestore

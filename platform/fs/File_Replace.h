#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "platform/fs/File_Stream.h"

// Whole-file replacement: the device's battery can collapse, and a program can be killed, in the
// middle of any save. A file is therefore never truncated and rewritten in place: the new content
// goes to an unnamed (or, where the file system has none, a hidden) temporary file in the same
// folder, is flushed to the medium, and then takes the file's name in one rename. Every reader,
// at any moment, sees the old file or the new one whole.
namespace platform::fs {

// Replaces (or creates) the device file with `bytes`. Refuses a read-only file and a folder, as
// writing them does on the device; an existing file keeps its permissions unless `access` asks
// for owner-only ones. False and Last_Error() on failure; the old file is then untouched.
[[nodiscard]] bool Replace_File(std::wstring_view device_path, std::string_view bytes,
                                File_Access access = File_Access::Normal);

// The same on a host path, for the platform's own stores (registry, run files). `write` fills the
// temporary file through the descriptor it gets and may set its mode and times; `create_mode` is
// the mode of a file that did not exist (the umask applies), and an existing file's mode is kept
// unless `force_mode` is set. With `no_replace` an existing file is left alone and the call fails
// with EEXIST. Returns 0 or the errno of the step that failed.
int Replace_Host_File(const std::filesystem::path& file, const std::function<bool(int fd)>& write,
                      unsigned create_mode = 0666, bool force_mode = false, bool no_replace = false);
int Replace_Host_File(const std::filesystem::path& file, std::string_view bytes, unsigned create_mode = 0666);

// Writers for `write` above. Write_All writes every byte (a short write is continued); Copy_All
// writes the whole content of the host file `source`. False, with errno set, on failure.
[[nodiscard]] bool Write_All(int fd, std::string_view bytes);
[[nodiscard]] bool Copy_All(int fd, const std::filesystem::path& source);

}  // namespace platform::fs

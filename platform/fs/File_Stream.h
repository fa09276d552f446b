#pragma once

#include <cstdio>
#include <memory>
#include <string_view>

namespace platform::fs {

// Who may read a file that a stream creates or rewrites.
enum class File_Access {
    Normal,
    Owner_Only,  // secrets (mail password, WiFi key): readable by the device user only
};

struct Stream_Closer {
    void operator()(std::FILE* stream) const {
        if (stream != nullptr) std::fclose(stream);
    }
};
using Stream = std::unique_ptr<std::FILE, Stream_Closer>;

// Opens a device file as a C stdio stream, with the device's modes: "r", "w", "a", each with an
// optional "+" and "b", and an optional ",ccs=UTF-8" (the text is UTF-8 either way; on reading
// a UTF-8 byte-order mark is then skipped, as the device does). Reading in text mode ("r" without
// "b" or "+") delivers "\r\n" as "\n", as the device's text streams do; writing never adds "\r",
// so files that carry their own "\r\n" keep it. Nothing when the file cannot be opened (a
// missing file or folder, a read-only file opened for writing); Last_Error() tells why.
Stream Open_Stream(std::wstring_view device_path, std::string_view mode,
                   File_Access access = File_Access::Normal);

}  // namespace platform::fs

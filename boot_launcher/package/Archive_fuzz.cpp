// Feeds arbitrary bytes as a firmware package, as a USB stick or SD card could carry it, to the
// package reader: the first byte picks whether the items are opened without a password or with
// one (the traditional encryption), the rest is the archive. Every item is listed and unpacked
// into memory; an item may never deliver more than its unpacked size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "boot_launcher/package/Archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace launcher;
    if (size == 0) return 0;
    const char* password = (data[0] & 1) != 0 ? "secret" : nullptr;
    Archive_Ptr archive(Archive_Open_Memory(data + 1, static_cast<std::uint32_t>(size - 1), password));
    if (!archive) return 0;
    Archive_Item count;
    if (Archive_Get_Item(archive.get(), -1, &count) != ARCHIVE_OK) return 0;
    std::vector<std::uint8_t> buffer(4096);
    for (std::int32_t index = 0; index < count.index && index < 32; ++index) {
        Archive_Item item;
        if (Archive_Get_Item(archive.get(), index, &item) != ARCHIVE_OK) continue;
        std::uint64_t delivered = 0;
        // Bounded, so that a small input claiming a huge item cannot hold the run up.
        for (int piece = 0; piece < 256; ++piece) {
            const Archive_Result result = Archive_Unzip_To_Memory(archive.get(), index, buffer.data(),
                                                                  static_cast<std::uint32_t>(buffer.size()));
            if (result != ARCHIVE_MORE && result != ARCHIVE_OK) break;
            delivered += buffer.size();
            if (result == ARCHIVE_OK) break;
            if (delivered > static_cast<std::uint64_t>(item.unpacked_size) + buffer.size()) std::abort();
        }
    }
    return 0;
}

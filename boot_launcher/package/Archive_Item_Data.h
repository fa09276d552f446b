#pragma once

// The unpacked data of one archive item, piece by piece. minizip hands over the item's stored
// bytes as they are in the archive; they are decrypted here when the item is encrypted, then
// copied (stored) or inflated (deflated), and checked against the item's size and CRC-32.

#include <minizip/unzip.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "boot_launcher/package/Archive.h"
#include "boot_launcher/package/Zip_Crypto.h"

namespace launcher {

class Archive_Item_Data {
public:
    Archive_Item_Data() = default;
    ~Archive_Item_Data() { Close(); }
    Archive_Item_Data(const Archive_Item_Data&) = delete;
    Archive_Item_Data& operator=(const Archive_Item_Data&) = delete;

    // Opens the current item of `zip`. A failure shows in the first Read. `password` may be null.
    void Open(unzFile zip, const char* password);
    bool Is_Open() const { return zip_ != nullptr; }

    struct Piece {
        std::size_t delivered = 0;
        Archive_Result error = ARCHIVE_OK;  // ARCHIVE_PASSWORD, ARCHIVE_CORRUPT or ARCHIVE_INFLATE
        bool end = false;                   // every unpacked byte delivered and the CRC-32 right
    };
    // Up to `size` bytes. The first error stays: every later read gives it again.
    Piece Read(std::uint8_t* out, std::size_t size);
    void Close();

private:
    bool Fill();
    bool Take_Header();

    unzFile zip_ = nullptr;
    unz_file_info info_{};
    std::unique_ptr<Zip_Crypto_Keys> keys_;  // an encrypted item's, once the password is known
    bool encrypted_ = false;
    bool have_password_ = false;
    bool header_taken_ = false;
    bool inflating_ = false;
    bool input_end_ = false;
    bool end_ = false;
    Archive_Result error_ = ARCHIVE_OK;
    z_stream z_{};
    std::unique_ptr<std::uint8_t[]> input_;
    std::uint32_t total_out_ = 0;
    std::uint32_t crc_ = 0;
};

}  // namespace launcher

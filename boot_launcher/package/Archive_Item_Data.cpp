/*
 * Turns the stored bytes of one zip item into its unpacked bytes, in pieces as large as the caller
 * asks for. Open prepares the state, and each Read then pulls input through a shared buffer,
 * decrypts it if needed, and copies or inflates it into the caller's memory. The position, the
 * running CRC and the first error persist between reads, so pieces must be read in sequence. Size
 * and CRC are judged as the last byte is produced, which means earlier pieces reach the caller
 * unverified.
 */
#include "boot_launcher/package/Archive_Item_Data.h"

#include <algorithm>
#include <cstring>

namespace launcher {
namespace {

constexpr std::size_t Input_Size = 16384;

}  // namespace

void Archive_Item_Data::Open(unzFile zip, const char* password) {
    // Releases the previous item first, since the assignments below would otherwise lose its
    // inflate state and its open minizip entry.
    Close();
    zip_ = zip;
    error_ = ARCHIVE_OK;
    header_taken_ = false;
    input_end_ = false;
    end_ = false;
    total_out_ = 0;
    crc_ = static_cast<std::uint32_t>(crc32(0L, Z_NULL, 0));
    // Zeroed allocator fields select zlib's own allocation, and avail_in of 0 makes the first read
    // fetch input.
    z_ = z_stream{};
    if (unzGetCurrentFileInfo(zip, &info_, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        error_ = ARCHIVE_CORRUPT;
        return;
    }
    encrypted_ = (info_.flag & 0x01) != 0;
    have_password_ = password != nullptr;
    if (encrypted_ && have_password_) keys_ = std::make_unique<Zip_Crypto_Keys>(password);
    // The unpacked bytes are counted in 32 bits; a larger item could not be held to its size.
    if ((info_.compression_method != 0 && info_.compression_method != Z_DEFLATED) ||
        info_.uncompressed_size > UINT32_MAX) {
        error_ = ARCHIVE_CORRUPT;
        return;
    }
    // Raw: the stored bytes as they are, so that decryption and inflate happen here.
    int method = 0;
    int level = 0;
    if (unzOpenCurrentFile2(zip, &method, &level, 1) != UNZ_OK) {
        error_ = ARCHIVE_CORRUPT;
        // No entry was opened, so Close must not try to close one.
        zip_ = nullptr;
        return;
    }
    if (!input_) input_ = std::make_unique<std::uint8_t[]>(Input_Size);
    if (info_.compression_method == Z_DEFLATED) {
        // Negative window bits mean raw deflate, the form zip uses: no zlib header or checksum
        // trailer, which is why Read has to compute the CRC itself.
        if (inflateInit2(&z_, -MAX_WBITS) != Z_OK) {
            error_ = ARCHIVE_INFLATE;
            return;
        }
        inflating_ = true;
    }
    // An empty stored item has no bytes to fetch, and Read would take that for truncated data. An
    // encrypted one still has its header, so its end is decided in Take_Header, after the password
    // check.
    end_ = info_.uncompressed_size == 0 && !encrypted_ && info_.compression_method == 0;
}

void Archive_Item_Data::Close() {
    if (inflating_) inflateEnd(&z_);
    inflating_ = false;
    if (zip_ != nullptr) unzCloseCurrentFile(zip_);
    zip_ = nullptr;
    keys_.reset();
}

// Call this only when avail_in is 0, because it overwrites the buffer. The cipher's keys advance
// with every byte, so each chunk is decrypted exactly once, in archive order, header included.
bool Archive_Item_Data::Fill() {
    const int got = unzReadCurrentFile(zip_, input_.get(), static_cast<unsigned>(Input_Size));
    if (got < 0) {
        error_ = ARCHIVE_INFLATE;
        return false;
    }
    if (got == 0) input_end_ = true;
    if (keys_) keys_->Decrypt(std::span(input_.get(), static_cast<std::size_t>(got)));
    z_.next_in = input_.get();
    z_.avail_in = static_cast<uInt>(got);
    return true;
}

// The 12 bytes ahead of an encrypted item's data; the last one checks the password.
bool Archive_Item_Data::Take_Header() {
    if (!have_password_) {
        error_ = ARCHIVE_PASSWORD;
        return false;
    }
    std::uint8_t last = 0;
    // The header is consumed through the same buffer as the data, so whatever follows it in the
    // chunk stays in z_ for Read.
    for (std::size_t taken = 0; taken < Zip_Crypto_Header_Size; ++taken) {
        if (z_.avail_in == 0 && (!Fill() || z_.avail_in == 0)) {
            if (error_ == ARCHIVE_OK) error_ = ARCHIVE_INFLATE;
            return false;
        }
        last = *z_.next_in++;
        --z_.avail_in;
    }
    if (last != Zip_Crypto_Check_Byte(static_cast<std::uint32_t>(info_.crc),
                                      static_cast<std::uint32_t>(info_.dosDate),
                                      static_cast<std::uint32_t>(info_.flag))) {
        error_ = ARCHIVE_PASSWORD;
        return false;
    }
    header_taken_ = true;
    end_ = info_.uncompressed_size == 0 && info_.compression_method == 0;
    return true;
}

Archive_Item_Data::Piece Archive_Item_Data::Read(std::uint8_t* out, std::size_t size) {
    if (error_ != ARCHIVE_OK) return {0, error_, false};
    if (zip_ == nullptr) return {0, ARCHIVE_INFLATE, false};
    if (encrypted_ && !header_taken_ && !Take_Header()) return {0, error_, false};

    const std::uint32_t expected = static_cast<std::uint32_t>(info_.uncompressed_size);
    std::size_t produced = 0;
    while (produced < size && !end_ && error_ == ARCHIVE_OK) {
        if (z_.avail_in == 0 && !input_end_ && !Fill()) break;
        if (!inflating_) {
            if (z_.avail_in == 0) {
                error_ = ARCHIVE_INFLATE;  // the stored data end before the item's size
                break;
            }
            // The third bound stops at the item's declared size: with 4096 bytes buffered, room
            // for 1000 and 300 still expected, 300 are copied.
            const std::size_t n = std::min(
                {static_cast<std::size_t>(z_.avail_in), size - produced, std::size_t{expected - total_out_}});
            std::memcpy(out + produced, z_.next_in, n);
            z_.next_in += n;
            z_.avail_in -= static_cast<uInt>(n);
            produced += n;
            total_out_ += static_cast<std::uint32_t>(n);
        } else {
            z_.next_out = out + produced;
            z_.avail_out = static_cast<uInt>(size - produced);
            const uInt in_before = z_.avail_in;
            const int ret = inflate(&z_, Z_NO_FLUSH);
            // With size 1000 and produced 200, inflate is offered 800 bytes; if it leaves
            // avail_out at 300, got is 500 and produced becomes 700.
            const std::size_t got = (size - produced) - z_.avail_out;
            produced += got;
            total_out_ += static_cast<std::uint32_t>(got);
            if (ret == Z_STREAM_END) {
                if (total_out_ != expected) error_ = ARCHIVE_INFLATE;
            } else if (ret != Z_OK && ret != Z_BUF_ERROR) {
                error_ = ARCHIVE_INFLATE;
            } else if (got == 0 && z_.avail_in == in_before && input_end_) {
                error_ = ARCHIVE_INFLATE;  // the deflated data end before the item's size
            }
        }
        // Inflate is limited by the caller's buffer and not by the declared size, so an oversized
        // stream shows up only after the fact.
        if (total_out_ > expected) error_ = ARCHIVE_INFLATE;
        if (error_ == ARCHIVE_OK && total_out_ == expected) end_ = true;
    }
    // Covers just this call's bytes, continuing from the previous value, so the caller may reuse
    // its buffer between pieces.
    crc_ = static_cast<std::uint32_t>(crc32(crc_, out, static_cast<uInt>(produced)));
    if (end_ && error_ == ARCHIVE_OK && crc_ != static_cast<std::uint32_t>(info_.crc)) {
        end_ = false;
        error_ = ARCHIVE_INFLATE;
    }
    // The header's check byte lets one wrong password in 256 through; its data then fail to
    // inflate or to match the CRC, and the caller must hear that the password was wrong.
    if (encrypted_ && error_ == ARCHIVE_INFLATE) error_ = ARCHIVE_PASSWORD;
    if (error_ != ARCHIVE_OK) return {produced, error_, false};
    return {produced, ARCHIVE_OK, end_};
}

}  // namespace launcher

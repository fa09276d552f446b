/*
 * Converts between pictures in memory and PNG, JPEG and BMP files. The encoders take blue, green,
 * red bytes with rows top down, check the view first and return the file as a byte vector.
 * Decode_Image picks a decoder by the leading bytes and delivers 0xAARRGGBB pixels, top down, with
 * premultiplied colour. Bitmaps are handled here byte by byte, the other two through libpng's
 * simplified interface and libjpeg. Failures return false with a message; those of libjpeg arrive
 * by longjmp, which is why its calls sit in two helpers of their own.
 */
#include "platform/render/Image_Codec.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace platform::render {

namespace {

// A stride may exceed the pixels of a row but not fall short of them, since the encoders read
// width * 3 bytes from each row start.
bool Valid(const Bgr_View& image, std::string& error) {
    if (image.pixels == nullptr || image.width <= 0 || image.height <= 0 || image.stride < image.width * 3) {
        error = "no picture to encode";
        return false;
    }
    return true;
}

// libjpeg reports fatal errors through error_exit; it jumps back to the call instead of ending
// the program.
struct Jpeg_Error {
    // Must stay the first member: Jpeg_Error_Exit receives a pointer to the manager and casts it
    // to the whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Warnings of damaged data are not printed: the caller reports the failure once.
void Jpeg_Quiet(j_common_ptr) {}

// Formats the message while the libjpeg object still exists, then jumps to the setjmp of the
// helper that made the call. It must not return, because libjpeg does not expect to go on after
// error_exit.
void Jpeg_Error_Exit(j_common_ptr info) {
    auto* error = reinterpret_cast<Jpeg_Error*>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->jump, 1);
}

// Kept free of objects with destructors: longjmp may leave it.
bool Jpeg_Compress(const Bgr_View& image, int quality, unsigned char** buffer, unsigned long* size,
                   char* message) {
    jpeg_compress_struct info;
    Jpeg_Error error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = Jpeg_Error_Exit;
    // Placed before the first call that can fail. setjmp gives 0 here and 1 after a jump, so this
    // block is the failure path for the libjpeg calls below it.
    if (setjmp(error.jump)) {
        std::strcpy(message, error.message);
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, buffer, size);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = 3;
    // Must be set before jpeg_set_defaults, which derives the file's colour settings from it. The
    // value is a libjpeg-turbo extension that takes blue first, so no swapped copy of the rows is
    // needed.
    info.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image.pixels + static_cast<std::size_t>(info.next_scanline) *
                                                               static_cast<std::size_t>(image.stride));
        // Advances next_scanline, which ends the loop.
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

bool Jpeg_Decompress(const std::uint8_t* data, std::size_t size, Decoded_Image* out, char* message) {
    jpeg_decompress_struct info;
    Jpeg_Error error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = Jpeg_Error_Exit;
    error.manager.output_message = Jpeg_Quiet;
    if (setjmp(error.jump)) {
        std::strcpy(message, error.message);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // Tested once the header is known and before pixels are allocated: at the limit, 16384 x 16384
    // x 4 bytes is already 1 GiB.
    if (info.image_width > 16384 || info.image_height > 16384) {
        std::strcpy(message, "a picture too large to show");
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Set between the two calls because jpeg_read_header fills in its own choice and
    // jpeg_start_decompress acts on it. Four bytes a pixel let the rows be written straight into
    // the 32-bit vector.
    info.out_color_space = JCS_EXT_BGRA;  // opaque: the alpha byte is 0xFF
    jpeg_start_decompress(&info);
    out->width = static_cast<int>(info.output_width);
    out->height = static_cast<int>(info.output_height);
    out->pixels.resize(static_cast<std::size_t>(out->width) * static_cast<std::size_t>(out->height));
    while (info.output_scanline < info.output_height) {
        JSAMPROW row =
            reinterpret_cast<JSAMPROW>(out->pixels.data() + static_cast<std::size_t>(info.output_scanline) *
                                                                static_cast<std::size_t>(out->width));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Each byte is widened before its shift, so the top one cannot reach a sign bit. The caller must
// have checked that four bytes follow the index.
std::uint32_t Read_U32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
           (std::uint32_t{b[at + 3]} << 24);
}

void Put_U16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    out[at] = static_cast<std::uint8_t>(v);
    out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void Put_U32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    Put_U16(out, at, v & 0xFFFF);
    Put_U16(out, at + 2, v >> 16);
}

// The output is not touched until the checks have passed, so a refused bitmap leaves it as
// Decode_Image cleared it.
bool Decode_Bmp(std::span<const std::uint8_t> file, Decoded_Image& out, std::string& error) {
    // The 54 bytes are a file header of 14 and an info header of 40; the fields read below have
    // these positions only when the info header is at least that long.
    if (file.size() < 54 || Read_U32(file, 14) < 40) {
        error = "a bitmap file too short for its headers";
        return false;
    }
    const auto offset = Read_U32(file, 10);
    const auto width = static_cast<std::int32_t>(Read_U32(file, 18));
    const auto height = static_cast<std::int32_t>(Read_U32(file, 22));
    const unsigned bits = file[28] | (file[29] << 8);
    const auto compression = Read_U32(file, 30);
    // Height may be negative, which marks rows stored top down. Limiting it on both sides here
    // also keeps the negation below from overflowing.
    if (width <= 0 || height == 0 || width > 16384 || height > 16384 || height < -16384 ||
        (bits != 24 && bits != 32) || (compression != 0 && !(compression == 3 && bits == 32))) {
        error = "a bitmap of a kind not shown (only uncompressed 24 and 32 bits)";
        return false;
    }
    const std::size_t rows = static_cast<std::size_t>(height < 0 ? -height : height);
    // Rows are padded to 4 bytes: 3 pixels of 24 bits give (72 + 31) / 32 = 3, times 4 is 12.
    const std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
    // The offset is compared first, so that the unsigned subtraction cannot wrap.
    if (offset > file.size() || file.size() - offset < stride * rows) {
        error = "a bitmap file cut short";
        return false;
    }
    out.width = width;
    out.height = static_cast<int>(rows);
    out.pixels.resize(static_cast<std::size_t>(width) * rows);
    for (std::size_t y = 0; y < rows; ++y) {
        const std::size_t stored = height > 0 ? rows - 1 - y : y;  // positive: bottom-up
        const std::uint8_t* row = file.data() + offset + stored * stride;
        for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
            const std::uint8_t* p = row + x * (bits / 8);
            // Stored as blue, green, red. The fourth byte of a 32-bit pixel is ignored and the
            // result is made opaque.
            out.pixels[y * static_cast<std::size_t>(width) + x] =
                0xFF000000u | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
        }
    }
    return true;
}

}  // namespace

bool Encode_Jpeg(const Bgr_View& image, int quality, std::vector<std::uint8_t>& out, std::string& error) {
    if (!Valid(image, error)) return false;
    // Starting from null and 0 makes jpeg_mem_dest allocate the output with malloc, hence
    // std::free rather than delete once the bytes are copied.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    char message[JMSG_LENGTH_MAX] = {};
    const bool ok = Jpeg_Compress(image, quality, &buffer, &size, message);
    if (ok)
        out.assign(buffer, buffer + size);
    else
        error = std::string("JPEG encoder: ") + message;
    std::free(buffer);
    return ok;
}

bool Encode_Png(const Bgr_View& image, std::vector<std::uint8_t>& out, std::string& error) {
    if (!Valid(image, error)) return false;
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_BGR;
    png_alloc_size_t size = 0;
    // Without a buffer this call only finds the size needed; the second one writes the file.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels, image.stride, nullptr)) {
        error = std::string("PNG encoder: ") + png.message;
        return false;
    }
    out.resize(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.pixels, image.stride, nullptr)) {
        error = std::string("PNG encoder: ") + png.message;
        return false;
    }
    // The second call stores the number of bytes really written, and the vector is cut to it.
    out.resize(size);
    return true;
}

bool Encode_Bmp(const Bgr_View& image, std::vector<std::uint8_t>& out, std::string& error) {
    if (!Valid(image, error)) return false;
    const std::size_t row_size = ((static_cast<std::size_t>(image.width) * 24 + 31) / 32) * 4;
    const std::size_t pixel_bytes = row_size * static_cast<std::size_t>(image.height);
    // The zero fill supplies the row padding and the header fields not set below, among them
    // compression.
    out.assign(54 + pixel_bytes, 0);
    out[0] = 'B';
    out[1] = 'M';
    Put_U32(out, 2, static_cast<std::uint32_t>(54 + pixel_bytes));
    Put_U32(out, 10, 54);
    Put_U32(out, 14, 40);
    Put_U32(out, 18, static_cast<std::uint32_t>(image.width));
    Put_U32(out, 22, static_cast<std::uint32_t>(image.height));  // positive: bottom-up rows
    Put_U16(out, 26, 1);
    Put_U16(out, 28, 24);
    for (int y = 0; y < image.height; ++y) {
        // Stored row 0 comes from the last picture row. The source step is the view's stride,
        // while the target step is the padded row size.
        const std::uint8_t* source = image.pixels + static_cast<std::size_t>(image.height - 1 - y) *
                                                        static_cast<std::size_t>(image.stride);
        std::memcpy(out.data() + 54 + static_cast<std::size_t>(y) * row_size, source,
                    static_cast<std::size_t>(image.width) * 3);
    }
    return true;
}

bool Decode_Image(std::span<const std::uint8_t> file, Decoded_Image& out, std::string& error) {
    // Cleared first, so that a picture object used again keeps nothing of an earlier file when
    // this one is refused.
    out = Decoded_Image{};
    if (file.size() >= 8 && png_sig_cmp(file.data(), 0, 8) == 0) {
        png_image png;
        std::memset(&png, 0, sizeof png);
        png.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&png, file.data(), file.size())) {
            error = std::string("PNG decoder: ") + png.message;
            return false;
        }
        if (png.width > 16384 || png.height > 16384) {
            // The reader's state is normally released by png_image_finish_read; leaving before
            // that call means releasing it here.
            png_image_free(&png);
            error = "a picture too large to show";
            return false;
        }
        // Premultiplied, as the frame composes: linear-light alpha of the simplified reader.
        png.format = PNG_FORMAT_BGRA;
        out.width = static_cast<int>(png.width);
        out.height = static_cast<int>(png.height);
        out.pixels.resize(static_cast<std::size_t>(png.width) * png.height);
        // A stride of 0 stands for rows without gaps, as the vector holds them.
        if (!png_image_finish_read(&png, nullptr, out.pixels.data(), 0, nullptr)) {
            error = std::string("PNG decoder: ") + png.message;
            out = Decoded_Image{};
            return false;
        }
        // This 8-bit format arrives with straight alpha, so the colours are multiplied here.
        // Opaque pixels would not change and are skipped.
        for (std::uint32_t& p : out.pixels) {
            const std::uint32_t a = p >> 24;
            if (a == 255) continue;
            // Adding 127 rounds to the nearest value: colour 3 at alpha 128 gives (384 + 127) /
            // 255 = 2, where plain division gives 1. The result cannot exceed the alpha, as
            // premultiplied colour requires.
            const auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            p = (a << 24) | (mul((p >> 16) & 0xFF) << 16) | (mul((p >> 8) & 0xFF) << 8) | mul(p & 0xFF);
        }
        return true;
    }
    if (file.size() >= 3 && file[0] == 0xFF && file[1] == 0xD8 && file[2] == 0xFF) {
        char message[JMSG_LENGTH_MAX] = {};
        if (!Jpeg_Decompress(file.data(), file.size(), &out, message)) {
            error = std::string("JPEG decoder: ") + message;
            // The helper may have sized the picture and filled some rows before the error, so it
            // is emptied again.
            out = Decoded_Image{};
            return false;
        }
        return true;
    }
    if (file.size() >= 2 && file[0] == 'B' && file[1] == 'M') return Decode_Bmp(file, out, error);
    error = "not a PNG, JPEG or bitmap file";
    return false;
}

}  // namespace platform::render

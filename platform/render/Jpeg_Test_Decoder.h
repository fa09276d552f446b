#pragma once

// Tests read the pictures the screenshot paths write back with libjpeg's own decoder, as any
// viewer would. Header only: a test that includes it links libjpeg.

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

// After the standard headers: libjpeg's uses size_t and FILE without including their headers.
#include <jpeglib.h>

namespace platform::render::testing {

struct Decoded_Jpeg {
    bool ok = false;
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  // rows top to bottom, 3 bytes a pixel
};

// The whole file decoded; ok false (and nothing else) when libjpeg refuses it. The decoder state
// lives outside the frame that longjmp returns to.
inline Decoded_Jpeg Decode_Jpeg(const std::vector<std::uint8_t>& bytes) {
    struct Error {
        jpeg_error_mgr manager;
        std::jmp_buf jump;
    };
    static Decoded_Jpeg picture;
    static jpeg_decompress_struct decoder;
    static Error error;
    picture = Decoded_Jpeg{};
    decoder.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = [](j_common_ptr c) {
        std::longjmp(reinterpret_cast<Error*>(c->err)->jump, 1);
    };
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&decoder);
        return Decoded_Jpeg{};
    }
    jpeg_create_decompress(&decoder);
    jpeg_mem_src(&decoder, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&decoder, TRUE);
    decoder.out_color_space = JCS_RGB;
    jpeg_start_decompress(&decoder);
    picture.width = static_cast<int>(decoder.output_width);
    picture.height = static_cast<int>(decoder.output_height);
    picture.rgb.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) *
                       3);
    while (decoder.output_scanline < decoder.output_height) {
        JSAMPROW row = picture.rgb.data() + static_cast<std::size_t>(decoder.output_scanline) *
                                                static_cast<std::size_t>(picture.width) * 3;
        jpeg_read_scanlines(&decoder, &row, 1);
    }
    jpeg_finish_decompress(&decoder);
    jpeg_destroy_decompress(&decoder);
    picture.ok = true;
    return picture;
}

}  // namespace platform::render::testing

#pragma once

// The imaging library of the platform, as the screenshot writer uses it: a factory that lists
// the installed encoders (each with its class id and image type), makes an encoder writing to a
// file, makes bitmaps over pixel memory and flips them; an encoder takes one image through its
// sink and writes the file when it is finished. JPEG goes through libjpeg-turbo, PNG through
// libpng; BMP is written as the device's uncompressed bitmap file. There is no GIF encoder.
//
// Every step can be made to fail, so that tests can walk each failure path of the callers.
// Results are the runtime's HRESULT codes.

#include "platform/render/Display.h"
#include "platform/xaml/Xaml_Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::render {

using xaml::Class_Id;
using xaml::HRESULT;

// ---- Pixel formats ----

// The imaging library's pixel format code for a bitmap's bits per pixel.
struct Pixel_Format_Row {
    int bits_per_pixel;
    std::uint32_t format;
};
inline constexpr Pixel_Format_Row Pixel_Formats[] = {
    {1, 0x00030101},   // 1 bit, indexed
    {4, 0x00030402},   // 4 bits, indexed
    {8, 0x00030803},   // 8 bits, indexed
    {24, 0x00021808},  // 24 bits, RGB
};
inline constexpr std::uint32_t Pixel_Format_32bpp_ARGB = 0x0026200A;  // any other depth
inline constexpr std::uint32_t Pixel_Format_24bpp_RGB = 0x00021808;

constexpr std::uint32_t Pixel_Format_For(int bits_per_pixel) {
    for (const auto& row : Pixel_Formats) {
        if (row.bits_per_pixel == bits_per_pixel) return row.format;
    }
    return Pixel_Format_32bpp_ARGB;
}

// The description of pixel memory handed to the library: the first stored row is at `scan0`,
// each next row `stride` bytes further.
struct Bitmap_Data {
    int width = 0;
    int height = 0;
    int stride = 0;
    std::uint32_t pixel_format = 0;
    const std::uint8_t* scan0 = nullptr;
};

// A bitmap of the library: 24-bit pixels (blue, green, red), rows in the order given.
class Image_Bitmap {
public:
    Image_Bitmap(int width, int height)
        : width_(width),
          height_(height),
          stride_(width * 3),
          pixels_(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height)) {}
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Stride() const { return stride_; }
    std::uint8_t* Row(int y) {
        return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride_);
    }
    const std::uint8_t* Row(int y) const {
        return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride_);
    }

private:
    int width_, height_, stride_;
    std::vector<std::uint8_t> pixels_;
};

struct Encoder_Info {
    Class_Id class_id;
    std::wstring mime_type;    // "image/jpeg"
    std::wstring description;  // "JPEG"
    std::wstring extension;    // "*.JPG;*.JPEG"
};

class Image_Sink {
public:
    virtual ~Image_Sink() = default;
    // Takes the whole image; the encoder encodes it.
    [[nodiscard]] virtual HRESULT Push_Image(const Image_Bitmap& image) = 0;
};

class Image_Encoder {
public:
    virtual ~Image_Encoder() = default;
    // The sink that takes the image; owned by the encoder.
    [[nodiscard]] virtual HRESULT Get_Encode_Sink(Image_Sink*& sink) = 0;
    // Writes the file. Until then the path holds nothing new: an encoder dropped unfinished
    // leaves no file behind.
    [[nodiscard]] virtual HRESULT Terminate_Encoder() = 0;
};

class Imaging_Factory {
public:
    [[nodiscard]] static HRESULT Create(std::unique_ptr<Imaging_Factory>& out);

    [[nodiscard]] HRESULT Get_Installed_Encoders(std::vector<Encoder_Info>& out) const;
    // `path` is a device path ("\NANDFlash\...") or a path of the host.
    [[nodiscard]] HRESULT Create_Image_Encoder_To_File(const Class_Id& encoder, const std::wstring& path,
                                                       std::unique_ptr<Image_Encoder>& out) const;
    // A bitmap holding a copy of the described pixels, rows in stored order. Only 24-bit RGB
    // memory is taken (E_INVALIDARG for other formats).
    [[nodiscard]] HRESULT Create_Bitmap_From_Buffer(const Bitmap_Data& data,
                                                    std::unique_ptr<Image_Bitmap>& out) const;
    // The bitmap turned top to bottom into a new one.
    [[nodiscard]] HRESULT Flip_Vertical(const Image_Bitmap& source, std::unique_ptr<Image_Bitmap>& out) const;
};

// The class ids of the installed encoders.
inline constexpr Class_Id Jpeg_Encoder_Class{0x6B61767269000001ull, 0x696D6167696E6701ull};
inline constexpr Class_Id Png_Encoder_Class{0x6B61767269000002ull, 0x696D6167696E6701ull};
inline constexpr Class_Id Bmp_Encoder_Class{0x6B61767269000003ull, 0x696D6167696E6701ull};

// ---- The per-thread start of the component runtime ----
// S_OK when it starts on this thread, S_FALSE when it was already started here.
[[nodiscard]] HRESULT Co_Initialize_Ex();
void Co_Uninitialize();

// ---- Failures for tests ----
// A step given a failure code returns it instead of working. Process-wide; tests set and clear.
struct Imaging_Faults {
    HRESULT com_start = xaml::S_OK;
    HRESULT factory = xaml::S_OK;
    HRESULT encoder_list = xaml::S_OK;
    bool no_encoders = false;
    HRESULT encoder_create = xaml::S_OK;
    HRESULT encoder_sink = xaml::S_OK;
    HRESULT bitmap = xaml::S_OK;
    HRESULT flip = xaml::S_OK;
    HRESULT push = xaml::S_OK;
    HRESULT finish = xaml::S_OK;
};
void Set_Imaging_Faults(const Imaging_Faults& faults);
void Clear_Imaging_Faults();

// ---- The screenshot writer's capture and encoding ----

// The image type of a format word ("png", "jpg", "gif", "bmp", exactly); empty when unknown.
std::wstring_view Image_Type_Of(std::wstring_view format_word);

struct Screen_Image_Result {
    HRESULT result = xaml::S_OK;
    bool show_path = false;  // whether the caller shows the path in its pop-up
};

// Copies the display and writes it to `path` in the format of the word, through the imaging
// library, with the outcomes of the screenshot writer:
// - the runtime cannot start: no file, path shown, the start code;
// - no factory, no encoder list, no encoder for the type, no encoder made: no file, path
//   shown, the start result (S_OK, or S_FALSE when the runtime was already started here);
// - a word not in the table, or no encoder installed: no file, path not shown, 1;
// - no sink, or the bitmap, flip, push or writing failed: no file, path not shown, that code;
// - otherwise the file, path shown, S_OK.
Screen_Image_Result Save_Screen_Image(const std::wstring& path, std::wstring_view format_word,
                                      const Display& display = Display::Instance());

}  // namespace platform::render

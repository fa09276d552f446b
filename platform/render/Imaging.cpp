/*
 * Turns a copy of the display into a picture file through a chain of steps that report HRESULT
 * codes. Save_Screen_Image drives the order: start the runtime, make the factory, choose an
 * encoder by image type, get its sink, copy and flip the bitmap, push it, finish the file. Pushing
 * only encodes into memory and finishing writes to disk, so a failure before the last step leaves
 * the path untouched. The fault table is shared by the whole process behind a mutex, while the
 * count of runtime starts belongs to each thread.
 */
#include "platform/render/Imaging.h"

#include "platform/fs/Device_Path.h"
#include "platform/fs/File_Replace.h"
#include "platform/render/Image_Codec.h"
#include "platform/trace/Trace.h"

#include <cstring>
#include <filesystem>
#include <mutex>

namespace platform::render {

using xaml::E_FAIL;
using xaml::E_INVALIDARG;
using xaml::E_POINTER;
using xaml::S_FALSE;
using xaml::S_OK;

namespace {

std::mutex faults_mutex;
Imaging_Faults faults;

// Hands out a copy, so the lock is not held while a step works. Each step asks again, so a table
// set between two steps counts from the next one.
Imaging_Faults Current_Faults() {
    std::lock_guard lock(faults_mutex);
    return faults;
}

// Starts on this thread not yet matched by a release. A start that fails by a fault leaves it
// unchanged, so it must not be released.
thread_local int com_starts = 0;

enum class Codec { Jpeg, Png, Bmp };

struct Installed {
    Encoder_Info info;
    Codec codec;
};

// The installed encoders, in the order the factory lists them.
const std::vector<Installed>& Installed_Encoders() {
    // Built on the first call and constant afterwards, so pointers to its entries stay valid while
    // an encoder is being made.
    static const std::vector<Installed> list{
        {{Bmp_Encoder_Class, L"image/bmp", L"BMP", L"*.BMP;*.DIB"}, Codec::Bmp},
        {{Jpeg_Encoder_Class, L"image/jpeg", L"JPEG", L"*.JPG;*.JPEG;*.JPE;*.JFIF"}, Codec::Jpeg},
        {{Png_Encoder_Class, L"image/png", L"PNG", L"*.PNG"}, Codec::Png},
    };
    return list;
}

// A word may have a type without an installed encoder: "gif" passes this table and fails later, at
// the choice of the encoder, with another outcome than an unknown word.
struct Format_Word {
    std::wstring_view word;
    std::wstring_view type;
};

// The format words of the screenshot writer and their image types (compared exactly).
constexpr Format_Word Format_Words[] = {
    {L"png", L"image/png"},
    {L"jpg", L"image/jpeg"},
    {L"gif", L"image/gif"},
    {L"bmp", L"image/bmp"},
};

constexpr int Jpeg_Quality = 90;

// Needed ahead of its definition because the sink refers to the encoder and the encoder holds the
// sink by value; Push_Image is therefore defined after both.
class File_Encoder;

class Encoder_Sink : public Image_Sink {
public:
    explicit Encoder_Sink(File_Encoder& owner) : owner_(owner) {}
    HRESULT Push_Image(const Image_Bitmap& image) override;

private:
    File_Encoder& owner_;
};

// Holds the encoded picture between push and finish. The sink inside refers back to this object,
// so the encoder must stay at its address, and a sink pointer handed out ends with it.
class File_Encoder : public Image_Encoder {
public:
    File_Encoder(Codec codec, std::filesystem::path path)
        : codec_(codec), path_(std::move(path)), sink_(*this) {}

    HRESULT Get_Encode_Sink(Image_Sink*& sink) override {
        sink = nullptr;
        if (const HRESULT hr = Current_Faults().encoder_sink; hr != S_OK) return hr;
        sink = &sink_;
        return S_OK;
    }

    HRESULT Terminate_Encoder() override {
        if (const HRESULT hr = Current_Faults().finish; hr != S_OK) return hr;
        if (!encoded_) return E_FAIL;  // nothing was pushed: no file
        // Replaced whole, so that a reader never sees half a picture and a failed write leaves
        // no damaged file.
        const std::string_view bytes(reinterpret_cast<const char*>(bytes_.data()), bytes_.size());
        if (platform::fs::Replace_Host_File(path_, bytes) != 0) return E_FAIL;
        return S_OK;
    }

    HRESULT Encode(const Image_Bitmap& image) {
        if (const HRESULT hr = Current_Faults().push; hr != S_OK) return hr;
        // The view borrows the image's rows without copying them. The encoded bytes are kept here,
        // so the image may be freed once the push returns.
        const Bgr_View view{image.Row(0), image.Width(), image.Height(), image.Stride()};
        std::string error;
        bool ok = false;
        switch (codec_) {
            case Codec::Jpeg: ok = Encode_Jpeg(view, Jpeg_Quality, bytes_, error); break;
            case Codec::Png: ok = Encode_Png(view, bytes_, error); break;
            case Codec::Bmp: ok = Encode_Bmp(view, bytes_, error); break;
        }
        if (!ok) {
            // The reason in words goes to the trace alone; the caller gets E_FAIL.
            trace::Debug_Output("imaging: " + error);
            return E_FAIL;
        }
        encoded_ = true;
        return S_OK;
    }

private:
    Codec codec_;
    std::filesystem::path path_;
    Encoder_Sink sink_;
    std::vector<std::uint8_t> bytes_;
    bool encoded_ = false;
};

HRESULT Encoder_Sink::Push_Image(const Image_Bitmap& image) { return owner_.Encode(image); }

}  // namespace

// Replaces the whole table: a field the caller leaves at its default stops failing.
void Set_Imaging_Faults(const Imaging_Faults& f) {
    std::lock_guard lock(faults_mutex);
    faults = f;
}

void Clear_Imaging_Faults() { Set_Imaging_Faults({}); }

HRESULT Co_Initialize_Ex() {
    if (const HRESULT hr = Current_Faults().com_start; hr != S_OK) return hr;
    return ++com_starts == 1 ? S_OK : S_FALSE;
}

void Co_Uninitialize() {
    // A release without a start is ignored. Were the count to reach -1, the next start would bring
    // it to 0 and report S_FALSE instead of S_OK.
    if (com_starts > 0) --com_starts;
}

HRESULT Imaging_Factory::Create(std::unique_ptr<Imaging_Factory>& out) {
    out.reset();
    if (const HRESULT hr = Current_Faults().factory; hr != S_OK) return hr;
    out = std::make_unique<Imaging_Factory>();
    return S_OK;
}

HRESULT Imaging_Factory::Get_Installed_Encoders(std::vector<Encoder_Info>& out) const {
    out.clear();
    const Imaging_Faults f = Current_Faults();
    if (f.encoder_list != S_OK) return f.encoder_list;
    // An empty list is a success here, unlike a failing list: the screenshot writer answers 1 for
    // the first and the start result for the second.
    if (f.no_encoders) return S_OK;
    for (const Installed& e : Installed_Encoders()) out.push_back(e.info);
    return S_OK;
}

HRESULT Imaging_Factory::Create_Image_Encoder_To_File(const Class_Id& encoder, const std::wstring& path,
                                                      std::unique_ptr<Image_Encoder>& out) const {
    out.reset();
    if (const HRESULT hr = Current_Faults().encoder_create; hr != S_OK) return hr;
    const Installed* found = nullptr;
    for (const Installed& e : Installed_Encoders()) {
        if (e.info.class_id == encoder) found = &e;
    }
    if (found == nullptr) return E_INVALIDARG;
    if (path.empty()) return E_INVALIDARG;
    std::filesystem::path host;
    // A leading separator marks a device path, which is mapped to the host; other paths are taken
    // as host paths. Reading the first character needs the check for an empty path above.
    if (fs::Is_Separator(path.front())) {
        const auto mapped = fs::Host_Path(path);
        if (!mapped) return E_INVALIDARG;  // outside the device root
        host = *mapped;
    } else {
        host = std::filesystem::path(xaml::Narrow(path));
    }
    std::error_code ec;
    // The folder must exist already and is not created. A bare "x.jpg" has an empty parent, so "."
    // is tested instead. With the error code, a failed lookup counts as no directory rather than
    // throwing.
    if (!std::filesystem::is_directory(host.parent_path().empty() ? "." : host.parent_path(), ec))
        return E_FAIL;
    out = std::make_unique<File_Encoder>(found->codec, std::move(host));
    return S_OK;
}

HRESULT Imaging_Factory::Create_Bitmap_From_Buffer(const Bitmap_Data& data,
                                                   std::unique_ptr<Image_Bitmap>& out) const {
    out.reset();
    if (const HRESULT hr = Current_Faults().bitmap; hr != S_OK) return hr;
    if (data.scan0 == nullptr) return E_POINTER;
    // The stride may exceed the pixel bytes but not fall short: 799 pixels need 2397 bytes, and a
    // padded stride of 2400 passes. Negative strides are refused too.
    if (data.pixel_format != Pixel_Format_24bpp_RGB || data.width <= 0 || data.height <= 0 ||
        data.stride < data.width * 3) {
        return E_INVALIDARG;
    }
    auto bitmap = std::make_unique<Image_Bitmap>(data.width, data.height);
    for (int y = 0; y < data.height; ++y) {
        // Copied row by row because the source may be padded and the new bitmap is not; the
        // padding bytes are dropped.
        std::memcpy(bitmap->Row(y),
                    data.scan0 + static_cast<std::size_t>(y) * static_cast<std::size_t>(data.stride),
                    static_cast<std::size_t>(data.width) * 3);
    }
    out = std::move(bitmap);
    return S_OK;
}

HRESULT Imaging_Factory::Flip_Vertical(const Image_Bitmap& source, std::unique_ptr<Image_Bitmap>& out) const {
    out.reset();
    if (const HRESULT hr = Current_Faults().flip; hr != S_OK) return hr;
    auto flipped = std::make_unique<Image_Bitmap>(source.Width(), source.Height());
    for (int y = 0; y < source.Height(); ++y) {
        // With 480 rows, row 0 comes from row 479 and row 479 from row 0. Equal widths give equal
        // strides, so whole rows fit.
        std::memcpy(flipped->Row(y), source.Row(source.Height() - 1 - y),
                    static_cast<std::size_t>(source.Stride()));
    }
    out = std::move(flipped);
    return S_OK;
}

std::wstring_view Image_Type_Of(std::wstring_view format_word) {
    for (const Format_Word& f : Format_Words) {
        if (f.word == format_word) return f.type;
    }
    return {};
}

Screen_Image_Result Save_Screen_Image(const std::wstring& path, std::wstring_view format_word,
                                      const Display& display) {
    // The capture: a 24-bit bottom-up bitmap of the whole display.
    const Display_Capture capture = Capture_Display(display);

    const HRESULT started = Co_Initialize_Ex();
    if (started != S_OK && started != S_FALSE) return {started, true};
    // From here on the runtime is released on every way out.
    struct Com_Release {
        // Declared before the factory, encoder and bitmaps, it is destroyed after them. A failed
        // start returns earlier, so it is never released.
        ~Com_Release() { Co_Uninitialize(); }
    } release;

    std::unique_ptr<Imaging_Factory> factory;
    if (xaml::Failed(Imaging_Factory::Create(factory))) return {started, true};
    std::vector<Encoder_Info> encoders;
    if (xaml::Failed(factory->Get_Installed_Encoders(encoders))) return {started, true};

    const std::wstring_view type = Image_Type_Of(format_word);
    if (type.empty() || encoders.empty()) return {1, false};

    const Encoder_Info* chosen = nullptr;
    for (const Encoder_Info& e : encoders) {
        if (e.mime_type == type) {
            chosen = &e;
            break;
        }
    }
    // No encoder for the type (a GIF): as an encoder that could not be made.
    if (chosen == nullptr) return {started, true};
    std::unique_ptr<Image_Encoder> encoder;
    if (xaml::Failed(factory->Create_Image_Encoder_To_File(chosen->class_id, path, encoder)))
        return {started, true};
    Image_Sink* sink = nullptr;
    if (const HRESULT hr = encoder->Get_Encode_Sink(sink); xaml::Failed(hr)) return {hr, false};

    Bitmap_Data data;
    data.width = capture.width;
    data.height = capture.height;
    data.stride = Dib_Stride(capture.width, capture.bits_per_pixel);
    data.pixel_format = Pixel_Format_For(capture.bits_per_pixel);
    // Points into the capture, which lives until the function returns; the factory copies the rows
    // from it.
    data.scan0 = capture.First_Row();
    std::unique_ptr<Image_Bitmap> stored, upright;
    // The stored rows run bottom-up: the flipped bitmap is the screen as seen. When the bitmap
    // or its flip cannot be made, nothing is pushed.
    if (const HRESULT hr = factory->Create_Bitmap_From_Buffer(data, stored); xaml::Failed(hr))
        return {hr, false};
    if (const HRESULT hr = factory->Flip_Vertical(*stored, upright); xaml::Failed(hr)) return {hr, false};
    if (const HRESULT hr = sink->Push_Image(*upright); xaml::Failed(hr)) return {hr, false};
    // A file that could not be written is not reported as a screenshot taken.
    if (const HRESULT hr = encoder->Terminate_Encoder(); xaml::Failed(hr)) return {hr, false};
    // S_OK even when the runtime was already started here; S_FALSE is passed on only by the early
    // failures.
    return {S_OK, true};
}

}  // namespace platform::render

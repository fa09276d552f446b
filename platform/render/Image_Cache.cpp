/*
 * Turns the source name of a picture into a cairo surface and remembers the outcome under that
 * name. Get looks in the map first; on a miss it resolves the name to a file, reads it whole,
 * decodes it and copies the rows into a surface that a shared Picture then owns. When reading,
 * decoding or creating the surface fails, the entry is null and stays so until Clear empties the
 * map.
 */
#include "platform/render/Image_Cache.h"

#include "platform/fs/Device_Path.h"
#include "platform/render/Image_Codec.h"
#include "platform/trace/Trace.h"
#include "platform/xaml/Application.h"

#include <cairo.h>

#include <cstring>
#include <fstream>
#include <vector>

namespace platform::render {

namespace {

constexpr std::wstring_view App_Scheme = L"ms-appx:///";
// Pictures larger than this are not read: a screen of 800 x 480 shows none of that size.
constexpr std::uintmax_t Max_File_Size = 32u * 1024 * 1024;

// An empty file succeeds with no bytes and is refused later by Decode_Image. The final count
// catches a file that became shorter after its size was taken.
bool Read_File(const std::filesystem::path& path, std::vector<std::uint8_t>& out) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > Max_File_Size) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size));
    return static_cast<std::uintmax_t>(in.gcount()) == size;
}

}  // namespace

// Drops the reference passed to the constructor, which belongs to the Picture from then on.
Picture::~Picture() { cairo_surface_destroy(surface_); }

std::filesystem::path Image_Cache::Resolve(const std::wstring& uri) {
    std::wstring_view name = uri;
    const xaml::Application* app = xaml::Application::Current();
    // Without an application the folder is empty, so a relative name is looked up from the working
    // directory.
    const std::filesystem::path resources = app ? app->Get_Resource_Folder() : std::filesystem::path{};
    if (name.starts_with(App_Scheme)) {
        name.remove_prefix(App_Scheme.size());
        return resources / std::filesystem::path(xaml::Narrow(name));
    }
    if (!name.empty() && fs::Is_Separator(name.front())) {
        // The device root is tried before the host path, so a name present in both gives the
        // device's file.
        if (auto device = fs::Host_Path(name); device && std::filesystem::exists(*device)) return *device;
        const std::filesystem::path host(xaml::Narrow(name));
        std::error_code ec;
        if (std::filesystem::exists(host, ec)) return host;
        while (!name.empty() && fs::Is_Separator(name.front())) name.remove_prefix(1);
    }
    // Leading separators had to go first, since joining an absolute path would discard the
    // resource folder: "/a.png" becomes a.png inside it.
    return resources / std::filesystem::path(xaml::Narrow(name));
}

std::shared_ptr<const Picture> Image_Cache::Get(const std::wstring& uri) {
    if (uri.empty()) return nullptr;
    if (const auto it = pictures_.find(uri); it != pictures_.end()) return it->second;
    std::shared_ptr<const Picture> made;
    const std::filesystem::path path = Resolve(uri);
    std::vector<std::uint8_t> bytes;
    Decoded_Image decoded;
    std::string error;
    if (!Read_File(path, bytes)) {
        trace::Debug_Output("render: picture \"" + path.string() + "\" cannot be read");
    } else if (!Decode_Image(bytes, decoded, error)) {
        trace::Debug_Output("render: picture \"" + path.string() + "\": " + error);
    } else {
        cairo_surface_t* surface =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, decoded.width, decoded.height);
        if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
            cairo_surface_flush(surface);
            unsigned char* data = cairo_image_surface_get_data(surface);
            const int stride = cairo_image_surface_get_stride(surface);
            for (int y = 0; y < decoded.height; ++y) {
                // Copied row by row because cairo's stride may exceed width * 4. The decoded
                // pixels are already premultiplied 0xAARRGGBB, the form that ARGB32 holds, so no
                // conversion is needed.
                std::memcpy(data + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride),
                            decoded.pixels.data() +
                                static_cast<std::size_t>(y) * static_cast<std::size_t>(decoded.width),
                            static_cast<std::size_t>(decoded.width) * 4);
            }
            cairo_surface_mark_dirty(surface);
            made = std::make_shared<Picture>(surface, decoded.width, decoded.height);
        } else {
            cairo_surface_destroy(surface);
        }
    }
    pictures_.emplace(uri, made);  // a failure is remembered too: the file is not read each frame
    return made;
}

}  // namespace platform::render

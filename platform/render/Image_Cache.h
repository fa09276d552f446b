#pragma once

// The pictures that Image elements show, read from their files once and kept as cairo surfaces.
//
// Where a source names its file: "ms-appx:///x.png" and a relative name are files of the
// program's resources (the application's resource folder); a device path ("\NANDFlash\...",
// "/SDMemory/...") is a file of the device root (a stored screen capture); an absolute host
// path that exists is taken as it is.

#include "platform/render/Geometry.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace platform::render {

class Picture {
public:
    Picture(cairo_surface_t* surface, int width, int height)
        : surface_(surface), width_(width), height_(height) {}
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    cairo_surface_t* Surface() const { return surface_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    cairo_surface_t* surface_;
    int width_, height_;
};

class Image_Cache {
public:
    // Empty when the file is missing or not a picture (the element then shows nothing; the
    // reason goes to the debug output once per source).
    std::shared_ptr<const Picture> Get(const std::wstring& uri);
    // Forgets every picture, so that files changed on disk are read again.
    void Clear() { pictures_.clear(); }

    static std::filesystem::path Resolve(const std::wstring& uri);

private:
    std::map<std::wstring, std::shared_ptr<const Picture>> pictures_;
};

}  // namespace platform::render

#pragma once

// Shared by the screen's tests: a page loaded from markup beside the pictures it shows, drawn
// by a renderer of its own; frame comparison; and the leak reports of the font and window
// libraries, which keep their caches until the process ends, kept out of the sanitizer's
// findings.

#include "platform/render/Image_Codec.h"
#include "platform/render/Reference_Picture.h"
#include "platform/render/Renderer.h"
#include "platform/xaml/Application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace platform::render::testing {

inline std::filesystem::path Test_Data() { return RENDER_TEST_DATA; }

inline std::vector<std::uint8_t> Read_Bytes(const std::filesystem::path& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return {};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

inline void Write_Bytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A folder of its own for one test, removed at the end.
class Temp_Folder {
public:
    Temp_Folder() {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() / ("render_test_" + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~Temp_Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The pictures the test page shows: a PNG with a transparent corner and a JPEG photo-like
// gradient, made here so that the test needs no binary files besides its reference frame.
inline void Write_Test_Pictures(const std::filesystem::path& folder) {
    const int w = 32, h = 32;
    std::vector<std::uint8_t> bgr(static_cast<std::size_t>(w * h * 3));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &bgr[static_cast<std::size_t>((y * w + x) * 3)];
            const bool check = ((x / 8) + (y / 8)) % 2 == 0;
            p[0] = check ? 0x40 : 0xE0;
            p[1] = static_cast<std::uint8_t>(x * 8);
            p[2] = static_cast<std::uint8_t>(y * 8);
        }
    }
    std::vector<std::uint8_t> file;
    std::string error;
    ASSERT_TRUE(Encode_Png({bgr.data(), w, h, w * 3}, file, error)) << error;
    Write_Bytes(folder / "swatch.png", file);
    const int pw = 96, ph = 64;
    std::vector<std::uint8_t> photo(static_cast<std::size_t>(pw * ph * 3));
    for (int y = 0; y < ph; ++y) {
        for (int x = 0; x < pw; ++x) {
            std::uint8_t* p = &photo[static_cast<std::size_t>((y * pw + x) * 3)];
            p[0] = static_cast<std::uint8_t>(255 - y * 3);
            p[1] = static_cast<std::uint8_t>(x * 2);
            p[2] = static_cast<std::uint8_t>(100 + y);
        }
    }
    ASSERT_TRUE(Encode_Jpeg({photo.data(), pw, ph, pw * 3}, 90, file, error)) << error;
    Write_Bytes(folder / "photo.jpg", file);
}

struct Frame_Difference {
    std::size_t differing = 0;  // pixels with a channel off by more than the threshold
    double mean = 0;            // mean absolute difference per channel
};

inline Frame_Difference Compare(const std::uint32_t* a, int stride_a, const std::uint32_t* b, int stride_b,
                                int width, int height, int threshold = 48) {
    Frame_Difference d;
    double sum = 0;
    for (int y = 0; y < height; ++y) {
        const auto* ra = reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(a) +
                                                                static_cast<std::size_t>(y) *
                                                                    static_cast<std::size_t>(stride_a));
        const auto* rb = reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(b) +
                                                                static_cast<std::size_t>(y) *
                                                                    static_cast<std::size_t>(stride_b));
        for (int x = 0; x < width; ++x) {
            int worst = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                const int ca = static_cast<int>((ra[x] >> shift) & 0xFF),
                          cb = static_cast<int>((rb[x] >> shift) & 0xFF);
                worst = std::max(worst, std::abs(ca - cb));
                sum += std::abs(ca - cb);
            }
            if (worst > threshold) ++d.differing;
        }
    }
    d.mean = sum / (3.0 * width * height);
    return d;
}

// A page of markup shown by a host, drawn by its own renderer (not published to the display
// unless asked).
class Page_Fixture : public ::testing::Test {
protected:
    xaml::Application app;
    std::shared_ptr<xaml::UserControl> page = std::make_shared<xaml::UserControl>();
    std::shared_ptr<xaml::Visual_Host> host;
    Temp_Folder folder;

    void Load_File(const std::filesystem::path& markup) {
        Write_Test_Pictures(folder.Path());
        app.Set_Resource_Folder(folder.Path());
        ASSERT_EQ(page->Load_Markup_File(markup), xaml::S_OK) << page->Load_Error();
        host = app.Create_Host(page);
        ASSERT_TRUE(host);
    }

    void Load_Text(std::string_view body) {
        const std::string markup =
            std::string(
                "<UserControl xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\"\n"
                "             xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\">\n") +
            std::string(body) + "\n</UserControl>\n";
        ASSERT_EQ(page->Load_Markup_Text(markup), xaml::S_OK) << page->Load_Error();
        host = app.Create_Host(page);
        ASSERT_TRUE(host);
    }

    template <class T = xaml::Element>
    std::shared_ptr<T> Get(std::wstring_view name) {
        auto e = std::dynamic_pointer_cast<T>(page->Find_Name(name));
        EXPECT_TRUE(e) << xaml::Narrow(name);
        return e;
    }
};

}  // namespace platform::render::testing

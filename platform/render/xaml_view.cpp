// Shows a markup page as the device's screen would, or draws it into a PNG file.
//
//   xaml_view PAGE.xaml                  a window (when a desktop is there) until it is closed
//   xaml_view PAGE.xaml --png OUT.png    draws the page once and writes the frame
//
// The page's folder is the resource folder, so pictures named relative to it are found.

#include "platform/render/Screen.h"
#include "platform/xaml/Application.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: xaml_view PAGE.xaml [--png OUT.png] [--headless]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace platform;
    if (argc < 2) return Usage();
    std::filesystem::path page_file = argv[1];
    std::filesystem::path png;
    bool headless = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc)
            png = argv[++i];
        else if (std::strcmp(argv[i], "--headless") == 0)
            headless = true;
        else
            return Usage();
    }
    xaml::Application app;
    app.Set_Resource_Folder(std::filesystem::absolute(page_file).parent_path());
    auto page = std::make_shared<xaml::UserControl>();
    if (page->Load_Markup_File(page_file) != xaml::S_OK) {
        std::fprintf(stderr, "xaml_view: %s\n", page->Load_Error().c_str());
        return 1;
    }
    auto host = app.Create_Host(page);
    render::Screen_Options options;
    options.title = "xaml_view - " + page_file.filename().string();
    options.headless = headless || !png.empty();
    options.on_close = [&host] { host->Close(0); };
    render::Screen screen(app.Get_Dispatcher(), page, options);
    if (!png.empty()) {
        std::string error;
        if (!screen.Save_Png(png, error)) {
            std::fprintf(stderr, "xaml_view: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    if (!screen.Has_Window()) {
        std::fprintf(stderr, "xaml_view: %s (use --png to draw into a file)\n",
                     screen.Window_Error().c_str());
        return 1;
    }
    return host->Run_Modal();
}

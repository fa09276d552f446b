// A channel set up from a PC, seen on the booted device's window. The device runs as `scripts/run`
// starts it (devsim, "BootLauncher.exe", "KAVRIui.exe", "AcqEngine.exe", "server.exe", ...) on a
// virtual display; the test is the PC on the USB serial port and the person at the screen, who
// taps the window. A type K channel sent with only its unit's list positions and no range is put
// in a display group by taps; the Digital view reads the board's temperature with "°C" and the
// live graph draws its curve inside the plot, within the ranges the wizard proposes for it; a
// second channel on its input is refused.
//
// The device offers no record of its texts, so what it shows is read from its screenshots
// (devctl): the Digital view's value against the same text drawn here by the same renderer and
// font, the curve by the channel's colour inside the plot. Skipped when Xvfb or xdotool is not
// installed.

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/kernel/Abandoned_Objects.h"
#include "platform/render/Image_Codec.h"
#include "platform/render/Renderer.h"
#include "platform/testing/Booted_Device.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Virtual_Display.h"
#include "platform/testing/Waiting.h"
#include "platform/xaml/Application.h"
#include "platform/xaml/UserControl.h"
#include "server/testing/PC_Serial_Client.h"

namespace pc_channel_on_screen {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::render::Decoded_Image;
using platform::testing::Child_Process;

// ---- Where the screen's parts are (800 x 480, the White theme) ------------------------------

struct Spot {
    int x, y;
};
constexpr Spot Login_As_Guest{510, 387};
constexpr Spot Display_Channels_Button{320, 447};
constexpr Spot Select_Channels_Row{450, 380};
constexpr Spot First_Channel_Check{25, 129};  // the first channel's box on the group page
constexpr Spot First_Channel_Box{73, 140};
constexpr Spot Apply_Button{132, 447};
constexpr Spot First_Tile{20, 360};
constexpr Spot Views_Button{249, 447};
constexpr Spot Waveform_Row{290, 188};
constexpr Spot Digital_Row{290, 332};
constexpr Spot Login_Button{510, 318};

// Inside the frame of the Digital view's first box; the live graph's plot with its top and bottom
// edges.
struct Area {
    int left, top, right, bottom;  // right and bottom excluded
};
constexpr Area First_Digital_Box{12, 58, 390, 184};
constexpr Area Plot{97, 92, 800, 317};
// Where the toolbar's menus open.
constexpr Area Group_Menu{320, 160, 580, 410};
constexpr Area View_Menu{160, 160, 420, 410};

struct Rgb {
    int r, g, b;
};

Rgb Colour_At(const Decoded_Image& image, int x, int y) {
    const std::uint32_t p = image.pixels[static_cast<std::size_t>(y * image.width + x)];
    return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
            static_cast<int>(p & 0xFF)};
}

// The first display slot's colour: the tile, the box frame and the curve.
bool Is_Red(Rgb c) { return c.r > 200 && c.g < 70 && c.b < 70; }
bool Is_Dark(Rgb c) { return c.r + c.g + c.b < 3 * 128; }
bool Is_Blue(Rgb c) { return c.b > 120 && c.r < 60; }

// How many pixels of the area differ between two frames.
int Changed(const Decoded_Image& before, const Decoded_Image& after, Area area) {
    if (before.pixels.size() != after.pixels.size()) return area.right * area.bottom;
    int changed = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const auto i = static_cast<std::size_t>(y * after.width + x);
            changed += before.pixels[i] != after.pixels[i] ? 1 : 0;
        }
    }
    return changed;
}

// ---- Text read from the frame ----------------------------------------------------------------

// The dark pixels of a text, cut to their bounds.
struct Ink {
    int width = 0, height = 0;
    std::vector<bool> dark;
    bool At(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && dark[static_cast<std::size_t>(y * width + x)];
    }
};

// The tallest band of rows with dark pixels in the area (a box's value below its caption), cut
// to its dark pixels' bounds.
Ink Tallest_Text(const std::function<bool(int, int)>& dark, Area area) {
    int best_top = -1, best_bottom = -1, top = -1;
    for (int y = area.top; y <= area.bottom; ++y) {
        bool any = false;
        for (int x = area.left; x < area.right && y < area.bottom && !any; ++x) any = dark(x, y);
        if (any && top < 0) top = y;
        if (!any && top >= 0) {
            if (y - top > best_bottom - best_top) {
                best_top = top;
                best_bottom = y;
            }
            top = -1;
        }
    }
    Ink ink;
    if (best_top < 0) return ink;
    int left = area.right, right = area.left - 1;
    for (int y = best_top; y < best_bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (!dark(x, y)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    ink.width = right - left + 1;
    ink.height = best_bottom - best_top;
    for (int y = best_top; y < best_bottom; ++y) {
        for (int x = left; x <= right; ++x) ink.dark.push_back(dark(x, y));
    }
    return ink;
}

// A text as the Digital view's value draws it (the page's font at its size for short values),
// drawn here by the same renderer.
Ink Drawn_Value_Text(const std::wstring& text) {
    platform::xaml::Application app;
    auto page = std::make_shared<platform::xaml::UserControl>();
    const platform::xaml::HRESULT loaded = page->Load_Markup_Text(
        R"(<UserControl xmlns="http://schemas.microsoft.com/winfx/2006/xaml/presentation"
                        xmlns:x="http://schemas.microsoft.com/winfx/2006/xaml" FontFamily="Arial">
             <Grid Background="#FFFFFFFF">
               <TextBlock x:Name="Value" FontSize="64" FontWeight="Bold" Foreground="#FF000000"
                          HorizontalAlignment="Left" VerticalAlignment="Top" Margin="20"/>
             </Grid></UserControl>)");
    EXPECT_EQ(loaded, platform::xaml::S_OK) << page->Load_Error();
    auto host = app.Create_Host(page);
    auto value = std::dynamic_pointer_cast<platform::xaml::TextBlock>(page->Find_Name(L"Value"));
    if (!value) return {};
    value->Set_Text(text);
    platform::render::Renderer renderer(800, 480, nullptr);
    renderer.Render(*page);
    const std::uint32_t* pixels = renderer.Pixels();
    const int stride = renderer.Stride() / 4;
    auto dark = [&](int x, int y) {
        const std::uint32_t p = pixels[y * stride + x];
        return Is_Dark({static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                        static_cast<int>(p & 0xFF)});
    };
    return Tallest_Text(dark, {0, 0, 800, 480});
}

// The share of the two texts' dark pixels where they disagree, at the best of a few pixels'
// shift (the text may sit on a fraction of a pixel); 1 when their sizes differ by more than that.
double Mismatch(const Ink& shown, const Ink& expected) {
    if (shown.width == 0 || std::abs(shown.width - expected.width) > 2 ||
        std::abs(shown.height - expected.height) > 2) {
        return 1.0;
    }
    double best = 1.0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            int differing = 0, inked = 0;
            for (int y = -1; y <= expected.height; ++y) {
                for (int x = -1; x <= expected.width; ++x) {
                    const bool a = expected.At(x, y);
                    const bool b = shown.At(x + dx, y + dy);
                    inked += (a || b) ? 1 : 0;
                    differing += (a != b) ? 1 : 0;
                }
            }
            if (inked > 0) best = std::min(best, static_cast<double>(differing) / inked);
        }
    }
    return best;
}

// ---- The device and the PC ---------------------------------------------------------------------

class PC_Channel_On_Screen : public ::testing::Test {
protected:
    platform::testing::Temp_Device_Root root;

    void TearDown() override {
        pc_.Close();
        (void)platform::Remove_Abandoned_Kernel_Objects();
    }

    int Devctl(const std::vector<std::string>& args) {
        Child_Process devctl("devctl", args);
        while (devctl.Read_Line(60s)) {
        }
        return devctl.Wait(60s).value_or(-1);
    }

    // The PC's end of the serial port; returns once the server answers.
    void Plug_PC() { ASSERT_NO_FATAL_FAILURE(pc_.Plug(root.Path() / "run" / "COM8")); }

    // One request from the PC (none when empty) and the text of its reply frame.
    std::string PC(std::string_view request, std::chrono::milliseconds limit = 30s) {
        return pc_.Request(request, limit);
    }

    // The window's frame as devctl saves it; an empty picture when none came.
    Decoded_Image Screen() {
        const fs::path shot = root.Path() / "bench" / "screen.png";
        fs::create_directories(shot.parent_path());
        Decoded_Image image;
        if (Devctl({"screenshot", shot.string()}) != 0) return image;
        std::ifstream in(shot, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                              std::istreambuf_iterator<char>()};
        std::string error;
        if (!platform::render::Decode_Image(bytes, image, error) || image.width != 800 ||
            image.height != 480) {
            return Decoded_Image{};
        }
        return image;
    }

    // Looks at the screen until it shows what the condition wants. When it never does, the last
    // frame is kept in the temporary folder, named after `what`, for a person to look at, and the
    // test fails.
    bool Shows(const std::string& what, const std::function<bool(const Decoded_Image&)>& condition,
               std::chrono::milliseconds limit = platform::testing::Fault_Limit) {
        const bool shown = platform::testing::Eventually(
            [&] {
                const Decoded_Image image = Screen();
                return !image.pixels.empty() && condition(image);
            },
            limit, 250ms);
        if (shown) return true;
        std::error_code ignored;
        std::string name = "PC_Channel_On_Screen_" + what + ".png";
        std::replace(name.begin(), name.end(), ' ', '_');
        const fs::path kept = fs::temp_directory_path() / name;
        fs::copy_file(root.Path() / "bench" / "screen.png", kept, fs::copy_options::overwrite_existing,
                      ignored);
        ADD_FAILURE() << "the screen never showed " << what << "; its last frame: " << kept;
        return false;
    }

    // A toolbar button tapped: returns once its menu is drawn over the area.
    void Open_Menu(const platform::testing::Virtual_Display& display, const std::string& window, Spot button,
                   Area menu, const std::string& what) {
        const Decoded_Image before = Screen();
        ASSERT_TRUE(display.Tap(window, button.x, button.y));
        ASSERT_TRUE(Shows(what, [&](const Decoded_Image& now) { return Changed(before, now, menu) > 1000; }));
    }

    server::testing::PC_Serial_Client pc_;
};

TEST_F(PC_Channel_On_Screen, ATypeKChannelFromThePcReadsDegreesInTheDigitalViewAndDrawsInsideTheGraph) {
    DAQ_NEED_VIRTUAL_DISPLAY();
    // Drawn first: the test process's own fonts are loaded before the device competes for the CPU.
    const std::wstring expected = L"123.4\u00B0C";
    const Ink expected_value = Drawn_Value_Text(expected);
    ASSERT_GT(expected_value.width, 0);

    platform::testing::Virtual_Display display;
    ASSERT_TRUE(display.Started()) << "Xvfb did not start";
    platform::testing::Booted_Device device(platform::testing::Boot_Options{}.Root(root.Path()).Window());
    ASSERT_TRUE(device.Wait_Running()) << "the device did not come up:\n" << device.Output().Tail();
    ASSERT_EQ(Devctl({"scenario", "input 0 thermocouple K temperature constant 123.4",
                      "cold-junction constant 25"}),
              0);
    const std::string window = display.Find_Window("KAVRIui");
    ASSERT_FALSE(window.empty()) << "no window of the touch-screen program";
    const auto tap = [&](Spot spot) { ASSERT_TRUE(display.Tap(window, spot.x, spot.y)); };

    // The PC is plugged in (and answered) before the person at the screen goes on as the guest:
    // the steps by taps then follow each other well within the screen's idle time.
    ASSERT_NO_FATAL_FAILURE(Plug_PC());
    ASSERT_TRUE(Shows(
        "the log-in screen",
        [](const Decoded_Image& s) { return Is_Blue(Colour_At(s, Login_Button.x, Login_Button.y)); },
        platform::testing::Booted_Device_Limit));
    tap(Login_As_Guest);
    ASSERT_TRUE(Shows("the home screen", [](const Decoded_Image& s) {
        return !Is_Blue(Colour_At(s, Login_Button.x, Login_Button.y));
    }));

    // The PC, without a log-in, adds a type K thermocouple on input 1: a metric unit, no range.
    ASSERT_EQ(
        PC("% 0 0 00516 CHID 1; CTYPE 0; ITYPE 0; STYPE 0; SSTYP 1; CPINO 0; NAME Oven; DECP 1; UTYPE 1; UNIT 0;"),
        "0xA5 0x00 0x00 00516 12 ERRID 15001; ");

    // Display Ch., Select Channels, opened once: the channel is offered (the page open takes the
    // PC's change in when it comes), checked, applied; its tile comes.
    ASSERT_NO_FATAL_FAILURE(
        Open_Menu(display, window, Display_Channels_Button, Group_Menu, "the group menu"));
    tap(Select_Channels_Row);
    ASSERT_TRUE(Shows("the PC's channel on the group page", [](const Decoded_Image& s) {
        return Is_Red(Colour_At(s, First_Channel_Box.x, First_Channel_Box.y));
    }));
    tap(First_Channel_Check);
    tap(Apply_Button);
    ASSERT_TRUE(Shows("the channel's tile", [](const Decoded_Image& s) {
        return Is_Red(Colour_At(s, First_Tile.x, First_Tile.y));
    }));

    // Views, Digital: the first box reads the board's temperature with its unit ("°C", not the
    // settings file's empty mark), the unit right after the value as the box joins them.
    ASSERT_NO_FATAL_FAILURE(Open_Menu(display, window, Views_Button, View_Menu, "the view menu"));
    tap(Digital_Row);
    double mismatch = 1.0;
    Ink shown;
    EXPECT_TRUE(Shows(
        "the value in the Digital view",
        [&](const Decoded_Image& s) {
            shown =
                Tallest_Text([&](int x, int y) { return Is_Dark(Colour_At(s, x, y)); }, First_Digital_Box);
            mismatch = Mismatch(shown, expected_value);
            return mismatch < 0.1;
        },
        20s))
        << "the box's value is " << shown.width << " x " << shown.height
        << " pixels, \"123.4\u00B0C\" drawn here " << expected_value.width << " x " << expected_value.height
        << "; " << mismatch * 100 << " % of them differ";

    // Views, Waveform: the curve lies inside the plot, not on its top edge (as it would with a
    // display range of 0 to 0) nor on the bottom one.
    ASSERT_NO_FATAL_FAILURE(Open_Menu(display, window, Views_Button, View_Menu, "the view menu"));
    tap(Waveform_Row);
    int curve_top = -1, curve_bottom = -1, curve_points = 0;
    EXPECT_TRUE(Shows("the curve inside the graph",
                      [&](const Decoded_Image& s) {
                          curve_top = -1;
                          curve_bottom = -1;
                          curve_points = 0;
                          for (int y = Plot.top; y < Plot.bottom; ++y) {
                              for (int x = Plot.left; x < Plot.right; ++x) {
                                  if (!Is_Red(Colour_At(s, x, y))) continue;
                                  ++curve_points;
                                  if (curve_top < 0) curve_top = y;
                                  curve_bottom = y;
                              }
                          }
                          // The board's temperature is steady: a level line, away from both edges.
                          return curve_points >= 40 && curve_top > Plot.top + 3 &&
                                 curve_bottom < Plot.bottom - 4 && curve_bottom - curve_top <= 3;
                      }))
        << curve_points << " points of the curve, rows " << curve_top << " to " << curve_bottom
        << " of the plot's " << Plot.top << " to " << Plot.bottom - 1;

    // The ranges the PC did not give are the wizard's for a type K in degrees C with one decimal,
    // and the channel map holds: a second channel on the same input is refused and never listed.
    const std::string ranges = PC("% 0 0 00516 CHID 1; IMIN ?; IMAX ?; DMIN ?; DMAX ?; GMIN ?; GMAX ?;");
    EXPECT_NE(ranges.find("IMIN -200.000000;IMAX 1370.000000;DMIN -200.000000;DMAX 1370.000000;"
                          "GMIN -200.000000;GMAX 1370.000000;"),
              std::string::npos)
        << ranges;
    EXPECT_EQ(PC("% 0 0 00516 CHID 2; CTYPE 0; ITYPE 2; STYPE 0; SSTYP -1; CPINO 0; IRANG 3; NAME Twin;"),
              "0xA5 0x00 0x00 00516 12 ERRID 15234; ");
    EXPECT_EQ(PC("% 0 0 00517 CHL ?;"), "0xA5 0x00 0x00 00517 8 CHL 1:1; ");

    EXPECT_EQ(device.Stop(), 0);
}

}  // namespace
}  // namespace pc_channel_on_screen

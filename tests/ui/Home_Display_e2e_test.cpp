// The device started as `scripts/run` starts it, on a display (a virtual one, Xvfb): the
// touch-screen program opens its window there and shows the log-in screen, as the reference
// picture of the log-in screen has it. Skipped when Xvfb or xdotool is not installed, failed so where the
// display is required.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/Image_Codec.h"
#include "platform/render/Reference_Picture.h"
#include "platform/testing/Booted_Device.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Virtual_Display.h"
#include "platform/testing/Waiting.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::testing::Booted_Device_Limit;
using platform::testing::Child_Process;
using platform::testing::Eventually;

std::vector<std::uint8_t> Picture_Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int Devctl(const std::vector<std::string>& args) {
    Child_Process devctl("devctl", args);
    while (devctl.Read_Line(60s)) {
    }
    return devctl.Wait(60s).value_or(-1);
}

platform::render::Decoded_Image Picture(const fs::path& file) {
    platform::render::Decoded_Image picture;
    std::string error;
    EXPECT_TRUE(platform::render::Decode_Image(Picture_Bytes(file), picture, error)) << file << ": " << error;
    return picture;
}

class Home_Display : public ::testing::Test {
protected:
    platform::testing::Temp_Device_Root root;
};

TEST_F(Home_Display, TheDeviceWindowShowsTheLogInScreen) {
    DAQ_NEED_VIRTUAL_DISPLAY();
    platform::testing::Virtual_Display display;
    ASSERT_TRUE(display.Started()) << "Xvfb did not start";

    platform::testing::Booted_Device device(platform::testing::Boot_Options{}.Root(root.Path()).Window());
    ASSERT_TRUE(device.Wait_Running()) << "the device did not come up:\n" << device.Output().Tail();
    EXPECT_TRUE(device.Output().Saw("Screen: a window on display " + display.Display()))
        << "the device did not take the display";
    EXPECT_FALSE(display.Find_Window("KAVRIui").empty()) << "no window of the touch-screen program";

    // What the window shows: the frame, as devctl saves it once the program has drawn it.
    const fs::path shot = root.Path() / "bench" / "screen.png";
    fs::create_directories(shot.parent_path());
    ASSERT_TRUE(Eventually(
        [&] {
            return Devctl({"screenshot", shot.string()}) == 0;
        },
        Booted_Device_Limit, 100ms))
        << "devctl got no picture";
    const auto frame = Picture(shot);
    const auto reference = Picture(fs::path(HOME_REFERENCE_PICTURES) / "MainPage_Login.png");
    ASSERT_EQ(std::make_pair(frame.width, frame.height), std::make_pair(reference.width, reference.height));

    // Below the status bar (whose clock and battery move) the log-in screen is the reference's.
    constexpr int Status_Bar_Height = 48;
    EXPECT_EQ(platform::render::testing::Reference_Mismatch(frame.pixels.data(), frame.width * 4, frame.width,
                                                            frame.height, reference, Status_Bar_Height),
              "")
        << "the window's frame against the reference";

    EXPECT_EQ(device.Stop(), 0);
}

// The display goes away under the running screen program (its X server stopped): the program
// ends at once, saying so, with its heap whole.
TEST_F(Home_Display, TheScreenProgramEndsCleanlyWhenItsDisplayGoes) {
    DAQ_NEED_VIRTUAL_DISPLAY();
    auto display = std::make_unique<platform::testing::Virtual_Display>();
    ASSERT_TRUE(display->Started()) << "Xvfb did not start";

    // What the programs write to standard error, kept in a file.
    const fs::path errors = root.Path() / "bench" / "device.err";
    fs::create_directories(errors.parent_path());
    platform::testing::Booted_Device device(
        platform::testing::Boot_Options{}.Root(root.Path()).Window().Errors_To(errors));
    ASSERT_TRUE(device.Wait_Running()) << "the device did not come up:\n" << device.Output().Tail();
    ASSERT_FALSE(display->Find_Window("KAVRIui").empty()) << "no window of the touch-screen program";

    display.reset();
    const auto written = [&] {
        std::ifstream in(errors);
        return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    };
    EXPECT_TRUE(Eventually(
        [&] {
            return written().find("screen: the display went away; the program ends") != std::string::npos;
        },
        Booted_Device_Limit, 100ms))
        << written();
    // Stopped, the device has ended every program: all they wrote is in the file.
    EXPECT_EQ(device.Stop(), 0);
    const std::string all = written();
    for (const char* fault : {"double free", "corrupted", "AddressSanitizer", "free(): "})
        EXPECT_EQ(all.find(fault), std::string::npos) << fault << " in:\n" << all;
}

}  // namespace

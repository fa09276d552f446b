// Screenshots of the running touch-screen program: "KAVRIui.exe" headless on a device root of
// its own; the "ScreenShot" event (as the alarm engine sets it) leaves a JPEG in the current
// user's screen-capture folder, and `devctl screenshot` saves the current frame as a PNG file.

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "common/Named_Objects.h"
#include "platform/kernel/Abandoned_Objects.h"
#include "platform/kernel/Named_Event.h"
#include "platform/render/Image_Codec.h"
#include "platform/render/Jpeg_Test_Decoder.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Waiting.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::testing::Booted_Device_Limit;
using platform::testing::Child_Process;
using platform::testing::Eventually;

std::vector<std::uint8_t> Screenshot_Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes;
    char c;
    while (in.get(c)) bytes.push_back(static_cast<std::uint8_t>(c));
    return bytes;
}

class Screenshot_E2E : public ::testing::Test {
protected:
    platform::testing::Temp_Device_Root root;

    void SetUp() override { ::setenv("DAQ_HEADLESS", "1", 1); }
    void TearDown() override { (void)platform::Remove_Abandoned_Kernel_Objects(); }

    // The JPEG files in the screen-capture folders under the device root.
    std::vector<fs::path> Captures() const {
        std::vector<fs::path> found;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root.Path(), ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            const fs::path& p = it->path();
            if (p.extension() == ".jpg" && p.parent_path().filename() == "Screen_Capture") found.push_back(p);
        }
        return found;
    }

    // devctl's exit status.
    static int Devctl(const std::vector<std::string>& args) {
        Child_Process devctl("devctl", args);
        while (devctl.Read_Line(60s)) {
        }
        return devctl.Wait(60s).value_or(-1);
    }
};

TEST_F(Screenshot_E2E, TheAlarmEventAndDevctlEachGetAPictureOfTheRunningScreen) {
    const fs::path png = root.Path() / "bench" / "x.png";
    fs::create_directories(png.parent_path());
    // No touch-screen program yet: devctl says so and writes nothing.
    EXPECT_EQ(Devctl({"screenshot", png.string()}), 1);
    EXPECT_FALSE(fs::exists(png));

    // Held here, so that the set waits for the program's event thread.
    platform::Named_Event screenshot = platform::Named_Event::Create_Or_Open(named_objects::ScreenShot_Event);
    ASSERT_TRUE(screenshot);
    ASSERT_TRUE(screenshot.Set());
    Child_Process ui("KAVRIui.exe");

    ASSERT_TRUE(Eventually([&] { return !Captures().empty(); }, Booted_Device_Limit, 50ms))
        << "no screenshot in a screen-capture folder";
    const auto captures = Captures();
    ASSERT_EQ(captures.size(), 1u);
    // The file is renamed into place whole: it opens at once.
    const auto jpeg = platform::render::testing::Decode_Jpeg(Screenshot_Bytes(captures.front()));
    EXPECT_TRUE(jpeg.ok) << captures.front();
    EXPECT_EQ(std::make_pair(jpeg.width, jpeg.height), std::make_pair(800, 480)) << captures.front();

    // The program may still be bringing up its screen: devctl is asked until it answers.
    ASSERT_TRUE(Eventually(
        [&] {
            return Devctl({"screenshot", png.string()}) == 0;
        },
        Booted_Device_Limit, 50ms))
        << "devctl got no picture";
    platform::render::Decoded_Image picture;
    std::string error;
    ASSERT_TRUE(platform::render::Decode_Image(Screenshot_Bytes(png), picture, error)) << error;
    EXPECT_EQ(Screenshot_Bytes(png).at(1), 'P');
    EXPECT_EQ(picture.width, 800);
    EXPECT_EQ(picture.height, 480);

    // Gone with the program: devctl hears so instead of waiting.
    ui.Kill();
    fs::remove(png);
    EXPECT_EQ(Devctl({"screenshot", png.string()}), 1);
    EXPECT_FALSE(fs::exists(png));
}

}  // namespace

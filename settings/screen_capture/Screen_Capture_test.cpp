/*
 * Tests that a screen capture ends up as a readable JPEG under the right name, and that a failed
 * one leaves nothing behind. The fixture lends the library a test display and sets the clock, then
 * each test shows a frame of two halves, captures it, reads the file back and decodes it with
 * libjpeg. Colours are compared with a tolerance because JPEG changes them slightly. A capture
 * succeeds only after the user is logged in and the screenshot folder exists.
 */
#include <gtest/gtest.h>

#include <jpeglib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock/Test_Clock.h"
#include "platform/fs/Device_Path.h"
#include "settings/Configuration_Manager.h"
#include "settings/data_session/testing/Session_Records_Text.h"
#include "settings/screen_capture/Display_Capture.h"
#include "settings/testing/Settings_Test_Support.h"

namespace Param_Store::testing {
namespace {

using namespace std::chrono_literals;

// The colours use the frame's own 0x00RRGGBB layout, so Show stores them unchanged and Near splits
// them with the same shifts as the encoder.
constexpr std::uint32_t Red = 0xFF0000;
constexpr std::uint32_t Green = 0x00FF00;
constexpr std::uint32_t Blue = 0x0000FF;

// A display as the touch-screen program lends it: a frame it was given, encoded with libjpeg.
class Test_Display : public Display_Capture {
public:
    // Left half `left`, right half `right`.
    void Show(std::uint32_t width, std::uint32_t height, std::uint32_t left, std::uint32_t right) {
        frame_.Width = width;
        frame_.Height = height;
        // The whole frame gets the left colour first, then the loop overwrites the right half. A
        // size of 0 x 0 leaves no pixels and skips the loop.
        frame_.Pixels.assign(static_cast<std::size_t>(width) * height, left);
        for (std::uint32_t y = 0; y < height; ++y) {
            // The division rounds down, so an odd width gives the right half the extra column: 803
            // pixels make columns 0 to 400 left and 401 to 802 right.
            for (std::uint32_t x = width / 2; x < width; ++x) frame_.Pixels[y * width + x] = right;
        }
    }
    // Gives the frame itself and not a copy, so a test can make its pixel count disagree with its
    // size.
    Frame& Shown() { return frame_; }
    bool Encoder_Fails = false;

    Frame Current_Frame() override { return frame_; }

    // Returns an empty vector on a forced failure, which is how the interface reports a frame that
    // cannot be encoded.
    std::vector<std::uint8_t> Encode_Jpeg(const Frame& frame) override {
        if (Encoder_Fails) return {};
        jpeg_compress_struct info{};
        jpeg_error_mgr errors{};
        // The error handler must be in place before the compressor is created, as creation itself
        // may report through it.
        info.err = jpeg_std_error(&errors);
        jpeg_create_compress(&info);
        // A null buffer makes libjpeg allocate the output and grow it as needed. The two variables
        // must outlive the compression, because libjpeg writes the final address and size into
        // them.
        unsigned char* buffer = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest(&info, &buffer, &size);
        info.image_width = frame.Width;
        info.image_height = frame.Height;
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        // The defaults depend on the input colour space, so that is set before. The quality is set
        // after, or the defaults would overwrite it.
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, 90, TRUE);
        jpeg_start_compress(&info, TRUE);
        std::vector<unsigned char> row(static_cast<std::size_t>(frame.Width) * 3);
        // Writing a row advances next_scanline, so the loop needs no counter of its own.
        while (info.next_scanline < info.image_height) {
            for (std::uint32_t x = 0; x < frame.Width; ++x) {
                const std::uint32_t pixel = frame.Pixels[info.next_scanline * frame.Width + x];
                // The cast keeps the low eight bits, so the shift alone picks the channel:
                // 0xFF0000 becomes the bytes FF, 00, 00.
                row[3 * x] = static_cast<unsigned char>(pixel >> 16);
                row[3 * x + 1] = static_cast<unsigned char>(pixel >> 8);
                row[3 * x + 2] = static_cast<unsigned char>(pixel);
            }
            JSAMPROW rows[] = {row.data()};
            jpeg_write_scanlines(&info, rows, 1);
        }
        jpeg_finish_compress(&info);
        // The size is final only once compression has finished, and the copy must be made before
        // the buffer is freed. Destroying the compressor does not free that buffer, so it is
        // released separately.
        std::vector<std::uint8_t> bytes(buffer, buffer + size);
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return bytes;
    }

private:
    Frame frame_;
};

// A decoded image with three bytes a pixel, rows from the top without padding. Width and height
// stay 0 when the data was no JPEG, so a size check fails first.
struct Picture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<unsigned char> rgb;

    // True when the pixel is near the colour (JPEG is lossy).
    bool Near(std::uint32_t x, std::uint32_t y, std::uint32_t colour) const {
        // The point must lie inside the picture. In a picture 8 wide, pixel (6, 2) starts at byte
        // (2 * 8 + 6) * 3 = 66.
        const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        const int want[] = {static_cast<int>(colour >> 16 & 0xFF), static_cast<int>(colour >> 8 & 0xFF),
                            static_cast<int>(colour & 0xFF)};
        for (int i = 0; i < 3; ++i) {
            // Each channel may be off by up to 48: a red of 240 passes for 255, while blue against
            // red differs by 255 in two channels.
            if (std::abs(p[i] - want[i]) > 48) return false;
        }
        return true;
    }
};

Picture Decode(const std::string& bytes) {
    Picture picture;
    // The signature is checked first because libjpeg's standard error handler ends the whole
    // process on data that is no JPEG, where an empty picture only fails the test.
    if (bytes.size() < 3 || bytes.compare(0, 3, "\xFF\xD8\xFF") != 0) return picture;
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&info, TRUE);
    // Reading the header chooses a default output colour space, so RGB is set after it and before
    // decompression starts, which also settles the output size.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    picture.width = info.output_width;
    picture.height = info.output_height;
    picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
    while (info.output_scanline < info.output_height) {
        // Each row is decoded straight into its place: row 2 of a picture 8 wide begins at byte
        // 48.
        JSAMPROW rows[] = {&picture.rgb[static_cast<std::size_t>(info.output_scanline) * picture.width * 3]};
        jpeg_read_scanlines(&info, rows, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return picture;
}

// Builds the name from the clock at the time of this call, so it must run within the same clock
// second as the capture it is compared with.
std::wstring Expected_Name() {
    const platform::System_Time now = platform::Get_Local_Time();
    char name[64];
    std::snprintf(name, sizeof name, "%02d_%02d_%04d_%02d_%02d_%02d.jpg", now.wDay, now.wMonth, now.wYear,
                  now.wHour, now.wMinute, now.wSecond);
    return platform::From_Utf8(name);
}

// Spelled out and not taken from Screen_Capture_Folder, so a wrong folder from that function makes
// the tests fail.
const std::wstring Capture_Folder = L"/NANDFlash/0409/Profiles/kavri/Screen_Capture/";

class Screen_Capture_Test : public Settings_Test {
protected:
    Screen_Capture_Test() {
        Set_Display_Capture(display_);
        display_->Show(8, 4, Red, Blue);
    }
    // The library keeps the lent display for the whole process, so it is taken back here and the
    // next test does not inherit it.
    ~Screen_Capture_Test() override { Set_Display_Capture(nullptr); }

    // The test user logged in, with the folders the profiles make for a user.
    void Log_In_With_Capture_Folder() {
        Log_In_Folder();
        // A capture does not create this folder; without it, opening the file fails.
        Make_Folders(Capture_Folder);
    }

    std::size_t Files_In_Capture_Folder() const {
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& entry :
             std::filesystem::directory_iterator(*platform::fs::Host_Path(Capture_Folder))) {
            ++files;
        }
        return files;
    }

    // Shared with the library, so a test can change the frame after lending it and the next
    // capture sees the change.
    std::shared_ptr<Test_Display> display_ = std::make_shared<Test_Display>();
    // On a whole second, so that 400 ms later it is still the same second.
    platform::testing::Test_Clock clock_{platform::File_Time_Of_Unix_Epoch +
                                         1710498030ull * platform::File_Time_Per_Second};
};

TEST_F(Screen_Capture_Test, DisplayIsSavedAsAPictureNamedByTheTime) {
    Log_In_With_Capture_Folder();
    const std::wstring path = Configuration_Manager::Screen_Capture();
    EXPECT_EQ(path, Capture_Folder + Expected_Name());
    EXPECT_EQ(path.substr(path.size() - 4), L".jpg");

    const Picture picture = Decode(File_Bytes(path));
    ASSERT_EQ(picture.width, 8u);
    ASSERT_EQ(picture.height, 4u);
    // With a width of 8, columns 0 to 3 are red and 4 to 7 blue, so both points lie away from the
    // edge.
    EXPECT_TRUE(picture.Near(1, 1, Red));
    EXPECT_TRUE(picture.Near(6, 2, Blue));
}

// The file is a real JPEG, as its ".jpg" name says; its name, folder and rows are the device's:
// every field of the name two digits (the year four), the folder beside the user's settings
// folder, and a screen whose rows are no multiple of four bytes long comes out upright and
// unskewed.
TEST_F(Screen_Capture_Test, NameFolderAndRowsOfAJpegCapture) {
    Log_In_With_Capture_Folder();
    // The third number is the weekday and the fourth the day, so this is 5 March 2024 at 07:08:09.
    // The single digits check the leading zeros in the name.
    ASSERT_TRUE(platform::Set_Local_Time({2024, 3, 2, 5, 7, 8, 9, 0}));
    // 803 pixels: 2,409 bytes of blue-green-red a row, which a bitmap pads to 2,412.
    display_->Show(803, 480, Blue, Red);
    const std::wstring path = Configuration_Manager::Screen_Capture();
    EXPECT_EQ(path, L"/NANDFlash/0409/Profiles/kavri/Screen_Capture/05_03_2024_07_08_09.jpg");
    const std::string bytes = File_Bytes(path);
    ASSERT_GE(bytes.size(), 3u);
    EXPECT_EQ(bytes.compare(0, 3, "\xFF\xD8\xFF"), 0) << "a JPEG, not a bitmap";
    const Picture picture = Decode(bytes);
    ASSERT_EQ(picture.width, 803u);
    ASSERT_EQ(picture.height, 480u);
    // A row read with the wrong length would move the edge between the halves row by row.
    for (const std::uint32_t y : {0u, 10u, 240u, 470u, 479u}) {
        EXPECT_TRUE(picture.Near(0, y, Blue)) << y;
        // The edge lies at column 401, and columns 380 and 420 keep clear of the blur around it. A
        // row length wrong by one pixel would shift the edge by 240 columns at row 240.
        EXPECT_TRUE(picture.Near(380, y, Blue)) << y;
        EXPECT_TRUE(picture.Near(420, y, Red)) << y;
        EXPECT_TRUE(picture.Near(802, y, Red)) << y;
    }
}

TEST_F(Screen_Capture_Test, SecondCaptureOfTheSameSecondReplacesTheFirst) {
    Log_In_With_Capture_Folder();
    const std::wstring first = Configuration_Manager::Screen_Capture();
    display_->Show(8, 4, Green, Green);
    // The name has no milliseconds, so 400 ms later it is the same and the new file overwrites the
    // red and blue one.
    clock_.Advance(400ms);
    EXPECT_EQ(Configuration_Manager::Screen_Capture(), first);
    EXPECT_TRUE(Decode(File_Bytes(first)).Near(1, 1, Green));
    EXPECT_EQ(Files_In_Capture_Folder(), 1u);

    // Now 1.4 seconds have passed since the first capture, so the name differs in its seconds.
    clock_.Advance(1s);
    const std::wstring later = Configuration_Manager::Screen_Capture();
    EXPECT_NE(later, first);
    EXPECT_TRUE(Decode(File_Bytes(later)).Near(1, 1, Green));
}

TEST_F(Screen_Capture_Test, WholeDeviceScreenIsCaptured) {
    Log_In_With_Capture_Folder();
    display_->Show(800, 480, Blue, Red);
    const Picture picture = Decode(File_Bytes(Configuration_Manager::Screen_Capture()));
    EXPECT_EQ(picture.width, 800u);
    EXPECT_EQ(picture.height, 480u);
    EXPECT_TRUE(picture.Near(100, 400, Blue));
    EXPECT_TRUE(picture.Near(700, 10, Red));
}

TEST_F(Screen_Capture_Test, NothingIsSavedWhenThereIsNoPicture) {
    // Each case spoils one thing. Dropping a pixel leaves 31 where 8 x 4 needs 32; the 0 x 0 frame
    // has a matching count of 0 and is refused for its size alone.
    const struct {
        const char* name;
        std::function<void(Test_Display&)> arrange;
    } cases[] = {
        {"no display lent", [](Test_Display&) { Set_Display_Capture(nullptr); }},
        {"encoder fails", [](Test_Display& display) { display.Encoder_Fails = true; }},
        {"frame not whole", [](Test_Display& display) { display.Shown().Pixels.pop_back(); }},
        {"empty frame", [](Test_Display& display) { display.Show(0, 0, Red, Red); }},
    };
    Log_In_With_Capture_Folder();
    for (const auto& c : cases) {
        c.arrange(*display_);
        EXPECT_EQ(Configuration_Manager::Screen_Capture(), Screen_Capture_Error) << c.name;
        // The count shows that the capture gave up before it created a file, so not even an empty
        // one is left.
        EXPECT_EQ(Files_In_Capture_Folder(), 0u) << c.name;
        // Everything a case may have changed is put back, so the next one fails for its own reason
        // only.
        Set_Display_Capture(display_);
        display_->Encoder_Fails = false;
        display_->Show(8, 4, Red, Blue);
    }
}

TEST_F(Screen_Capture_Test, MissingFolderIsReported) {
    Log_In_Folder();  // the user's "Screen_Capture" folder was never made
    // The fixture's display and frame are whole, so the error can only come from opening the file.
    EXPECT_EQ(Configuration_Manager::Screen_Capture(), Screen_Capture_Error);
}

TEST_F(Screen_Capture_Test, FolderLiesBesideTheUsersSettingsFolder) {
    const struct {
        std::wstring current_path;
        std::wstring folder;
    } cases[] = {
        {L"/NANDFlash/0409/Profiles/kavri/Config", L"/NANDFlash/0409/Profiles/kavri/Screen_Capture/"},
        {L"/NANDFlash/0409/Profiles/kavri/Config/", L"/NANDFlash/0409/Profiles/kavri/Screen_Capture/"},
        {L"\\NANDFlash\\0409\\Profiles\\kavri\\config",
         L"\\NANDFlash\\0409\\Profiles\\kavri\\Screen_Capture/"},
        // A name holding "Config" is the user's, not the settings folder's.
        {L"/NANDFlash/0409/Profiles/MyConfigUser/Config",
         L"/NANDFlash/0409/Profiles/MyConfigUser/Screen_Capture/"},
        {L"/NANDFlash/0409/Profiles/Config/Config", L"/NANDFlash/0409/Profiles/Config/Screen_Capture/"},
        {L"/NANDFlash/0409/Profiles/kavri", L"/NANDFlash/0409/Profiles/kavri/Screen_Capture/"},
    };
    for (const auto& c : cases) {
        // Only the path text is worked on, so no folder has to exist. For ".../kavri/Config/" the
        // end slash goes, then "Config", and "Screen_Capture/" is added to ".../kavri/"; without
        // "Config" a slash is added first.
        Configuration_Manager::setCurrentPath(c.current_path);
        EXPECT_EQ(Screen_Capture_Folder(), c.folder) << platform::To_Utf8(c.current_path);
    }
}

}  // namespace
}  // namespace Param_Store::testing

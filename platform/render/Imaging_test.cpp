// The display capture and the screenshot writer's encoding: the files it writes open in a
// standard decoder, and each failing step has the outcome of the writer's failure table.

#include "platform/render/Imaging.h"
#include "platform/render/Jpeg_Test_Decoder.h"
#include "platform/render/testing/Render_Test_Support.h"
#include "platform/testing/Temp_Device_Root.h"

#include <cstdio>

namespace platform::render::testing {
namespace {

using xaml::E_FAIL;
using xaml::S_FALSE;
using xaml::S_OK;

// Distinct failure codes, so that a row can tell a code passed on unchanged from one replaced on
// the way.
constexpr xaml::HRESULT E_ACCESSDENIED = static_cast<xaml::HRESULT>(0x80070005u);
constexpr xaml::HRESULT CO_E_NOTINITIALIZED = static_cast<xaml::HRESULT>(0x800401F0u);

// A display of its own with a known picture: red top half, blue bottom half, a white pixel at
// the top-left corner.
void Paint_Known(Display& display) {
    // One 32-bit word per pixel, with red in bits 16 to 23 and blue in the lowest byte.
    std::vector<std::uint32_t> frame(800 * 480);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 800; ++x)
            frame[static_cast<std::size_t>(y * 800 + x)] = y < 240 ? 0xFF0000 : 0x0000FF;
    }
    // The single odd pixel fixes the orientation: a picture mirrored or turned over would show it
    // in another corner.
    frame[0] = 0xFFFFFF;
    display.Publish(frame.data(), 800 * 4, {Rect{0, 0, 800, 480}});
}

// Gives each test its own device root, a painted display and an existing target folder. The same
// file is named twice: `path` as the device path given to the writer, `file` as the host path
// where the result is looked for.
class Screenshot : public ::testing::Test {
protected:
    // Declared first because `folder` and `file` are built from it.
    platform::testing::Temp_Device_Root root;
    Display display{800, 480};
    std::filesystem::path folder =
        root.Path() / "NANDFlash" / "0409" / "Profiles" / "kavri" / "Screen_Capture";
    const std::wstring path = L"\\NANDFlash\\0409\\Profiles\\kavri\\Screen_Capture\\07_03_2019_09_05_03.jpg";
    std::filesystem::path file = folder / "07_03_2019_09_05_03.jpg";

    void SetUp() override {
        // The writer does not create folders; without this one, making the encoder would fail.
        std::filesystem::create_directories(folder);
        Paint_Known(display);
    }
    // Faults are process-wide, so a test that stops at a failed ASSERT would otherwise pass them
    // on to the next test.
    void TearDown() override { Clear_Imaging_Faults(); }
};

TEST(Display_Capture, Is_A_Bottom_Up_24_Bit_Bitmap_With_Padded_Rows) {
    // Rows are padded to a multiple of 4 bytes: 800 pixels take 2400 bytes and need none, 799 take
    // 2397 and grow to 2400, 1 takes 3 and grows to 4.
    EXPECT_EQ(Dib_Stride(800, 24), 2400);
    EXPECT_EQ(Dib_Stride(799, 24), 2400);
    EXPECT_EQ(Dib_Stride(1, 24), 4);
    EXPECT_EQ(Pixel_Format_For(24), 0x00021808u);
    EXPECT_EQ(Pixel_Format_For(1), 0x00030101u);
    EXPECT_EQ(Pixel_Format_For(4), 0x00030402u);
    EXPECT_EQ(Pixel_Format_For(8), 0x00030803u);
    EXPECT_EQ(Pixel_Format_For(32), 0x0026200Au);
    // 16 bits have no row in the format table, so they get the same fallback code as 32 bits.
    EXPECT_EQ(Pixel_Format_For(16), 0x0026200Au);

    Display display(800, 480);
    Paint_Known(display);
    const Display_Capture capture = Capture_Display(display);
    EXPECT_EQ(capture.width, 800);
    EXPECT_EQ(capture.height, 480);
    EXPECT_EQ(capture.stride, 2400);
    ASSERT_EQ(capture.bits.size(), 2400u * 480u);
    // The first stored row is the screen's bottom row (blue); the last holds the white corner.
    EXPECT_EQ(capture.bits[0], 0xFF);  // blue
    EXPECT_EQ(capture.bits[2], 0x00);  // red
    // The last of 480 stored rows begins at byte 479 * 2400 = 1149600 and is the screen's top row.
    const std::uint8_t* top = capture.bits.data() + 479 * 2400;
    EXPECT_EQ(top[0], 0xFF);
    EXPECT_EQ(top[1], 0xFF);
    EXPECT_EQ(top[2], 0xFF);
    EXPECT_EQ(top[3], 0x00);  // next pixel: red, stored blue-green-red
    EXPECT_EQ(top[5], 0xFF);
}

TEST(Display_Capture, Saves_As_Png_Or_Says_Why_Not) {
    Display display(800, 480);
    Paint_Known(display);
    Temp_Folder folder;
    std::string error;
    ASSERT_TRUE(Save_Display_Png(folder.Path() / "screen.png", error, display)) << error;
    Decoded_Image png;
    ASSERT_TRUE(Decode_Image(Read_Bytes(folder.Path() / "screen.png"), png, error)) << error;
    EXPECT_EQ(png.width, 800);
    EXPECT_EQ(png.height, 480);
    // The mask drops the alpha byte, leaving red, green and blue to compare.
    EXPECT_EQ(png.pixels[0] & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(png.pixels[1] & 0xFFFFFF, 0xFF0000u);
    // A missing folder must give a failure with a message, and must not be created on the way.
    EXPECT_FALSE(Save_Display_Png(folder.Path() / "missing" / "screen.png", error, display));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "missing"));
}

TEST(Display_Capture, Follows_What_The_Renderer_Publishes) {
    xaml::Application app;
    auto page = std::make_shared<xaml::UserControl>();
    ASSERT_EQ(page->Load_Markup_Text(
                  R"(<UserControl xmlns="http://schemas.microsoft.com/winfx/2006/xaml/presentation">
      <Grid Background="#FF00FF00"><Border Width="100" Height="100" HorizontalAlignment="Left" VerticalAlignment="Top" Background="#FF0000FF"/></Grid></UserControl>)"),
              S_OK);
    auto host = app.Create_Host(page);
    Display display(800, 480);
    Renderer renderer(800, 480, &display);
    renderer.Render(*page);
    const Display_Capture capture = Capture_Display(display);
    const std::uint8_t* top_left = capture.bits.data() + 479 * 2400;
    EXPECT_EQ(top_left[0], 0xFF);  // blue box in the corner
    EXPECT_EQ(top_left[1], 0x00);
    // The first stored pixel is the screen's bottom-left one, outside the 100 by 100 box; byte 1
    // is its green part.
    EXPECT_EQ(capture.bits[1], 0xFF);  // green page at the bottom
    const std::uint64_t before = display.Frame_Number();
    // The second pass finds no change: it returns an empty area, and the display keeps its frame
    // number.
    EXPECT_TRUE(renderer.Render(*page).Empty());
    EXPECT_EQ(display.Frame_Number(), before);  // nothing changed: nothing published
}

TEST_F(Screenshot, Jpeg_Opens_In_A_Standard_Decoder_With_The_Screen_Size) {
    const Screen_Image_Result r = Save_Screen_Image(path, L"jpg", display);
    EXPECT_EQ(r.result, S_OK);
    EXPECT_TRUE(r.show_path);
    const auto bytes = Read_Bytes(file);
    ASSERT_GT(bytes.size(), 100u);
    // Decoded by the test's own helper rather than by Decode_Image, so the check does not lean on
    // the library's decoder.
    const auto jpeg = testing::Decode_Jpeg(bytes);
    ASSERT_TRUE(jpeg.ok);
    EXPECT_EQ(jpeg.width, 800);
    EXPECT_EQ(jpeg.height, 480);
    // Upright: red at the top, blue at the bottom.
    const std::uint8_t* top = &jpeg.rgb[static_cast<std::size_t>((100 * 800 + 400) * 3)];
    const std::uint8_t* bottom = &jpeg.rgb[static_cast<std::size_t>((400 * 800 + 400) * 3)];
    // JPEG is lossy, so the colours are held to bounds instead of to exactly 255 and 0.
    EXPECT_GT(top[0], 220);
    EXPECT_LT(top[2], 40);
    EXPECT_LT(bottom[0], 40);
    EXPECT_GT(bottom[2], 220);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".part"));
}

// The format word alone decides the encoder; the file name keeps its .jpg ending throughout.
TEST_F(Screenshot, Png_And_Bmp_Words_Choose_Their_Encoders_Under_The_Same_Name) {
    ASSERT_EQ(Save_Screen_Image(path, L"png", display).result, S_OK);
    Decoded_Image png;
    std::string error;
    auto bytes = Read_Bytes(file);
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(bytes[1], 'P');  // a PNG, though the name ends in .jpg
    ASSERT_TRUE(Decode_Image(bytes, png, error)) << error;
    EXPECT_EQ(png.width, 800);
    EXPECT_EQ(png.pixels[0] & 0xFFFFFF, 0xFFFFFFu);  // the white corner, top-left
    // Row 479, column 0 is the bottom-left pixel; blue there shows that the bottom-up capture was
    // turned upright.
    EXPECT_EQ(png.pixels[479 * 800] & 0xFFFFFF, 0x0000FFu);

    // Saves over the PNG just written, so this also covers replacing an existing file.
    ASSERT_EQ(Save_Screen_Image(path, L"bmp", display).result, S_OK);
    bytes = Read_Bytes(file);
    // 14 + 40 header bytes and 480 rows of 2400 bytes: 54 + 1152000 = 1152054.
    EXPECT_EQ(bytes.size(), 1152054u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
}

// One row per line of the writer's failure table (and the choices it leaves open).
TEST_F(Screenshot, Each_Failing_Step_Has_The_Outcome_Of_The_Failure_Table) {
    struct Row {
        const char* step;
        Imaging_Faults faults;
        std::wstring word;
        bool com_already_started;
        xaml::HRESULT result;
        bool show_path;
        bool file;
    };
    // Takes a pointer to a field of the fault table and sets that one alone; the others stay S_OK,
    // so each such row fails at a single step.
    const auto fault = [](auto member, xaml::HRESULT code) {
        Imaging_Faults f;
        f.*member = code;
        return f;
    };
    Imaging_Faults none_installed;
    none_installed.no_encoders = true;
    // Failures up to the making of the encoder expect the start result, not their own code:
    // encoder creation fails with E_ACCESSDENIED, yet the row expects S_OK. From the sink on, the
    // step's own code is expected.
    const std::vector<Row> rows{
        {"component runtime start", fault(&Imaging_Faults::com_start, CO_E_NOTINITIALIZED), L"jpg", false,
         CO_E_NOTINITIALIZED, true, false},
        {"factory", fault(&Imaging_Faults::factory, E_FAIL), L"jpg", false, S_OK, true, false},
        {"factory, runtime already started", fault(&Imaging_Faults::factory, E_FAIL), L"jpg", true, S_FALSE,
         true, false},
        {"encoder list", fault(&Imaging_Faults::encoder_list, E_FAIL), L"jpg", false, S_OK, true, false},
        {"encoder creation", fault(&Imaging_Faults::encoder_create, E_ACCESSDENIED), L"jpg", false, S_OK,
         true, false},
        {"no encoder for GIF", {}, L"gif", false, S_OK, true, false},
        {"word in upper case", {}, L"JPG", false, 1, false, false},
        {"unknown word", {}, L"tiff", false, 1, false, false},
        {"no encoder installed", none_installed, L"jpg", false, 1, false, false},
        {"encoder sink", fault(&Imaging_Faults::encoder_sink, E_ACCESSDENIED), L"jpg", false, E_ACCESSDENIED,
         false, false},
        {"bitmap", fault(&Imaging_Faults::bitmap, xaml::E_OUTOFMEMORY), L"jpg", false, xaml::E_OUTOFMEMORY,
         false, false},
        {"flip", fault(&Imaging_Faults::flip, E_FAIL), L"jpg", false, E_FAIL, false, false},
        {"push into the sink", fault(&Imaging_Faults::push, E_FAIL), L"jpg", false, E_FAIL, false, false},
        {"finishing the file", fault(&Imaging_Faults::finish, E_FAIL), L"jpg", false, E_FAIL, false, false},
        {"none", {}, L"jpg", false, S_OK, true, true},
        {"none, runtime already started", {}, L"jpg", true, S_OK, true, true},
    };
    for (const Row& row : rows) {
        // A file left by an earlier row would make a failing step look as if it had written one.
        std::filesystem::remove(file);
        Set_Imaging_Faults(row.faults);
        bool started_here = false;
        if (row.com_already_started) {
            // The outer start must succeed whatever the row's faults are, so they are lifted for
            // it and set again afterwards.
            Clear_Imaging_Faults();
            // Holds one start open, so the writer's own start is the second on this thread and
            // gets S_FALSE.
            ASSERT_EQ(Co_Initialize_Ex(), S_OK);
            started_here = true;
            Set_Imaging_Faults(row.faults);
        }
        const Screen_Image_Result r = Save_Screen_Image(path, row.word, display);
        // Cleared before the checks, since a row that fails the runtime start would also fail the
        // fresh start below.
        Clear_Imaging_Faults();
        EXPECT_EQ(r.result, row.result) << row.step;
        EXPECT_EQ(r.show_path, row.show_path) << row.step;
        EXPECT_EQ(std::filesystem::exists(file), row.file) << row.step;
        EXPECT_FALSE(std::filesystem::exists(file.string() + ".part")) << row.step;
        // Ends the outer start first; otherwise the fresh start below would see S_FALSE without
        // any leak in the writer.
        if (started_here) Co_Uninitialize();
        // Every run released the runtime it started: it starts afresh on this thread.
        EXPECT_EQ(Co_Initialize_Ex(), S_OK) << row.step;
        Co_Uninitialize();
    }
}

TEST_F(Screenshot, A_Path_Outside_The_Device_Root_Or_Folder_Is_Refused_Without_A_File) {
    // The first ".." climbs from NANDFlash to the device root and the second leaves it, so the
    // file would land beside the root.
    const Screen_Image_Result escape = Save_Screen_Image(L"\\NANDFlash\\..\\..\\escape.jpg", L"jpg", display);
    EXPECT_EQ(escape.result, S_OK);  // as a failed encoder creation: path shown, no file
    EXPECT_TRUE(escape.show_path);
    EXPECT_FALSE(std::filesystem::exists(root.Path().parent_path() / "escape.jpg"));
    // This path stays inside the root but its folder does not exist. Making the encoder fails, and
    // the caller sees the start result, S_OK, although no file was written.
    const Screen_Image_Result missing = Save_Screen_Image(L"\\NANDFlash\\missing\\x.jpg", L"jpg", display);
    EXPECT_EQ(missing.result, S_OK);
    EXPECT_FALSE(std::filesystem::exists(root.Path() / "NANDFlash" / "missing" / "x.jpg"));
}

}  // namespace
}  // namespace platform::render::testing

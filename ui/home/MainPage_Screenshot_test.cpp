// The home screen's screenshots: the file's name and place, the format words, the outcome of each
// failing step as the page shows it, the information pop-up's 3 s, and the two ways a screenshot
// is asked for on the page (its button, and the "ScreenShot" event on the page's own thread).

#include "ui/home/MainPage.h"

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "common/Named_Objects.h"
#include "platform/clock/Test_Clock.h"
#include "platform/fs/Device_Path.h"
#include "platform/kernel/Named_Event.h"
#include "platform/render/Display.h"
#include "platform/render/Imaging.h"
#include "platform/render/Jpeg_Test_Decoder.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Waiting.h"
#include "platform/xaml/Test_Driver.h"
#include "ui/app/Kavri_Resources.h"
#include "ui/app/User_Controls.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/home/MainPage_Tick.h"

namespace mainpage_screenshot_test {

using namespace platform::xaml;
using namespace std::chrono_literals;
namespace render = platform::render;

constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u);

std::vector<std::uint8_t> Read_Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes;
    char c;
    while (in.get(c)) bytes.push_back(static_cast<std::uint8_t>(c));
    return bytes;
}

// The display shows a known picture: red top half, blue bottom half.
void Paint_Display() {
    std::vector<std::uint32_t> frame(800 * 480);
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = i < frame.size() / 2 ? 0xFF0000 : 0x0000FF;
    render::Display::Instance().Publish(frame.data(), 800 * 4, {render::Rect{0, 0, 800, 480}});
}

TEST(Screenshot_File_Name, IsDayMonthYearHourMinuteSecondWithTwoDigitFields) {
    struct Case {
        platform::System_Time time;
        const wchar_t* name;
    };
    const Case cases[] = {
        {{2019, 12, 2, 31, 23, 59, 59, 999}, L"31_12_2019_23_59_59.jpg"},
        {{2019, 3, 4, 7, 9, 5, 3, 0}, L"07_03_2019_09_05_03.jpg"},
        {{2000, 1, 6, 1, 0, 0, 0, 0}, L"01_01_2000_00_00_00.jpg"},
        {{987, 10, 0, 10, 10, 10, 10, 0}, L"10_10_0987_10_10_10.jpg"},
    };
    for (const Case& c : cases) EXPECT_EQ(Screenshot_File_Name(c.time), c.name) << Narrow(c.name);
}

class Home_Screenshot : public ::testing::Test {
protected:
    platform::testing::Temp_Device_Root root;
    platform::testing::Test_Clock clock;
    Application app;
    std::shared_ptr<MainPage> page;
    std::wstring folder;  // the user's screen-capture folder, a device path
    std::wstring path;    // the screenshot of the frozen clock's second
    std::filesystem::path file;

    void SetUp() override {
        auto resources = Find_Kavri_Resource(L"App.xaml");
        ASSERT_TRUE(resources);
        ASSERT_EQ(app.Load_Resource_Dictionary_Text(*resources), S_OK) << app.Load_Error();
        page = std::dynamic_pointer_cast<MainPage>(MainPage::Create());
        ASSERT_TRUE(page);
        ASSERT_TRUE(platform::Set_Local_Time({2019, 12, 0, 31, 23, 59, 59, 0}));
        ASSERT_NO_FATAL_FAILURE(Aim_At_Current_User());
        Paint_Display();
    }
    // The screenshot of the device clock's second in the current user's screen-capture folder.
    void Aim_At_Current_User() {
        folder = Configuration_Setting_Mapper::get_Instance()->Get_Current_Screen_Path();
        path = folder + Screenshot_File_Name(platform::Get_Local_Time());
        auto host = platform::fs::Host_Path(path);
        ASSERT_TRUE(host);
        file = *host;
    }
    void TearDown() override { render::Clear_Imaging_Faults(); }

    // The writer needs the pop-up's two elements; the whole set is the start-up tests' business.
    void Bind() {
        (void)page->InitializeComponent();
        ASSERT_NO_FATAL_FAILURE(Expect_Popup_Elements());
    }
    void Expect_Popup_Elements() const {
        for (const wchar_t* name : {L"Home_Info", L"Home_InfoMessage", L"Home_Screenshot"})
            ASSERT_TRUE(page->Find<Element>(name)) << Narrow(name);
    }
    // The page in a host, which loads it; with the program's user controls registered the home
    // page makes its graph, and the tick counts down only for a page that has its graph.
    std::shared_ptr<Visual_Host> Host_With_Graph() {
        EXPECT_EQ(RegisterUserControls(), S_OK);
        auto host = app.Create_Host(page);
        EXPECT_TRUE(host && page->Sub<::Graph>());
        return host;
    }

    bool Popup_Shown() const {
        return page->Find<Border>(L"Home_Info")->Get_Visibility() == Visibility::Visible;
    }
    std::wstring Popup_Text() const { return page->Find<TextBlock>(L"Home_InfoMessage")->Get_Text(); }
    // A message without text takes the pop-up down and empties it.
    void Close_Popup() { ASSERT_EQ(page->Show_Info_Message(L""), 0); }
};

TEST_F(Home_Screenshot, TheJpegLandsInTheUsersScreenCaptureFolderAndOpensInAStandardDecoder) {
    Bind();
    EXPECT_TRUE(folder.ends_with(L"/Screen_Capture/")) << Narrow(folder);
    ASSERT_EQ(page->Save_Screenshot(L"jpg"), S_OK);
    const auto jpeg = platform::render::testing::Decode_Jpeg(Read_Bytes(file));
    ASSERT_TRUE(jpeg.ok) << file;
    EXPECT_EQ(jpeg.width, 800);
    EXPECT_EQ(jpeg.height, 480);
    // Upright: red at the top, blue at the bottom.
    const std::uint8_t* top = &jpeg.rgb[(100 * 800 + 400) * 3];
    const std::uint8_t* bottom = &jpeg.rgb[(400 * 800 + 400) * 3];
    EXPECT_GT(top[0], 220);
    EXPECT_LT(top[2], 40);
    EXPECT_LT(bottom[0], 40);
    EXPECT_GT(bottom[2], 220);
    EXPECT_TRUE(Popup_Shown());
    EXPECT_EQ(Popup_Text(), path);
}

TEST_F(Home_Screenshot, TheFormatWordChoosesTheEncoderExactlyButNeverTheName) {
    Bind();
    struct Case {
        const wchar_t* word;
        HRESULT result;
        const char* magic;  // the file's first bytes; null: no file
        bool popup;
    };
    const Case cases[] = {
        {L"jpg", S_OK, "\xFF\xD8\xFF", true},
        {L"png", S_OK, "\x89PNG", true},
        {L"bmp", S_OK, "BM", true},
        {L"gif", S_OK, nullptr, true},  // no GIF encoder: as an encoder that cannot be made
        {L"JPG", 1, nullptr, false},
        {L"Png", 1, nullptr, false},
        {L"jpeg", 1, nullptr, false},
        {L"", 1, nullptr, false},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(file);
        Close_Popup();
        EXPECT_EQ(page->Save_Screenshot(c.word), c.result) << Narrow(c.word);
        EXPECT_EQ(Popup_Shown(), c.popup) << Narrow(c.word);
        EXPECT_EQ(Popup_Text(), c.popup ? path : L"") << Narrow(c.word);
        if (c.magic == nullptr) {
            EXPECT_FALSE(std::filesystem::exists(file)) << Narrow(c.word);
            continue;
        }
        const auto bytes = Read_Bytes(file);
        const std::string magic(c.magic);
        ASSERT_GE(bytes.size(), magic.size()) << Narrow(c.word);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(magic.size())),
                  magic)
            << Narrow(c.word);
    }
}

// The rows of the writer's failure table, as the page shows them.
TEST_F(Home_Screenshot, AFailingStepGivesItsResultWithOrWithoutThePathAndNoFile) {
    Bind();
    struct Case {
        const char* step;
        render::Imaging_Faults faults;
        HRESULT result;
        bool popup;
    };
    const auto fault = [](auto member, HRESULT code) {
        render::Imaging_Faults f;
        f.*member = code;
        return f;
    };
    render::Imaging_Faults none_installed;
    none_installed.no_encoders = true;
    const Case cases[] = {
        {"component runtime start", fault(&render::Imaging_Faults::com_start, CO_E_NOTINITIALIZED),
         CO_E_NOTINITIALIZED, true},
        {"factory", fault(&render::Imaging_Faults::factory, E_FAIL), S_OK, true},
        {"encoder list", fault(&render::Imaging_Faults::encoder_list, E_FAIL), S_OK, true},
        {"encoder creation", fault(&render::Imaging_Faults::encoder_create, E_ACCESSDENIED), S_OK, true},
        {"no encoder installed", none_installed, 1, false},
        {"encoder sink", fault(&render::Imaging_Faults::encoder_sink, E_ACCESSDENIED), E_ACCESSDENIED, false},
        {"push into the sink", fault(&render::Imaging_Faults::push, E_OUTOFMEMORY), E_OUTOFMEMORY, false},
        {"finishing the file", fault(&render::Imaging_Faults::finish, E_FAIL), E_FAIL, false},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(file);
        Close_Popup();
        render::Set_Imaging_Faults(c.faults);
        EXPECT_EQ(page->Save_Screenshot(L"jpg"), c.result) << c.step;
        render::Clear_Imaging_Faults();
        EXPECT_EQ(Popup_Shown(), c.popup) << c.step;
        EXPECT_EQ(Popup_Text(), c.popup ? path : L"") << c.step;
        EXPECT_FALSE(std::filesystem::exists(file)) << c.step;
    }
}

TEST_F(Home_Screenshot, ThePopupClosesOnTheSeventyFifthTickAndANewMessageStartsTheCountAgain) {
    Bind();
    auto host = Host_With_Graph();
    ASSERT_TRUE(host && page->Sub<::Graph>());
    page->Stop_Update_Timer();    // the test's ticks are the only ones that count
    EXPECT_FALSE(Popup_Shown());  // no empty pop-up before the first message
    EXPECT_EQ(page->Show_Info_Message(L"first"), 0);
    for (int tick = 1; tick < 75; ++tick) page->Update_Timer_Tick();
    EXPECT_TRUE(Popup_Shown());
    EXPECT_EQ(Popup_Text(), L"first");
    EXPECT_EQ(page->Show_Info_Message(L"second"), 0);
    for (int tick = 1; tick < 75; ++tick) page->Update_Timer_Tick();
    EXPECT_TRUE(Popup_Shown());
    page->Update_Timer_Tick();
    EXPECT_FALSE(Popup_Shown());
    // Later ticks leave a closed pop-up closed.
    for (int tick = 0; tick < 100; ++tick) page->Update_Timer_Tick();
    EXPECT_FALSE(Popup_Shown());
}

TEST_F(Home_Screenshot, APageWithoutThePopupsTextIsNotCompleteButStillSavesAndShowsWhatItHas) {
    auto partial = std::make_shared<MainPage>();
    ASSERT_EQ(partial->Load_Markup_Text(
                  R"(<UserControl xmlns="http://schemas.microsoft.com/winfx/2006/xaml/presentation"
             xmlns:x="http://schemas.microsoft.com/winfx/2006/xaml">
  <Grid x:Name="LayoutRoot"><Button x:Name="Home_Screenshot"/><Border x:Name="Home_Info" Visibility="Collapsed"/></Grid>
</UserControl>)"),
              S_OK)
        << partial->Load_Error();
    EXPECT_EQ(partial->InitializeComponent(), E_FAIL);
    EXPECT_EQ(partial->Save_Screenshot(L"jpg"), S_OK);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(partial->Find<Border>(L"Home_Info")->Get_Visibility(), Visibility::Visible);
}

// Shown by the host: the button's click and the event thread run the writer, and the page's
// tick closes the pop-up.
TEST_F(Home_Screenshot, TheButtonAndTheScreenShotEventEachSaveOne) {
    // Held by the test, so that a set made before the page's thread waits is kept for it.
    platform::Named_Event screenshot = platform::Named_Event::Create_Or_Open(named_objects::ScreenShot_Event);
    ASSERT_TRUE(screenshot);
    auto host = Host_With_Graph();
    ASSERT_TRUE(host && page->Sub<::Graph>());
    ASSERT_NO_FATAL_FAILURE(Expect_Popup_Elements());
    Test_Driver driver(page);
    // One move of the device clock by a tick's period, and the tick that started after it; the
    // ticks run one after another, so every tick owed before has run too.
    const auto next_tick = [&] {
        const std::uint64_t before = page->Tick().Ticks_Run();
        clock.Advance(40ms);
        const std::int64_t moved_to = platform::Monotonic_Ns();
        const bool came = platform::testing::Eventually(
            [&] {
                return page->Tick().Ticks_Run() != before && page->Tick().Last_Tick_Start_Ns() >= moved_to;
            },
            platform::testing::Fault_Limit, 0ms);
        driver.Run_Pending();
        return came;
    };

    // The home toolbar is out after a log-in; the screenshot goes to the user's folder. The
    // log-in's settings load pauses, which moves the clock: the ticks it is owed run first.
    ASSERT_TRUE(driver.Type(L"Login_Username", L"kavri"));
    ASSERT_TRUE(driver.Type(L"Login_Password", L"brisk"));
    ASSERT_TRUE(driver.Click(L"Login"));
    driver.Run_Pending();
    for (int tick = 0; tick < 25; ++tick) ASSERT_TRUE(next_tick()) << "tick " << tick << " never came";
    ASSERT_NO_FATAL_FAILURE(Aim_At_Current_User());
    Close_Popup();
    ASSERT_TRUE(driver.Click(L"Home_Screenshot"));
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(Popup_Shown());
    EXPECT_EQ(Popup_Text(), path);

    std::filesystem::remove(file);
    Close_Popup();
    ASSERT_TRUE(screenshot.Set());
    // The file comes from the event thread; its pop-up is handed to this, the UI thread.
    (void)platform::testing::Eventually(
        [&] {
            driver.Run_Pending();
            return Popup_Text() == path;
        },
        platform::testing::Fault_Limit, 10ms);
    EXPECT_EQ(Popup_Text(), path);
    EXPECT_TRUE(Popup_Shown());
    EXPECT_TRUE(platform::render::testing::Decode_Jpeg(Read_Bytes(file)).ok);

    // The page's own tick closes the pop-up: not before 75 ticks of 40 ms have passed on the
    // device clock, and surely some time after. Each move's tick is awaited (one that started
    // after the move), so that 74 ticks have truly run when the pop-up must still be there.
    for (int tick = 1; tick < 75; ++tick) ASSERT_TRUE(next_tick()) << "tick " << tick << " never came";
    EXPECT_TRUE(Popup_Shown());
    EXPECT_TRUE(platform::testing::Eventually(
        [&] {
            driver.Run_Pending();
            if (!Popup_Shown()) return true;
            clock.Advance(40ms);
            return false;
        },
        platform::testing::Fault_Limit, 1ms))
        << "the pop-up stays";
}

}  // namespace mainpage_screenshot_test

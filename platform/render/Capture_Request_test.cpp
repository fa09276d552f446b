// The bench tools' picture requests: a tool gets the frame the UI thread draws as a PNG file,
// hears at once when no screen serves the device root, and is told why when none comes.

#include "platform/render/Capture_Request.h"
#include "platform/render/Screen.h"
#include "platform/render/testing/Render_Test_Support.h"
#include "platform/testing/Temp_Device_Root.h"

#include <chrono>
#include <future>
#include <thread>

namespace platform::render::testing {
namespace {

using namespace std::chrono_literals;

class Capture_Request_Test : public Page_Fixture {
protected:
    platform::testing::Temp_Device_Root root;
    std::filesystem::path target = folder.Path() / "shot.png";

    // Asks from another thread while this one, the UI thread, runs what is posted to it.
    bool Ask(std::string& error, std::chrono::milliseconds timeout = 60s) {
        auto answer =
            std::async(std::launch::async, [&] { return Request_Screen_Capture(target, timeout, error); });
        while (answer.wait_for(10ms) != std::future_status::ready) app.Get_Dispatcher().Run_Pending();
        return answer.get();
    }

    std::filesystem::path Channel() const { return root.Path() / "run" / "screen"; }

    // What is left in the channel folder besides its lock file.
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(Channel(), ec)) {
            if (entry.path().filename() != "screen.lock") names.push_back(entry.path().filename().string());
        }
        return names;
    }
};

TEST_F(Capture_Request_Test, The_Tool_Gets_The_Frame_The_Screen_Draws_Now) {
    Load_Text(R"(<Grid Background="#FF00FF00"><Border x:Name="Corner" Width="100" Height="50"
                   HorizontalAlignment="Left" VerticalAlignment="Top" Background="#FF0000FF"/></Grid>)");
    Screen_Options options;
    options.headless = true;
    options.draw_on_change = false;
    options.serve_capture_requests = true;
    Screen screen(app.Get_Dispatcher(), page, options);
    ASSERT_TRUE(screen.Serves_Capture_Requests());
    // Changed after the last drawing: the picture shows the change all the same.
    Get(L"Corner")->Set_Background(app.Create_Solid_Color_Brush(xaml::Color::From_Argb(0xFFFF0000)));

    std::string error;
    ASSERT_TRUE(Ask(error)) << error;
    Decoded_Image png;
    ASSERT_TRUE(Decode_Image(Read_Bytes(target), png, error)) << error;
    EXPECT_EQ(png.width, 800);
    EXPECT_EQ(png.height, 480);
    EXPECT_EQ(png.pixels[0] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(png.pixels[479 * 800 + 799] & 0xFFFFFF, 0x00FF00u);
    EXPECT_TRUE(Leftovers().empty());

    // A second request replaces the file.
    ASSERT_TRUE(Ask(error)) << error;
    EXPECT_TRUE(Decode_Image(Read_Bytes(target), png, error)) << error;
}

TEST_F(Capture_Request_Test, The_Tool_Gets_The_Record_Of_What_The_Frame_Shows) {
    // Texts as the touch-screen program shows them, one kept out of view by its panel, one
    // changed after the last drawing, and a combo box whose list is open.
    Load_Text(R"(<Grid Background="White">
                   <StackPanel HorizontalAlignment="Left" VerticalAlignment="Top">
                     <TextBlock x:Name="Value" Width="120" Height="30" Text="1.0"/>
                     <TextBlock x:Name="Hidden" Visibility="Collapsed" Text="gone"/>
                     <Button x:Name="Save" Width="80" Height="40" Content="Save" IsEnabled="False"/>
                     <CheckBox x:Name="Keep" Width="80" Height="30" Content="Keep" IsChecked="True"/>
                     <ComboBox x:Name="Timeout" Width="100" Height="30" SelectedIndex="1">
                       <ComboBoxItem Content="Never"/><ComboBoxItem Content="1 minute"/>
                     </ComboBox>
                   </StackPanel></Grid>)");
    Screen_Options options;
    options.headless = true;
    options.draw_on_change = false;
    options.serve_capture_requests = true;
    Screen screen(app.Get_Dispatcher(), page, options);
    Get<xaml::TextBlock>(L"Value")->Set_Text(L"100.0 \u00B0C\tnow");
    screen.Get_Renderer().Set_Drop_Down(Get<xaml::ComboBox>(L"Timeout"));

    target = folder.Path() / "screen.txt";
    std::string error;
    auto answer = std::async(std::launch::async, [&] { return Request_Frame_Record(target, 60s, error); });
    while (answer.wait_for(10ms) != std::future_status::ready) app.Get_Dispatcher().Run_Pending();
    ASSERT_TRUE(answer.get()) << error;
    const auto bytes = Read_Bytes(target);
    const std::string record(bytes.begin(), bytes.end());
    EXPECT_NE(record.find("TextBlock\tValue\t0 0 120 30\tenabled\t100.0 \u00B0C now\n"), std::string::npos)
        << record;
    EXPECT_NE(record.find("Button\tSave\t20 30 80 40\tdisabled\tSave\n"), std::string::npos) << record;
    EXPECT_NE(record.find("CheckBox\tKeep\t20 70 80 30\tenabled,checked\tKeep\n"), std::string::npos)
        << record;
    EXPECT_EQ(record.find("gone"), std::string::npos) << record;
    const auto first = record.find("DropDownItem\tTimeout\t");
    ASSERT_NE(first, std::string::npos) << record;
    EXPECT_LT(first, record.find("\tenabled\tNever\n", first));
    EXPECT_LT(record.find("\tenabled\tNever\n", first), record.find("\tenabled,checked\t1 minute\n", first));
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(Capture_Request_Test, Without_A_Serving_Screen_The_Tool_Hears_So_At_Once) {
    std::string error;
    EXPECT_FALSE(Request_Screen_Capture(target, 60s, error));
    EXPECT_NE(error.find("no touch-screen program runs"), std::string::npos) << error;

    // A screen that does not serve, and one that served and ended, are the same to the tool.
    Load_Text(R"(<Grid Background="White"/>)");
    {
        Screen_Options options;
        options.headless = true;
        options.draw_on_change = false;
        Screen quiet(app.Get_Dispatcher(), page, options);
        EXPECT_FALSE(quiet.Serves_Capture_Requests());
        EXPECT_FALSE(Request_Screen_Capture(target, 60s, error));
    }
    {
        Capture_Request_Server server;
        ASSERT_TRUE(server.Start([](const Capture_Request&) {}, error)) << error;
    }
    // Refused as soon as nobody serves: the error says so, where a wait used up would say the
    // program did not answer.
    EXPECT_FALSE(Request_Screen_Capture(target, 60s, error));
    EXPECT_NE(error.find("no touch-screen program runs"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(Capture_Request_Test, One_Server_Per_Device_Root) {
    std::string error;
    Capture_Request_Server first, second;
    ASSERT_TRUE(first.Start([](const Capture_Request&) {}, error)) << error;
    EXPECT_FALSE(second.Start([](const Capture_Request&) {}, error));
    EXPECT_FALSE(second.Serving());
    first.Stop();
    EXPECT_TRUE(second.Start([](const Capture_Request&) {}, error)) << error;
}

TEST_F(Capture_Request_Test, A_Failed_Or_Missing_Answer_Reaches_The_Tool_Without_A_File) {
    std::string error;
    Capture_Request_Server server;
    std::atomic<bool> answer{true};
    ASSERT_TRUE(server.Start(
        [&](const Capture_Request& request) {
            if (answer.load()) Answer_Capture(request, false, "the disk is full");
        },
        error))
        << error;

    EXPECT_FALSE(Request_Screen_Capture(target, 60s, error));
    EXPECT_NE(error.find("the disk is full"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_TRUE(Leftovers().empty());

    // A server that never answers: the tool gives up after its wait and withdraws the request.
    answer.store(false);
    EXPECT_FALSE(Request_Screen_Capture(target, 300ms, error));
    EXPECT_NE(error.find("did not answer"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(target));
}

}  // namespace
}  // namespace platform::render::testing

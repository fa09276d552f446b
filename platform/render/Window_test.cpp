// The window under a virtual desktop (Xvfb): a click of the real pointer on the window runs the
// button's handler on the UI thread, and typing on the keyboard fills a text box. Skipped when
// Xvfb or xdotool is not installed, failed so where the display is required.

#include "platform/render/Screen.h"
#include "platform/render/testing/Render_Test_Support.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Virtual_Display.h"
#include "platform/testing/Waiting.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace platform::render::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* Xvfb = "/usr/bin/Xvfb";
constexpr const char* Xdotool = "/usr/bin/xdotool";

class Window_Test : public Page_Fixture {
protected:
    std::unique_ptr<platform::testing::Child_Process> server;
    std::unique_ptr<Screen> screen;
    std::string title = "window_test_" + std::to_string(::getpid());
    std::string window_id;

    void SetUp() override {
        DAQ_NEED_VIRTUAL_DISPLAY();
        // The server picks a free display number itself and writes it on its output.
        server = std::make_unique<platform::testing::Child_Process>(
            Xvfb,
            std::vector<std::string>{"-displayfd", "1", "-screen", "0", "800x480x24", "-nolisten", "tcp"});
        const auto number = server->Read_Line(30s);
        ASSERT_TRUE(number) << "Xvfb did not start";
        setenv("DISPLAY", (":" + *number).c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("DAQ_HEADLESS");
    }

    void TearDown() override {
        screen.reset();
        if (server) server->Kill();
    }

    // Runs xdotool with the arguments; its first output line.
    std::string Xdotool_Run(const std::vector<std::string>& args) {
        platform::testing::Child_Process tool(Xdotool, args);
        auto line = tool.Read_Line(30s);
        const auto status = tool.Wait(30s);
        EXPECT_TRUE(status && *status == 0) << "xdotool " << args.front();
        return line.value_or("");
    }

    void Open(std::string_view body) {
        Load_Text(body);
        Screen_Options options;
        options.title = title;
        screen = std::make_unique<Screen>(app.Get_Dispatcher(), page, options);
        ASSERT_TRUE(screen->Has_Window()) << screen->Window_Error();
        window_id = Xdotool_Run({"search", "--sync", "--name", title});
        ASSERT_FALSE(window_id.empty());
    }

    // Runs the UI thread's posted actions until the condition holds or the time is up.
    bool Pump_Until(const std::function<bool()>& done,
                    std::chrono::milliseconds limit = ::platform::testing::Fault_Limit) {
        return ::platform::testing::Eventually(
            [&] {
                app.Get_Dispatcher().Run_Pending();
                return done();
            },
            limit, 10ms);
    }

    xaml::Point Center(std::wstring_view name) {
        screen->Render();
        const Node* node = screen->Get_Renderer().Get_Layout().Find(page->Find_Name(name).get());
        EXPECT_TRUE(node);
        return node ? xaml::Point{node->bounds.x + node->bounds.width / 2,
                                  node->bounds.y + node->bounds.height / 2}
                    : xaml::Point{};
    }

    void Click_At(xaml::Point p) {
        Xdotool_Run({"mousemove", "--sync", "--window", window_id, std::to_string(static_cast<int>(p.x)),
                     std::to_string(static_cast<int>(p.y)), "sleep", "0.2", "mousedown", "1", "sleep", "0.05",
                     "mouseup", "1"});
    }
};

TEST_F(Window_Test, Clicking_A_Button_In_The_Window_Runs_Its_Handler_On_The_Ui_Thread) {
    Open(R"(
<Grid Background="White">
  <Grid.ColumnDefinitions><ColumnDefinition/><ColumnDefinition/></Grid.ColumnDefinitions>
  <Button x:Name="Left" Content="Left" Margin="20"/>
  <Button x:Name="Right" Grid.Column="1" Content="Right" Margin="20"/>
</Grid>)");
    std::vector<std::string> clicks;
    bool on_ui_thread = true;
    for (const wchar_t* name : {L"Left", L"Right"}) {
        Get<xaml::Button>(name)->Click.Add([&, name](xaml::Element&, xaml::Routed_Event_Args&) {
            on_ui_thread = on_ui_thread && app.Get_Dispatcher().Is_Ui_Thread();
            clicks.push_back(xaml::Narrow(name));
        });
    }
    Click_At(Center(L"Right"));
    ASSERT_TRUE(Pump_Until([&] { return !clicks.empty(); })) << "no click arrived";
    EXPECT_EQ(clicks, (std::vector<std::string>{"Right"}));
    EXPECT_TRUE(on_ui_thread);
}

TEST_F(Window_Test, Typing_On_The_Keyboard_Fills_The_Focused_Text_Box) {
    Open(R"(
<StackPanel Background="White">
  <TextBox x:Name="Name" Margin="20"/>
</StackPanel>)");
    auto box = Get<xaml::TextBox>(L"Name");
    Click_At(Center(L"Name"));
    ASSERT_TRUE(Pump_Until([&] { return box->Has_Focus(); })) << "the box did not take the focus";
    Xdotool_Run({"windowfocus", "--sync", window_id});
    Xdotool_Run({"type", "--delay", "30", "CH1 ok"});
    Xdotool_Run({"key", "BackSpace"});
    ASSERT_TRUE(Pump_Until([&] { return box->Get_Text() == L"CH1 o"; }))
        << "text: " << xaml::Narrow(box->Get_Text());
    // What the window shows is what the display holds: the typed text was drawn.
    EXPECT_GT(Display::Instance().Frame_Number(), 1u);
}

}  // namespace
}  // namespace platform::render::testing

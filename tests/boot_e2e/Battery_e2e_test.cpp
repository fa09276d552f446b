// The battery as the operator meets it on a booted device running on its battery, with a log
// running: the bench sets the fuel gauge's charge and the status bar shows it within the battery
// monitor's minute; an exhausted battery shows its warning, ends the log with every row it had
// kept, and switches the device off through the engine.

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "common/Program_Reports.h"
#include "platform/drivers/Board_Link.h"
#include "platform/render/Capture_Request.h"
#include "platform/testing/Board_Lines.h"
#include "settings/Configuration_Manager.h"
#include "tests/boot_e2e/Device_Boot_Support.h"
#include "tests/engine/Test_Channels.h"
#include "ui/review/testing/Stored_Log.h"

namespace boot_e2e {
namespace {

// The battery monitor reads the gauge once a minute, the first time 5 s after the screen starts;
// the wait covers a whole minute and the time the screen takes to draw it.
constexpr auto Battery_Period_Limit = 90s;
// Each look at the screen has the device draw its whole frame: a wait of a minute looks four
// times a second.
constexpr auto Screen_Poll = 250ms;

class Battery_On_Device : public Device_Fixture {
protected:
    static bool Bench(const std::string& statement) {
        const auto reply = platform::board_link::Request("scenario " + statement,
                                                         static_cast<int>(platform::testing::Fault_Limit_Ms));
        return reply && reply->ok;
    }

    static bool Front_End_Running() {
        const auto lines = platform::testing::Board_State();
        if (!lines) return false;
        for (const std::string& line : *lines) {
            if (line.starts_with("frontend running ")) return true;
        }
        return false;
    }

    // The texts the window shows now, by element name and as drawn (from `devctl screen-record`).
    std::vector<std::pair<std::string, std::string>> Screen() {
        const fs::path file = root_.Path() / "bench" / "frame.txt";
        fs::create_directories(file.parent_path());
        std::string error;
        if (!platform::render::Request_Frame_Record(file, 30s, error)) return {};
        std::ifstream in(file, std::ios::binary);
        std::vector<std::pair<std::string, std::string>> shown;
        for (std::string line; std::getline(in, line);) {
            std::vector<std::string> fields;
            std::istringstream split(line);
            for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
            if (fields.size() == 5) shown.emplace_back(fields[1], fields[4]);
        }
        last_seen_ = shown;
        return shown;
    }
    std::string Text_Of(std::string_view name) {
        for (const auto& [element, text] : Screen()) {
            if (element == name) return text;
        }
        return "<not shown>";
    }
    bool Shows(std::string_view text) {
        for (const auto& shown : Screen()) {
            if (shown.second.find(text) != std::string::npos) return true;
        }
        return false;
    }
    std::string Last_Seen() const {
        std::string text;
        for (const auto& [name, shown] : last_seen_) {
            if (!shown.empty()) text += name + " \"" + shown + "\"\n";
        }
        return text;
    }

    // The guest's log on the SD card, the device's medium (the only log this device writes).
    fs::path Log_File() const {
        const fs::path folder = root_.Path() / "SDMemory" / "0409" / "Profiles" / "GUEST" / "Log";
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error)) return entry.path();
        return {};
    }
    static review_log::testing::Stored_Log Read_Log(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        return review_log::testing::Read_Stored_Log(text);
    }

    std::vector<std::pair<std::string, std::string>> last_seen_;
};

TEST_F(Battery_On_Device, TheGaugesChargeReachesTheStatusBarAndAnExhaustedBatteryEndsTheLog) {
    auto device = Start_Device(platform::testing::Boot_Options{}.On_Battery());
    ASSERT_FALSE(HasFailure());
    // Ended as Ctrl-C ends it whatever the test found, unless the switch-off ended it already.
    struct Stopped_At_End {
        Booted_Device& device;
        ~Stopped_At_End() {
            if (!device.Wait(0ms)) Stop_Device(device);
        }
    } stopped_at_end{*device};
    const auto& output = device->Output();
    ASSERT_TRUE(Eventually([] { return Missing(Expected_Programs()).empty(); }, Booted_Device_Limit))
        << "not running:" << Missing(Expected_Programs());
    // The screen never shows an empty battery that the gauge does not report (as it did for the
    // seconds before its first reading): the board's battery is at 80 %.
    const std::string first = Text_Of("Status_BatteryLevel");
    EXPECT_NE(first, "0 %");
    EXPECT_NE(first, "<not shown>");

    // A log of one channel on the device's medium, as the screen starts one; the channel is
    // stored once the screen has made the guest the device's user.
    ASSERT_TRUE(Bench("input 0 voltage constant 2.5"));
    Param_Store::Configuration_Manager settings;
    // The user's folder is under the device's language as well: both are in the registry before
    // a channel can be stored.
    ASSERT_TRUE(Eventually([&] {
        std::wstring name;
        std::wstring language;
        (void)Param_Store::Configuration_Manager::Get_Current_Language_ID(language);
        return !settings.Get_Current_User_Path(name).empty() && !language.empty();
    }));
    // This process writes the user's files as the device's programs do: from the user's folder,
    // so that the channel is in the guest's file as well as in the channel area. The server reads
    // the guest's file into an empty area at its start, which may come after this write: it
    // reads the channel back.
    (void)settings.Set_Current_User_Config_Path();
    (void)settings.Initialize_Channel(false);
    ASSERT_EQ(settings.Channel_Settings_Set(engine_test::Percent_Of_Ten_Volts()), 0);
    ASSERT_TRUE(
        Eventually([&] { return output.Saw(program_reports::Engine_Start_Up_Done); }, Booted_Device_Limit))
        << "the engine's start-up never ended";
    // Written again once the engine runs, so that it configures the front end for it.
    ASSERT_EQ(settings.Channel_Settings_Edit(0, engine_test::Percent_Of_Ten_Volts()), 0);
    ASSERT_TRUE(Eventually(Front_End_Running, Booted_Device_Limit)) << "the front end never ran";
    ASSERT_EQ(settings.Set_Log_Mode(Param_Store::LOGGING_MODE, Param_Store::PROCESS_TYPE_UI), 0);
    fs::path log;
    ASSERT_TRUE(Eventually([&] {
        log = Log_File();
        return !log.empty() && Read_Log(log).rows.size() >= 3;
    })) << "no log is written";

    // 37.5 %: the monitor shows the count's share of its full count, truncated, so 37.
    ASSERT_TRUE(Bench("battery charge 37.5"));
    EXPECT_TRUE(Eventually([&] { return Text_Of("Status_BatteryLevel") == "37 %"; }, Battery_Period_Limit,
                           Screen_Poll))
        << Last_Seen();
    EXPECT_EQ(settings.Get_Log_Mode(), Param_Store::LOGGING_MODE);

    // Nearly exhausted: the warning comes with the level that brought it on the status bar (it
    // stood beside the minute before's 37 %), the log ended with every row it had, the switch-off.
    const std::size_t rows_before = Read_Log(log).rows.size();
    ASSERT_TRUE(Bench("battery charge 4"));
    std::string level_with_warning;
    EXPECT_TRUE(Eventually(
        [&] {
            bool warning = false;
            for (const auto& [name, text] : Screen()) {
                if (text.find("Battery Voltage is too low. Please charge.") != std::string::npos)
                    warning = true;
                if (name == "Status_BatteryLevel") level_with_warning = text;
            }
            return warning;
        },
        Battery_Period_Limit, Screen_Poll))
        << Last_Seen();
    EXPECT_TRUE(level_with_warning.ends_with(" %") && std::atoi(level_with_warning.c_str()) <= 4)
        << "beside the warning: " << level_with_warning;
    ASSERT_TRUE(Eventually([&] { return settings.Get_Log_Mode() == Param_Store::FREE_RUNNING; }))
        << "the log goes on";
    const std::string closed = std::string(program_reports::Log_Closed);
    EXPECT_TRUE(Eventually([&] { return output.Saw(closed); })) << "the log was not closed";
    EXPECT_FALSE(output.Saw(program_reports::Log_Rows_Lost)) << "the storage program lost rows";
    const auto stored = Read_Log(log);
    EXPECT_EQ(stored.result, ReviewMode_ReadFile::Read_Ok);
    EXPECT_GE(stored.rows.size(), rows_before);
    EXPECT_EQ(stored.record_total, static_cast<int>(stored.rows.size())) << "a row cut short";
    // The engine has the front end powered off.
    EXPECT_TRUE(Eventually([] { return !Front_End_Running(); })) << "the front end still runs";
}

}  // namespace
}  // namespace boot_e2e

// The PC quick-start guide, run as a reader follows it: the test reads docs/PC_QUICKSTART.md, boots
// `device --model 3` on its own root, checks the lines the guide says the device prints, runs the
// guide's devctl lines (a "text" block after them is what the last one prints once the board shows
// it: an alarm's output line), replays every "session" block over the USB serial port (one port held
// open throughout, as the guide tells a PC program to) and runs the Modbus example with pymodbus,
// comparing each reply with the one the guide shows. A guide that drifts from the device fails
// here. A "session crlf" block sends each request with CR LF, as many terminals do; a "session
// replug" block is sent after the cable was pulled and plugged in again (the port closed and
// opened). The "text log" block, a log's header and rows, is what the storage
// program's own formatter writes for the channels and data session the guide has set up by then.
// Last, a PC tool written from the guide alone (setup_from_the_guide.py) sets up the four channel
// kinds of the guide, an alarm and a log start on a threshold, switches a unit that an alarm holds
// back and narrows a display range over serial and over Modbus, and the device is checked to hold
// and show them. Without pymodbus the Modbus examples and the tool are skipped (the rest runs),
// and the test fails where CI asks for every tool (DAQ_REQUIRE_DISPLAY=1, set by scripts/test).

#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "companions/samplestore/Log_File_Format.h"
#include "platform/kernel/Abandoned_Objects.h"
#include "platform/testing/Booted_Device.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Waiting.h"
#include "server/testing/PC_Serial_Client.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::testing::Child_Process;

// What the guide writes where a reply differs from run to run.
constexpr std::string_view Anything = "\xE2\x80\xA6";  // "…"
// The root and port the guide shows in the device's output.
constexpr std::string_view Guide_Root = "/home/me/logger/device-root";
constexpr std::string_view Guide_Port = "1502";
constexpr std::string_view Devctl_Line = "build/release/bin/devctl --root device-root ";

struct Block {
    std::string info;  // the fence's info string: sh, text, session, python
    std::vector<std::string> lines;
};

std::vector<Block> Fenced_Blocks(const fs::path& file) {
    std::ifstream in(file);
    std::vector<Block> blocks;
    std::optional<Block> open;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("```")) {
            if (open) {
                blocks.push_back(std::move(*open));
                open.reset();
            } else {
                open = Block{line.substr(3), {}};
            }
        } else if (open) {
            open->lines.push_back(line);
        }
    }
    return blocks;
}

// True when `text` is `pattern` with each "…" standing for any run of characters.
bool Matches(std::string_view text, std::string_view pattern) {
    std::vector<std::string_view> pieces;
    for (std::size_t at = 0;;) {
        const auto next = pattern.find(Anything, at);
        pieces.push_back(
            pattern.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
        if (next == std::string_view::npos) break;
        at = next + Anything.size();
    }
    if (pieces.size() == 1) return text == pattern;
    if (!text.starts_with(pieces.front()) || !text.ends_with(pieces.back())) return false;
    if (pieces.front().size() + pieces.back().size() > text.size()) return false;
    std::size_t at = pieces.front().size();
    const std::size_t end = text.size() - pieces.back().size();
    for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
        const auto found = text.substr(0, end).find(pieces[i], at);
        if (found == std::string_view::npos) return false;
        at = found + pieces[i].size();
    }
    return true;
}

// The words of a shell line, with '...' quoting.
std::vector<std::string> Shell_Words(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, any = false;
    for (char c : line) {
        if (c == '\'') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any) words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any) words.push_back(word);
    return words;
}

// The PC's end of the USB serial port, opened raw as a terminal program opens it and kept open.
class Serial_Terminal {
public:
    // Opens the port and returns once the server answers and the measurement front end has
    // reported the model, nothing left to read: the engine stores the board's identity with the
    // model after it has handed the model to the server, so the guide's first request is answered
    // with it (a reader who asks before that gets 0 and asks again, as the guide says).
    void Open(const fs::path& port) {
        ASSERT_TRUE(platform::testing::Eventually(
            [] {
                Param_Store::About_Parameter_List about;
                (void)Param_Store::Configuration_Manager().Device_About_Get(about);
                return about.Count > 0 && !Param_Store::Record_Text(about.Records[0].Model).empty();
            },
            platform::testing::Booted_Device_Limit))
            << "the front end did not report the model";
        ASSERT_NO_FATAL_FAILURE(pc_.Plug(port, platform::testing::Booted_Device_Limit));
    }

    // Pulls the cable.
    void Close() { pc_.Close(); }

    void Send(std::string_view request) { ASSERT_TRUE(pc_.Send_Request(request)); }

    // The next reply's text without its trailing blank, checksum byte and carriage return, its
    // checksum checked; nothing when none comes in time.
    std::optional<std::string> Next_Frame(std::chrono::milliseconds limit) {
        auto text = pc_.Next_Frame(limit);
        if (text) *text = Without_Blank(*std::move(text));
        return text;
    }

private:
    static std::string Without_Blank(std::string text) {
        if (text.ends_with(' ')) text.pop_back();
        return text;
    }

    server::testing::PC_Serial_Client pc_;
};

bool Is_Stream_Frame(std::string_view text) {
    return text.starts_with("0xA5 0x00 0x00 00557 ") && text.find(" DATA ") != std::string_view::npos;
}

class PC_Quickstart : public ::testing::Test {
protected:
    void TearDown() override {
        if (device_) {
            EXPECT_EQ(device_->Stop(), 0);
        }
    }

    // The guide's `scripts/run --headless --model 3`, on this test's root and a free port: on its
    // battery, as the guide's device runs (its battery session answers so).
    std::vector<std::string> Boot() {
        device_ = std::make_unique<platform::testing::Booted_Device>(platform::testing::Boot_Options{}
                                                                         .Root(root_.Path())
                                                                         .Model('3')
                                                                         .Modbus_Port(std::stoi(port_))
                                                                         .On_Battery());
        EXPECT_TRUE(device_->Wait_Running()) << "the device did not come up:\n" << device_->Output().All();
        return device_->Output().Lines();
    }

    // A line of the guide with its example root and port made this test's.
    std::string Here(std::string line) const {
        for (auto [from, to] : {std::pair<std::string_view, std::string>{Guide_Root, root_.Path().string()},
                                {Guide_Port, port_}}) {
            for (auto at = line.find(from); at != std::string::npos; at = line.find(from, at + to.size())) {
                line.replace(at, from.size(), to);
            }
        }
        return line;
    }

    // Runs a devctl line of the guide and returns what it printed.
    std::vector<std::string> Run_Devctl(const std::string& line) {
        std::vector<std::string> arguments{"--root", root_.Path().string()};
        for (auto& word : Shell_Words(std::string_view(line).substr(Devctl_Line.size())))
            arguments.push_back(word);
        Child_Process devctl("devctl", arguments);
        std::vector<std::string> printed;
        while (auto printed_line = devctl.Read_Line(60s)) printed.push_back(*printed_line);
        EXPECT_EQ(devctl.Wait(60s), 0) << line;
        return printed;
    }

    // The board's state the guide shows after a devctl line that asks for it (an alarm's output
    // line): what the board shows follows the device within its time, so the line is asked again
    // until it prints the guide's text.
    void Expect_Board_Shows(const std::string& line, const Block& shown) {
        std::vector<std::string> printed;
        EXPECT_TRUE(platform::testing::Eventually([&] {
            printed = Run_Devctl(line);
            return printed == shown.lines;
        })) << line
            << " printed:\n"
            << (printed.empty() ? std::string() : printed.front());
    }

    // A session block: each request, then the replies the guide shows for it, in order. Stream
    // frames that come between them (a stream settling, frames on their way when DATA 0 came)
    // are passed over. With `crlf` each request ends in CR LF: the LF goes out ahead of the
    // next request, as a terminal's bytes do.
    void Replay(const Block& session, bool crlf) {
        for (const auto& line : session.lines) {
            if (line.empty()) continue;
            SCOPED_TRACE(line);
            if (line.starts_with("> ")) {
                terminal_.Send(line_feed_ + line.substr(2));
                line_feed_ = crlf ? "\n" : "";
                continue;
            }
            ASSERT_TRUE(line.starts_with("< ")) << "a session line is a request (>) or a reply (<)";
            const std::string expected = line.substr(2);
            const auto deadline = std::chrono::steady_clock::now() + 60s;
            std::string passed_over;
            for (;;) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now());
                auto frame = terminal_.Next_Frame(std::max(left, 1ms));
                ASSERT_TRUE(frame) << "no reply; passed over:" << passed_over;
                if (Matches(*frame, expected)) break;
                ASSERT_TRUE(Is_Stream_Frame(*frame)) << "the device answered: " << *frame;
                passed_over += "\n  " + *frame;
            }
        }
    }

    // The Python example and the output the guide shows for it.
    void Run_Python(const Block& script, const Block& output) {
        const fs::path file = root_.Path() / "example.py";
        {
            std::ofstream out(file);
            for (const auto& line : script.lines) out << line << '\n';
        }
        Child_Process python("/usr/bin/python3", {file.string(), port_});
        std::vector<std::string> printed;
        while (auto line = python.Read_Line(90s)) printed.push_back(*line);
        EXPECT_EQ(python.Wait(30s), 0);
        ASSERT_EQ(printed.size(), output.lines.size());
        for (std::size_t i = 0; i < printed.size(); ++i)
            EXPECT_TRUE(Matches(printed[i], output.lines[i])) << printed[i];
    }

    // The "text log" block: its header lines are what the storage program writes for the current
    // user's channels and data session now, and each row is what it writes for the row's number,
    // time and values, with the channels' decimals.
    void Check_Log(const Block& shown) {
        Param_Store::Configuration_Manager settings;
        (void)settings.Get_Current_Path();  // the user the PC logged in as
        Param_Store::About_Parameter_List about;
        (void)settings.Device_About_Get(about);
        auto session = settings.Initialize_Data_Session(false);
        if (session.Count <= 0) session = settings.Initialize_Data_Session(true);
        ASSERT_GT(session.Count, 0);
        const auto channels = settings.Initialize_Channel(false);
        ASSERT_TRUE(channels);
        const auto header = samplestore::Header_Of(about, session.Records[0], *channels);
        std::vector<std::string> written;
        std::istringstream lines(samplestore::Format_Header(header));
        for (std::string line; std::getline(lines, line);) {
            if (line.ends_with('\r')) line.pop_back();
            written.push_back(line);
        }
        ASSERT_GE(shown.lines.size(), written.size());
        for (std::size_t i = 0; i < written.size(); ++i)
            EXPECT_TRUE(Matches(written[i], shown.lines[i]))
                << written[i] << "\n  the guide: " << shown.lines[i];
        for (std::size_t i = written.size(); i < shown.lines.size(); ++i) {
            const std::string& row = shown.lines[i];
            unsigned long number = 0;
            platform::System_Time time{};
            unsigned month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0, ms = 0;
            int used = 0;
            ASSERT_EQ(std::sscanf(row.c_str(), "%lu,%u/%u/%u %u:%u:%u.%u%n", &number, &month, &day, &year,
                                  &hour, &minute, &second, &ms, &used),
                      8)
                << row;
            time.wMonth = static_cast<std::uint16_t>(month);
            time.wDay = static_cast<std::uint16_t>(day);
            time.wYear = static_cast<std::uint16_t>(year);
            time.wHour = static_cast<std::uint16_t>(hour);
            time.wMinute = static_cast<std::uint16_t>(minute);
            time.wSecond = static_cast<std::uint16_t>(second);
            time.wMilliseconds = static_cast<std::uint16_t>(ms);
            std::vector<std::optional<double>> values;
            std::istringstream fields(row.substr(static_cast<std::size_t>(used)));
            for (std::string field; std::getline(fields, field, ',');) {
                if (!field.empty()) values.push_back(std::stod(field));
            }
            ASSERT_EQ(values.size(), header.channels.size()) << row;
            std::string formatted = samplestore::Format_Row(number, time, values, header.channels);
            if (formatted.ends_with("\r\n")) formatted.resize(formatted.size() - 2);
            EXPECT_EQ(formatted, row);
        }
    }

    // The PC tool written from the guide alone, on the wiring it expects, and what the device
    // holds and shows after it: the channels, the alarm, the threshold and the trigger in the
    // current user's settings once the PC logged in as the tool did, and the alarm's output line
    // on the board.
    void Run_Setup_Tool() {
        terminal_.Close();
        (void)Run_Devctl(
            std::string(Devctl_Line) +
            "scenario 'input 0 current constant 0.018' 'input 1 none' "
            "'input 2 rtd pt100 385 constant 50' 'input 3 none' 'input 4 thermistor 10k constant 25' "
            "'input 5 none' 'input 6 bridge constant 1.5' 'input 7 none'");
        Child_Process tool("/usr/bin/python3",
                           {PC_SETUP_TOOL, (root_.Path() / "run" / "COM8").string(), port_});
        std::vector<std::string> printed;
        while (auto line = tool.Read_Line(120s)) printed.push_back(*line);
        EXPECT_EQ(tool.Wait(30s), 0);
        const std::vector<std::string> expected = {
            "logged in",
            "cleared",
            "channels [(1, 1), (2, 2), (3, 3)]",
            "alarm on 1 at 75.000000 output 2 armed 1",
            "start at 60.000000 on 2 event 5",
            "unit switch with an alarm on it: ERRID 15234;",
            "Ambient in UTYPE 0 UNIT 0 up to 302.000000",
            "Coolant shown 0.000000 to 100.000000 graph 0.000000 to 100.000000",
            "position 3: display up to 90",
            "position 1: input code 34, unit code 9",
            "position 3: input code 20, unit code 0",
            "position 5: input code 10, unit code 0",
            "position 7: input code 24, unit code 5",
            "Flow 87.5",      // 18 mA on 4-20 mA for 0-100
            "Coolant 50.02",  // the PT100 at 50 degrees, 2 decimals
            "Ambient 25",
            "Load 75",  // 1.5 mV/V at 5 V: 7.5 mV on 0-100 for 0-1000
        };
        EXPECT_EQ(printed, expected);

        // A PC that logs in as the tool did works on the settings the tool made.
        ASSERT_NO_FATAL_FAILURE(terminal_.Open(root_.Path() / "run" / "COM8"));
        ASSERT_NO_FATAL_FAILURE(Replay(
            {"session", {"> % 0 0 00501 NAME kavri; PSW brisk;", "< 0xA5 0x00 0x00 00501 12 ERRID 15001;"}},
            false));
        Param_Store::Configuration_Manager settings;
        (void)settings.Get_Current_Path();
        const auto channels = settings.Initialize_Channel(false);
        ASSERT_TRUE(channels);
        struct Held {
            std::u16string_view name;
            std::int32_t input_type, sensor_type, sub_type, number;
        };
        const Held held[] = {
            {.name = u"Flow", .input_type = 3, .sensor_type = 0, .sub_type = 0, .number = 0},
            {.name = u"Coolant", .input_type = 0, .sensor_type = 2, .sub_type = 15, .number = 1},
            {.name = u"Ambient", .input_type = 0, .sensor_type = 1, .sub_type = 1, .number = 2},
            {.name = u"7", .input_type = 1, .sensor_type = 3, .sub_type = 0, .number = 3},
        };
        ASSERT_EQ(channels->Count, static_cast<std::int32_t>(std::size(held)));
        // The coolant's display range as the tool narrowed it over Modbus, its graph range with it.
        EXPECT_EQ(channels->Records[1].Display_Range_High, 90.0f);
        EXPECT_EQ(channels->Records[1].Graph_Range_High, 90.0f);
        for (std::size_t i = 0; i < std::size(held); ++i) {
            const auto& record = channels->Records[i];
            SCOPED_TRACE(i);
            EXPECT_EQ(std::u16string_view(record.Channel_Name), held[i].name);
            EXPECT_EQ(record.Input_Type, held[i].input_type);
            EXPECT_EQ(record.Sensor_Type, held[i].sensor_type);
            EXPECT_EQ(record.Sub_Type, held[i].sub_type);
            EXPECT_EQ(record.Channel_Number, held[i].number);
        }
        const auto alarms = settings.Initialize_Alarm(false);
        ASSERT_EQ(alarms.Count, 1);
        EXPECT_EQ(alarms.Records[0].Channel_Index, 0);
        EXPECT_EQ(alarms.Records[0].Alarm_Type, 0);
        EXPECT_EQ(alarms.Records[0].Upper_Limit, 75.0f);
        EXPECT_EQ(alarms.Records[0].Alarm_Output, 2);
        EXPECT_EQ(alarms.Records[0].Enable, 1);
        const auto starts = settings.Initialize_Threshold(true);
        ASSERT_TRUE(starts);
        ASSERT_EQ(starts->Count, 1);
        EXPECT_EQ(starts->Records[0].Channel_Number, 1);
        EXPECT_EQ(starts->Records[0].Condition, 0);
        EXPECT_EQ(starts->Records[0].Upper_Level, 60.0f);
        const auto trigger = settings.Initialize_Trigger(false);
        ASSERT_EQ(trigger.Count, 1);
        EXPECT_EQ(trigger.Records[0].Event_Type[0], 5);
        // The flow (87.5) is above the alarm's 75: its output 2 is high.
        Expect_Board_Shows(std::string(Devctl_Line) + "line 2", {"text", {"1"}});
    }

    platform::testing::Temp_Device_Root root_;
    const std::string port_ = std::to_string(platform::testing::Free_Tcp_Port());
    std::unique_ptr<platform::testing::Booted_Device> device_;
    Serial_Terminal terminal_;
    std::string line_feed_;  // the LF of a CR LF request, sent ahead of the next one
};

// scripts/test asks for every tool: there a missing one fails the test instead of skipping it.
bool Every_Tool_Required() {
    const char* value = std::getenv("DAQ_REQUIRE_DISPLAY");
    return value != nullptr && std::string_view(value) == "1";
}

TEST_F(PC_Quickstart, EveryExampleOfTheGuideRunsAsShown) {
    const bool has_pymodbus = std::system("/usr/bin/python3 -c 'import pymodbus, serial' 2>/dev/null") == 0;
    if (!has_pymodbus && Every_Tool_Required()) {
        FAIL()
            << "/usr/bin/python3 has no pymodbus or pyserial (Debian's python3-pymodbus and python3-serial, "
               "installed by scripts/setup)";
    }
    const auto blocks = Fenced_Blocks(PC_QUICKSTART_GUIDE);
    ASSERT_FALSE(blocks.empty()) << PC_QUICKSTART_GUIDE;

    const auto said = Boot();
    bool device_output_checked = false, terminal_open = false, after_skipped_example = false;
    int sessions = 0, devctl_lines = 0, pythons = 0, board_states = 0, logs = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const Block& block = blocks[i];
        if (block.info == "text" && !device_output_checked) {
            // The first text block is what the device prints when it starts.
            for (const auto& line : block.lines) {
                EXPECT_NE(std::find(said.begin(), said.end(), Here(line)), said.end())
                    << "the device did not say: " << Here(line);
            }
            device_output_checked = true;
        } else if (block.info == "sh") {
            // A text block after it is what the block's last devctl line prints.
            const bool shows = i + 1 < blocks.size() && blocks[i + 1].info == "text";
            std::vector<std::string> lines;
            for (const auto& line : block.lines)
                if (line.starts_with(Devctl_Line)) lines.push_back(line);
            for (std::size_t k = 0; k < lines.size(); ++k) {
                if (shows && k + 1 == lines.size()) {
                    Expect_Board_Shows(lines[k], blocks[++i]);
                    ++board_states;
                } else {
                    (void)Run_Devctl(lines[k]);
                }
                ++devctl_lines;
            }
        } else if (block.info.starts_with("session")) {
            if (std::exchange(after_skipped_example, false)) continue;  // it shows the example's write
            if (block.info == "session replug" && terminal_open) {
                terminal_.Close();
                terminal_open = false;
            }
            if (!terminal_open) {
                ASSERT_NO_FATAL_FAILURE(terminal_.Open(root_.Path() / "run" / "COM8"));
                terminal_open = true;
            }
            ASSERT_NO_FATAL_FAILURE(Replay(block, block.info == "session crlf"));
            ++sessions;
        } else if (block.info == "text log") {
            ASSERT_NO_FATAL_FAILURE(Check_Log(block));
            ++logs;
        } else if (block.info == "python") {
            ASSERT_LT(i + 1, blocks.size());
            ASSERT_EQ(blocks[i + 1].info, "text") << "the example's output follows it";
            ++i;
            if (!has_pymodbus) {
                std::fprintf(
                    stderr,
                    "PC_Quickstart: no pymodbus or pyserial for /usr/bin/python3, the Modbus examples skipped\n");
                after_skipped_example = true;
                continue;
            }
            ASSERT_NO_FATAL_FAILURE(Run_Python(block, blocks[i]));
            ++pythons;
        }
    }
    EXPECT_TRUE(device_output_checked);
    EXPECT_GE(devctl_lines, 19);
    EXPECT_GE(board_states, 7);
    EXPECT_GE(sessions, 40);
    EXPECT_EQ(logs, 1);
    EXPECT_EQ(pythons, has_pymodbus ? 2 : 0);

    if (!has_pymodbus) return;
    ASSERT_NO_FATAL_FAILURE(Run_Setup_Tool());
}

}  // namespace

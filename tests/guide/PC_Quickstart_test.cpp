// The PC quick-start guide, run as a reader follows it: the test reads docs/PC_QUICKSTART.md, boots
// `device --model 3` on its own root, checks the lines the guide says the device prints, runs the
// guide's devctl lines (a "text" block after them is what the last one prints once the board shows
// it: an alarm's output line), replays every "session" block over the USB serial port (one port held
// open throughout, as the guide tells a PC program to) and runs the Modbus example with pymodbus,
// comparing each reply with the one the guide shows. A guide that drifts from the device fails
// here. A "session crlf" block sends each request with CR LF, as many terminals do. Without
// pymodbus the Modbus example is skipped (the rest runs), and the test fails where CI asks for
// every tool (DAQ_REQUIRE_DISPLAY=1, set by scripts/test).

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

#include "platform/kernel/Abandoned_Objects.h"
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
            ::kill(device_->Pid(), SIGINT);
            EXPECT_EQ(device_->Wait(90s), 0);
        }
        (void)platform::Remove_Abandoned_Kernel_Objects();
    }

    // The guide's `scripts/run --headless --model 3`, on this test's root and a free port.
    std::vector<std::string> Boot() {
        device_ = std::make_unique<Child_Process>(
            "device", std::vector<std::string>{"--root", root_.Path().string(), "--headless", "--model", "3",
                                               "--modbus-port", port_});
        std::vector<std::string> said;
        while (auto line = device_->Read_Line(120s)) {
            said.push_back(*line);
            if (*line == "Device running; Ctrl-C stops it.") return said;
        }
        ADD_FAILURE() << "the device did not come up";
        return said;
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
        const fs::path file = root_.Path() / "first_modbus.py";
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

    platform::testing::Temp_Device_Root root_;
    const std::string port_ = std::to_string(platform::testing::Free_Tcp_Port());
    std::unique_ptr<Child_Process> device_;
    Serial_Terminal terminal_;
    std::string line_feed_;  // the LF of a CR LF request, sent ahead of the next one
};

// scripts/test asks for every tool: there a missing one fails the test instead of skipping it.
bool Every_Tool_Required() {
    const char* value = std::getenv("DAQ_REQUIRE_DISPLAY");
    return value != nullptr && std::string_view(value) == "1";
}

TEST_F(PC_Quickstart, EveryExampleOfTheGuideRunsAsShown) {
    const bool has_pymodbus = std::system("/usr/bin/python3 -c 'import pymodbus' 2>/dev/null") == 0;
    if (!has_pymodbus && Every_Tool_Required()) {
        FAIL() << "/usr/bin/python3 has no pymodbus (Debian's python3-pymodbus, installed by scripts/setup)";
    }
    const auto blocks = Fenced_Blocks(PC_QUICKSTART_GUIDE);
    ASSERT_FALSE(blocks.empty()) << PC_QUICKSTART_GUIDE;

    const auto said = Boot();
    bool device_output_checked = false, terminal_open = false, after_skipped_example = false;
    int sessions = 0, devctl_lines = 0, pythons = 0, board_states = 0;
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
        } else if (block.info == "session" || block.info == "session crlf") {
            if (std::exchange(after_skipped_example, false)) continue;  // it shows the example's write
            if (!terminal_open) {
                ASSERT_NO_FATAL_FAILURE(terminal_.Open(root_.Path() / "run" / "COM8"));
                terminal_open = true;
            }
            ASSERT_NO_FATAL_FAILURE(Replay(block, block.info == "session crlf"));
            ++sessions;
        } else if (block.info == "python") {
            ASSERT_LT(i + 1, blocks.size());
            ASSERT_EQ(blocks[i + 1].info, "text") << "the example's output follows it";
            ++i;
            if (!has_pymodbus) {
                std::fprintf(stderr,
                             "PC_Quickstart: no pymodbus for /usr/bin/python3, the Modbus example skipped\n");
                after_skipped_example = true;
                continue;
            }
            ASSERT_NO_FATAL_FAILURE(Run_Python(block, blocks[i]));
            ++pythons;
        }
    }
    EXPECT_TRUE(device_output_checked);
    EXPECT_GE(devctl_lines, 8);
    EXPECT_GE(board_states, 2);
    EXPECT_GE(sessions, has_pymodbus ? 19 : 18);
    EXPECT_EQ(pythons, has_pymodbus ? 1 : 0);
}

}  // namespace

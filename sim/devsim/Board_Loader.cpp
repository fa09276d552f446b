// The front end's bootstrap loader on the board: its serial line (the far side of COM3), its RST
// and TEST inputs (GPIO lines 26 and 27 of the board state) and the engine's loader command.

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "platform/Device_Root.h"
#include "platform/clock/Clock.h"
#include "platform/drivers/Board_Link.h"
#include "platform/fs/File_Replace.h"
#include "sim/devsim/Board.h"

namespace devsim {

using platform::board_link::Owned_Fd;
using platform::board_state::Board_State;

namespace {

struct Mode_Name {
    Loader_Mode mode;
    std::string_view name;
};

constexpr std::array<Mode_Name, 4> Loader_Mode_Names{{
    {Loader_Mode::Normal, "normal"},
    {Loader_Mode::Pins_Only, "pins-only"},
    {Loader_Mode::Silent, "silent"},
    {Loader_Mode::External, "external"},
}};

std::string_view Name_Of(Loader_Mode mode) {
    for (const auto& row : Loader_Mode_Names) {
        if (row.mode == mode) return row.name;
    }
    return "normal";
}

board::Bsl_Entry_Mode Entry_Mode(Loader_Mode mode) {
    switch (mode) {
        case Loader_Mode::Normal: return board::Bsl_Entry_Mode::Command_Or_Pins;
        case Loader_Mode::Pins_Only: return board::Bsl_Entry_Mode::Pins_Only;
        case Loader_Mode::Silent:
        case Loader_Mode::External: break;
    }
    return board::Bsl_Entry_Mode::Never;
}

// A hexadecimal address or count, with or without "0x".
std::optional<std::uint32_t> Parse_Hex(std::string_view text) {
    if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
    std::uint32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A count: decimal, or hexadecimal with "0x".
std::optional<std::uint32_t> Parse_Count(std::string_view text) {
    if (text.starts_with("0x") || text.starts_with("0X")) return Parse_Hex(text);
    std::uint32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Writes what it can without waiting: a host that does not read its answers must not stop the
// board, so what its full input buffer cannot take is lost, as on a real line.
void Write_Without_Waiting(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t done = ::write(fd, bytes.data() + sent, bytes.size() - sent);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return;
        sent += static_cast<std::size_t>(done);
    }
}

}  // namespace

bool Board::Seed_Loader() {
    // The loader starts from the levels the board has: nobody may have released RST yet (line 26
    // doubles as the trigger input and starts low). Done before any request is served, so the
    // engine's first loader command finds the model settled.
    std::uint8_t now[2] = {1, 0};
    if (!state_.With_Lock([&](Board_State& s) {
            now[0] = s.line_level[board::kBsl_Line_RST];
            now[1] = s.line_level[board::kBsl_Line_TEST];
            loader_changes_seen_ = s.line_change_count;
        })) {
        return false;
    }
    std::lock_guard hold(bsl_lock_);
    bsl_.Set_Line(board::kBsl_Line_TEST, now[1] != 0);
    bsl_.Set_Line(board::kBsl_Line_RST, now[0] != 0);
    loader_levels_[0] = now[0];
    loader_levels_[1] = now[1];
    return true;
}

void Board::Serve_Loader() {
    Owned_Fd far;
    while (!loader_stop_) {
        if (loader_mode_ == Loader_Mode::External) {
            far.Reset();
        } else if (!far) {
            far.Reset(loader_port_.Open_Far_Side());
        }
        // Bytes from the device side, or a stop or mode change (the wake pipe), end the wait.
        pollfd watch[2] = {{far ? far.Get() : -1, POLLIN, 0}, {loader_wake_[0], POLLIN, 0}};
        const bool line_settled = far || loader_mode_ == Loader_Mode::External;
        const int ready = ::poll(watch, 2, line_settled && loader_wake_[0] >= 0 ? -1 : Loader_Retry_Ms);
        if (ready < 0 && errno != EINTR) {
            platform::Host_Sleep(Loader_Retry_Ms);
            continue;
        }
        if ((watch[1].revents & POLLIN) != 0) {
            char drain[64];
            while (::read(loader_wake_[0], drain, sizeof drain) > 0) {
            }
        }
        if (far && (watch[0].revents & POLLIN) != 0) {
            std::uint8_t bytes[512];
            const ssize_t got = ::read(far.Get(), bytes, sizeof bytes);
            if (got > 0) {
                std::vector<std::uint8_t> answer;
                {
                    std::lock_guard hold(bsl_lock_);
                    answer = bsl_.Receive({bytes, static_cast<std::size_t>(got)});
                }
                Write_Without_Waiting(far.Get(), answer);
            }
        } else if (far && (watch[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            // A line that hangs up makes poll return at once: open it afresh after a pause
            // rather than spin on it.
            far.Reset();
            platform::Host_Sleep(Loader_Retry_Ms);
        }
    }
}

void Board::Wake_Loader() {
    const char byte = 0;
    if (loader_wake_[1] >= 0) [[maybe_unused]]
        auto written = ::write(loader_wake_[1], &byte, 1);
}

void Board::Follow_Loader_Lines() {
    std::uint8_t levels[2] = {loader_levels_[0], loader_levels_[1]};
    while (!loader_stop_) {
        // Each program's line driver sets the event after it drove a line; the stop sets it too.
        if (lines_driven_.Wait(platform::Infinite) == platform::Wait_Result::Failed) return;
        if (loader_stop_) return;
        Feed_Loader_Lines(levels);
    }
}

void Board::Feed_Loader_Lines(std::uint8_t (&levels)[2]) {
    // Every change of RST and TEST since the last look, in order; the levels alone when the
    // history no longer reaches back that far.
    std::vector<std::array<std::uint8_t, 2>> steps;
    std::uint8_t now[2] = {levels[0], levels[1]};
    if (!state_.With_Lock([&](Board_State& s) {
            now[0] = s.line_level[board::kBsl_Line_RST];
            now[1] = s.line_level[board::kBsl_Line_TEST];
            const std::uint32_t count = s.line_change_count;
            const std::uint32_t missed = count - loader_changes_seen_;
            if (missed <= platform::board_state::Line_Change_History) {
                std::array<std::uint8_t, 2> level{levels[0], levels[1]};
                for (std::uint32_t n = loader_changes_seen_ + 1; n != count + 1; ++n) {
                    const auto& change = s.line_changes[n % platform::board_state::Line_Change_History];
                    if (change.sequence != n) continue;
                    if (change.line == board::kBsl_Line_RST) level[0] = change.level;
                    if (change.line == board::kBsl_Line_TEST) level[1] = change.level;
                    if (change.line == board::kBsl_Line_RST || change.line == board::kBsl_Line_TEST)
                        steps.push_back(level);
                }
            }
            loader_changes_seen_ = count;
        })) {
        return;
    }
    if (steps.empty() || steps.back()[0] != now[0] || steps.back()[1] != now[1])
        steps.push_back({now[0], now[1]});
    for (const auto& step : steps) {
        const std::uint8_t one[2] = {step[0], step[1]};
        Take_Loader_Levels(levels, one);
    }
}

void Board::Take_Loader_Levels(std::uint8_t (&levels)[2], const std::uint8_t (&now)[2]) {
    if (now[0] == levels[0] && now[1] == levels[1]) return;
    bool firmware_started = false;
    bool loader_ended = false;
    std::vector<std::uint8_t> flash;
    {
        std::lock_guard hold(bsl_lock_);
        const int starts = bsl_.Resets_Into_Firmware();
        const bool was_in_loader = bsl_.In_Loader();
        // A poll that sees both lines change takes them in the order of the entry sequence: RST
        // falls before TEST rises, TEST rises before RST is released, and falls after it.
        const bool test_changed = now[1] != levels[1];
        const bool rst_changed = now[0] != levels[0];
        const bool test_first = rst_changed && now[0] != 0 && now[1] != 0;
        if (test_changed && test_first) bsl_.Set_Line(board::kBsl_Line_TEST, true);
        if (rst_changed) bsl_.Set_Line(board::kBsl_Line_RST, now[0] != 0);
        if (test_changed && !test_first) bsl_.Set_Line(board::kBsl_Line_TEST, now[1] != 0);
        if (bsl_.In_Loader()) {
            loader_ran_ = true;
            if (!was_in_loader) ++pin_entries_;
        }
        if (bsl_.Resets_Into_Firmware() != starts) {
            firmware_started = true;
            loader_ended = loader_ran_;
            loader_ran_ = false;
            if (loader_ended) flash.assign(bsl_.Memory().begin(), bsl_.Memory().end());
        }
    }
    levels[0] = now[0];
    levels[1] = now[1];
    if (!firmware_started) return;
    // The front end runs its firmware again, the new one if it was programmed. Only a reset that
    // ends a loader session (or the engine's loader command) restarts the measurement model:
    // line 26 is also the trigger input, and the world moving it must not reset a front end
    // that is measuring.
    std::array<std::uint8_t, 4> version{};
    {
        std::lock_guard guard(lock_);
        if (loader_ended || front_end_.In_Bootstrap_Loader()) front_end_.Reset();
        // The firmware that starts now names its version; the front end reports that one.
        if (auto named = board::Firmware_Version_In(flash)) front_end_.Identity().firmware_version = *named;
        version = front_end_.Identity().firmware_version;
    }
    if (loader_ended) Save_Flash(flash, version);
}

void Board::Load_Flash() {
    std::ifstream file(platform::Device_Root() / Flash_File, std::ios::binary);
    if (!file) return;  // a front end that was never programmed here: its factory state
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t header = Flash_File_Mark.size() + 4;
    if (bytes.size() != header + board::Bsl_Model::kMemory_Size ||
        !std::equal(Flash_File_Mark.begin(), Flash_File_Mark.end(), bytes.begin())) {
        std::fprintf(stderr, "devsim: %s is not a front-end flash file; the front end starts erased\n",
                     Flash_File);
        return;
    }
    {
        std::lock_guard hold(bsl_lock_);
        bsl_.Load(0, std::span<const std::uint8_t>(bytes).subspan(header));
    }
    std::lock_guard guard(lock_);
    std::copy_n(bytes.begin() + Flash_File_Mark.size(), 4, front_end_.Identity().firmware_version.begin());
}

void Board::Save_Flash(const std::vector<std::uint8_t>& memory, const std::array<std::uint8_t, 4>& version) {
    // Replaced whole: a board stopped (or a host that lost power) while it writes keeps the old.
    const std::filesystem::path file = platform::Device_Root() / Flash_File;
    std::error_code failed;
    std::filesystem::create_directories(file.parent_path(), failed);
    std::string bytes(Flash_File_Mark.begin(), Flash_File_Mark.end());
    bytes.append(version.begin(), version.end());
    bytes.append(memory.begin(), memory.end());
    if (const int error = platform::fs::Replace_Host_File(file, bytes); error != 0) {
        std::fprintf(stderr, "devsim: cannot keep the front end's flash: %s\n", std::strerror(error));
    }
}

void Board::Enter_Loader_On_Command_Locked(bool was_in_loader) {
    if (was_in_loader || !front_end_.In_Bootstrap_Loader()) return;
    std::lock_guard hold(bsl_lock_);
    const bool was_up = bsl_.In_Loader();
    bsl_.Enter_Loader();
    if (bsl_.In_Loader()) {
        loader_ran_ = true;
        if (!was_up) ++command_entries_;
    }
}

Board_Reply Board::Loader(std::string_view arguments) {
    std::vector<std::string_view> words;
    for (std::size_t at = 0; at < arguments.size();) {
        std::size_t end = std::min(arguments.find(' ', at), arguments.size());
        if (end > at) words.push_back(arguments.substr(at, end - at));
        at = end + 1;
    }
    if (words.size() == 1) {
        for (const auto& row : Loader_Mode_Names) {
            if (words[0] != row.name) continue;
            loader_mode_ = row.mode;
            Wake_Loader();
            std::lock_guard hold(bsl_lock_);
            bsl_.Set_Mode(Entry_Mode(row.mode));
            return {"ok\n", -1};
        }
    }
    if (words.size() == 3 && words[0] == "dump") {
        auto address = Parse_Hex(words[1]);
        auto length = Parse_Count(words[2]);
        if (!address || !length || *length > Loader_Dump_Limit ||
            std::uint64_t{*address} + *length > board::Bsl_Model::kMemory_Size) {
            return {
                "error usage: bsl dump ADDR LEN (hexadecimal address, at most 0x10000 bytes within 0-1FFFF)\n",
                -1};
        }
        std::vector<std::uint8_t> bytes;
        {
            std::lock_guard hold(bsl_lock_);
            auto memory = bsl_.Memory().subspan(*address, *length);
            bytes.assign(memory.begin(), memory.end());
        }
        std::string text;
        constexpr std::size_t Per_Line = 32;
        for (std::size_t at = 0; at < bytes.size(); at += Per_Line) {
            char head[16];
            std::snprintf(head, sizeof head, "%05X ", static_cast<unsigned>(*address + at));
            text += head;
            text += platform::board_link::To_Hex(bytes.data() + at, std::min(Per_Line, bytes.size() - at));
            text += '\n';
        }
        return {text + "ok\n", -1};
    }
    return {"error usage: bsl normal|pins-only|silent|external | bsl dump ADDR LEN\n", -1};
}

std::string Board::Loader_Report() {
    std::ostringstream out;
    std::lock_guard hold(bsl_lock_);
    out << "loader " << Name_Of(loader_mode_) << ' ' << (bsl_.In_Loader() ? "running" : "idle") << ' '
        << (bsl_.Locked() ? "locked" : "unlocked") << " erases " << bsl_.Mass_Erase_Count() << " frames "
        << bsl_.Frames_Accepted() << " firmware-starts " << bsl_.Resets_Into_Firmware() << " entries command "
        << command_entries_ << " pins " << pin_entries_;
    return out.str();
}

}  // namespace devsim

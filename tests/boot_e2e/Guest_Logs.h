#pragma once

// The guest's logs on a booted device's SD card, as the boot tests start, list and read them, and
// whether the screen shows a log running.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "platform/render/Capture_Request.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Waiting.h"
#include "ui/review/testing/Stored_Log.h"

namespace boot_e2e {

inline std::string Content(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The log mode set as the engine's trigger sets it (the screen follows it).
inline void Set_Log_Mode(int mode) {
    using namespace std::chrono_literals;
    platform::testing::Child_Process peer("settings_session_peer",
                                          {"log-mode-set", std::to_string(mode), "1"});
    ASSERT_TRUE(peer.Read_Until("set", 30s));
    ASSERT_EQ(peer.Wait(30s), 0);
}

// The guest's logs on the SD card of `root`, oldest first.
inline std::vector<std::filesystem::path> Guest_Logs(const std::filesystem::path& root) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(
             root / "SDMemory" / "0409" / "Profiles" / "GUEST" / "Log", error)) {
        files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The whole rows of a log as the review reads them: a log being written may end within a row.
inline review_log::testing::Stored_Log Read_Whole_Rows(const std::filesystem::path& file) {
    std::string content = Content(file);
    content.resize(content.find_last_of('\n') + 1);
    return review_log::testing::Read_Stored_Log(content);
}

// Starts a log on `root` and returns its file once `has_rows` says it holds rows (none: no log
// came within `limit`).
template <typename Has_Rows>
std::optional<std::filesystem::path> Start_Guest_Log(const std::filesystem::path& root, Has_Rows has_rows,
                                                     std::chrono::milliseconds limit) {
    const auto before = Guest_Logs(root).size();
    Set_Log_Mode(2);
    std::optional<std::filesystem::path> file;
    if (!platform::testing::Eventually(
            [&] {
                const auto logs = Guest_Logs(root);
                if (logs.size() <= before) return false;
                file = logs.back();
                return has_rows(*file);
            },
            limit)) {
        return std::nullopt;
    }
    return file;
}

// The same, once the log holds three rows.
inline std::optional<std::filesystem::path> Start_Guest_Log(const std::filesystem::path& root) {
    return Start_Guest_Log(
        root, [](const std::filesystem::path& file) { return Read_Whole_Rows(file).rows.size() >= 3; },
        platform::testing::Fault_Limit);
}

// What the screen of the device on `root` shows now: the record of its frame (one element a line:
// kind, name, box, state, text, by tabs).
inline std::string Screen_Record(const std::filesystem::path& root) {
    using namespace std::chrono_literals;
    const std::filesystem::path file = root / "bench" / "frame.txt";
    std::filesystem::create_directories(file.parent_path());
    std::string error;
    if (!platform::render::Request_Frame_Record(file, 30s, error)) return {};
    return Content(file);
}

// The screen shows a log running: its timer is drawn with a time.
inline bool Shows_Log_Running(const std::filesystem::path& root) {
    std::istringstream lines(Screen_Record(root));
    for (std::string line; std::getline(lines, line);) {
        if (line.find("\tStatus_LogTime\t") == std::string::npos) continue;
        return !line.ends_with("\t");
    }
    return false;
}

}  // namespace boot_e2e

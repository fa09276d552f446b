#pragma once

// Shared by the channel, alarm, threshold and trigger tests: files, records, the peer and a
// listener that counts the wakes of a registered process.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/fs/Device_Path.h"
#include "settings/Record_Text.h"
#include "settings/channels/Channel_Parameters.h"
#include "settings/testing/Settings_Test_Support.h"

namespace Param_Store::testing {

inline const std::wstring Channel_File = std::wstring(Test_User_Folder) + L"/ChannelConf.txt";
inline const std::wstring Trigger_File = std::wstring(Test_User_Folder) + L"/TriggerConf.txt";

inline std::filesystem::path Host(std::wstring_view device_path) {
    return platform::fs::Host_Path(device_path).value();
}

// The file's bytes; nothing when it does not exist.
inline std::optional<std::string> File_Bytes_If_Any(std::wstring_view device_path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(Host(device_path), error);
    if (error) return std::nullopt;
    std::string bytes(size, '\0');
    std::ifstream in(Host(device_path), std::ios::binary);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

inline void Write_File_Bytes(std::wstring_view device_path, const std::string& bytes) {
    std::ofstream out(Host(device_path), std::ios::binary);
    out << bytes;
}

// A physical channel with a name and a number; the other fields keep their defaults.
inline Channel_Parameters Channel(std::wstring_view name, std::int32_t number) {
    Channel_Parameters record;
    record.Channel_Type = 1;
    record.Channel_Number = number;
    EXPECT_TRUE(Set_Record_Text(record.Channel_Name, name));
    return record;
}

inline platform::testing::Child_Process Channels_Peer(const std::vector<std::string>& args) {
    std::vector<std::string> all = {platform::To_Utf8(Test_User_Folder)};
    all.insert(all.end(), args.begin(), args.end());
    return platform::testing::Child_Process("settings_channels_peer", all);
}

// The peer's lines after its "count <n>" line.
inline std::vector<std::string> Peer_Lines(platform::testing::Child_Process& peer) {
    std::string head = Next_Line(peer);
    EXPECT_EQ(head.rfind("count ", 0), 0u) << head;
    if (head.rfind("count ", 0) != 0) return {};
    std::vector<std::string> lines;
    for (int n = std::stoi(head.substr(6)); n > 0; --n) lines.push_back(Next_Line(peer));
    return lines;
}

// A separate process registered for one kind of change, counting how often it is woken.
class Listener {
public:
    Listener(const std::string& event_name, int type)
        : peer_(Peer({"listen", event_name, std::to_string(type)})) {
        EXPECT_EQ(Next_Line(peer_), "registered 1");
        EXPECT_EQ(Next_Line(peer_), "ready");
    }
    // Woken exactly once since the last check.
    ::testing::AssertionResult Woke_Once() {
        std::string line = Next_Line(peer_);
        if (line != "woke") return ::testing::AssertionFailure() << "not woken (" << line << ")";
        if (auto more = peer_.Read_Line(Quiet_Period))
            return ::testing::AssertionFailure() << "woken again: " << *more;
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult Not_Woken() {
        if (auto line = peer_.Read_Line(Quiet_Period))
            return ::testing::AssertionFailure() << "woken: " << *line;
        return ::testing::AssertionSuccess();
    }

private:
    platform::testing::Child_Process peer_;
};

}  // namespace Param_Store::testing

#pragma once

// The PC's channel identifiers as they outlive the server: a restart of the device's programs (a
// reset, or a program that ended) keeps the USB line and the PC that holds it, and that PC goes on
// naming channels by the identifiers it was given. They are kept in a run file of the device,
// with the line they were given on (the board's: a new board is a new line, whose PC plugged
// again), the plug of the PC that last used them and the user folder whose channel list they were
// last used with.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/core/channels/Channel_Table.h"

namespace server::channels {

struct Kept_Identifiers {
    std::string Line;  // platform::Usb_Cable::Line() when they were kept
    std::array<std::uint32_t, Channel_Positions> IDs{};
    std::int32_t Delete_Count = 0;
    std::wstring Folder;
    // The board's number of the plug whose PC last used them (0: none did).
    std::uint32_t Plug = 0;
    friend bool operator==(const Kept_Identifiers&, const Kept_Identifiers&) = default;
};

// One line per field: "line ...", "plug N", "deletes N", "ids" and the identifiers by position,
// "folder" and the folder in UTF-8.
std::string Encode_Kept_Identifiers(const Kept_Identifiers& kept);
// Nothing for a text that is not a whole record of this form (a file cut short, another build's).
std::optional<Kept_Identifiers> Decode_Kept_Identifiers(std::string_view text);

// The alarms' and the start and stop thresholds' identifiers by list position, kept as the
// channels' are (a file of their own, the alarm group's): an alarm keeps its identifier across a
// restart until the next listing, as it does across anything else.
struct Kept_Alarm_Identifiers {
    std::string Line;
    std::vector<std::int32_t> Alarms, Start_Thresholds, Stop_Thresholds;
    // Deletes since the last listing: alarms, start thresholds, stop thresholds.
    std::array<std::int32_t, 3> Delete_Counts{};
    friend bool operator==(const Kept_Alarm_Identifiers&, const Kept_Alarm_Identifiers&) = default;
};
std::string Encode_Kept_Alarm_Identifiers(const Kept_Alarm_Identifiers& kept);
std::optional<Kept_Alarm_Identifiers> Decode_Kept_Alarm_Identifiers(std::string_view text);
std::optional<Kept_Alarm_Identifiers> Read_Kept_Alarm_Identifiers();
[[nodiscard]] bool Write_Kept_Alarm_Identifiers(const Kept_Alarm_Identifiers& kept);

// The run file of the device root the process works on.
std::filesystem::path Kept_Identifiers_File();
// The record in the file, when there is a whole one.
std::optional<Kept_Identifiers> Read_Kept_Identifiers();
// Replaces the file whole; false when it could not be written.
[[nodiscard]] bool Write_Kept_Identifiers(const Kept_Identifiers& kept);

}  // namespace server::channels

#pragma once

// The engine's alarm history: the last 50 raised alarms, one line each in the history file that
// the settings library reads for the touch-screen program, and the same entries in memory so
// that the file can be rewritten whole once it is full. Only the alarm thread uses it.
//
// Line: "AlarmTime:<low>-<high>;CHANNEL_NUM:<channel>;ALARM_TYPE:<type>;" and "\r\n", the two
// halves of the local file time as signed 32-bit decimals; UTF-16LE, no byte-order mark.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/clock/Clock.h"

inline constexpr std::int32_t k_Alarm_History_Limit = 50;

// One line with its "\r\n".
[[nodiscard]] std::wstring Format_History_Line(platform::File_Time file_time, int i32_Displayed_Channel,
                                               std::wstring_view type_name);

class Alarm_History {
public:
    struct Entry {
        std::int32_t i32_Channel = 0;  // displayed channel number
        std::wstring type;
        platform::System_Time time;
    };
    // Sends the alarm e-mail with the line just written; the answer is not used.
    using Mail_Sender = std::function<bool(std::wstring_view history_line)>;

    // Sets the file's name; called before each use of the file.
    void Build_History_Path();

    // Reads the file back once per process, so that the entries and the count continue where the
    // last run stopped. Lines that are not whole entries are skipped, and of more than 50 the
    // newest are kept, as the settings library's reader does. False when nothing could be read.
    bool Load_Alarm_History();

    // Appends the alarm as the newest line, or rewrites the file whole with the newest 50 once it
    // holds 50; then, with `b_Mail`, sends the e-mail with that line. When the file cannot be
    // opened nothing changes and no e-mail goes out. The line written, or nothing.
    // The line carries `alarm_time`, the local time the alarm was raised: the thread may come to
    // an alarm long after (each mail before it takes seconds), and the history, the mail and the
    // active-alarm screen must name the same moment. A time that is no date (never set) is
    // replaced by the time of writing rather than written as a meaningless file time.
    std::optional<std::wstring> Add(std::int32_t i32_Channel_Number, std::int32_t i32_Alarm_Type,
                                    const platform::System_Time& alarm_time, bool b_Mail,
                                    const Mail_Sender& send_mail);

    [[nodiscard]] std::int32_t i32_Count() const { return m_i32HistoryCount; }
    [[nodiscard]] const std::deque<Entry>& Entries() const { return m_Entries; }
    [[nodiscard]] const std::wstring& Path() const { return m_alarm_History_File_Path; }
    [[nodiscard]] bool b_Loaded() const { return m_b_History_Loaded; }

private:
    std::wstring m_alarm_History_File_Path;
    // The three lists of the history, kept in step as one list of entries, oldest first.
    std::deque<Entry> m_Entries;
    std::int32_t m_i32HistoryCount = 0;
    bool m_b_History_Loaded = false;
};

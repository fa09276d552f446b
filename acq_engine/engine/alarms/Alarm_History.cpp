#include "acq_engine/engine/alarms/Alarm_History.h"

#include <cstdio>

#include "acq_engine/engine/alarms/Alarm_Decision.h"
#include "acq_engine/service/Engine_Trace.h"
#include "common/Named_Objects.h"
#include "platform/fs/File_Replace.h"
#include "settings/Configuration_Manager.h"
#include "settings/Record_Text.h"
#include "settings/alarm_history/Alarm_History_File.h"

std::wstring Format_History_Line(platform::File_Time file_time, int i32_Displayed_Channel,
                                 std::wstring_view type_name) {
    // Each half printed as a signed 32-bit number: a half of 2^31 or more comes out negative.
    const auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(file_time & 0xFFFFFFFFu));
    const auto high = static_cast<std::int32_t>(static_cast<std::uint32_t>(file_time >> 32));
    return L"AlarmTime:" + std::to_wstring(low) + L"-" + std::to_wstring(high) + L";CHANNEL_NUM:" +
           std::to_wstring(i32_Displayed_Channel) + L";ALARM_TYPE:" + std::wstring(type_name) + L";\r\n";
}

namespace {

std::wstring Line_Of(const Alarm_History::Entry& entry) {
    platform::File_Time file_time = 0;
    (void)platform::System_Time_To_File_Time(entry.time, file_time);
    return Format_History_Line(file_time, entry.i32_Channel, entry.type);
}

bool Write_Text(std::FILE* file, std::wstring_view text) {
    const std::string bytes = Param_Store::Encode_Utf16le(text);
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

// An earlier run cut short (power lost in the middle of a line, or of a character) must not
// swallow the line appended next: the cut character is completed and the line ended first.
bool Complete_Last_Line(std::FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0) return false;
    const long size = std::ftell(file);
    if (size <= 0) return true;
    bool ok = true;
    if (size % 2 != 0) ok = std::fputc(0, file) != EOF;
    unsigned char last[2] = {};
    if (std::fseek(file, size % 2 != 0 ? size - 1 : size - 2, SEEK_SET) != 0 ||
        std::fread(last, 1, 2, file) != 2)
        return false;
    const bool ends_line = size % 2 == 0 && last[0] == '\n' && last[1] == 0;
    if (std::fseek(file, 0, SEEK_END) != 0) return false;
    if (!ends_line) ok = Write_Text(file, L"\r\n") && ok;
    return ok;
}

}  // namespace

void Alarm_History::Build_History_Path() {
    m_alarm_History_File_Path = std::wstring(named_objects::Alarm_History_File);
}

bool Alarm_History::Load_Alarm_History() {
    if (m_b_History_Loaded) return false;
    m_b_History_Loaded = true;
    auto stream = platform::fs::Open_Stream(m_alarm_History_File_Path, "rb");
    if (!stream) return false;
    std::string bytes;
    char buffer[8192];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, stream.get())) > 0) bytes.append(buffer, got);
    if (std::ferror(stream.get())) return false;

    m_Entries.clear();
    for (const auto& parsed : Param_Store::Parse_Alarm_History(Param_Store::Decode_Utf16le(bytes))) {
        m_Entries.push_back(
            {parsed.Channel_Number, Param_Store::Record_Text(parsed.Alarm_Type), parsed.Alarm_Time});
    }
    m_i32HistoryCount = static_cast<std::int32_t>(m_Entries.size());
    return true;
}

std::optional<std::wstring> Alarm_History::Add(std::int32_t i32_Channel_Number, std::int32_t i32_Alarm_Type,
                                               const platform::System_Time& alarm_time, bool b_Mail,
                                               const Mail_Sender& send_mail) {
    platform::File_Time valid = 0;
    const Entry entry{
        i32_Displayed_Channel_Number(i32_Channel_Number), std::wstring(Alarm_Type_Name(i32_Alarm_Type)),
        platform::System_Time_To_File_Time(alarm_time, valid) ? alarm_time : platform::Get_Local_Time()};
    Build_History_Path();
    const bool exists =
        Param_Store::Configuration_Manager::Is_File_Exists(m_alarm_History_File_Path.c_str()) == 1;
    // The entries change only once the file is open, so that a lost line leaves the entries, the
    // count and the file in step.
    std::deque<Entry> entries = m_Entries;
    entries.push_back(entry);
    std::int32_t count = m_i32HistoryCount;
    const bool rewrite = count >= k_Alarm_History_Limit;
    if (rewrite) {
        while (static_cast<std::int32_t>(entries.size()) > k_Alarm_History_Limit) entries.pop_front();
        count = static_cast<std::int32_t>(entries.size()) - 1;
    }

    const std::wstring line = Line_Of(entry);
    bool written = true;
    if (rewrite) {
        // The shortened history replaces the file whole: a power cut in the middle of the rewrite
        // leaves the previous history, not a part of it.
        std::string bytes;
        for (const auto& kept : entries) bytes += Param_Store::Encode_Utf16le(Line_Of(kept));
        if (!platform::fs::Replace_File(m_alarm_History_File_Path, bytes)) {
            Engine_Trace(L"AcqEngine: alarm history " + m_alarm_History_File_Path +
                         L" cannot be replaced; the alarm's line is lost");
            return std::nullopt;
        }
    } else {
        // Appending opens for update too, to look at how the file ends.
        auto stream = platform::fs::Open_Stream(m_alarm_History_File_Path, exists ? "a+b" : "wb");
        if (!stream) {
            Engine_Trace(L"AcqEngine: alarm history " + m_alarm_History_File_Path +
                         L" cannot be opened; the alarm's line is lost");
            return std::nullopt;
        }
        written = (!exists || Complete_Last_Line(stream.get())) && Write_Text(stream.get(), line);
    }
    if (!written)
        Engine_Trace(L"AcqEngine: alarm history " + m_alarm_History_File_Path + L" not fully written");
    m_Entries = std::move(entries);

    if (b_Mail && send_mail) (void)send_mail(line);
    m_i32HistoryCount = count + 1;
    return line;
}

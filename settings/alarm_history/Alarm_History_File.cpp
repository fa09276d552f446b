/*
 * Turns the alarm history file's bytes into entries and entries back into lines. Reading runs from
 * Decode_Utf16le to Parse_Alarm_History, which cuts the text into lines and hands each to
 * Parse_Alarm_History_Line; writing runs from Format_Alarm_History_Line to Encode_Utf16le. A line
 * is taken whole or not at all, and a rejected one does not stop the lines after it. No state is
 * kept between calls.
 */
#include "settings/alarm_history/Alarm_History_File.h"

#include <charconv>
#include <cstdint>
#include <map>

#include "platform/fs/Wide_Text.h"
#include "settings/Record_Text.h"

namespace Param_Store {

namespace {

// Parser and formatter share these three keys, so a change here alters both what is written and
// what is accepted.
constexpr std::wstring_view Time_Key = L"AlarmTime";
constexpr std::wstring_view Channel_Key = L"CHANNEL_NUM";
constexpr std::wstring_view Type_Key = L"ALARM_TYPE";

// A whole signed 32-bit decimal: an optional "-", then digits only.
std::optional<std::int32_t> Whole_Int(std::wstring_view text) {
    std::string ascii;
    for (wchar_t c : text) {
        // Must come before the narrowing cast, which could otherwise turn another character into a
        // digit: U+0131 would be cut to 0x31, the character 1.
        if (c > 0x7F) return std::nullopt;
        ascii += static_cast<char>(c);
    }
    if (ascii.empty() || ascii.front() == '+') return std::nullopt;
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // from_chars stops at the first character it cannot use, so "12a4" gives 12 without an error;
    // only the end check refuses it. A value outside 32 bits arrives as an error.
    if (error != std::errc() || end != ascii.data() + ascii.size()) return std::nullopt;
    return value;
}

// "<low>-<high>": the separator is the first "-" after the value's first character, so a negative
// low half keeps its sign.
std::optional<platform::File_Time> Parse_File_Time(std::wstring_view value) {
    if (value.size() < 2) return std::nullopt;
    // For "-5-30" the search skips the sign and finds index 2, giving -5 and 30. For "0--1" it
    // finds index 1, giving 0 and -1.
    const std::size_t separator = value.find(L'-', 1);
    if (separator == std::wstring_view::npos) return std::nullopt;
    auto low = Whole_Int(value.substr(0, separator));
    auto high = Whole_Int(value.substr(separator + 1));
    if (!low || !high) return std::nullopt;
    // Each half becomes unsigned before it is widened. A low half of -5 must add 0xFFFFFFFB;
    // widened with its sign it would set all the upper 32 bits and destroy the high half.
    return (static_cast<platform::File_Time>(static_cast<std::uint32_t>(*high)) << 32) |
           static_cast<std::uint32_t>(*low);
}

}  // namespace

std::optional<AlarmHistory_Parameters> Parse_Alarm_History_Line(std::wstring_view line) {
    // Every "key:value" is closed by its ";", the last one included.
    if (line.empty() || line.back() != L';') return std::nullopt;
    // Keys and values are views into the line, so they are good only as long as the caller's text.
    std::map<std::wstring_view, std::wstring_view> values;
    std::size_t begin = 0;
    while (begin < line.size()) {
        // Always finds a separator, since the line was checked to end with one.
        const std::size_t end = line.find(L';', begin);
        const std::wstring_view piece = line.substr(begin, end - begin);
        begin = end + 1;
        // Only the first colon splits, so a value may contain further colons.
        const std::size_t colon = piece.find(L':');
        if (colon == std::wstring_view::npos) return std::nullopt;
        if (!values.emplace(piece.substr(0, colon), piece.substr(colon + 1)).second) return std::nullopt;
    }
    // Three distinct keys with all the known ones among them leave no room for an unknown key. The
    // check also comes before the operator[] lookups below, which would insert an empty value for
    // a missing key.
    if (values.size() != 3 || !values.count(Time_Key) || !values.count(Channel_Key) ||
        !values.count(Type_Key)) {
        return std::nullopt;
    }

    AlarmHistory_Parameters entry;
    auto file_time = Parse_File_Time(values[Time_Key]);
    if (!file_time || !platform::File_Time_To_System_Time(*file_time, entry.Alarm_Time)) return std::nullopt;
    auto channel = Whole_Int(values[Channel_Key]);
    if (!channel) return std::nullopt;
    entry.Channel_Number = *channel;
    if (!Set_Record_Text(entry.Alarm_Type, values[Type_Key])) return std::nullopt;
    return entry;
}

std::vector<AlarmHistory_Parameters> Parse_Alarm_History(std::wstring_view text) {
    if (!text.empty() && text.front() == L'\xFEFF') text.remove_prefix(1);
    std::vector<AlarmHistory_Parameters> entries;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find(L'\n', begin);
        // A last line without a line end is still parsed.
        if (end == std::wstring_view::npos) end = text.size();
        std::wstring_view line = text.substr(begin, end - begin);
        begin = end + 1;
        if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
        if (auto entry = Parse_Alarm_History_Line(line)) entries.push_back(*entry);
    }
    if (entries.size() > AlarmHistory_Parameter_List::Capacity) {
        // Entries are in file order, so the surplus goes from the front: of 60 entries the first
        // 10 are erased.
        entries.erase(entries.begin(), entries.end() - AlarmHistory_Parameter_List::Capacity);
    }
    return entries;
}

std::wstring Format_Alarm_History_Line(const AlarmHistory_Parameters& entry) {
    platform::File_Time file_time = 0;
    if (!platform::System_Time_To_File_Time(entry.Alarm_Time, file_time)) return {};
    // The mirror of Parse_File_Time: a low half of 0x90000000 is written as -1879048192.
    const auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(file_time & 0xFFFFFFFFu));
    const auto high = static_cast<std::int32_t>(static_cast<std::uint32_t>(file_time >> 32));
    return std::wstring(Time_Key) + L":" + std::to_wstring(low) + L"-" + std::to_wstring(high) + L";" +
           std::wstring(Channel_Key) + L":" + std::to_wstring(entry.Channel_Number) + L";" +
           std::wstring(Type_Key) + L":" + Record_Text(entry.Alarm_Type) + L";\r\n";
}

std::wstring Decode_Utf16le(std::string_view bytes) {
    // The integer division drops an odd last byte, which also keeps the index 2 * i + 1 in range.
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        // Without the unsigned casts, a byte such as 0xAC could be sign-extended where char is
        // signed and overwrite the other half of the unit.
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                         (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    }
    return platform::From_Utf16(units);
}

std::string Encode_Utf16le(std::wstring_view text) {
    std::string bytes;
    for (char16_t unit : platform::To_Utf16(text)) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

}  // namespace Param_Store

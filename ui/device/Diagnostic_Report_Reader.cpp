/*
 * Turns the comma-separated lines of a diagnostic report into pairs of target element and text.
 * Reader::Feed takes blocks cut at any byte, because an unfinished line waits in line_ until its
 * newline or the length limit. End_Line then has Read_Line match it to a row, and the resulting
 * pairs gather in texts_. Finish comes last: it flushes a final line that has no newline and moves
 * the pairs out.
 */
#include "ui/device/Diagnostic_Report_Reader.h"

#include <cstdio>

#include "common/Named_Objects.h"
#include "platform/fs/File_Stream.h"

namespace diagnostic_report {
namespace {

// The report is single-byte text: each byte is one character (ISO 8859-1).
std::wstring Shown_Text(std::string_view field) {
    if (field.size() > Field_Limit) field = field.substr(0, Field_Limit);
    std::wstring text;
    text.reserve(field.size());
    // Going through unsigned char keeps bytes above 0x7F from sign-extending where char is signed:
    // 0xE9 becomes U+00E9.
    for (char c : field) text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

const Report_Row* Classify(std::string_view line) {
    // The key may stand anywhere in the line and the first match wins, so the order of Report_Rows
    // matters.
    for (const auto& row : Report_Rows) {
        if (line.find(row.key) != std::string_view::npos) return &row;
    }
    return nullptr;
}

std::vector<Report_Text> Read_Line(std::string_view line) {
    std::vector<Report_Text> texts;
    const Report_Row* row = Classify(line);
    if (row == nullptr) return texts;
    // Consecutive separators count as one: an empty field is dropped and the later ones move up.
    int field = 0;
    std::size_t at = 0;
    // In "Buzzer,,Passed" field 0 is Buzzer, which is not shown, and Passed becomes field 1, going
    // to targets[0].
    while (at < line.size() && field < 4) {
        const std::size_t end = std::min(line.find(',', at), line.size());
        if (end > at) {
            if (field >= 1) {
                const std::wstring_view element = row->targets[static_cast<std::size_t>(field - 1)];
                if (!element.empty()) texts.push_back({element, Shown_Text(line.substr(at, end - at))});
            }
            ++field;
        }
        at = end + 1;
    }
    return texts;
}

void Reader::Feed(std::string_view bytes) {
    for (char c : bytes) {
        if (c == '\n') {
            End_Line();
            continue;
        }
        line_.push_back(c);
        if (line_.size() == Line_Limit) End_Line();
    }
}

void Reader::End_Line() {
    // The line end is not part of the last field: a status must not be shown with it.
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    if (!line_.empty()) {
        auto texts = Read_Line(line_);
        texts_.insert(texts_.end(), std::make_move_iterator(texts.begin()),
                      std::make_move_iterator(texts.end()));
    }
    line_.clear();
}

std::vector<Report_Text> Reader::Finish() {
    End_Line();
    return std::move(texts_);
}

std::vector<Report_Text> Read_Report(std::string_view bytes) {
    Reader reader;
    reader.Feed(bytes);
    return reader.Finish();
}

std::wstring Report_Path(std::wstring_view default_profile_path) {
    // Without "Profiles" in the path, find gives npos and the whole path is kept.
    std::wstring path(default_profile_path.substr(0, default_profile_path.find(L"Profiles")));
    return path + std::wstring(named_objects::Diagnostic_Report_File_Name);
}

std::optional<std::vector<Report_Text>> Read_Report_File(std::wstring_view device_path) {
    auto stream = platform::fs::Open_Stream(device_path, "rb");
    if (!stream) return std::nullopt;
    Reader reader;
    char block[4096];
    for (;;) {
        const std::size_t got = std::fread(block, 1, sizeof block, stream.get());
        reader.Feed(std::string_view(block, got));
        // A short read means end of file or a read error; either way the lines read so far are
        // returned.
        if (got < sizeof block) break;
    }
    return reader.Finish();
}

}  // namespace diagnostic_report

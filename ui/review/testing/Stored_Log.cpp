/*
 * Replays a log's text through the header reader and then the data-row decoder, and gathers what
 * they yield into one Stored_Log. Text_Lines hands out the lines: the first loop takes header
 * lines until the one that announces the data, and the second goes on from that same position with
 * the data buffer's limit. Without a channel row the result stays as Stored_Log starts it, and the
 * data is not looked at.
 */
#include "ui/review/testing/Stored_Log.h"

#include <algorithm>
#include <optional>

#include "ui/review/Review_Data_Store.h"

namespace review_log::testing {

namespace {

// Lines as the C library's text-mode read with a buffer of `limit` bytes returns them.
class Text_Lines {
public:
    explicit Text_Lines(std::string_view content) {
        text_.reserve(content.size());
        for (std::size_t i = 0; i < content.size(); ++i) {
            // Only a '\r' directly before a '\n' is dropped: "a\r\nb" becomes "a\nb", while a lone
            // '\r' stays.
            if (content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n') continue;
            text_ += content[i];
        }
    }
    std::optional<std::string_view> Next(std::size_t limit) {
        if (at_ >= text_.size()) return std::nullopt;
        const auto end = text_.find('\n', at_);
        // At most limit - 1 characters, as one place of the buffer is the terminator's; the rest
        // of a longer line comes as the next piece. With a limit of 4, "abcde\n" comes as "abc"
        // and "de\n".
        const std::size_t length =
            std::min((end == std::string::npos ? text_.size() : end + 1) - at_, limit - 1);
        const std::string_view line = std::string_view(text_).substr(at_, length);
        at_ += length;
        return line;
    }

private:
    std::string text_;
    std::size_t at_ = 0;
};

std::size_t Field_Count(std::string_view line) {
    Field_Reader fields(C_Text(line));
    std::size_t count = 0;
    while (fields.Next()) ++count;
    return count;
}

}  // namespace

Stored_Log Read_Stored_Log(std::string_view content) {
    Stored_Log log;
    Text_Lines lines(content);
    Header_Reader header;
    bool data_follows = false;
    while (const auto line = lines.Next(Header_Line_Buffer)) {
        const Header_Reader::Line kind = header.Take(C_Text(*line));
        if (kind == Header_Reader::Line::Data_Follows) {
            data_follows = true;
            break;
        }
        if (kind != Header_Reader::Line::Channel_Row || log.channels.size() >= Max_Channels) continue;
        Decode_Channel_Row(C_Text(*line), log.channels.emplace_back());
    }
    if (log.channels.empty()) return log;
    log.result = ReviewMode_ReadFile::Read_Ok;
    if (!data_follows) return log;

    // Each row is decoded into the store's first record and taken from there, so a log of any
    // length is read whole.
    Review_Data_Store store;
    const int channels = static_cast<int>(log.channels.size());
    while (const auto line = lines.Next(Data_Line_Buffer)) {
        if (!Decode_Data_Row(*line, 0, channels, store)) continue;
        Stored_Row row;
        row.number = Record_Number(*line).value_or(0);
        row.label = std::string(store.Label(0));
        row.field_count = Field_Count(*line);
        const std::size_t values = std::min<std::size_t>(log.channels.size(), row.field_count - 2);
        for (std::size_t c = 0; c < values; ++c) row.values.push_back(store.Value(static_cast<int>(c), 0));
        // Rows 1 and 2 with their line ends and a row 3 without one give three rows and a total of
        // 2.
        if (line->ends_with('\n')) log.record_total = row.number;
        log.rows.push_back(std::move(row));
    }
    if (log.record_total <= 0) log.result = ReviewMode_ReadFile::Read_Empty_Log;
    return log;
}

}  // namespace review_log::testing

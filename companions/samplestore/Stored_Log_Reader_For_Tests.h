#pragma once

// For tests only: a reader of stored log files that takes a file the way the touch screen's
// review reader does, so that the tests show the writer's files are read back as meant. Lines
// are read in text mode ("\r\n" arrives as "\n" and stays at the end of the last field); fields
// are split at every run of ","; header lines hold at most 4095 characters and data rows 1023
// (a longer line reads as several); sections are found by keywords anywhere in a line; at most
// 32 channel rows are taken and values of the first 15 channels are read; the record total is
// the first field of the last data row.

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace samplestore::testing {

struct Read_Channel {
    std::string number, name, input_type, unit, colour;
    double graph_min = 0.0, graph_max = 0.0, field_9 = 0.0, display_range = 0.0;
    int decimal_places = 0;
    double filter = 0.0;
};

struct Read_Row {
    long number = 0;
    std::string label;  // the time: the date-time field from its 12th character on, at most 30
    std::vector<double> values;
    std::size_t field_count = 0;  // every field of the row, also those the review does not read
};

struct Read_Log {
    int result = 2;  // 0 read, 1 empty log (no record total), 2 corrupted (no channel row)
    std::vector<Read_Channel> channels;
    long record_total = 0;
    std::vector<Read_Row> rows;
};

inline std::vector<std::string> Split_Fields(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t at = 0;
    while (at < line.size()) {
        const auto start = line.find_first_not_of(',', at);
        if (start == std::string_view::npos) break;
        auto end = line.find(',', start);
        if (end == std::string_view::npos) end = line.size();
        fields.emplace_back(line.substr(start, end - start));
        at = end;
    }
    return fields;
}

// Lines as a text-mode read with a buffer of `limit` bytes returns them.
class Line_Source {
  public:
    explicit Line_Source(std::string content) {
        for (std::size_t i = 0; i < content.size(); ++i) {
            if (content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n') continue;
            text_ += content[i];
        }
    }
    std::optional<std::string> Next(std::size_t limit) {
        if (at_ >= text_.size()) return std::nullopt;
        const auto end = text_.find('\n', at_);
        std::size_t length = (end == std::string::npos ? text_.size() : end + 1) - at_;
        if (length > limit - 1) length = limit - 1;
        std::string line = text_.substr(at_, length);
        at_ += length;
        return line;
    }

  private:
    std::string text_;
    std::size_t at_ = 0;
};

inline double Number(const std::vector<std::string>& fields, std::size_t index) {
    return index < fields.size() ? std::strtod(fields[index].c_str(), nullptr) : 0.0;
}

inline std::string Text(const std::vector<std::string>& fields, std::size_t index) {
    return index < fields.size() ? fields[index] : std::string();
}

inline Read_Log Read_Stored_Log(const std::string& content) {
    Read_Log log;
    Line_Source lines(content);
    bool channel_rows = false;
    bool header_ended = false;
    while (auto line = lines.Next(4096)) {
        const std::string& l = *line;
        if (l == "\n") continue;
        if (l.find("Product Info") != std::string::npos) continue;
        if (l.find("Logging rate") != std::string::npos) channel_rows = false;
        if (l.find("Channel Name") != std::string::npos) continue;
        if (l.find("Channel Data") != std::string::npos) continue;
        if (l.find("Channel Settings") != std::string::npos) {
            channel_rows = true;
            continue;
        }
        if (l.find("Date&Time") != std::string::npos) {
            header_ended = true;
            break;
        }
        if (!channel_rows || log.channels.size() >= 32) continue;
        const auto f = Split_Fields(l);
        Read_Channel c;
        c.number = Text(f, 0);
        c.name = Text(f, 1);
        c.input_type = Text(f, 2);
        c.graph_min = Number(f, 7);
        c.graph_max = Number(f, 8);
        c.field_9 = Number(f, 9);
        c.display_range = Number(f, 10);
        c.decimal_places = static_cast<int>(Number(f, 12));
        c.unit = Text(f, 15);
        c.filter = Number(f, 16);
        c.colour = Text(f, 17);
        log.channels.push_back(c);
    }
    if (log.channels.empty()) return log;
    if (!header_ended) {
        log.result = 0;
        return log;
    }
    const std::size_t read_channels = std::min<std::size_t>(log.channels.size(), 15);
    while (auto line = lines.Next(1024)) {
        const auto f = Split_Fields(*line);
        if (f.size() < 2) continue;
        Read_Row row;
        row.number = std::strtol(f[0].c_str(), nullptr, 10);
        row.label = f[1].size() > 11 ? f[1].substr(11, 30) : std::string();
        row.field_count = f.size();
        for (std::size_t c = 0; c < read_channels && 2 + c < f.size(); ++c)
            row.values.push_back(Number(f, 2 + c));
        log.rows.push_back(row);
    }
    if (!log.rows.empty()) log.record_total = log.rows.back().number;
    log.result = log.record_total > 0 ? 0 : 1;
    return log;
}

}  // namespace samplestore::testing

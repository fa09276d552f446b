/*
 * Turns single lines of a stored log into line kinds, channel settings and stored records.
 * Header_Reader carries state from one line to the next, so the header's lines must reach it in
 * file order until it answers Data_Follows. The row decoders cut the line at a zero byte with
 * C_Text, walk it with Field_Reader and convert the fields they need. Channel rows fill the
 * caller's ReviewChannelInfo, data rows go into the Review_Data_Store, and unreadable numbers
 * become 0 instead of an error.
 */
#include "ui/review/Review_Log_Codec.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

#include "platform/fs/Wide_Text.h"

namespace review_log {

namespace {

bool Is_Blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Skip_Blanks(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && Is_Blank(text[at])) ++at;
    return text.substr(at);
}

// The file's 8-bit text (UTF-8 as the storage program writes it) as wide text of at most
// `capacity` characters.
std::wstring Wide_Field(std::string_view field, std::size_t capacity) {
    std::wstring text = platform::From_Utf8(field);
    // Cut after the conversion, so the capacity counts wide characters and not bytes: a two-byte
    // UTF-8 letter takes one place.
    if (text.size() > capacity) text.resize(capacity);
    return text;
}

}  // namespace

std::string_view C_Text(std::string_view line) {
    const auto zero = line.find('\0');
    return zero == std::string_view::npos ? line : line.substr(0, zero);
}

// The order of the tests decides when a line holds several keywords. The keyword lines return
// before the last test, so inside the channel section they are not mistaken for channel rows.
Header_Reader::Line Header_Reader::Take(std::string_view line) {
    const auto holds = [&](std::string_view keyword) { return line.find(keyword) != std::string_view::npos; };
    if (line == "\n") return Line::Other;
    if (holds(Keyword_Product_Info)) return Line::Other;
    // No return here: the line goes on through the later tests, and with the flag now off it ends
    // as Other unless another keyword matches.
    if (holds(Keyword_Logging_Rate)) channel_rows_ = false;
    if (holds(Keyword_Channel_Name)) return Line::Other;
    if (holds(Keyword_Channel_Data)) return Line::Other;
    if (holds(Keyword_Channel_Settings)) {
        channel_rows_ = true;
        return Line::Other;
    }
    if (holds(Keyword_Date_Time)) return Line::Data_Follows;
    return channel_rows_ ? Line::Channel_Row : Line::Other;
}

std::optional<std::string_view> Field_Reader::Next() {
    // Skipping the whole run of commas is what drops empty fields: "a,,b" gives "a", then "b",
    // then nothing. The views point into the line's own text and live no longer than it does.
    const auto start = line_.find_first_not_of(',', at_);
    if (start == std::string_view::npos) {
        // Parks the position at the end, so further calls keep returning nothing.
        at_ = line_.size();
        return std::nullopt;
    }
    auto end = line_.find(',', start);
    if (end == std::string_view::npos) end = line_.size();
    at_ = end;
    return line_.substr(start, end - start);
}

double Field_Number(std::string_view field) {
    std::string_view text = Skip_Blanks(field);
    // from_chars takes a "-" but no "+".
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Without this test "+-5" would lose its plus and be read as -5.
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) return 0.0;
    }
    double value = 0.0;
    // Parsing stops at the first character that does not fit, so "12.5\n" gives 12.5 and the line
    // end in a row's last field does no harm.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    // Infinity and not-a-number would reach the chart's scaling and integer conversions.
    if (error != std::errc() || !std::isfinite(value)) return 0.0;
    return value;
}

int Field_Integer(std::string_view field) {
    std::string_view text = Skip_Blanks(field);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        // Capped at every digit, so a long run of digits cannot overflow the long long. The cap is
        // one above INT_MAX to keep -2147483648 reachable; a positive value is brought down to
        // INT_MAX below.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

int Truncated(double value) {
    // The comparison is negated so that not-a-number, which fails every comparison, lands here and
    // gives 0. Converting it or an out-of-range double to int would be undefined. Within range,
    // -2.7 gives -2.
    if (!(value > static_cast<double>(INT_MIN))) return std::isnan(value) ? 0 : INT_MIN;
    if (!(value < static_cast<double>(INT_MAX))) return INT_MAX;
    return static_cast<int>(value);
}

// The case numbers count from 0 over the fields Field_Reader returns. Since it skips empty ones,
// an empty field moves all later fields down by one.
void Decode_Channel_Row(std::string_view line, ReviewChannelInfo& info) {
    Field_Reader fields(C_Text(line));
    int index = 0;
    while (auto field = fields.Next()) {
        switch (index) {
            case 0:
                info.Channel_Number = Wide_Field(*field, ReviewChannelInfo::Channel_Number_Capacity);
                break;
            case 1: info.Channel_Name = Wide_Field(*field, ReviewChannelInfo::Channel_Name_Capacity); break;
            case 2: info.Input_Type = Wide_Field(*field, ReviewChannelInfo::Input_Type_Capacity); break;
            case 7: info.Graph_Min = Field_Number(*field); break;
            case 8: info.Graph_Max = Field_Number(*field); break;
            case 9: info.Display_Range_Low = Field_Number(*field); break;
            case 10: info.Display_Range = Field_Number(*field); break;
            case 12:
                // The number is kept even when no format exists for it: 2 selects "%1.2f", while 9
                // stays in Decimal_Places beside the previous format. Check the range before using
                // it as an index.
                info.Decimal_Places = Field_Integer(*field);
                // Any other number leaves the format as it was.
                if (info.Decimal_Places >= 0 && info.Decimal_Places < static_cast<int>(Value_Formats.size()))
                    info.Value_Format = Value_Formats[static_cast<std::size_t>(info.Decimal_Places)];
                break;
            case 15: info.Eng_Unit = Wide_Field(*field, ReviewChannelInfo::Eng_Unit_Capacity); break;
            case 16: {
                // A double past a float's range has no float to convert to.
                constexpr double Float_Max = std::numeric_limits<float>::max();
                // 1e300 is finite, so Field_Number lets it through; here it becomes the largest
                // float.
                info.Moving_Average_Filter =
                    static_cast<float>(std::clamp(Field_Number(*field), -Float_Max, Float_Max));
                break;
            }
            // The last field needed, so the rest of the row is not read.
            case 17: info.Colour_Name = Wide_Field(*field, ReviewChannelInfo::Colour_Name_Capacity); return;
            default: break;
        }
        ++index;
    }
}

bool Decode_Data_Row(std::string_view line, int record, int channels, Review_Data_Store& store) {
    if (record < 0 || record >= Review_Data_Store::Record_Capacity) return false;
    Field_Reader fields(C_Text(line));
    // The row's own number is passed over; the caller's `record` decides where the row is stored.
    if (!fields.Next()) return false;
    const auto date = fields.Next();
    if (!date) return false;
    // The label is the time after the date, as far as the field reaches; a date field that ends
    // the row carries the line end, which is no part of the time.
    std::string_view label = date->size() > Label_Offset ? date->substr(Label_Offset) : std::string_view();
    if (label.size() > Review_Data_Store::Label_Capacity)
        label = label.substr(0, Review_Data_Store::Label_Capacity);
    while (!label.empty() && (label.back() == '\n' || label.back() == '\r')) label.remove_suffix(1);
    // "12/31/2026 09:00:05" is stored as "09:00:05"; a date field of 11 characters or fewer stores
    // an empty label and the row still counts. The label goes in before any value, so a failure
    // here leaves the record untouched.
    if (!store.Set_Label(record, label)) return false;
    const int count = channels < Max_Channels ? channels : Max_Channels;
    for (int c = 0; c < count; ++c) {
        const auto value = fields.Next();
        // The remaining channels keep what the store held for this record, which is 0 if it was
        // never stored.
        if (!value) break;
        (void)store.Set_Value(c, record, Field_Number(*value));
        // Set only for columns a row reaches, so a channel without a value in any row keeps -1.
        store.Set_Channel_Index(c, c);
    }
    return true;
}

std::optional<int> Record_Number(std::string_view line) {
    Field_Reader fields(C_Text(line));
    const auto number = fields.Next();
    // Only the presence of a second field is tested, not that it is a date: "abc,x" gives 0, while
    // "abc" alone gives nothing.
    if (!number || !fields.Next()) return std::nullopt;
    return Field_Integer(*number);
}

}  // namespace review_log

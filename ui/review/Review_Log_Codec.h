#pragma once

// The stored log's lines as the review reads them: functions over one line of text, no file
// inside. Fields are the runs of characters between "," (a run of several "," is one separator,
// so an empty field does not count); the line end stays in the last field. A line is text up to
// its first zero byte, as the device's string functions see it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/Log_File_Keywords.h"
#include "ui/review/Review_Data_Store.h"

// One channel row of the file under review. Texts are cut to their capacity (the device's
// buffers, less their terminating zero).
struct ReviewChannelInfo {
    static constexpr std::size_t Channel_Number_Capacity = 100 - 1;
    // A name and a unit as long as the channel record holds them: the log header holds them
    // whole, and a review that cut them would show another name or unit than the live views.
    static constexpr std::size_t Channel_Name_Capacity = 35 - 1;
    static constexpr std::size_t Colour_Name_Capacity = 50 - 1;
    static constexpr std::size_t Input_Type_Capacity = 16 - 1;
    static constexpr std::size_t Eng_Unit_Capacity = 20 - 1;

    std::wstring Channel_Number;
    std::wstring Channel_Name;
    std::wstring Colour_Name;
    // "%1.0f" to "%1.5f" for 0 to 5 decimal places.
    std::wstring Value_Format;
    std::int32_t Decimal_Places = 0;
    double Graph_Min = 0.0;
    double Graph_Max = 0.0;
    double Display_Range_Low = 0.0;
    double Display_Range = 0.0;  // its high end
    std::wstring Input_Type;
    float Moving_Average_Filter = 0.0f;
    std::wstring Eng_Unit;
};

namespace review_log {

inline constexpr std::size_t Header_Line_Buffer = 4096;
inline constexpr std::size_t Data_Line_Buffer = 1024;
// Channel rows taken from one file; later rows are ignored.
inline constexpr int Max_Channels = 32;
// Characters of the date field before the time: "MM/DD/YYYY ".
inline constexpr std::size_t Label_Offset = 11;

// The header's keywords, as the log writer writes them.
using log_file::Keyword_Channel_Data;
using log_file::Keyword_Channel_Name;
using log_file::Keyword_Channel_Settings;
using log_file::Keyword_Date_Time;
using log_file::Keyword_Logging_Rate;
using log_file::Keyword_Product_Info;

// The value formats by decimal places, one for each the writer may use.
inline constexpr std::array<std::wstring_view, log_file::Max_Decimal_Places + 1> Value_Formats = {
    L"%1.0f", L"%1.1f", L"%1.2f", L"%1.3f", L"%1.4f", L"%1.5f"};

// The text of a line up to its first zero byte.
std::string_view C_Text(std::string_view line);

// Tells the header's lines apart, one line after the other, by the keywords they hold anywhere:
// the channel rows are the lines after "Channel Settings" until "Logging rate", and "Date&Time"
// ends the header (the data rows follow).
class Header_Reader {
public:
    enum class Line { Other, Channel_Row, Data_Follows };
    Line Take(std::string_view line);

private:
    bool channel_rows_ = false;
};

// Walks the fields of a line in order.
class Field_Reader {
public:
    explicit Field_Reader(std::string_view line) : line_(line) {}
    // The next field; nothing when the line has no further field.
    std::optional<std::string_view> Next();

private:
    std::string_view line_;
    std::size_t at_ = 0;
};

// A field as a decimal number: leading blanks, a sign, digits, a fraction and an exponent; what
// follows is ignored. Text that is no number, and a number too large to hold, give 0.
double Field_Number(std::string_view field);
// A field's leading decimal integer (blanks and a sign first), held to the int range; 0 for text
// that does not start with one.
int Field_Integer(std::string_view field);
// A number shown as an integer: cut towards zero and held to the int range.
int Truncated(double value);

// Takes a channel row's fields into the record; fields the row lacks keep what they held.
void Decode_Channel_Row(std::string_view line, ReviewChannelInfo& info);

// Stores a data row as record `record`: its time label and the values of its first `channels`
// channels (a missing value ends the row). False, with nothing stored, for a line without a
// date field or a record outside the store.
bool Decode_Data_Row(std::string_view line, int record, int channels, Review_Data_Store& store);

// A data row's record number: the first field of a line that has a date field; nothing for any
// other line.
std::optional<int> Record_Number(std::string_view line);

}  // namespace review_log

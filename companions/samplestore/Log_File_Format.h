#pragma once

// The stored log file as the review pages read it: comma-separated 8-bit text (UTF-8 here), a
// header of keyword lines and one channel row per logged channel, then one data row per record.
// The reader takes every run of "," as one separator, so no field may be empty, and it finds the
// header's sections by keywords anywhere in a line, so no text written into the header may hold
// one. Functions over records and texts only: no file, clock or queue inside.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Log_File_Keywords.h"
#include "platform/clock/Clock.h"
#include "settings/channels/Channel_Parameters.h"
#include "settings/data_session/Data_Session_Parameters.h"
#include "settings/data_session/Session_Rates.h"
#include "settings/device_information/About_Parameters.h"

namespace samplestore {

// The section keywords, in header order, and the values' decimal places, which the reader shares.
using log_file::Keyword_Channel_Data;
using log_file::Keyword_Channel_Name;
using log_file::Keyword_Channel_Settings;
using log_file::Keyword_Date_Time;
using log_file::Keyword_Logging_Rate;
using log_file::Keyword_Product_Info;
using log_file::Max_Decimal_Places;

inline constexpr std::string_view Line_End = "\r\n";
// The device's first language, whose texts stand in where no language is known.
inline constexpr std::wstring_view Default_Language_Code = L"0409";

// Period in ms of each rate list position (the engine's period code is the position + 2).
inline constexpr std::array<std::int64_t, 14> Rate_Period_Ms = Param_Store::Rate_Periods_Ms;
// The period of a rate list position; out-of-range positions (another program's record) get the
// fastest rate.
std::int64_t Rate_Period(std::int32_t index);

// A text made safe for one field: "," and control characters (line breaks) would split the
// field or the line or show as nothing, a
// section keyword inside it would be taken for that section, and an empty field would vanish
// (shifting every later field); such texts are changed, an empty one becomes "-".
std::string Field_Text(std::wstring_view text);

// One channel row, in the field order the reader expects (0-based): 0 number text, 1 name,
// 2 input type, 3 sensor type, 4 sub type, 5 input low, 6 input high, 7 graph low, 8 graph high,
// 9 display low, 10 display high, 11 zero adjustment, 12 decimal places, 13 input-unit type,
// 14 unit system, 15 unit, 16 moving-average filter (samples), 17 colour name.
struct Channel_Info {
    std::string number;  // "1".."16", "D1".."D4", "M1".."M16"
    std::string name;
    std::string input_type;  // "Temperature", "Strain Gauge", "Voltage", "Current", "Digital", "Virtual"
    std::int32_t sensor_type = 0;
    std::int32_t sub_type = 0;
    double input_low = 0.0;
    double input_high = 0.0;
    double graph_low = 0.0;
    double graph_high = 0.0;
    double display_low = 0.0;
    double display_high = 0.0;
    double zero_adjust = 0.0;
    int decimal_places = 0;  // 0-5
    std::int32_t input_unit_type = 0;
    std::int32_t unit_type = 0;
    std::string unit;
    int filter_samples = 0;  // 0 none, else the number of samples averaged
    std::string colour;      // a colour name the review list knows, "Black" for the unnamed ones
};

// The channel's header fields. A channel whose record holds no unit text (one set up by its unit's
// positions alone before those got their text) is given the text the wizard's unit list shows for
// them in the language of `language_code`.
Channel_Info Channel_Info_Of(const Param_Store::Channel_Parameters& record,
                             std::wstring_view language_code = Default_Language_Code);

struct Log_Header {
    // Model, firmware version, hardware version, serial number of the about settings.
    std::string model, firmware_version, hardware_version, serial_number;
    std::string logging_rate_name;
    std::int64_t logging_period_ms = 8;
    std::int64_t sampling_period_ms = 8;
    bool averaged = false;  // logging mode: average of the interval, else its latest sample
    std::vector<Channel_Info> channels;
};

Log_Header Header_Of(const Param_Store::About_Parameter_List& about,
                     const Param_Store::Data_Session_Parameters& session,
                     const Param_Store::Channel_Parameter_List& channels,
                     std::wstring_view language_code = Default_Language_Code);

std::string Format_Header(const Log_Header& header);

// One data row: record number (from 1), "MM/DD/YYYY hh:mm:ss.mmm", then one value per channel
// with the channel's decimal places; a channel without a value (none yet, or not a finite
// number) is written as "-", which the reader takes as 0 without shifting the columns. Record
// numbers count rows, which the review reads as the log's length; a row after samples that never
// came (`missing`) says so in a field after the values, which the review does not read: "1 sample
// missing before this row", "3 samples missing before this row".
std::string Format_Row(std::uint64_t number, const platform::System_Time& time,
                       const std::vector<std::optional<double>>& values,
                       const std::vector<Channel_Info>& channels, std::uint64_t missing = 0);

}  // namespace samplestore

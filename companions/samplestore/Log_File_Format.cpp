#include "companions/samplestore/Log_File_Format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/fs/Wide_Text.h"
#include "settings/Record_Text.h"
#include "settings/channels/Channel_Units.h"

namespace samplestore {

namespace {

// By Input_Type.
constexpr std::array<std::string_view, 5> Input_Type_Names = {"Temperature", "Strain Gauge", "Voltage",
                                                              "Current", "Digital"};

// By colour index: the names of the channel colours that the review list turns back into the
// same colours. Indexes 16-19 have no name there.
constexpr std::array<std::string_view, 16> Colour_Names = {
    "Red",     "Green",     "Orange",     "Blue",  "DarkGray",    "Aqua",      "SkyBlue",   "Sienna",
    "Magenta", "LawnGreen", "LightCoral", "Olive", "DeepSkyBlue", "FireBrick", "MistyRose", "MediumOrchid",
};
constexpr std::string_view Unnamed_Colour = "Black";

// By Filter: none, then the number of samples averaged.
constexpr std::array<int, 6> Filter_Samples = {0, 2, 5, 10, 20, 50};

// The separator inside a keyword ("Channel Data", "Date&Time") becomes "_" wherever the keyword
// stands in a text, so that the text keeps its look but no longer matches.
void Break_Keywords(std::string& text) {
    for (auto keyword : log_file::Keywords) {
        const auto cut = keyword.find_first_of(" &");
        for (auto at = text.find(keyword); at != std::string::npos; at = text.find(keyword, at + 1)) {
            text[at + cut] = '_';
        }
    }
}

// Beyond this magnitude a value is written with an exponent: fixed notation could grow a row
// past the 1023 characters that the reader takes as one line.
constexpr double Fixed_Notation_Limit = 1e12;

std::string Number_Text(double value, int decimals) {
    char text[64];
    if (std::fabs(value) >= Fixed_Notation_Limit) {
        std::snprintf(text, sizeof text, "%.*e", decimals, value);
    } else {
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
    }
    return text;
}

// A setting's number (a float in the record): every digit it holds; a value that is no number
// would not read back as one.
std::string Number_Text(double value) {
    if (!std::isfinite(value)) return "0";
    char text[64];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// Kinds wired across two inputs, 2n and 2n + 1 for channel number n: strain gauges, thermistors,
// and RTDs but the two-wire ones (sub-types 0-2 and 9-11).
bool Uses_Input_Pair(const Param_Store::Channel_Parameters& record) {
    if (record.Input_Type == 1) return true;
    if (record.Input_Type != 0) return false;
    if (record.Sensor_Type == 1) return true;
    return record.Sensor_Type == 2 && record.Sub_Type % 9 >= 3;
}

// The channel's number as the device shows it everywhere else: "3 - 4" for a pair, so that the
// review tells a pair from the single input whose number it shares.
std::string Channel_Number_Text(const Param_Store::Channel_Parameters& record) {
    if (record.Channel_Type == 0) return "M" + std::to_string(record.Virtual_Channel_Number + 1);
    if (record.Channel_Number >= 16) return "D" + std::to_string(record.Channel_Number - 15);
    if (samplestore::Uses_Input_Pair(record)) {
        return std::to_string(2 * record.Channel_Number + 1) + " - " +
               std::to_string(2 * record.Channel_Number + 2);
    }
    return std::to_string(record.Channel_Number + 1);
}

template <std::size_t N>
std::string Record_Field(const char16_t (&field)[N]) {
    return Field_Text(Param_Store::Record_Text(field));
}

void Append_Field(std::string& line, std::string_view field) {
    line += field;
    line += ',';
}

}  // namespace

std::int64_t Rate_Period(std::int32_t index) {
    if (index < 0 || index >= static_cast<std::int32_t>(Rate_Period_Ms.size())) return Rate_Period_Ms[0];
    return Rate_Period_Ms[static_cast<std::size_t>(index)];
}

std::string Field_Text(std::wstring_view text) {
    std::string out = platform::To_Utf8(text);
    for (char& c : out) {
        const auto code = static_cast<unsigned char>(c);
        if (c == ',' || code < 0x20 || code == 0x7F) c = ' ';
    }
    Break_Keywords(out);
    // Only blanks would read back as a field but show nothing.
    if (out.find_first_not_of(' ') == std::string::npos) return "-";
    return out;
}

Channel_Info Channel_Info_Of(const Param_Store::Channel_Parameters& record, std::wstring_view language_code) {
    Channel_Info info;
    info.number = Channel_Number_Text(record);
    info.name = Record_Field(record.Channel_Name);
    if (record.Channel_Type == 0) {
        info.input_type = "Virtual";
    } else if (record.Input_Type >= 0 &&
               record.Input_Type < static_cast<std::int32_t>(Input_Type_Names.size())) {
        info.input_type = Input_Type_Names[static_cast<std::size_t>(record.Input_Type)];
    } else {
        info.input_type = "-";
    }
    info.sensor_type = record.Sensor_Type;
    info.sub_type = record.Sub_Type;
    info.input_low = record.Input_Range_Low;
    info.input_high = record.Input_Range_High;
    info.graph_low = record.Graph_Range_Low;
    info.graph_high = record.Graph_Range_High;
    info.display_low = record.Display_Range_Low;
    info.display_high = record.Display_Range_High;
    info.zero_adjust = record.Zero_Adjust;
    info.decimal_places = std::clamp<int>(record.Decimal_Places, 0, Max_Decimal_Places);
    info.input_unit_type = record.Input_Unit_Type;
    info.unit_type = record.Unit_Type;
    // "X" is the record's mark of a text never given; an emptied unit, too, leaves the channel to
    // its list's unit, as the screen shows it.
    std::wstring unit = Param_Store::Record_Text(record.Custom_Unit);
    if (unit.empty() || unit == L"X")
        unit = Param_Store::Listed_Unit_Text(record, language_code).value_or(L"");
    info.unit = Field_Text(unit);
    if (record.Filter >= 0 && record.Filter < static_cast<std::int32_t>(Filter_Samples.size())) {
        info.filter_samples = Filter_Samples[static_cast<std::size_t>(record.Filter)];
    }
    if (record.Color_Index >= 0 && record.Color_Index < static_cast<std::int32_t>(Colour_Names.size())) {
        info.colour = Colour_Names[static_cast<std::size_t>(record.Color_Index)];
    } else {
        info.colour = Unnamed_Colour;
    }
    return info;
}

Log_Header Header_Of(const Param_Store::About_Parameter_List& about,
                     const Param_Store::Data_Session_Parameters& session,
                     const Param_Store::Channel_Parameter_List& channels, std::wstring_view language_code) {
    Log_Header header;
    const Param_Store::About_Parameters none;
    const auto& product = about.Count > 0 ? about.Records[0] : none;
    // The engine keeps the front end's model number as the one character of that code.
    const std::wstring model = Param_Store::Record_Text(product.Model);
    header.model =
        model.size() == 1 && model[0] < 0x20 ? std::to_string(static_cast<int>(model[0])) : Field_Text(model);
    header.firmware_version = Record_Field(product.Firmware_Version);
    header.hardware_version = Record_Field(product.Hardware_Version);
    header.serial_number = Record_Field(product.Serial_Number);
    // Positions outside the rate list (another program's record) are the fastest rate.
    const auto listed = [](std::int32_t index) {
        return index >= 0 && index < Param_Store::Session_Rate_Count ? index : 0;
    };
    const int sampling = listed(session.Sampling_Rate_Index);
    // A row stands for a whole number of the front end's passes: the rate the rows are logged at
    // is the one the device's rate rule carries the stored logging rate to (the sampling rate for
    // one asked faster, the next slower that fits for one that is no multiple), and the header
    // names that rate and its period, so the rows have the period it says.
    const int logging = Param_Store::Logging_Index(sampling, listed(session.Logging_Rate_Index));
    header.sampling_period_ms = Rate_Period(sampling);
    header.logging_period_ms = Rate_Period(logging);
    header.averaged = session.Logging_Mode == 1;
    if (logging == session.Logging_Rate_Index)
        header.logging_rate_name = Record_Field(session.Logging_Rate_Name);
    else if (logging == session.Sampling_Rate_Index)
        header.logging_rate_name = Record_Field(session.Sampling_Rate_Name);
    else
        header.logging_rate_name = Field_Text(Param_Store::Rate_Name(logging, language_code));
    const int count =
        std::clamp<int>(channels.Count, 0, static_cast<int>(Param_Store::Channel_Parameter_List::Capacity));
    for (int i = 0; i < count; ++i)
        header.channels.push_back(Channel_Info_Of(channels.Records[i], language_code));
    return header;
}

std::string Format_Header(const Log_Header& header) {
    std::string text;
    auto end_line = [&] { text += Line_End; };

    Append_Field(text, Keyword_Product_Info);
    for (const auto* field :
         {&header.model, &header.firmware_version, &header.hardware_version, &header.serial_number}) {
        Append_Field(text, *field);
    }
    end_line();

    Append_Field(text, Keyword_Logging_Rate);
    Append_Field(text, header.logging_rate_name);
    Append_Field(text, std::to_string(header.logging_period_ms) + " ms");
    Append_Field(text, header.averaged ? "Average" : "Interval");
    end_line();

    Append_Field(text, Keyword_Channel_Name);
    for (const auto& channel : header.channels) Append_Field(text, channel.name);
    end_line();

    Append_Field(text, Keyword_Channel_Data);
    Append_Field(text, std::to_string(header.channels.size()));
    end_line();

    Append_Field(text, Keyword_Channel_Settings);
    end_line();
    for (const auto& c : header.channels) {
        for (std::string_view field :
             {std::string_view(c.number), std::string_view(c.name), std::string_view(c.input_type)}) {
            Append_Field(text, field);
        }
        Append_Field(text, std::to_string(c.sensor_type));
        Append_Field(text, std::to_string(c.sub_type));
        for (double number : {c.input_low, c.input_high, c.graph_low, c.graph_high, c.display_low,
                              c.display_high, c.zero_adjust}) {
            Append_Field(text, Number_Text(number));
        }
        Append_Field(text, std::to_string(c.decimal_places));
        Append_Field(text, std::to_string(c.input_unit_type));
        Append_Field(text, std::to_string(c.unit_type));
        Append_Field(text, c.unit);
        Append_Field(text, std::to_string(c.filter_samples));
        // The trailing "," keeps the line end out of the colour name, which the reader compares.
        Append_Field(text, c.colour);
        end_line();
    }

    Append_Field(text, "Record");
    Append_Field(text, Keyword_Date_Time);
    for (const auto& channel : header.channels) Append_Field(text, channel.name);
    end_line();
    return text;
}

std::string Format_Row(std::uint64_t number, const platform::System_Time& time,
                       const std::vector<std::optional<double>>& values,
                       const std::vector<Channel_Info>& channels, std::uint64_t missing) {
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%02u/%02u/%04u %02u:%02u:%02u.%03u", unsigned{time.wMonth},
                  unsigned{time.wDay}, unsigned{time.wYear}, unsigned{time.wHour}, unsigned{time.wMinute},
                  unsigned{time.wSecond}, unsigned{time.wMilliseconds});
    std::string row = std::to_string(number);
    row += ',';
    row += stamp;
    for (std::size_t c = 0; c < values.size(); ++c) {
        row += ',';
        const auto& value = values[c];
        if (!value || !std::isfinite(*value)) {
            row += '-';
            continue;
        }
        const int decimals = c < channels.size() ? channels[c].decimal_places : Max_Decimal_Places;
        row += Number_Text(*value, decimals);
    }
    if (missing > 0) {
        row += ',';
        row += std::to_string(missing);
        row += missing == 1 ? " sample missing before this row" : " samples missing before this row";
    }
    row += Line_End;
    return row;
}

}  // namespace samplestore

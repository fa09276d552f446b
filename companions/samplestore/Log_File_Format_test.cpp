// The writer's files as the review reader takes them: the header's channels, the data rows, the
// record total, and the texts that would break the reading if written as they are.

#include "companions/samplestore/Log_File_Format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "companions/samplestore/Row_Assembler.h"
#include "platform/fs/Wide_Text.h"
#include "settings/Record_Text.h"
#include "ui/review/testing/Stored_Log.h"

namespace samplestore {
namespace {

using review_log::testing::Read_Stored_Log;

Param_Store::Channel_Parameters Channel(const wchar_t* name, int number, int input_type = 2) {
    Param_Store::Channel_Parameters record;
    record.Channel_Type = 1;
    record.Channel_Number = number;
    record.Input_Type = input_type;
    EXPECT_TRUE(Param_Store::Set_Record_Text(record.Channel_Name, name));
    return record;
}

Param_Store::Channel_Parameter_List List(std::initializer_list<Param_Store::Channel_Parameters> records) {
    Param_Store::Channel_Parameter_List list;
    for (const auto& r : records) list.Records[list.Count++] = r;
    return list;
}

platform::System_Time Time(int hour, int minute, int second, int ms) {
    platform::System_Time t;
    t.wYear = 2026;
    t.wMonth = 3;
    t.wDay = 5;
    t.wHour = static_cast<std::uint16_t>(hour);
    t.wMinute = static_cast<std::uint16_t>(minute);
    t.wSecond = static_cast<std::uint16_t>(second);
    t.wMilliseconds = static_cast<std::uint16_t>(ms);
    return t;
}

std::string File(const Log_Header& header, const std::vector<Row_Values>& rows) {
    std::string text = Format_Header(header);
    std::uint64_t n = 0;
    for (const auto& row : rows) {
        ++n;
        text += Format_Row(n, Time(14, 7, 1, static_cast<int>(n * 8 % 1000)), row, header.channels);
    }
    return text;
}

TEST(Log_File_Format, TheReaderTakesTheChannelRowsAsWritten) {
    auto level = Channel(L"Level", 0);
    level.Graph_Range_Low = -5.0f;
    level.Graph_Range_High = 105.5f;
    level.Display_Range_Low = 0.0f;
    level.Display_Range_High = 100.0f;
    level.Decimal_Places = 3;
    level.Filter = 3;  // 10 samples
    level.Color_Index = 9;
    ASSERT_TRUE(Param_Store::Set_Record_Text(level.Custom_Unit, L"%"));
    auto heat = Channel(L"Oven", 3, 0);
    heat.Color_Index = 13;
    ASSERT_TRUE(Param_Store::Set_Record_Text(heat.Custom_Unit, L"°C"));
    auto door = Channel(L"Door", 17, 4);
    door.Color_Index = 17;                                           // no name: drawn black
    door.Graph_Range_Low = std::numeric_limits<float>::quiet_NaN();  // another program's garbage
    door.Graph_Range_High = 1234567.0f;
    auto sum = Channel(L"Sum", -1);
    sum.Channel_Type = 0;
    sum.Virtual_Channel_Number = 2;
    sum.Decimal_Places = 9;  // beyond what the review shows
    // Two-input kinds on channel number 1 are inputs 3 and 4, not input 2.
    auto bath = Channel(L"Bath", 1, 0);
    bath.Sensor_Type = 2;
    bath.Sub_Type = 15;  // four-wire Pt100
    auto probe = Channel(L"Probe", 1, 0);
    probe.Sensor_Type = 2;
    probe.Sub_Type = 9;  // two-wire Pt100: one input
    auto cell = Channel(L"Cell", 7, 1);

    const auto header = Header_Of({}, {}, List({level, heat, door, sum, bath, probe, cell}));
    const auto log = Read_Stored_Log(File(header, {{1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0}}));
    ASSERT_EQ(log.result, 0);
    ASSERT_EQ(log.channels.size(), 7u);

    struct Expected {
        const char* number;
        const char* name;
        const char* input_type;
        const char* unit;
        const char* colour;
        int decimal_places;
    };
    const Expected expected[] = {
        {"1", "Level", "Voltage", "%", "LawnGreen", 3},
        {"4", "Oven", "Temperature", "°C", "FireBrick", 0},
        // Without a unit text of their own: the text the unit list shows for their positions.
        {"D2", "Door", "Digital", "Hz", "Black", 0},
        {"M3", "Sum", "Virtual", "°F", "Red", 5},
        {"3 - 4", "Bath", "Temperature", "°F", "Red", 0},
        {"2", "Probe", "Temperature", "°F", "Red", 0},
        {"15 - 16", "Cell", "Strain Gauge", "°F", "Red", 0},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const auto& c = log.channels[i];
        EXPECT_EQ(platform::To_Utf8(c.Channel_Number), expected[i].number);
        EXPECT_EQ(platform::To_Utf8(c.Channel_Name), expected[i].name);
        EXPECT_EQ(platform::To_Utf8(c.Input_Type), expected[i].input_type);
        EXPECT_EQ(platform::To_Utf8(c.Eng_Unit), expected[i].unit);
        EXPECT_EQ(platform::To_Utf8(c.Colour_Name), expected[i].colour);
        EXPECT_EQ(c.Decimal_Places, expected[i].decimal_places);
    }
    EXPECT_DOUBLE_EQ(log.channels[0].Graph_Min, -5.0);
    EXPECT_DOUBLE_EQ(log.channels[0].Graph_Max, 105.5);
    EXPECT_DOUBLE_EQ(log.channels[0].Display_Range, 100.0);
    EXPECT_FLOAT_EQ(log.channels[0].Moving_Average_Filter, 10.0f);
    EXPECT_DOUBLE_EQ(log.channels[2].Graph_Min, 0.0);
    EXPECT_DOUBLE_EQ(log.channels[2].Graph_Max, 1234567.0);
}

TEST(Log_File_Format, EveryColourIndexGivesANameTheReviewKnowsOrBlack) {
    const std::vector<std::string> known = {"Aqua",      "Blue",         "DarkGray",  "DeepSkyBlue",
                                            "FireBrick", "Green",        "LawnGreen", "LightCoral",
                                            "Magenta",   "MediumOrchid", "MistyRose", "Olive",
                                            "Orange",    "Red",          "Sienna",    "SkyBlue"};
    std::vector<std::string> seen;
    for (int index = -1; index <= 20; ++index) {
        auto record = Channel(L"C", 0);
        record.Color_Index = index;
        const auto colour = Channel_Info_Of(record).colour;
        if (index < 0 || index > 15) {
            EXPECT_EQ(colour, "Black") << index;
            continue;
        }
        EXPECT_NE(std::find(known.begin(), known.end(), colour), known.end()) << index << " " << colour;
        seen.push_back(colour);
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, known);  // the 16 colours each once
}

TEST(Log_File_Format, TextsThatWouldBreakTheReadingAreChanged) {
    struct Case {
        const wchar_t* name;
        const char* read_back;
    };
    const Case cases[] = {
        {L"a,b", "a b"},
        {L",,", "-"},
        {L"", "-"},
        {L"  ", "-"},
        {L"two\r\nlines", "two  lines"},
        {L"tab\tx\x01", "tab x "},
        {L"\x7F", "-"},
        {L"Channel Data", "Channel_Data"},
        {L"Channel Settings 2", "Channel_Settings 2"},
        {L"Date&Time", "Date_Time"},
        {L"Logging rate", "Logging_rate"},
        {L"Product Info", "Product_Info"},
        {L"Channel Name", "Channel_Name"},
        {L"Channel,Data", "Channel_Data"},
    };
    for (const auto& c : cases) {
        const std::string expected = c.read_back;
        EXPECT_EQ(Field_Text(c.name), expected);
    }

    // All of them in one file: every channel is still there, in order, and the rows line up.
    Param_Store::Channel_Parameter_List list;
    for (const auto& c : cases) {
        auto record = Channel(L"x", 0);
        // The record keeps any text; the library refuses only ";" and line breaks on storing.
        ASSERT_TRUE(Param_Store::Set_Record_Text(record.Channel_Name, c.name));
        record.Decimal_Places = 1;
        list.Records[list.Count++] = record;
    }
    Param_Store::About_Parameter_List about;
    about.Count = 1;
    ASSERT_TRUE(Param_Store::Set_Record_Text(about.Records[0].Model, L"Date&Time"));
    ASSERT_TRUE(Param_Store::Set_Record_Text(about.Records[0].Firmware_Version, L"Channel Settings"));
    const auto header = Header_Of(about, {}, list);
    Row_Values values;
    for (int i = 0; i < list.Count; ++i) values.push_back(i);
    const auto log = Read_Stored_Log(File(header, {values}));
    ASSERT_EQ(log.result, 0);
    ASSERT_EQ(log.channels.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(platform::To_Utf8(log.channels[i].Channel_Name), cases[i].read_back) << i;
    ASSERT_EQ(log.rows.size(), 1u);
    for (std::size_t i = 0; i < log.rows[0].values.size(); ++i)
        EXPECT_DOUBLE_EQ(log.rows[0].values[i], static_cast<double>(i));
}

TEST(Log_File_Format, DataRowsCarryNumberTimeAndOneValuePerChannel) {
    auto a = Channel(L"A", 0);
    a.Decimal_Places = 2;
    auto b = Channel(L"B", 1);
    b.Decimal_Places = 0;
    const auto header = Header_Of({}, {}, List({a, b}));

    EXPECT_EQ(Format_Row(7, Time(9, 5, 3, 40), {25.004, -1.6}, header.channels),
              "7,03/05/2026 09:05:03.040,25.00,-2\r\n");
    // After samples that never came, the row says how many after its values, where the review
    // reads nothing: its values, its number and the log's length read as any row's.
    EXPECT_EQ(Format_Row(8, Time(9, 5, 3, 440), {25.0, -1.0}, header.channels, 3),
              "8,03/05/2026 09:05:03.440,25.00,-1,3 samples missing before this row\r\n");
    EXPECT_EQ(Format_Row(8, Time(9, 5, 3, 440), {25.0}, header.channels, 1),
              "8,03/05/2026 09:05:03.440,25.00,1 sample missing before this row\r\n");
    {
        const auto marked = Read_Stored_Log(
            Format_Header(header) + Format_Row(1, Time(9, 5, 3, 40), {1.0, 2.0}, header.channels) +
            Format_Row(2, Time(9, 5, 3, 440), {3.0, 4.0}, header.channels, 3));
        ASSERT_EQ(marked.result, 0);
        EXPECT_EQ(marked.record_total, 2);
        ASSERT_EQ(marked.rows.size(), 2u);
        EXPECT_EQ(marked.rows[1].values, (std::vector<double>{3.0, 4.0}));
        EXPECT_EQ(marked.rows[1].label, "09:05:03.440");
        EXPECT_EQ(marked.rows[1].field_count, 5u);
    }

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Row_Values> rows = {
        {1.25, 3.0},
        {std::nullopt, 4.0},  // no value yet: the column stays in place
        {nan, inf},           // not a number: never "nan", which a reader would not take as 0
        {1e15, -2.0},         // huge: still one short field
    };
    const std::string file = File(header, rows);
    EXPECT_EQ(file.find("nan"), std::string::npos);
    EXPECT_EQ(file.find("inf"), std::string::npos);
    const auto log = Read_Stored_Log(file);
    ASSERT_EQ(log.result, 0);
    EXPECT_EQ(log.record_total, 4);
    ASSERT_EQ(log.rows.size(), 4u);
    const std::vector<std::vector<double>> expected = {{1.25, 3.0}, {0.0, 4.0}, {0.0, 0.0}, {1e15, -2.0}};
    for (std::size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(log.rows[r].number, static_cast<int>(r + 1));
        EXPECT_EQ(log.rows[r].field_count, 4u);
        EXPECT_EQ(log.rows[r].label.substr(0, 8), "14:07:01");
        ASSERT_EQ(log.rows[r].values.size(), 2u);
        for (std::size_t c = 0; c < 2; ++c) EXPECT_NEAR(log.rows[r].values[c], expected[r][c], 1e-9);
    }
    EXPECT_EQ(log.rows[1].label, "14:07:01.016");
}

TEST(Log_File_Format, AHeaderWithoutRowsIsAnEmptyLogAndNoChannelsACorruptOne) {
    const auto with_channel = Header_Of({}, {}, List({Channel(L"A", 0)}));
    EXPECT_EQ(Read_Stored_Log(Format_Header(with_channel)).result, 1);
    EXPECT_EQ(Read_Stored_Log(Format_Header(Header_Of({}, {}, {}))).result, 2);
}

// Every pair of rates a PC (serial or Modbus, whose writes are the same requests) or the screen
// can store, with every count of inputs in use: a request for it from any stored pair is refused,
// or the pair it leaves makes a log whose header names the rows' period and the rate's own name,
// and whose rows, made from passes at the sampling period, come at that period.
TEST(Log_File_Format, EveryRatePairThatCanBeStoredLogsAtThePeriodItsHeaderNames) {
    using Param_Store::Session_Rate_Indexes;
    constexpr int Rates = Param_Store::Session_Rate_Count;
    const auto asked = [](int index) { return index < 0 ? std::nullopt : std::optional<int>(index); };
    bool storable[Rates][Rates] = {};
    for (int slots = 0; slots <= Param_Store::Input_Slot_Count; ++slots) {
        for (int stored_s = 0; stored_s < Rates; ++stored_s) {
            for (int stored_l = 0; stored_l < Rates; ++stored_l) {
                for (int s = -1; s < Rates; ++s) {
                    for (int l = -1; l < Rates; ++l) {
                        const auto left =
                            Param_Store::Requested_Rates({stored_s, stored_l}, asked(s), asked(l), slots);
                        if (!left) continue;
                        if (s >= 0 || l >= 0) storable[left->sampling][left->logging] = true;
                        // What was asked is what is stored; only a logging rate not asked moves.
                        if (s >= 0) {
                            EXPECT_EQ(left->sampling, s);
                        }
                        if (l >= 0) {
                            EXPECT_EQ(left->logging, l);
                        }
                    }
                }
            }
        }
    }
    int pairs = 0;
    for (int s = 0; s < Rates; ++s) {
        for (int l = 0; l < Rates; ++l) {
            if (!storable[s][l]) continue;
            ++pairs;
            SCOPED_TRACE(std::to_string(s) + "/" + std::to_string(l));
            Param_Store::Data_Session_Parameters session;
            session.Sampling_Rate_Index = s;
            session.Logging_Rate_Index = l;
            ASSERT_TRUE(
                Param_Store::Set_Record_Text(session.Sampling_Rate_Name, Param_Store::Rate_Name(s, L"0409")));
            ASSERT_TRUE(
                Param_Store::Set_Record_Text(session.Logging_Rate_Name, Param_Store::Rate_Name(l, L"0409")));
            const auto header = Header_Of({}, session, List({Channel(L"A", 0)}));
            EXPECT_EQ(header.sampling_period_ms, Rate_Period_Ms[static_cast<std::size_t>(s)]);
            EXPECT_EQ(header.logging_period_ms, Rate_Period_Ms[static_cast<std::size_t>(l)]);
            EXPECT_EQ(header.logging_rate_name, platform::To_Utf8(Param_Store::Rate_Name(l, L"0409")));
            // Three rows from passes a sampling period apart: two row periods between them.
            Row_Assembler rows_of(1, Passes_Per_Row(header.sampling_period_ms, header.logging_period_ms),
                                  false);
            std::vector<Row_Values> rows;
            std::vector<Row_Time> times;
            live_data::Stored_Sample_Record pass;
            for (std::int64_t at = 0; times.size() < 3; at += header.sampling_period_ms) {
                pass.tick_ms = static_cast<std::uint32_t>(at);
                rows_of.Add(pass, at, rows, &times);
            }
            EXPECT_EQ(*times[1].at_ms - *times[0].at_ms, header.logging_period_ms);
            EXPECT_EQ(*times[2].at_ms - *times[1].at_ms, header.logging_period_ms);
        }
    }
    // Every pair whose logging period is a whole number of sampling periods, and no other.
    EXPECT_EQ(pairs, 102);
}

TEST(Log_File_Format, TheHeaderNamesProductRateAndMode) {
    Param_Store::About_Parameter_List about;
    about.Count = 1;
    about.Records[0].Model[0] = 3;  // the front end's model number, as the engine keeps it
    ASSERT_TRUE(Param_Store::Set_Record_Text(about.Records[0].Serial_Number, L"S123"));
    Param_Store::Data_Session_Parameters session;
    session.Sampling_Rate_Index = 3;
    session.Logging_Rate_Index = 5;
    session.Logging_Mode = 1;
    ASSERT_TRUE(Param_Store::Set_Record_Text(session.Logging_Rate_Name, L"1 Sample/Sec"));
    const auto header = Header_Of(about, session, List({Channel(L"A", 0)}));
    EXPECT_EQ(header.sampling_period_ms, 100);
    EXPECT_EQ(header.logging_period_ms, 1000);
    EXPECT_TRUE(header.averaged);
    const std::string text = Format_Header(header);
    EXPECT_EQ(text.rfind("Product Info,3,-,-,S123,\r\nLogging rate,1 Sample/Sec,1000 ms,Average,\r\n", 0), 0u)
        << text;

    // Positions outside the rate list (another program's record) fall back to the fastest rate.
    for (int index : {-1, 14, 1000}) EXPECT_EQ(Rate_Period(index), 8) << index;
    EXPECT_EQ(Rate_Period(13), 3600000);
}

// The rows are made from the front end's passes, so the header never claims a row period the
// samples do not have: a logging rate faster than the sampling rate (a record stored by a page
// that set only the sampling rate) logs every pass at the sampling rate, and a stored logging
// period that is no multiple of the sampling period (a record no path stores now) is logged at the
// rate the device's rule carries it to, whose name and period the header gives.
TEST(Log_File_Format, TheHeadersLoggingPeriodIsTheRowsPeriodOfRealPasses) {
    struct Case {
        int sampling_index, logging_index;
        std::int64_t period_ms;
        const wchar_t* name;
    };
    const Case cases[] = {
        {3, 0, 100, L"S"},              // 10 samples a second, logging asked at 125 a second
        {1, 0, 20, L"S"},               // 50 a second, logging at 125 a second
        {0, 0, 8, L"L"},                //
        {0, 5, 1000, L"L"},             // 125 passes a row
        {2, 3, 200, L"5 Samples/Sec"},  // 40 ms passes, 100 ms stored: 200 ms rows
        {0, 1, 40, L"25 Samples/Sec"},  // 8 ms passes, 20 ms stored: 40 ms rows
        {0, 3, 200, L"5 Samples/Sec"},  // 8 ms passes, 100 ms stored
        {2, 2, 40, L"L"},
        {2, 4, 200, L"L"},
    };
    for (const Case& c : cases) {
        Param_Store::Data_Session_Parameters session;
        session.Sampling_Rate_Index = c.sampling_index;
        session.Logging_Rate_Index = c.logging_index;
        ASSERT_TRUE(Param_Store::Set_Record_Text(session.Sampling_Rate_Name, L"S"));
        ASSERT_TRUE(Param_Store::Set_Record_Text(session.Logging_Rate_Name, L"L"));
        const auto header = Header_Of({}, session, List({Channel(L"A", 0)}));
        EXPECT_EQ(header.logging_period_ms, c.period_ms) << c.sampling_index << "/" << c.logging_index;
        EXPECT_EQ(header.logging_rate_name, platform::To_Utf8(c.name))
            << c.sampling_index << "/" << c.logging_index;
    }
}

}  // namespace
}  // namespace samplestore

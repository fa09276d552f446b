// The log reader over small logs written by each test into its own device root: the header's
// sections and channel rows, the record total, and the data rows loaded block by block.

#include "ui/review/ReviewMode_ReadFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ui/core/testing/Core_Test_Support.h"
#include "ui/review/Review_Colours.h"

namespace {

namespace rf = ReviewMode_ReadFile;

// The constructor creates this folder, and Read joins each file name to it, so a test passes only
// a name such as "two.csv".
constexpr std::wstring_view Log_Folder = L"\\SDMemory\\0409\\Profiles\\GUEST\\Log";

// One channel row with every field the reader takes, in the storage program's field order.
struct Channel {
    // Fields are kept as text so a case can hold what no number type could: "x" for the decimals,
    // "full" or "-inf" for the upper display limit, "3e200" for the filter.
    std::string number = "1";
    std::string name = "Tank";
    std::string input_type = "Voltage";
    std::string graph_min = "-10";
    std::string graph_max = "10";
    std::string display_low = "0";
    std::string display_high = "100";
    std::string decimals = "2";
    std::string unit = "V";
    std::string filter = "5";
    std::string colour = "Red";
    // What follows the colour field: the storage program ends the row with ",".
    std::string ending = ",\n";

    // With the defaults this gives "1,Tank,Voltage,3,0,-10,10,-10,10,0,100,0,2,0,0,V,5,Red," and a
    // line end: 18 fields. The reader finds a field by its place, so the fixed ones between must
    // stay even though no test looks at them.
    std::string Row() const {
        return number + "," + name + "," + input_type + ",3,0,-10,10," + graph_min + "," + graph_max + "," +
               display_low + "," + display_high + ",0," + decimals + ",0,0," + unit + "," + filter + "," +
               colour + ending;
    }
};

// Number and name both carry n, so a test can tell which row landed at an index: Numbered(4) is
// channel "4" named "CH4".
Channel Numbered(int n) {
    Channel c;
    c.number = std::to_string(n);
    c.name = "CH" + std::to_string(n);
    return c;
}

// The "Channel Settings" line comes last because channel rows count only after it; callers append
// their rows directly to this text.
std::string Header_Before_Channels() {
    return "Product Info,3,1.00,1.0,SN0001,\n"
           "Logging rate,1 s,1000 ms,Interval,\n"
           "\n"
           "Channel Name,Tank,\n"
           "Channel Data,1,\n"
           "Channel Settings,\n";
}

// Ends the channel rows and starts the data section. A log with channel rows but without this line
// still reads as Read_Ok, with a record total of 0.
std::string Date_Time_Line() { return "Record,Date&Time,Tank,\n"; }

// "n,01/02/2024 10:00:ss.mmm,v,v,..." with one value per channel: channel c of row n holds
// n + c / 100.
std::string Data_Row(int n, int channels) {
    char stamp[40];
    // Row 1234 gets 1234 / 60 = 20 minutes, 34 seconds and 234 milliseconds: "10:20:34.234". The
    // date and its space take 11 characters, and the reader's label is what follows them.
    std::snprintf(stamp, sizeof stamp, "01/02/2024 10:%02d:%02d.%03d", (n / 60) % 60, n % 60, n % 1000);
    std::string row = std::to_string(n) + "," + stamp;
    // Channel 31 of row 3 is written as 3.310000. With fewer than 100 channels the fraction stays
    // below 1, so a value names both its row and its column.
    for (int c = 0; c < channels; ++c) row += "," + std::to_string(n + c / 100.0);
    return row + "\n";
}

// Rows are numbered from 1 and hold one value per channel. With rows at 0 the text ends after the
// Date&Time line, so a test can append data rows of its own.
std::string Log_Text(const std::vector<Channel>& channels, int rows) {
    std::string text = Header_Before_Channels();
    for (const auto& c : channels) text += c.Row();
    text += Date_Time_Line();
    for (int n = 1; n <= rows; ++n) text += Data_Row(n, static_cast<int>(channels.size()));
    return text;
}

// One reader serves all logs of a test, which lets a test read two logs in a row and see what the
// second keeps or drops of the first. The store is separate: the reader fills it only when
// Parse_Data is given its address.
class Review_Reader_Test : public core_test::Device_Root_Test {
protected:
    Review_Reader_Test() { Make_Folders(Log_Folder); }

    // Writes the log and reads it; the reader's result.
    int Read(std::string_view text, std::wstring_view name = L"log.csv") {
        // A log that was read stays open, so tests that read a second one call Close_File first
        // and give it another name.
        const std::wstring path = std::wstring(Log_Folder) + L"\\" + std::wstring(name);
        Write_File(path, text);
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
        // in a function that returns int.
        EXPECT_TRUE(reader_.Set_File_Name(platform::To_Utf8(path)));
        return reader_.Read_Full_File();
    }

    // Channel n here and row n of the list describe the same channel row of the log, both counted
    // from 0. Check the channel count or Row_Count before indexing.
    const ReviewChannelInfo& Info(int n) const { return reader_.Channel_Info()[static_cast<std::size_t>(n)]; }
    std::shared_ptr<ReviewDispCh_Model> Row(int n) const {
        return reader_.Channel_List().Rows()->Get(static_cast<std::size_t>(n));
    }
    std::size_t Row_Count() const { return reader_.Channel_List().Rows()->Size(); }

    rf::Log_Reader reader_;
    Review_Data_Store store_;
};

// ---- Results and record totals ---------------------------------------------------------------

struct Result_Case {
    // Says in the table what the case is about. Test names are built from the index, so look the
    // case up by its position.
    const char* what;
    std::string text;
    // 0 is Read_Ok, 1 is Read_Empty_Log and 2 is Read_Corrupted_Log.
    int result;
    int record_total;
    // An empty log keeps its channels while a corrupted one has none, so this is not simply 0
    // whenever the result is not Read_Ok.
    int channels;
};

class Read_Result_Test : public Review_Reader_Test, public ::testing::WithParamInterface<Result_Case> {};

TEST_P(Read_Result_Test, GivesResultTotalAndChannels) {
    const auto& c = GetParam();
    EXPECT_EQ(Read(c.text), c.result);
    EXPECT_EQ(reader_.Get_Record_Total(), c.record_total);
    EXPECT_EQ(reader_.Get_Channel_Count(), c.channels);
    // Only a log that was read stays open for its records.
    EXPECT_EQ(reader_.Is_File_Open(), c.result == rf::Read_Ok);
    // An empty log still lists its channels, so the selection has to be checked apart from the
    // channel count.
    if (c.result != rf::Read_Ok) {
        EXPECT_TRUE(reader_.Channel_List().Selected().empty());
    }
}

// Expects text with bare line feeds: "a\nb\n" becomes "a\r\nb\r\n", but text that already has CRLF
// would get a second carriage return.
std::string Crlf(std::string text) {
    std::string out;
    for (char ch : text) {
        if (ch == '\n') out += '\r';
        out += ch;
    }
    return out;
}

std::string Long_Rows_Log(int rows) {
    // Rows of very different lengths, so a search that steps over characters would miss a line end.
    std::string text = Header_Before_Channels() + Numbered(1).Row() + Date_Time_Line();
    // n % 7 gives values of 0 to 6 digits: row 7 has an empty value, row 13 has "999999" and the
    // last row, 30, has "99".
    for (int n = 1; n <= rows; ++n) {
        text += std::to_string(n) + ",01/02/2024 10:00:00.000," +
                std::string(static_cast<std::size_t>(n % 7), '9') + "\n";
    }
    return text;
}

// The total is the number that starts the last complete row, not a count of lines. So a last row
// numbered 0 or "last" makes the log empty despite three good rows before it, and the unfinished
// "10,01/02/20" leaves the total at 9. A Date&Time line with no usable row after it gives 1, but a
// log with channel rows and no such line gives 0 with a total of 0.
const Result_Case Result_Cases[] = {
    {"three channels, rows 1 to 25", Log_Text({Numbered(1), Numbered(2), Numbered(3)}, 25), 0, 25, 3},
    {"one row", Log_Text({Numbered(1)}, 1), 0, 1, 1},
    {"rows of every length", Long_Rows_Log(30), 0, 30, 1},
    {"a last row longer than a data line",
     Log_Text({Numbered(1)}, 4) + "5,01/02/2024 10:00:00.000," + std::string(3000, '7') + "\n", 0, 5, 1},
    {"blank lines after the last row", Log_Text({Numbered(1)}, 12) + "\n\n\r\n", 0, 12, 1},
    {"a last row still being written is not counted", Log_Text({Numbered(1)}, 9) + "10,01/02/20", 0, 9, 1},
    {"CRLF line ends", Crlf(Log_Text({Numbered(1), Numbered(2)}, 40)), 0, 40, 2},
    {"a header and no data row", Log_Text({Numbered(1), Numbered(2)}, 0), 1, 0, 2},
    {"a last row numbered 0", Log_Text({Numbered(1)}, 3) + "0,01/02/2024 10:00:00.000,1\n", 1, 0, 1},
    {"a last row numbered with text", Log_Text({Numbered(1)}, 3) + "last,01/02/2024 10:00:00.000,1\n", 1, 0,
     1},
    {"rows without a date field only", Log_Text({Numbered(1)}, 0) + "1\n2\n", 1, 0, 1},
    {"no Channel Settings line",
     "Product Info,3,\nLogging rate,1 s,\n" + Numbered(1).Row() + Date_Time_Line() + Data_Row(1, 1), 2, 0, 0},
    {"Channel Settings and no channel row", Header_Before_Channels() + Date_Time_Line() + Data_Row(1, 1), 2,
     0, 0},
    {"an empty file", "", 2, 0, 0},
    {"channel rows and no Date&Time line", Header_Before_Channels() + Numbered(1).Row() + Numbered(2).Row(),
     0, 0, 2},
};

// Test names may hold only letters, digits and underscores, so the descriptions with their blanks
// and commas cannot serve. A case inserted in the middle renumbers the ones after it.
INSTANTIATE_TEST_SUITE_P(Logs, Read_Result_Test, ::testing::ValuesIn(Result_Cases),
                         [](const auto& param) { return "Case" + std::to_string(param.index); });

// Setting the name succeeds although the file does not exist; the failure shows only when the log
// is read.
TEST_F(Review_Reader_Test, AFileThatCannotBeOpenedIsACorruptedLog) {
    ASSERT_TRUE(reader_.Set_File_Name("\\SDMemory\\0409\\Profiles\\GUEST\\Log\\missing.csv"));
    EXPECT_EQ(reader_.Read_Full_File(), rf::Read_Corrupted_Log);
    EXPECT_EQ(reader_.Get_Channel_Count(), 0);
    EXPECT_EQ(Row_Count(), 0u);
}

// The second log never sets a total of its own, so a reader that did not reset it would still
// report 70. Parse_Data must also find no rows, although the result is Read_Ok.
TEST_F(Review_Reader_Test, ALogWithoutDataSectionKeepsNoTotalOfTheLogBefore) {
    ASSERT_EQ(Read(Log_Text({Numbered(1)}, 70)), rf::Read_Ok);
    ASSERT_EQ(reader_.Get_Record_Total(), 70);
    reader_.Close_File();
    EXPECT_EQ(Read(Header_Before_Channels() + Numbered(1).Row(), L"other.csv"), rf::Read_Ok);
    EXPECT_EQ(reader_.Get_Record_Total(), 0);
    Review_Data_Store store;
    EXPECT_EQ(reader_.Parse_Data(0, &store, 0, 500), 0);
}

// The channel rows come before the data section, so they are already taken when the log turns out
// to have no record. The file does not stay open, hence the 0 from Parse_Data.
TEST_F(Review_Reader_Test, AnEmptyLogKeepsItsChannelRowsButNoSelection) {
    ASSERT_EQ(Read(Log_Text({Numbered(1), Numbered(2)}, 0)), rf::Read_Empty_Log);
    EXPECT_EQ(Row_Count(), 2u);
    EXPECT_EQ(Info(1).Channel_Name, L"CH2");
    EXPECT_TRUE(reader_.Channel_List().Selected().empty());
    EXPECT_EQ(reader_.Parse_Data(0, &store_, 0, 500), 0);
}

// ---- Channel rows ----------------------------------------------------------------------------

TEST_F(Review_Reader_Test, AChannelRowGivesItsRecordAndListRow) {
    // Each of the eleven value fields differs from its default, so a field taken from the wrong
    // place, or left unread, shows up.
    Channel c;
    c.number = "D3";
    c.name = "Boiler";
    c.input_type = "Temperature";
    c.graph_min = "-25.5";
    c.graph_max = "150.25";
    c.display_low = "7.5";
    c.display_high = "99.9";
    c.decimals = "3";
    c.unit = "degC";
    c.filter = "10.7";
    c.colour = "Sienna";
    ASSERT_EQ(Read(Log_Text({c}, 3)), rf::Read_Ok);

    const auto& info = Info(0);
    EXPECT_EQ(info.Channel_Number, L"D3");
    EXPECT_EQ(info.Channel_Name, L"Boiler");
    EXPECT_EQ(info.Input_Type, L"Temperature");
    EXPECT_DOUBLE_EQ(info.Graph_Min, -25.5);
    EXPECT_DOUBLE_EQ(info.Graph_Max, 150.25);
    EXPECT_DOUBLE_EQ(info.Display_Range_Low, 7.5);
    // Display_Range holds the upper end of the range; Display_Range_Low holds the lower one.
    EXPECT_DOUBLE_EQ(info.Display_Range, 99.9);
    EXPECT_EQ(info.Decimal_Places, 3);
    // A printf format with the channel's decimal places. The list row's display range below uses
    // the same three places, so 7.5 is shown as 7.500.
    EXPECT_EQ(info.Value_Format, L"%1.3f");
    EXPECT_EQ(info.Eng_Unit, L"degC");
    EXPECT_FLOAT_EQ(info.Moving_Average_Filter, 10.7f);
    EXPECT_EQ(info.Colour_Name, L"Sienna");

    ASSERT_EQ(Row_Count(), 1u);
    const auto row = Row(0);
    EXPECT_EQ(row->Get_Text(L"ReviewMode_ChNum"), L"D3");
    EXPECT_EQ(row->Get_Text(L"ReviewMode_ChName"), L"Boiler");
    EXPECT_EQ(row->Get_Text(L"ReviewMode_InputType"), L"Temperature");
    EXPECT_EQ(row->Get_Text(L"ReviewMode_DispRange"), L"7.500 to 99.900");
    // The record keeps 10.7, but the list row holds a whole number: the fraction is dropped,
    // giving 10 and not 11.
    EXPECT_EQ(row->Get_Int(L"ReviewMode_MovingAvgFilter"), 10);
    EXPECT_EQ(row->Get_Text(L"ReviewMode_EngUnit"), L"degC");
    // The list row holds a brush made from the colour's name; this is the table's opaque value for
    // Sienna.
    EXPECT_EQ(row->Get_Brush(L"ReviewMode_Color")->Get_Color().Argb(), 0xFFA0522Du);
    EXPECT_TRUE(row->Get_Bool(L"logFileSelected"));

    // The list's own row carries only the collection for the list page.
    const auto& model = reader_.Channel_List().List_Model();
    // ASSERT, because the lines below dereference the model.
    ASSERT_TRUE(model);
    EXPECT_EQ(model->Get_Text(L"ReviewMode_ChName"), L"");
    EXPECT_EQ(model->Get_Text(L"ReviewMode_DispRange"), L"");
    EXPECT_EQ(model->Get_Int(L"ReviewMode_MovingAvgFilter"), -1);
    EXPECT_EQ(model->Get_Brush(L"ReviewMode_Color")->Get_Color().Argb(), 0xFF000000u);
}

// The two members with defaults stand last, so a case that changes neither the display range nor
// the filter can leave them out. Their values are what a default Channel gives: 0 and 100 at two
// decimals, and 5.
struct Row_Case {
    const char* what;
    std::string row;  // a whole channel row with its line end
    std::wstring name, unit, colour_name;
    std::uint32_t colour;
    std::wstring display_range = L"0.00 to 100.00";
    int filter = 5;
};

class Channel_Row_Test : public Review_Reader_Test, public ::testing::WithParamInterface<Row_Case> {};

TEST_P(Channel_Row_Test, DecodesTheRow) {
    const auto& c = GetParam();
    // The one data row is needed for Read_Ok: with the Date&Time line and no row after it the log
    // would count as empty.
    ASSERT_EQ(Read(Header_Before_Channels() + c.row + Date_Time_Line() + Data_Row(1, 1)), rf::Read_Ok);
    EXPECT_EQ(Info(0).Channel_Name, c.name);
    EXPECT_EQ(Info(0).Eng_Unit, c.unit);
    EXPECT_EQ(Info(0).Colour_Name, c.colour_name);
    EXPECT_EQ(Row(0)->Get_Brush(L"ReviewMode_Color")->Get_Color().Argb(), c.colour);
    EXPECT_EQ(Row(0)->Get_Text(L"ReviewMode_DispRange"), c.display_range);
    // The filter is read as a double and kept as a float, so 3e200 would turn into infinity if it
    // were not limited first.
    EXPECT_TRUE(std::isfinite(Info(0).Moving_Average_Filter));
    EXPECT_EQ(Row(0)->Get_Int(L"ReviewMode_MovingAvgFilter"), c.filter);
}

// Takes a plain function pointer, so only lambdas that capture nothing can be passed.
Channel With(void (*change)(Channel&)) {
    Channel c;
    change(c);
    return c;
}

// In the double-comma row the empty second field vanishes, so "Voltage" becomes the name. The
// display limits then read 100 and 0, the decimals read 0, the unit reads "5", the filter reads
// "Red" and so gives 0, and the colour reads "Green": hence "100 to 0". A colour that ends the
// line without a comma keeps the line feed, and "Red\n" matches no colour name, so it shows as
// black.
const Row_Case Row_Cases[] = {
    {"as written", Channel().Row(), L"Tank", L"V", L"Red", 0xFFFF0000},
    {"a lower-case colour", With([](Channel& c) { c.colour = "red"; }).Row(), L"Tank", L"V", L"red",
     0xFF000000},
    {"the colour ends the line", With([](Channel& c) { c.ending = "\n"; }).Row(), L"Tank", L"V", L"Red\n",
     0xFF000000},
    {"CRLF after a closing comma", With([](Channel& c) { c.ending = ",\r\n"; }).Row(), L"Tank", L"V", L"Red",
     0xFFFF0000},
    // An empty field does not count: every later field moves one place forward.
    {"double commas", "1,,Voltage,3,0,-10,10,-10,10,0,100,0,2,0,0,V,5,Red,Green,\n", L"Voltage", L"5",
     L"Green", 0xFF008000, L"100 to 0", 0},
    // Names and units as long as a channel holds them are shown whole, as the log header and
    // the live views hold them; only what no channel can hold is cut.
    {"a name of 34 characters", With([](Channel& c) { c.name = "Corrente_Longa_Agua_Fria_Entrada_1"; }).Row(),
     L"Corrente_Longa_Agua_Fria_Entrada_1", L"V", L"Red", 0xFFFF0000},
    {"a name past its capacity",
     With([](Channel& c) { c.name = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn"; }).Row(),
     L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefgh", L"V", L"Red", 0xFFFF0000},
    {"a unit of 19 characters", With([](Channel& c) { c.unit = "kgf/cm2_Manom\xc3\xa9trica"; }).Row(),
     L"Tank", L"kgf/cm2_Manom\u00e9trica", L"Red", 0xFFFF0000},
    {"a unit past its capacity", With([](Channel& c) { c.unit = "kilopascal/second/square"; }).Row(), L"Tank",
     L"kilopascal/second/s", L"Red", 0xFFFF0000},
    {"UTF-8 text", With([](Channel& c) {
                       // The literal is split because a hex escape takes every hex digit that
                       // follows: written together, the C would become part of the escape.
                       c.unit =
                           "\xc2\xb0"
                           "C";
                       // No split is needed here: h is not a hex digit, so the escape ends before
                       // it.
                       c.name = "K\xc3\xbchler";
                   }).Row(),
     L"K\u00fchler", L"\u00b0C", L"Red", 0xFFFF0000},
    // The display range is shown as a range, low to high, at the channel's decimal places.
    {"a display range below zero", With([](Channel& c) {
                                       c.display_low = "-5";
                                       c.display_high = "5";
                                       c.decimals = "3";
                                   }).Row(),
     L"Tank", L"V", L"Red", 0xFFFF0000, L"-5.000 to 5.000"},
    {"a display range that is no number", With([](Channel& c) { c.display_high = "full"; }).Row(), L"Tank",
     L"V", L"Red", 0xFFFF0000, L"0.00 to 0.00"},
    {"a display range past the integers", With([](Channel& c) { c.display_high = "1e300"; }).Row(), L"Tank",
     L"V", L"Red", 0xFFFF0000, L"0.00 to 1e+300"},
    {"an infinite display range", With([](Channel& c) { c.display_high = "-inf"; }).Row(), L"Tank", L"V",
     L"Red", 0xFFFF0000, L"0.00 to 0.00"},
    // The filter is kept as a float: a number past its range takes the nearest one it holds.
    {"a filter past a float's range", With([](Channel& c) { c.filter = "3e200"; }).Row(), L"Tank", L"V",
     L"Red", 0xFFFF0000, L"0.00 to 100.00", 2147483647},
    {"a negative filter past a float's range", With([](Channel& c) { c.filter = "-3e200"; }).Row(), L"Tank",
     L"V", L"Red", 0xFFFF0000, L"0.00 to 100.00", -2147483647 - 1},
};

// The data rows below also use the prefix Rows; the two do not clash because each belongs to a
// different test class.
INSTANTIATE_TEST_SUITE_P(Rows, Channel_Row_Test, ::testing::ValuesIn(Row_Cases),
                         [](const auto& param) { return "Case" + std::to_string(param.index); });

// The lookup matches the whole name, case included: "red", "Gree" and "Red " with its trailing
// blank all fall back to opaque black.
TEST(Review_Colours, NamesGiveTheirColoursExactly) {
    const std::pair<std::wstring_view, std::uint32_t> cases[] = {
        // clang-format off
        {L"Aqua", 0xFF00FFFF},
        {L"Blue", 0xFF0000FF},
        {L"DarkGray", 0xFFA9A9A9},
        {L"DeepSkyBlue", 0xFF00BFFF},
        {L"FireBrick", 0xFFB22222},
        {L"Green", 0xFF008000},
        {L"LawnGreen", 0xFF7CFC00},
        {L"LightCoral", 0xFFF08080},
        {L"Magenta", 0xFFFF00FF},
        {L"MediumOrchid", 0xFFBA55D3},
        {L"MistyRose", 0xFFFFE4E1},
        {L"Olive", 0xFF808000},
        {L"Orange", 0xFFFFA500},
        {L"Red", 0xFFFF0000},
        {L"Sienna", 0xFFA0522D},
        {L"SkyBlue", 0xFF87CEEB},
        {L"red", 0xFF000000},
        {L"Black", 0xFF000000},
        {L"", 0xFF000000},
        {L"Red ", 0xFF000000},
        {L"Gree", 0xFF000000},
        // clang-format on
    };
    // The wide name is converted to UTF-8 so that a failure can print which colour it was.
    for (const auto& [name, argb] : cases) EXPECT_EQ(Get_Colour_Value(name), argb) << platform::To_Utf8(name);
}

// White on the colours the channel colour table flags dark, black on the others.
TEST(Review_Colours, TextOnAColourFollowsItsDarkFlag) {
    // An unlisted name must fall back the same way in both lookups: black as the colour and white
    // as the text on it. Changing only one of them could make the text unreadable.
    const std::pair<std::wstring_view, std::uint32_t> cases[] = {
        // clang-format off
        {L"Red", 0xFF000000},
        {L"Green", 0xFFFFFFFF},
        {L"Orange", 0xFF000000},
        {L"Blue", 0xFFFFFFFF},
        {L"Sienna", 0xFFFFFFFF},
        {L"Olive", 0xFFFFFFFF},
        {L"FireBrick", 0xFFFFFFFF},
        {L"MistyRose", 0xFF000000},
        {L"Aqua", 0xFF000000},
        {L"MediumOrchid", 0xFFFFFFFF},
        {L"unknown", 0xFFFFFFFF},
        // clang-format on
    };
    for (const auto& [name, argb] : cases)
        EXPECT_EQ(Get_Text_Colour_On(name), argb) << platform::To_Utf8(name);
}

TEST_F(Review_Reader_Test, TheFirstFourChannelsStartSelected) {
    std::vector<Channel> channels;
    // Six channels leave two beyond the four that may be selected, one of them for the refused
    // selection below.
    for (int n = 1; n <= 6; ++n) channels.push_back(Numbered(n));
    ASSERT_EQ(Read(Log_Text(channels, 2)), rf::Read_Ok);
    ASSERT_EQ(Row_Count(), 6u);
    // Selected holds list indexes counted from 0, not the channel numbers from the log.
    EXPECT_EQ(reader_.Channel_List().Selected(), (std::vector<int>{0, 1, 2, 3}));
    for (int n = 0; n < 6; ++n) EXPECT_EQ(Row(n)->Get_Bool(L"logFileSelected"), n < 4) << n;
    EXPECT_EQ(reader_.Channel_List().Selected_Rows(), 4);
    // A fifth selection is refused by the row.
    EXPECT_EQ(Row(5)->Set_Value(L"logFileSelected", true), platform::xaml::S_OK);
    // Set_Value returns S_OK even when the row refuses the selection, so only reading the value
    // back shows the refusal.
    EXPECT_FALSE(Row(5)->Get_Bool(L"logFileSelected"));

    // Reading the next log releases the rows of this one, and their places with them.
    reader_.Close_File();
    // The log before held all four places. If its rows still held them, neither of these two
    // channels could start selected.
    ASSERT_EQ(Read(Log_Text({Numbered(1), Numbered(2)}, 2), L"two.csv"), rf::Read_Ok);
    EXPECT_EQ(reader_.Channel_List().Selected(), (std::vector<int>{0, 1}));
    EXPECT_EQ(reader_.Channel_List().Selected_Rows(), 2);
}

TEST_F(Review_Reader_Test, AtMost32ChannelRowsAreTaken) {
    std::vector<Channel> channels;
    // One row more than the reader takes. Each data row also carries 33 values, so the last column
    // has no channel.
    for (int n = 1; n <= 33; ++n) channels.push_back(Numbered(n));
    ASSERT_EQ(Read(Log_Text(channels, 3)), rf::Read_Ok);
    EXPECT_EQ(reader_.Get_Channel_Count(), 32);
    EXPECT_EQ(Row_Count(), 32u);
    EXPECT_EQ(Info(31).Channel_Name, L"CH32");
    // Every channel that can be selected has its values.
    ASSERT_EQ(reader_.Parse_Data(0, &store_, 0, 500), 3);
    // Index 31 in record 2 is the 32nd channel of row 3: 3 + 31 / 100 = 3.31. The 33rd value of
    // the row is dropped, and the store gives 0 for it.
    EXPECT_DOUBLE_EQ(store_.Value(31, 2), 3.31);
    EXPECT_EQ(store_.Value(32, 2), 0.0);
}

TEST_F(Review_Reader_Test, KeywordLinesAreNoChannelRows) {
    // The keyword stands in the name field here, so the reader must look for it in the whole line
    // and not only at its start.
    Channel data = Numbered(2);
    data.name = "Channel Data";
    Channel product = Numbered(3);
    product.name = "Product Info";
    // Of the five channel rows two remain: CH2 and CH3 carry keywords in their names, and CH5
    // comes after the "Logging rate" line. The blank line before CH4 neither ends the rows nor
    // counts as one.
    const std::string text = Header_Before_Channels() + Numbered(1).Row() + data.Row() + product.Row() +
                             "\n" + Numbered(4).Row() +
                             // A "Logging rate" line ends the channel rows.
                             "Logging rate,again,\n" + Numbered(5).Row() + Date_Time_Line() + Data_Row(1, 2);
    ASSERT_EQ(Read(text), rf::Read_Ok);
    ASSERT_EQ(reader_.Get_Channel_Count(), 2);
    EXPECT_EQ(Info(0).Channel_Name, L"CH1");
    EXPECT_EQ(Info(1).Channel_Name, L"CH4");
}

TEST_F(Review_Reader_Test, AHeaderLinePastItsBufferIsReadInPieces) {
    // The channel-name line is longer than the header buffer: its second piece holds no keyword,
    // and it comes before "Channel Settings", so it is no channel row either.
    std::string text = "Product Info,3,\nChannel Name," + std::string(5000, 'n') + ",\nChannel Settings,\n" +
                       Numbered(1).Row();
    // A channel row past the buffer: its second piece becomes a channel row of its own.
    Channel wide = Numbered(2);
    // The comma ends the colour field after "Blue", well inside the first piece, so the channel
    // keeps its right colour. The x characters only push the line past the buffer.
    wide.colour = "Blue," + std::string(4200, 'x');
    text += wide.Row() + Date_Time_Line() + Data_Row(1, 2);
    ASSERT_EQ(Read(text), rf::Read_Ok);
    // CH1, CH2 and the leftover piece of CH2's row make three.
    ASSERT_EQ(reader_.Get_Channel_Count(), 3);
    EXPECT_EQ(Info(1).Colour_Name, L"Blue");
    EXPECT_EQ(Info(0).Channel_Name, L"CH1");
}

TEST_F(Review_Reader_Test, DecimalPlacesOutsideTheFormatsKeepTheFormatBefore) {
    // The order matters, as each log starts from the format the one before left. "7" and "-1" have
    // no format of their own and keep the %1.3f of the "3" before them. "x" reads as 0 and so does
    // set a format.
    const std::pair<const char*, const wchar_t*> cases[] = {
        // clang-format off
        {"0", L"%1.0f"},
        {"5", L"%1.5f"},
        {"3", L"%1.3f"},
        {"7", L"%1.3f"},
        {"-1", L"%1.3f"},
        {"x", L"%1.0f"},
        // clang-format on
    };
    int file = 0;
    for (const auto& [decimals, format] : cases) {
        Channel c;
        c.decimals = decimals;
        reader_.Close_File();
        ASSERT_EQ(Read(Log_Text({c}, 1), L"d" + std::to_wstring(file++) + L".csv"), rf::Read_Ok);
        EXPECT_EQ(Info(0).Value_Format, format) << decimals;
    }
}

TEST_F(Review_Reader_Test, FieldsARowLacksKeepTheLogBefore) {
    ASSERT_EQ(Read(Log_Text({Numbered(1)}, 1)), rf::Read_Ok);
    reader_.Close_File();
    // The row stops after three fields, and its last one has no comma after it, so "Current" keeps
    // the line feed. The unit and colour are not reset between logs: "V" and "Red" come from the
    // first log's row.
    ASSERT_EQ(
        Read(Header_Before_Channels() + "9,Short,Current\n" + Date_Time_Line() + Data_Row(1, 1), L"s.csv"),
        rf::Read_Ok);
    EXPECT_EQ(Info(0).Channel_Name, L"Short");
    EXPECT_EQ(Info(0).Input_Type, L"Current\n");
    EXPECT_EQ(Info(0).Eng_Unit, L"V");
    EXPECT_EQ(Info(0).Colour_Name, L"Red");
}

// ---- Data rows -------------------------------------------------------------------------------

TEST_F(Review_Reader_Test, BlocksLoadInOrderFromTheFirstRow) {
    ASSERT_EQ(Read(Log_Text({Numbered(1), Numbered(2)}, 1234)), rf::Read_Ok);
    ASSERT_EQ(reader_.Get_Record_Total(), 1234);
    int loaded = 0;
    // The third argument is the record where a block starts in the store, while the file simply
    // continues where the last call stopped. The blocks therefore have to be asked for in order.
    for (int k = 0; k < 3; ++k)
        loaded += reader_.Parse_Data(0, &store_, k * rf::Block_Records, rf::Block_Records);
    EXPECT_EQ(loaded, 1234);
    EXPECT_EQ(reader_.Parse_Data(0, &store_, 1500, 500), 0);
    // Both ends of the log and records on either side of 500. Records count from 0 and rows from
    // 1, so record 1233 holds row 1234, labelled "10:20:34.234".
    for (int r : {0, 1, 499, 500, 1000, 1233}) {
        EXPECT_DOUBLE_EQ(store_.Value(0, r), r + 1) << r;
        EXPECT_DOUBLE_EQ(store_.Value(1, r), r + 1.01) << r;
        char time[20];
        std::snprintf(time, sizeof time, "10:%02d:%02d.%03d", ((r + 1) / 60) % 60, (r + 1) % 60,
                      (r + 1) % 1000);
        EXPECT_EQ(store_.Label(r), time) << r;
    }
    EXPECT_EQ(store_.Channel_Index(0), 0);
    EXPECT_EQ(store_.Channel_Index(1), 1);
    // The log has two channels, so the third has no column and gives -1.
    EXPECT_EQ(store_.Channel_Index(2), -1);

    // Back to the first row: the same records again.
    reader_.Seek_Data_Start();
    // A fresh store, so that its label can only come from the second pass over the file.
    Review_Data_Store again;
    EXPECT_EQ(reader_.Parse_Data(0, &again, 0, 2), 2);
    EXPECT_EQ(again.Label(0), store_.Label(0));
}

struct Data_Case {
    const char* what;
    std::string row;  // the one data row after the header of two channels
    // What Parse_Data returns for one line: 1 when the row was stored, 0 when it has no date
    // field.
    int stored;
    std::string label;
    double first, second;
};

class Data_Row_Test : public Review_Reader_Test, public ::testing::WithParamInterface<Data_Case> {};

TEST_P(Data_Row_Test, StoresTheRow) {
    const auto& c = GetParam();
    // A last row with a date field gives the total; the row under test comes first.
    ASSERT_EQ(Read(Log_Text({Numbered(1), Numbered(2)}, 0) + c.row + "9,01/02/2024 11:00:00.000,9,9\n"),
              rf::Read_Ok);
    // The limit counts lines read, not rows stored. For a line without a date field the call
    // returns 0 and does not go on to the closing row 9.
    ASSERT_EQ(reader_.Parse_Data(0, &store_, 0, 1), c.stored);
    EXPECT_EQ(store_.Label(0), c.label);
    EXPECT_DOUBLE_EQ(store_.Value(0, 0), c.first);
    EXPECT_DOUBLE_EQ(store_.Value(1, 0), c.second);
}

// The label is the date field from its 12th character on, at most 30 characters, so "10:11" and
// "01/02/2024 " give none. Missing values, text, infinity and not-a-number are stored as 0. The
// zero-byte row is built with its length, 31, because a string made from the bare literal would
// stop at that byte.
const Data_Case Data_Cases[] = {
    {"as written", "1,01/02/2024 10:11:12.345,1.5,-2.25\n", 1, "10:11:12.345", 1.5, -2.25},
    {"CRLF", "1,01/02/2024 10:11:12.345,1.5,-2.25\r\n", 1, "10:11:12.345", 1.5, -2.25},
    {"double commas", "1,,01/02/2024 10:11:12.345,,1.5,,,-2.25\n", 1, "10:11:12.345", 1.5, -2.25},
    {"a short date field", "1,10:11,1.5,2\n", 1, "", 1.5, 2},
    {"a date field of 11 characters", "1,01/02/2024 ,1.5,2\n", 1, "", 1.5, 2},
    {"a long date field gives 30 characters", "1,01/02/2024 " + std::string(40, 't') + ",1,2\n", 1,
     std::string(30, 't'), 1, 2},
    {"the date field ends the row", "1,01/02/2024 10:11:12.345\r\n", 1, "10:11:12.345", 0, 0},
    {"a missing value ends the row", "1,01/02/2024 10:11:12.345,4\n", 1, "10:11:12.345", 4, 0},
    {"text that is no number", "1,01/02/2024 10:11:12.345,-,abc\n", 1, "10:11:12.345", 0, 0},
    {"numbers with blanks, signs and exponents", "1,01/02/2024 10:11:12.345, +2e3,-.5e-1\n", 1,
     "10:11:12.345", 2000, -0.05},
    {"infinity and not-a-number", "1,01/02/2024 10:11:12.345,inf,nan\n", 1, "10:11:12.345", 0, 0},
    {"no date field", "1\n", 0, "", 0, 0},
    {"a blank line", "\n", 0, "", 0, 0},
    {"a zero byte ends the line's text", std::string("1,01/02/2024 10:11:12.345,3\0,4\n", 31), 1,
     "10:11:12.345", 3, 0},
};

INSTANTIATE_TEST_SUITE_P(Rows, Data_Row_Test, ::testing::ValuesIn(Data_Cases),
                         [](const auto& param) { return "Case" + std::to_string(param.index); });

TEST_F(Review_Reader_Test, SeventeenValueColumnsAreAllRead) {
    std::vector<Channel> channels;
    for (int n = 1; n <= 17; ++n) channels.push_back(Numbered(n));
    ASSERT_EQ(Read(Log_Text(channels, 4)), rf::Read_Ok);
    ASSERT_EQ(reader_.Parse_Data(0, &store_, 0, 500), 4);
    // Record 3 is row 4, so column 16 must hold 4.16.
    for (int c = 0; c < 17; ++c) EXPECT_DOUBLE_EQ(store_.Value(c, 3), 4 + c / 100.0) << c;
    EXPECT_EQ(store_.Channel_Index(16), 16);
}

TEST_F(Review_Reader_Test, RowsWithoutDateFieldAreNotCountedAndStoreNothing) {
    const std::string text =
        Log_Text({Numbered(1)}, 0) + Data_Row(1, 1) + "garbage\n" + "\n" + Data_Row(4, 1);
    ASSERT_EQ(Read(text), rf::Read_Ok);
    // The total comes from the number of the last row, 4, although only two of the four lines can
    // be stored.
    EXPECT_EQ(reader_.Get_Record_Total(), 4);
    // Four lines, two rows: the records of the other lines stay empty.
    EXPECT_EQ(reader_.Parse_Data(0, &store_, 0, 4), 2);
    EXPECT_DOUBLE_EQ(store_.Value(0, 0), 1);
    EXPECT_EQ(store_.Label(1), "");
    EXPECT_EQ(store_.Label(2), "");
    // Each line takes its place in the store even when it stores nothing, so row 4 lands in record
    // 3 and not right behind row 1.
    EXPECT_DOUBLE_EQ(store_.Value(0, 3), 4);
}

TEST_F(Review_Reader_Test, ADataRowPastItsBufferIsReadInPieces) {
    // The start is 25 characters and each added value takes 4, so the loop stops at 1101.
    std::string long_row = "1,01/02/2024 10:00:00.000";
    while (long_row.size() < 1100) long_row += ",1.0";
    ASSERT_EQ(Read(Log_Text({Numbered(1)}, 0) + long_row + "\n" + Data_Row(2, 1)), rf::Read_Ok);
    // The row's second piece starts with values, so it reads as a row of its own.
    EXPECT_EQ(reader_.Parse_Data(0, &store_, 0, 500), 3);
    // The two pieces of the long row fill records 0 and 1, which moves row 2 to record 2.
    EXPECT_DOUBLE_EQ(store_.Value(0, 2), 2);
}

TEST_F(Review_Reader_Test, SkipAndTheLimitsOfAParse) {
    ASSERT_EQ(Read(Log_Text({Numbered(1)}, 20)), rf::Read_Ok);
    // A skip of n drops n - 1 lines first.
    EXPECT_EQ(reader_.Parse_Data(3, &store_, 0, 1), 1);
    // A skip of 3 drops rows 1 and 2, and row 3 is stored.
    EXPECT_DOUBLE_EQ(store_.Value(0, 0), 3);
    // The refused calls from here on must not move the file position. The later parse into the
    // store's last record proves it by finding row 4 next.
    EXPECT_EQ(reader_.Parse_Data(-1, &store_, 0, 1), 0);
    EXPECT_EQ(reader_.Parse_Data(0, nullptr, 0, 1), 0);
    EXPECT_EQ(reader_.Parse_Data(0, &store_, -5, 1), 0);
    EXPECT_EQ(reader_.Parse_Data(0, &store_, 1, 0), 0);
    // Nothing beyond the store's last record: the rows stay in the file.
    EXPECT_EQ(reader_.Parse_Data(0, &store_, Review_Data_Store::Record_Capacity, 500), 0);
    // 500 rows are asked for but only one record is left, so just one line is read and row 5 stays
    // next in the file.
    EXPECT_EQ(reader_.Parse_Data(0, &store_, Review_Data_Store::Record_Capacity - 1, 500), 1);
    EXPECT_DOUBLE_EQ(store_.Value(0, Review_Data_Store::Record_Capacity - 1), 4);

    EXPECT_TRUE(reader_.Skip_Lines(0));
    EXPECT_FALSE(reader_.Skip_Lines(-2));
    EXPECT_TRUE(reader_.Skip_Lines(15));  // rows 5 to 19
    // The failed skip still uses up row 20, so the parse after it finds nothing.
    EXPECT_FALSE(reader_.Skip_Lines(2));  // only row 20 is left
    EXPECT_EQ(reader_.Parse_Data(0, &store_, 0, 1), 0);

    reader_.Close_File();
    EXPECT_EQ(reader_.Parse_Data(0, &store_, 0, 1), 0);
    EXPECT_FALSE(reader_.Skip_Lines(1));
}

TEST_F(Review_Reader_Test, FileNamesPastThePlatformLimitAreRefused) {
    // The folder part is 10 bytes long, so the whole name has Max_Path_Bytes - 1 bytes, the
    // longest that is accepted; one more byte is refused.
    const std::string fits = "\\SDMemory\\" + std::string(rf::Max_Path_Bytes - 11, 'a');
    const std::string too_long = fits + "b";
    EXPECT_TRUE(reader_.Set_File_Name(fits));
    EXPECT_FALSE(reader_.Set_File_Name(too_long));
    // A refused name leaves the one set before in place.
    EXPECT_EQ(reader_.Get_File_Name(), fits);
    EXPECT_FALSE(reader_.Set_File_Name(""));
    // The length of 13 is given so that the string keeps its zero byte and the "b" after it;
    // without it the name would end at "a" and be a valid one.
    EXPECT_FALSE(reader_.Set_File_Name(std::string("\\SDMemory\\a\0b", 13)));
}

}  // namespace

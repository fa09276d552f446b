/*
 * Gives tests and their peer process the same view of the settings lists, and the means to run the
 * peer and look at its files. The Describe functions build one line of text from a list through
 * the Line helper, so equal contents give equal text in both processes. The Peer_ functions make
 * fixed records that either side can build for itself. The Watch functions start a process that
 * reports wakes, whose output Lines_Within collects, while File_Bytes and Put_File work on whole
 * files.
 */
#include "settings/data_session/testing/Session_Records_Text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/fs/Device_Path.h"
#include "settings/testing/Settings_Test_Support.h"

#include "platform/fs/Wide_Text.h"
#include "settings/Area_List.h"
#include "settings/Record_Text.h"

namespace Param_Store::testing {

namespace {

// Builds a line from key=value pieces in the order of the calls. Each piece ends in a space, so
// pieces and whole lines can be joined without a separator. The methods return the object itself
// for chaining, and str() gives a copy, so a result taken from a temporary Line stays valid.
class Line {
public:
    template <class T>
    Line& Number(const char* key, T value) {
        text_ += std::string(key) + "=" + std::to_string(value) + " ";
        return *this;
    }
    Line& Real(const char* key, float value) {
        char number[32];
        std::snprintf(number, sizeof number, "%.2f", static_cast<double>(value));
        text_ += std::string(key) + "=" + number + " ";
        return *this;
    }
    // The angle brackets make an empty text visible as key=<> and show spaces at either end. The
    // field is taken as an array, not a pointer, so that its length N is known.
    template <std::size_t N>
    Line& Text(const char* key, const char16_t (&field)[N]) {
        text_ += std::string(key) + "=<" + platform::To_Utf8(Record_Text(field)) + "> ";
        return *this;
    }
    std::string str() const { return text_; }

private:
    std::string text_;
};

}  // namespace

// Record 0 is described whatever Count says. A list with count=0 therefore still shows what its
// first record holds, and two such lists differ in text if those records differ.
std::string Describe(const Data_Session_Parameter_List& list) {
    const auto& r = list.Records[0];
    return Line()
        .Number("count", list.Count)
        .Number("srate", r.Sampling_Rate_Index)
        .Number("lrate", r.Logging_Rate_Index)
        .Number("lmode", r.Logging_Mode)
        .Number("ftype", r.File_Type)
        .Number("storage", r.Storage_Field)
        .Number("naming", r.File_Naming)
        .Text("fname", r.File_Name)
        .Number("wrap", r.Memory_Wrap ? 1 : 0)
        .Number("creation", r.File_Creation)
        .Number("selected", r.Selected_File)
        .Text("sname", r.Sampling_Rate_Name)
        .Text("lname", r.Logging_Rate_Name)
        .Number("excitation", r.External_Excitation)
        .Number("filter", r.Input_Filter)
        .str();
}

std::string Describe(const Language_Parameter_List& list) {
    const auto& r = list.Records[0];
    return Line()
        .Number("count", list.Count)
        .Number("index", r.Language_Index)
        .Number("day", r.Day)
        .Number("month", r.Month)
        .Number("year", r.Year)
        .Number("24h", r.Clock_24_Hour ? 1 : 0)
        .Number("hour", r.Hour)
        .Number("minute", r.Minute)
        .Number("pm", r.AM_PM)
        .str();
}

std::string Describe(const Screen_Option_Parameter_List& list) {
    const auto& r = list.Records[0];
    return Line()
        .Number("count", list.Count)
        .Number("timeout", r.Screen_Timeout)
        .Number("background", r.Background_Colour)
        .Number("grid", r.Grid_Colour)
        .Number("slides", r.Slide_Show_Time)
        .Number("key", r.Key_Sound)
        .Number("spare1", r.Spare_1)
        .Number("spare2", r.Spare_2)
        .Number("brightness", r.Brightness)
        .Number("contrast", r.Contrast)
        .str();
}

// A named Line is needed because the loop adds to it. Both networks use the same keys, so only
// their order tells them apart: network 0 comes first.
std::string Describe(const Communication_Parameter_List& list) {
    const auto& r = list.Records[0];
    Line line;
    line.Number("count", list.Count).Number("interface", r.Interface);
    for (int network = 0; network < 2; ++network) {
        line.Number("dhcp", r.DHCP[network] ? 1 : 0)
            .Text("ip", r.IP_Address[network])
            .Text("mask", r.Subnet_Mask[network])
            .Text("gateway", r.Gateway[network]);
    }
    return line.Number("id", r.Device_Identifier).Text("key", r.WiFi_Key).Number("spare", r.Spare).str();
}

std::string Describe(const Email_Setting_Parameter_List& list) {
    const auto& r = list.Records[0];
    return Line()
        .Number("count", list.Count)
        .Text("server", r.SMTP_Server)
        .Text("from", r.Sender)
        .Text("to", r.Recipients)
        .Text("user", r.Login_User)
        .Text("password", r.Login_Password)
        .Text("body", r.Body)
        .Text("port", r.Port)
        .Number("flag", r.Flag ? 1 : 0)
        .str();
}

std::string Describe(const About_Parameter_List& list) {
    const auto& r = list.Records[0];
    return Line()
        .Number("count", list.Count)
        .Text("model", r.Model)
        .Text("contact", r.Contact_Number)
        .Text("firmware", r.Firmware_Version)
        .Text("address", r.Address)
        .Text("hardware", r.Hardware_Version)
        .Text("serial", r.Serial_Number)
        .str();
}

std::string Describe(const AlarmHistory_Parameter_List& list) {
    std::string text = Line().Number("count", list.Count).str();
    // The text shows the count as it stands in the list, but the loop runs on what Records_In_Use
    // makes of it for this capacity.
    const std::int32_t count = Records_In_Use<AlarmHistory_Parameter_List::Capacity>(list.Count);
    for (std::int32_t i = 0; i < count; ++i) {
        const auto& r = list.Records[i];
        const auto& t = r.Alarm_Time;
        char time[64];
        // Entry 5 of Peer_History_Entry gives 2024-03-15_10:20:05.000/5, where the last figure is
        // the day of the week with Sunday as 0.
        std::snprintf(time, sizeof time, "%04d-%02d-%02d_%02d:%02d:%02d.%03d/%d", t.wYear, t.wMonth, t.wDay,
                      t.wHour, t.wMinute, t.wSecond, t.wMilliseconds, t.wDayOfWeek);
        // All entries stay on one line, because the peer's answer is read line by line.
        text +=
            Line().Number("channel", r.Channel_Number).Text("type", r.Alarm_Type).str() + "at=" + time + " ";
    }
    return text;
}

About_Parameters Peer_About_Record() {
    About_Parameters record;
    Put_Record_Text_Cut(record.Model, L"DAQ-20");
    Put_Record_Text_Cut(record.Contact_Number, L"+49 89 1234");
    Put_Record_Text_Cut(record.Firmware_Version, L"2.4.1");
    // The letters outside ASCII show whether a text survives the area and the conversion to UTF-8
    // in Describe.
    Put_Record_Text_Cut(record.Address, L"Königstraße 5, München");
    Put_Record_Text_Cut(record.Hardware_Version, L"HW3");
    Put_Record_Text_Cut(record.Serial_Number, L"SN0042");
    return record;
}

// Channels run from 1 to 16 and start again: i = 0 gives 1, i = 15 gives 16 and i = 16 gives 1.
// With the seconds repeating after 60, the first 240 entries differ from one another.
AlarmHistory_Parameters Peer_History_Entry(int i) {
    AlarmHistory_Parameters entry;
    entry.Channel_Number = i % 16 + 1;
    Put_Record_Text_Cut(entry.Alarm_Type, i % 2 == 0 ? L"High" : L"Windows Out");
    // A time as the history file gives it back: with its day of the week.
    const platform::System_Time written = {2024, 3, 0, 15, 10, 20, static_cast<std::uint16_t>(i % 60), 0};
    platform::File_Time file_time = 0;
    // The day of the week goes in as 0 and comes back from the file time as 5, a Friday. Without
    // this round trip the entry would not equal one read from the file.
    EXPECT_TRUE(platform::System_Time_To_File_Time(written, file_time));
    EXPECT_TRUE(platform::File_Time_To_System_Time(file_time, entry.Alarm_Time));
    return entry;
}

std::unique_ptr<platform::testing::Child_Process> Watch(
    std::initializer_list<std::pair<std::string, int>> registrations) {
    std::vector<std::string> args = {"watch"};
    // The peer splits each argument at its last colon, so "Kind_7:7" gives the name Kind_7 and the
    // kind 7.
    for (const auto& [name, kind] : registrations) args.push_back(name + ":" + std::to_string(kind));
    auto watcher = std::make_unique<platform::testing::Child_Process>("settings_session_peer", args);
    // The peer says "ready" only after every event is registered, so a change made after this call
    // cannot come too early. A failed check is recorded, but the watcher is still returned.
    EXPECT_EQ(watcher->Read_Line(std::chrono::seconds(30)).value_or("<none>"), "ready");
    return watcher;
}

// The number in each name is the kind itself, so "woke Kind_7" tells which kind was signalled.
std::unique_ptr<platform::testing::Child_Process> Watch_Every_Kind() {
    return Watch({{"Kind_1", 1},
                  {"Kind_3", 3},
                  {"Kind_5", 5},
                  {"Kind_7", 7},
                  {"Kind_11", 11},
                  {"Kind_12", 12},
                  {"Kind_13", 13},
                  {"Kind_15", 15},
                  {"Kind_16", 16},
                  {"Kind_17", 17},
                  {"Kind_19", 19}});
}

std::wstring User_File(std::wstring_view name) { return std::wstring(Test_User_Folder) + std::wstring(name); }

// The bytes are read in binary mode, so line ends compare exactly. An empty file gives an empty
// string, which differs from "<missing>".
std::string File_Bytes(std::wstring_view device_path) {
    auto host = platform::fs::Host_Path(device_path);
    if (!host || !std::filesystem::exists(*host)) return "<missing>";
    std::ifstream in(*host, std::ios::binary);
    std::string bytes(std::filesystem::file_size(*host), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

void Put_File(std::wstring_view device_path, const std::string& bytes) {
    auto host = platform::fs::Host_Path(device_path);
    // ASSERT_TRUE leaves the function at once, so an empty host path is not used below.
    ASSERT_TRUE(host);
    // Old contents are dropped, and the stream closes on return, so a process started afterwards
    // finds the whole text.
    std::ofstream out(*host, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::vector<std::string> Lines_Within(platform::testing::Child_Process& peer,
                                      std::chrono::milliseconds period) {
    std::vector<std::string> lines;
    const auto end = std::chrono::steady_clock::now() + period;
    for (;;) {
        // The period is one limit for all lines together: with 500 ms, a line that comes after 200
        // ms leaves 300 ms for the next. Less than one millisecond counts as nothing left.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        auto line = peer.Read_Line(left);
        if (!line) break;
        lines.push_back(*line);
    }
    return lines;
}

}  // namespace Param_Store::testing

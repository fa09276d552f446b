#pragma once

// The choice lists that several pages fill from the message table, in display order, and the
// program's handles on its three shared named events.

#include <array>
#include <string_view>
#include <vector>

#include "platform/kernel/Named_Event.h"

namespace program_tables {

// Sample and logging rates: 500, 250, 125, 50, 25, 10, 5, 1 per second; 12, 6, 2, 1 per minute;
// 12, 6, 2, 1 per hour.
inline constexpr std::array<std::wstring_view, 16> Sampling_Rates = {
    L"1000", L"1001", L"1002", L"1003", L"1004", L"1005", L"1006", L"1007",
    L"1008", L"1009", L"1010", L"1011", L"1012", L"1013", L"1014", L"1015"};
inline constexpr std::array<std::wstring_view, 2> Logging_Modes = {L"1016", L"1017"};  // interval, average
inline constexpr std::array<std::wstring_view, 2> File_Types = {L"1018", L"1019"};     // TXT, CSV
inline constexpr std::array<std::wstring_view, 3> File_Locations = {L"1020", L"1021",
                                                                    L"1022"};          // USB, SD, internal
inline constexpr std::array<std::wstring_view, 2> File_Creation = {L"1023", L"1024"};  // new, append
inline constexpr std::array<std::wstring_view, 2> File_Naming = {L"1025", L"1026"};    // automatic, custom
// English, French, German, Simplified Chinese, Italian, Spanish, Portuguese, Japanese, Korean.
inline constexpr std::array<std::wstring_view, 9> Languages = {L"1200", L"1201", L"1202", L"1203", L"1204",
                                                               L"1205", L"1206", L"1207", L"1208"};
// January to December, short names.
inline constexpr std::array<std::wstring_view, 12> Months = {L"1209", L"1210", L"1211", L"1212",
                                                             L"1213", L"1214", L"1215", L"1216",
                                                             L"1217", L"1218", L"1219", L"1220"};
inline constexpr std::array<std::wstring_view, 2> Half_Day = {L"1221", L"1222"};  // AM, PM
// 30 seconds, 1, 2, 5 and 10 minutes, never.
inline constexpr std::array<std::wstring_view, 6> Screen_Timeouts = {L"1400", L"1401", L"1402",
                                                                     L"1403", L"1404", L"1405"};
// 5, 10, 15, 20 and 30 seconds.
inline constexpr std::array<std::wstring_view, 5> Slide_Show_Timings = {L"1406", L"1407", L"1408", L"1409",
                                                                        L"1410"};
inline constexpr std::array<std::wstring_view, 5> Key_Sounds = {L"1411", L"1412", L"1413", L"1414",
                                                                L"1415"};           // off, 1-4
inline constexpr std::array<std::wstring_view, 2> User_Roles = {L"2000", L"2001"};  // administrator, normal
// none, timer, date and time, weekday and time, alarm output, threshold, external.
inline constexpr std::array<std::wstring_view, 7> Trigger_Kinds = {L"2400", L"2401", L"2402", L"2403",
                                                                   L"2404", L"2405", L"2406"};
// high, low, window in, window out, open sensor.
inline constexpr std::array<std::wstring_view, 5> Alarm_Conditions = {L"2600", L"2601", L"2602", L"2603",
                                                                      L"2604"};
// temperature, strain gauge, voltage, current, digital.
inline constexpr std::array<std::wstring_view, 5> Input_Kinds = {L"3200", L"3201", L"3202", L"3203", L"3204"};
// +-50 mV, +-100 mV, +-1 V, +-5 V, +-10 V, +-20 V, +-50 V.
inline constexpr std::array<std::wstring_view, 7> Voltage_Ranges = {L"3401", L"3402", L"3403", L"3404",
                                                                    L"3405", L"3406", L"3407"};
// none, 2, 5, 10, 20, 50.
inline constexpr std::array<std::wstring_view, 6> Moving_Average_Filters = {L"3590", L"3591", L"3592",
                                                                            L"3593", L"3594", L"3595"};

// The texts of a list's IDs in the current language, in list order (empty texts while the
// message table is not loaded).
template <std::size_t N>
std::vector<std::wstring> Texts_Of(const std::array<std::wstring_view, N>& ids);

}  // namespace program_tables

// The program's handles on the events it shares with the acquisition engine and its own
// threads; created (or opened, when another program made them first) once, as the program starts,
// and kept by its entry until the program ends.
struct Program_Wide_Events {
    platform::Named_Event Update_Wifi_Stat;    // "UpdateWifiStat"
    platform::Named_Event Alarm_State_Change;  // "Alarm_State_Change"
};

// The program's events on the device root current now (the program's start makes them before any
// other thread runs).
[[nodiscard]] Program_Wide_Events Open_Program_Events();

#include "ui/core/Message_Texts.h"

template <std::size_t N>
std::vector<std::wstring> program_tables::Texts_Of(const std::array<std::wstring_view, N>& ids) {
    std::vector<std::wstring> texts;
    texts.reserve(N);
    for (std::wstring_view id : ids) texts.push_back(Message_Text(std::wstring(id)));
    return texts;
}

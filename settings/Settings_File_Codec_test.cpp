#include "settings/Settings_File_Codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fs/Wide_Text.h"

namespace Param_Store {
namespace {

struct Split_Case {
    const wchar_t* line;
    Config_Fields fields;
};

TEST(Settings_File_Codec, SplitsLikeTheWideTokenizer) {
    const Split_Case cases[] = {
        // The writer's usual line: a ";" after every field, then the line end as its own field.
        {L"a;b;c;\n", {{0, L"a"}, {1, L"b"}, {2, L"c"}, {3, L"\n"}}},
        // An empty field vanishes and the fields after it move down.
        {L"a;;b;\n", {{0, L"a"}, {1, L"b"}, {2, L"\n"}}},
        {L"a;;;;b;\n", {{0, L"a"}, {1, L"b"}, {2, L"\n"}}},
        // Separators at the start are skipped.
        {L";;a;b;\n", {{0, L"a"}, {1, L"b"}, {2, L"\n"}}},
        // A last line without line end has no extra field...
        {L"a;b;", {{0, L"a"}, {1, L"b"}}},
        // ...unless the writer puts no ";" after the last field.
        {L"a;b", {{0, L"a"}, {1, L"b"}}},
        {L"M;1;A\n", {{0, L"M"}, {1, L"1"}, {2, L"A\n"}}},
        // Nothing but separators, or nothing at all: no fields.
        {L";;;", {}},
        {L"", {}},
        // An empty line is one field, the line end.
        {L"\n", {{0, L"\n"}}},
        // Spaces and a lone carriage return are text like any other.
        {L" x ; y\r;\n", {{0, L" x "}, {1, L" y\r"}, {2, L"\n"}}},
        {L"山川花;하늘빛;\n", {{0, L"山川花"}, {1, L"하늘빛"}, {2, L"\n"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Split_Fields(c.line), c.fields) << platform::To_Utf8(c.line);
    }
}

struct Parse_Case {
    const char* name;
    std::wstring text;
    std::vector<Config_Fields> lines;
};

TEST(Settings_File_Codec, ParsesFilesLineByLine) {
    const Parse_Case cases[] = {
        // clang-format off
        {"empty file", L"", {}},
        {"one line", L"a;b;\n", {{{0, L"a"}, {1, L"b"}, {2, L"\n"}}}},
        {"last line without line end", L"a;b;\nc;d;", {{{0, L"a"}, {1, L"b"}, {2, L"\n"}}, {{0, L"c"}, {1, L"d"}}}},
        {"byte-order mark skipped", L"\uFEFFa;b;\n", {{{0, L"a"}, {1, L"b"}, {2, L"\n"}}}},
        {"byte-order mark alone", L"\xFEFF", {}},
        {"mark inside a line is text", L"a;\uFEFFb;\n", {{{0, L"a"}, {1, L"\uFEFFb"}, {2, L"\n"}}}},
        {"empty lines are lines", L"\n\n", {{{0, L"\n"}}, {{0, L"\n"}}}},
        {"a line of separators keeps its line end", L";;\na;\n", {{{0, L"\n"}}, {{0, L"a"}, {1, L"\n"}}}},
        {"a last line of separators has no fields", L"a;\n;;", {{{0, L"a"}, {1, L"\n"}}, {}}},
        // clang-format on
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Parse_Configuration(c.text), c.lines) << c.name;
    }
}

TEST(Settings_File_Codec, PathsFollowTheTable) {
    const std::wstring user = L"/NANDFlash/0409/Profiles/kavri/Config";
    const struct {
        CONFIG_TYPE type;
        const wchar_t* path;
    } cases[] = {
        {CONFIG_TYPE_CHANNEL, L"/NANDFlash/0409/Profiles/kavri/Config/ChannelConf.txt"},
        {CONFIG_TYPE_ALARM, L"/NANDFlash/0409/Profiles/kavri/Config/AlarmConf.txt"},
        {CONFIG_TYPE_TRIGGER, L"/NANDFlash/0409/Profiles/kavri/Config/TriggerConf.txt"},
        {CONFIG_TYPE_START_THRESHOLD, L"/NANDFlash/0409/Profiles/kavri/Config/StartThresholdConf.txt"},
        {CONFIG_TYPE_STOP_THRESHOLD, L"/NANDFlash/0409/Profiles/kavri/Config/StopThresholdConf.txt"},
        {CONFIG_TYPE_DATA_SESSION, L"/NANDFlash/0409/Profiles/kavri/Config/DataSessionConf.txt"},
        {CONFIG_TYPE_LANGUAGE, L"/NANDFlash/0409/Profiles/kavri/Config/LanguageConf.txt"},
        {CONFIG_TYPE_SCREEN_OPTION, L"/NANDFlash/0409/Profiles/kavri/Config/ScreenOptionConf.txt"},
        {CONFIG_TYPE_COMMUNICATION, L"/NANDFlash/0409/Profiles/kavri/Config/CommunicationConf.txt"},
        {CONFIG_TYPE_EMAIL_SETTING, L"/NANDFlash/0409/Profiles/kavri/Config/EmailSettingConf.txt"},
        // The user list follows the language, not the user.
        {CONFIG_TYPE_USER, L"/NANDFlash/040C/Profiles/UserConf.txt"},
        {CONFIG_TYPE_ABOUT, L"/NANDFlash/0409/Profiles/kavri/Config/AboutConf.txt"},
        {CONFIG_TYPE_ALARM_MEMORY, L"/NANDFlash/0409/Profiles/kavri/Config/AlarmMemory.txt"},
        {CONFIG_TYPE_ACTIVE_ALARM, L"/NANDFlash/0409/Profiles/kavri/Config/ActiveAlarm.txt"},
        // The language list is one for the device, whoever is logged in.
        {CONFIG_TYPE_LANGUAGE_LIST, L"/NANDFlash/Lang_Default.txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Configuration_Path(c.type, L"040C", user), c.path) << c.type;
    }
    EXPECT_EQ(Configuration_Path(static_cast<CONFIG_TYPE>(15), L"0409", user), std::nullopt);
    EXPECT_EQ(Configuration_Path(static_cast<CONFIG_TYPE>(-1), L"0409", user), std::nullopt);
}

TEST(Settings_File_Codec, ConvertsNumbersAsTheDeviceDoes) {
    const struct {
        const wchar_t* text;
        std::int32_t value;
    } ints[] = {
        {L"42", 42},
        {L"-17", -17},
        {L"+8", 8},
        {L"  12", 12},
        {L"12abc", 12},
        {L"3.75", 3},
        {L"abc", 0},
        {L"", 0},
        {L"-", 0},
        {L"\n", 0},
        {L"7\n", 7},
        {L"2147483647", 2147483647},
        {L"99999999999", 2147483647},
        {L"-99999999999", -2147483647 - 1},
    };
    for (const auto& c : ints) EXPECT_EQ(Parse_Int(c.text), c.value) << platform::To_Utf8(c.text);

    const struct {
        const wchar_t* text;
        float value;
    } floats[] = {
        // clang-format off
        {L"12.50", 12.5f},
        {L"-0.25", -0.25f},
        {L"+3", 3.0f},
        {L" 1e3", 1000.0f},
        {L"4.5x", 4.5f},
        {L"x4.5", 0.0f},
        {L"", 0.0f},
        {L"+-1", 0.0f},
        // clang-format on
    };
    for (const auto& c : floats) EXPECT_FLOAT_EQ(Parse_Float(c.text), c.value) << platform::To_Utf8(c.text);

    Config_Fields fields = {{0, L"5"}, {1, L"2.25"}};
    EXPECT_EQ(Config_Int(fields, 0), 5);
    EXPECT_EQ(Config_Int(fields, 7), 0);  // a field the line does not have
    EXPECT_FLOAT_EQ(Config_Float(fields, 1), 2.25f);
    EXPECT_EQ(Config_Text(fields, 3), L"");

    EXPECT_EQ(Format_Int(-12), L"-12");
    EXPECT_EQ(Format_Float_2(3.14159), L"3.14");
    EXPECT_EQ(Format_Float_2(-0.5), L"-0.50");
    EXPECT_EQ(Format_Float_2(static_cast<double>(2.675f)), L"2.67");  // the float lies just below 2.675
    EXPECT_EQ(Format_Float_2(1e6), L"1000000.00");
}

}  // namespace
}  // namespace Param_Store

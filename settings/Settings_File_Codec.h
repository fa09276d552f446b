#pragma once

// The settings-file codec: where each kind's file lies, how a file's text becomes numbered fields,
// and how numbers are read from and written into fields. Pure functions over text; opening and
// writing the files is Memory_Map_Manager's part.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/File_Stream.h"

namespace Param_Store {

// Index into the table of settings-file names.
enum CONFIG_TYPE : std::int32_t {
    CONFIG_TYPE_CHANNEL = 0,
    CONFIG_TYPE_ALARM = 1,
    CONFIG_TYPE_TRIGGER = 2,
    CONFIG_TYPE_START_THRESHOLD = 3,
    CONFIG_TYPE_STOP_THRESHOLD = 4,
    CONFIG_TYPE_DATA_SESSION = 5,
    CONFIG_TYPE_LANGUAGE = 6,
    CONFIG_TYPE_SCREEN_OPTION = 7,
    CONFIG_TYPE_COMMUNICATION = 8,
    CONFIG_TYPE_EMAIL_SETTING = 9,
    CONFIG_TYPE_USER = 10,
    CONFIG_TYPE_ABOUT = 11,
    CONFIG_TYPE_ALARM_MEMORY = 12,
    CONFIG_TYPE_ACTIVE_ALARM = 13,
    CONFIG_TYPE_LANGUAGE_LIST = 14,
};

// The folder a kind's file lies in.
enum class Config_Folder {
    User_Settings,      // the current user's settings folder (Configuration_Manager::getCurrentPath)
    Language_Profiles,  // "/NANDFlash/" + current language code + "/Profiles"
    NAND_Flash_Root,    // "/NANDFlash/"
};

struct Config_File {
    CONFIG_TYPE type;
    std::wstring_view name;  // as stored: the folder is put in front of it unchanged
    Config_Folder folder;
    // The communication and e-mail files carry the WiFi key and the SMTP password, which must stay
    // usable and so cannot be hashed: only the device user may read those files.
    platform::fs::File_Access access;
};

inline constexpr std::array<Config_File, 15> Config_File_Table = {{
    {CONFIG_TYPE_CHANNEL, L"/ChannelConf.txt", Config_Folder::User_Settings,
     platform::fs::File_Access::Normal},
    {CONFIG_TYPE_ALARM, L"/AlarmConf.txt", Config_Folder::User_Settings, platform::fs::File_Access::Normal},
    {CONFIG_TYPE_TRIGGER, L"/TriggerConf.txt", Config_Folder::User_Settings,
     platform::fs::File_Access::Normal},
    {CONFIG_TYPE_START_THRESHOLD, L"/StartThresholdConf.txt", Config_Folder::User_Settings,
     platform::fs::File_Access::Normal},
    {CONFIG_TYPE_STOP_THRESHOLD, L"/StopThresholdConf.txt", Config_Folder::User_Settings,
     platform::fs::File_Access::Normal},
    {CONFIG_TYPE_DATA_SESSION, L"/DataSessionConf.txt", Config_Folder::User_Settings,
     platform::fs::File_Access::Normal},
    {CONFIG_TYPE_LANGUAGE, L"/LanguageConf.txt", Config_Folder::User_Settings,
     platform::fs::File_Access::Normal},
    {CONFIG_TYPE_SCREEN_OPTION, L"/ScreenOptionConf.txt", Config_Folder::User_Settings,
     platform::fs::File_Access::Normal},
    {CONFIG_TYPE_COMMUNICATION, L"/CommunicationConf.txt", Config_Folder::User_Settings,
     platform::fs::File_Access::Owner_Only},
    {CONFIG_TYPE_EMAIL_SETTING, L"/EmailSettingConf.txt", Config_Folder::User_Settings,
     platform::fs::File_Access::Owner_Only},
    {CONFIG_TYPE_USER, L"/UserConf.txt", Config_Folder::Language_Profiles, platform::fs::File_Access::Normal},
    {CONFIG_TYPE_ABOUT, L"/AboutConf.txt", Config_Folder::User_Settings, platform::fs::File_Access::Normal},
    {CONFIG_TYPE_ALARM_MEMORY, L"/AlarmMemory.txt", Config_Folder::User_Settings,
     platform::fs::File_Access::Normal},
    {CONFIG_TYPE_ACTIVE_ALARM, L"/ActiveAlarm.txt", Config_Folder::User_Settings,
     platform::fs::File_Access::Normal},
    {CONFIG_TYPE_LANGUAGE_LIST, L"Lang_Default.txt", Config_Folder::NAND_Flash_Root,
     platform::fs::File_Access::Normal},
}};

// The table row of a type; nothing for a value outside the table.
std::optional<Config_File> Config_File_Of(CONFIG_TYPE type);

// The device path of a kind's settings file, given the current language code and the current
// user's settings folder; nothing for a value outside the table.
std::optional<std::wstring> Configuration_Path(CONFIG_TYPE type, std::wstring_view language_code,
                                               std::wstring_view user_settings_folder);

// True when `folder` is a user's settings folder: "/NANDFlash/" + language code + "/Profiles/" +
// user name + "/Config" ("/" or "\\" between the parts, the fixed names in any letter case, the code
// and the user each one plain path component). Nothing else may receive a user's settings file.
[[nodiscard]] bool Is_User_Settings_Folder(std::wstring_view folder);

// One line of a settings file: field number (0 first) -> text.
using Config_Fields = std::map<int, std::wstring>;

// Splits one line at ";" as the standard wide tokenizer does: a run of separators counts as one
// and separators at the start are skipped, so an empty field does not exist and the fields after
// it move down. The piece after the last ";" (normally the line end) is one more field.
Config_Fields Split_Fields(std::wstring_view line);

// Splits a file's text, as the text-mode stream delivers it ("\r\n" read as "\n"), into lines,
// each keeping its "\n", and each line into fields. A leading byte-order mark is skipped. An
// empty text gives no lines; a last line without line end gives a line all the same.
std::vector<Config_Fields> Parse_Configuration(std::wstring_view text);

// Field access for the kinds' read operations. A missing field reads as an empty text or 0.
std::wstring Config_Text(const Config_Fields& fields, int number);
// Decimal conversion as the device does it: leading white space, an optional sign, then digits up
// to the first other character; nothing convertible gives 0; values beyond 32 bits are clamped.
std::int32_t Config_Int(const Config_Fields& fields, int number);
std::int32_t Parse_Int(std::wstring_view text);
// Decimal fraction ("-12.50", "3", "1e3"), the leading part that converts; otherwise 0.
float Config_Float(const Config_Fields& fields, int number);
float Parse_Float(std::wstring_view text);

// Numbers as the writers put them: "%d" and "%0.2f", independent of the process's locale.
std::wstring Format_Int(std::int64_t value);
std::wstring Format_Float_2(double value);

}  // namespace Param_Store

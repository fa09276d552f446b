/*
 * Turns settings-file text into numbered fields and numbers, and works out where each kind of file
 * lies. On reading, Parse_Configuration cuts the text into lines and Split_Fields cuts each line
 * into a map, from which Config_Text, Config_Int and Config_Float read by number. Format_Int and
 * Format_Float_2 serve the opposite direction. The functions share only constants, so they need no
 * order of calls and keep nothing between calls.
 */
#include "settings/Settings_File_Codec.h"

#include <charconv>
#include <cstddef>
#include <cwctype>
#include <limits>
#include <vector>

#include "platform/fs/Wide_Text.h"
#include "settings/users/Credentials.h"

namespace Param_Store {

namespace {

// Ends in a separator because the language code, or a table name without a leading "/", follows
// directly.
constexpr std::wstring_view NAND_Flash_Root = L"/NANDFlash/";
constexpr std::wstring_view Profiles_Folder = L"/Profiles";
constexpr wchar_t Field_Separator = L';';
constexpr wchar_t Byte_Order_Mark = L'\xFEFF';

bool Is_Space(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }

// The leading run of `text` that can be a number, as ASCII; conversion stops at anything else.
std::string Ascii_Prefix(std::wstring_view text) {
    std::string out;
    for (wchar_t c : text) {
        // Stopping at zero and at non-ASCII units keeps the narrowing cast below lossless.
        if (c <= 0 || c > 0x7E) break;
        out.push_back(static_cast<char>(c));
    }
    return out;
}

std::wstring_view Skip_Space(std::wstring_view text) {
    std::size_t start = 0;
    while (start < text.size() && Is_Space(text[start])) ++start;
    return text.substr(start);
}

}  // namespace

// The returned row is a copy, but its name still views a string literal, so it stays valid.
std::optional<Config_File> Config_File_Of(CONFIG_TYPE type) {
    for (const auto& entry : Config_File_Table) {
        if (entry.type == type) return entry;
    }
    return std::nullopt;
}

std::optional<std::wstring> Configuration_Path(CONFIG_TYPE type, std::wstring_view language_code,
                                               std::wstring_view user_settings_folder) {
    auto entry = Config_File_Of(type);
    if (!entry) return std::nullopt;
    std::wstring path;
    switch (entry->folder) {
        // The User_Settings names begin with "/", so this folder is expected without a trailing
        // separator.
        case Config_Folder::User_Settings: path = user_settings_folder; break;
        case Config_Folder::Language_Profiles:
            path = NAND_Flash_Root;
            path += language_code;
            path += Profiles_Folder;
            break;
        case Config_Folder::NAND_Flash_Root: path = NAND_Flash_Root; break;
    }
    path += entry->name;
    return path;
}

bool Is_User_Settings_Folder(std::wstring_view folder) {
    std::vector<std::wstring_view> parts;
    std::size_t start = 0;
    // Runs one step past the end so that the last part is stored too:
    // "/NANDFlash/en/Profiles/bob/Config" gives six parts, the first one empty because of the
    // leading separator.
    for (std::size_t i = 0; i <= folder.size(); ++i) {
        if (i == folder.size() || folder[i] == L'/' || folder[i] == L'\\') {
            parts.push_back(folder.substr(start, i - start));
            start = i + 1;
        }
    }
    // A trailing separator leaves an empty last part.
    if (parts.size() == 7 && parts.back().empty()) parts.pop_back();
    // The count is tested first, since the indexing after it relies on six parts being there.
    return parts.size() == 6 && parts[0].empty() && platform::Equal_No_Case(parts[1], L"NANDFlash") &&
           Is_Plain_Path_Component(parts[2]) && platform::Equal_No_Case(parts[3], L"Profiles") &&
           User_Name_Is_Valid(parts[4]) && platform::Equal_No_Case(parts[5], L"Config");
}

Config_Fields Split_Fields(std::wstring_view line) {
    Config_Fields fields;
    int number = 0;
    std::size_t position = 0;
    while (position < line.size()) {
        while (position < line.size() && line[position] == Field_Separator) ++position;
        if (position == line.size()) break;
        std::size_t end = line.find(Field_Separator, position);
        if (end == std::wstring_view::npos) end = line.size();
        // The line end stays in the last field: "a;;b;\n" gives 0 "a", 1 "b", 2 "\n", while
        // "a;b\n" gives 1 "b\n".
        fields.emplace(number++, std::wstring(line.substr(position, end - position)));
        position = end;
    }
    return fields;
}

std::vector<Config_Fields> Parse_Configuration(std::wstring_view text) {
    // Left in place, the mark would become part of the first field, and a number there would read
    // as 0.
    if (!text.empty() && text.front() == Byte_Order_Mark) text.remove_prefix(1);
    std::vector<Config_Fields> lines;
    std::size_t position = 0;
    while (position < text.size()) {
        std::size_t end = text.find(L'\n', position);
        end = end == std::wstring_view::npos ? text.size() : end + 1;
        lines.push_back(Split_Fields(text.substr(position, end - position)));
        position = end;
    }
    return lines;
}

std::wstring Config_Text(const Config_Fields& fields, int number) {
    auto found = fields.find(number);
    return found == fields.end() ? std::wstring() : found->second;
}

std::int32_t Parse_Int(std::wstring_view text) {
    std::wstring_view rest = Skip_Space(text);
    bool negative = false;
    if (!rest.empty() && (rest.front() == L'+' || rest.front() == L'-')) {
        negative = rest.front() == L'-';
        rest.remove_prefix(1);
    }
    std::int64_t value = 0;
    // One above the largest int32, so that -2147483648 can be reached once the sign is applied; a
    // positive 2147483648 is then clamped to 2147483647.
    constexpr std::int64_t Limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    for (wchar_t c : rest) {
        if (c < L'0' || c > L'9') break;
        value = value * 10 + (c - L'0');
        // Capping at every digit also keeps the next multiplication by ten far inside 64 bits,
        // however long the digit run is.
        if (value > Limit) value = Limit;  // the clamp below needs nothing larger
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

std::int32_t Config_Int(const Config_Fields& fields, int number) {
    auto found = fields.find(number);
    return found == fields.end() ? 0 : Parse_Int(found->second);
}

float Parse_Float(std::wstring_view text) {
    std::string ascii = Ascii_Prefix(Skip_Space(text));
    std::size_t start = 0;
    if (!ascii.empty() && ascii.front() == '+') start = 1;  // from_chars takes "-" only
    // With the plus skipped, from_chars would accept the minus and read "+-5" as -5.
    if (start == 1 && ascii.size() > 1 && ascii[1] == '-') return 0.0f;
    double value = 0.0;
    auto result =
        std::from_chars(ascii.data() + start, ascii.data() + ascii.size(), value, std::chars_format::general);
    // Covers text with no number and values outside double's range; trailing characters such as a
    // line end are no error.
    if (result.ec != std::errc()) return 0.0f;
    return static_cast<float>(value);
}

float Config_Float(const Config_Fields& fields, int number) {
    auto found = fields.find(number);
    return found == fields.end() ? 0.0f : Parse_Float(found->second);
}

std::wstring Format_Int(std::int64_t value) {
    // The longest value, the int64 minimum, takes 20 characters; to_chars writes no terminator, so
    // result.ptr marks the end.
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::wstring(buffer, result.ptr);
}

std::wstring Format_Float_2(double value) {
    // That is a sign, 309 digits, the point and two decimals: 313 characters.
    char buffer[400];  // the widest double in fixed notation fits
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    if (result.ec != std::errc()) return L"0.00";
    return std::wstring(buffer, result.ptr);
}

}  // namespace Param_Store

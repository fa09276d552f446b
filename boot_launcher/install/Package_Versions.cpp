/*
 * Takes version numbers out of package names. Both name functions find where the version begins
 * and leave the digits to Read_Version_Number, so signs, stray characters and overflow are treated
 * alike for both.
 */
#include "boot_launcher/install/Package_Versions.h"

#include <cstdint>
#include <limits>

namespace launcher {

std::uint32_t Read_Version_Number(std::wstring_view text) {
    std::size_t i = 0;
    auto is_space = [](wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); };
    while (i < text.size() && is_space(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    constexpr std::int64_t Limit = std::numeric_limits<std::int32_t>::max();
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        // Stops at 2147483648, one above the limit, so that -2147483648 can still be reached.
        // Without a minus sign, "99999999999" then ends as 2147483647.
        if (value > Limit + 1) value = Limit + 1;  // clamps below; no overflow on long digit runs
    }
    if (negative) value = -value;
    if (value > Limit) value = Limit;
    if (value < -Limit - 1) value = -Limit - 1;
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
}

std::uint32_t Application_Version(std::wstring_view name) {
    // The version starts at index 8, and substr throws when the start lies beyond the end of the
    // name.
    if (name.size() < Application_Version_Start + 1) return 0;
    return Read_Version_Number(name.substr(Application_Version_Start));
}

Image_Name Front_End_Image_Name(std::wstring_view name) {
    Image_Name result{0, std::wstring(name)};
    std::size_t start = Front_End_Version_Start;
    while (start < name.size() && name[start] == L'.') ++start;
    // Nothing but dots, or nothing at all, follows: the version stays 0 and the stem is the whole
    // name.
    if (start >= name.size()) return result;
    const std::size_t end = name.find(L'.', start);
    const std::wstring_view token = name.substr(start, end == std::wstring_view::npos ? end : end - start);
    result.version = Read_Version_Number(token);
    result.stem = std::wstring(name.substr(0, end));
    return result;
}

}  // namespace launcher

/*
 * Looks up one key in the defaults file beside the running program. Library_Default finds the file
 * and reads it whole, then Find_Default scans the text line by line, so the parsing can be used
 * without a file.
 */
#include "settings/users/Library_Defaults.h"

#include <filesystem>
#include <cstdio>
#include <memory>
#include <system_error>

#include "platform/fs/Wide_Text.h"
#include "platform/trace/Trace.h"

namespace Param_Store {

namespace {

// The library is loaded from the program's own folder (every program finds it through its run
// path, beside itself), so the defaults lie beside the running program.
std::filesystem::path Defaults_Path() {
    // Resolving the program's own link makes the result independent of the working directory. On
    // failure the path is empty and opening it fails, which ends as a missing file.
    std::error_code error;
    auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return program.parent_path() / platform::To_Utf8(Library_Defaults_File);
}

}  // namespace

std::optional<std::wstring> Find_Default(std::string_view text, std::wstring_view key) {
    const std::string wanted = platform::To_Utf8(key);
    constexpr std::string_view Byte_Order_Mark = "\xEF\xBB\xBF";
    // Without skipping the mark, the key on the first line would never match.
    std::size_t start = text.starts_with(Byte_Order_Mark) ? Byte_Order_Mark.size() : 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::size_t equals = line.find('=');
        // Only the first "=" splits the line: "a=b=c" gives key "a" and value "b=c".
        if (equals != std::string_view::npos && line.substr(0, equals) == wanted) {
            return platform::From_Utf8(line.substr(equals + 1));
        }
        // After a last line without a line end this passes the text's size, which ends the loop.
        start = end + 1;
    }
    return std::nullopt;
}

std::optional<std::wstring> Library_Default(std::wstring_view key) {
    const auto path = Defaults_Path();
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        platform::trace::Debug_Output(std::string("settings defaults not found: ") + path.string() + "\r\n");
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, got);
    return Find_Default(text, key);
}

}  // namespace Param_Store

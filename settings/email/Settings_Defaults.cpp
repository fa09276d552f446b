/*
 * Finds a default text by its key: the folder is chosen, the file is read whole on the first
 * lookup, and each lookup scans that text again. A file that cannot be opened counts as an empty
 * text, so the caller gets nothing and uses its own fallback.
 */
#include "settings/email/Settings_Defaults.h"

#include <cstdio>

#include "platform/fs/Device_Path.h"
#include "platform/fs/Wide_Text.h"
#include "platform/process/Process.h"

namespace Param_Store {

std::optional<std::wstring> Defaults_Value(std::string_view text, std::string_view key) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(begin, end - begin);
        // For a last line without "\n" this lies past the end of the text, which ends the loop.
        begin = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        const std::size_t equals = line.find('=');
        // The key must match exactly, blanks included, and the first match wins. Only the first
        // "=" divides: "a=b=c" gives "b=c" for "a".
        if (equals == std::string_view::npos || line.substr(0, equals) != key) continue;
        return platform::From_Utf8(line.substr(equals + 1));
    }
    return std::nullopt;
}

std::filesystem::path Defaults_Folder_Of(const std::filesystem::path& program_folder,
                                         const std::filesystem::path& image_folder) {
    // With an error code a folder that cannot be examined counts as one without the file, instead
    // of throwing.
    std::error_code error;
    if (std::filesystem::is_regular_file(program_folder / Settings_Defaults_File, error))
        return program_folder;
    if (!image_folder.empty() &&
        std::filesystem::is_regular_file(image_folder / Settings_Defaults_File, error)) {
        return image_folder;
    }
    return program_folder;
}

std::filesystem::path Settings_Defaults_Folder() {
    return Defaults_Folder_Of(platform::process::Program_Host_Folder(),
                              platform::fs::Host_Path(L"\\Windows").value_or(std::filesystem::path()));
}

std::optional<std::wstring> Installed_Default(std::string_view key) {
    // Filled once per process, so a changed file is seen only after a restart.
    static const std::string text = [] {
        std::string bytes;
        const auto path = Settings_Defaults_Folder() / Settings_Defaults_File;
        if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
            char buffer[4096];
            std::size_t got = 0;
            while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
            std::fclose(file);
        }
        return bytes;
    }();
    return Defaults_Value(text, key);
}

}  // namespace Param_Store

#include "server/core/channels/Kept_Identifiers.h"

#include <fstream>
#include <sstream>

#include "platform/Device_Root.h"
#include "platform/fs/File_Replace.h"
#include "platform/fs/Wide_Text.h"

namespace server::channels {

namespace {
constexpr std::string_view Line_Key = "line ";
constexpr std::string_view Plug_Key = "plug ";
constexpr std::string_view Deletes_Key = "deletes ";
constexpr std::string_view IDs_Key = "ids";
constexpr std::string_view Folder_Key = "folder ";

// The next line of `text` from `at` (without its line feed); nothing at the end or without one.
std::optional<std::string_view> Next_Line(std::string_view text, std::size_t& at) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    return line;
}
}  // namespace

std::string Encode_Kept_Identifiers(const Kept_Identifiers& kept) {
    std::ostringstream text;
    text << Line_Key << kept.Line << '\n'
         << Plug_Key << kept.Plug << '\n'
         << Deletes_Key << kept.Delete_Count << '\n'
         << IDs_Key;
    for (const std::uint32_t id : kept.IDs) text << ' ' << id;
    text << '\n' << Folder_Key << platform::To_Utf8(kept.Folder) << '\n';
    return text.str();
}

std::optional<Kept_Identifiers> Decode_Kept_Identifiers(std::string_view text) {
    Kept_Identifiers kept;
    std::size_t at = 0;
    const auto line = Next_Line(text, at);
    const auto plug = Next_Line(text, at);
    const auto deletes = Next_Line(text, at);
    const auto ids = Next_Line(text, at);
    const auto folder = Next_Line(text, at);
    if (!line || !plug || !deletes || !ids || !folder || at != text.size() || !line->starts_with(Line_Key) ||
        !plug->starts_with(Plug_Key) || !deletes->starts_with(Deletes_Key) || !ids->starts_with(IDs_Key) ||
        !folder->starts_with(Folder_Key))
        return std::nullopt;
    kept.Line = std::string(line->substr(Line_Key.size()));
    std::istringstream plug_number{std::string(plug->substr(Plug_Key.size()))};
    if (!(plug_number >> kept.Plug) || !(plug_number >> std::ws).eof()) return std::nullopt;
    std::istringstream count{std::string(deletes->substr(Deletes_Key.size()))};
    if (!(count >> kept.Delete_Count) || !(count >> std::ws).eof()) return std::nullopt;
    std::istringstream numbers{std::string(ids->substr(IDs_Key.size()))};
    for (std::uint32_t& id : kept.IDs) {
        long long value = -1;
        if (!(numbers >> value) || value < 0 || value > 0xFFFFFFFFLL) return std::nullopt;
        id = static_cast<std::uint32_t>(value);
    }
    if (!(numbers >> std::ws).eof()) return std::nullopt;
    kept.Folder = platform::From_Utf8(folder->substr(Folder_Key.size()));
    return kept;
}

std::filesystem::path Kept_Identifiers_File() { return platform::Device_Root() / "run" / "pc_identifiers"; }

std::optional<Kept_Identifiers> Read_Kept_Identifiers() {
    std::ifstream in(Kept_Identifiers_File(), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return Decode_Kept_Identifiers(text.str());
}

bool Write_Kept_Identifiers(const Kept_Identifiers& kept) {
    const std::filesystem::path file = Kept_Identifiers_File();
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    return platform::fs::Replace_Host_File(file, Encode_Kept_Identifiers(kept)) == 0;
}

}  // namespace server::channels

/*
 * Turns the two kept records into lines of text and back, and stores each in its own file under
 * the device root's run folder. Writing encodes the record and replaces the file; reading loads
 * the whole file and hands it to the decoder. The decoders take the lines in the order the
 * encoders write them, so the two must change together. A missing file and a text the decoder
 * refuses both come back as nothing, so a caller gets a complete record or none.
 */
#include "server/core/channels/Kept_Identifiers.h"

#include <fstream>
#include <sstream>

#include "platform/Device_Root.h"
#include "platform/fs/File_Replace.h"
#include "platform/fs/Wide_Text.h"

namespace server::channels {

namespace {
// These keys carry their separating space, so the value is simply what follows them; the
// identifiers' key has none because the encoder puts a space before each number.
constexpr std::string_view Line_Key = "line ";
constexpr std::string_view Plug_Key = "plug ";
constexpr std::string_view Deletes_Key = "deletes ";
constexpr std::string_view IDs_Key = "ids";
constexpr std::string_view Folder_Key = "folder ";

// No trailing space here: an empty list is written as the bare key, and Numbers_Row checks the
// separator itself.
constexpr std::string_view Alarms_Key = "alarms";
constexpr std::string_view Start_Key = "start";
constexpr std::string_view Stop_Key = "stop";
constexpr std::string_view Counts_Key = "deletes";

// The next line of `text` from `at` (without its line feed); nothing at the end or without one.
std::optional<std::string_view> Next_Line(std::string_view text, std::size_t& at) {
    // An unfinished last line counts as missing and `at` stays put, so later calls find nothing
    // either; this is how a file cut short is noticed.
    const std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    return line;
}

// "<key> n n ...": the line's numbers after `key`, each within `low` and `high`; nothing for a line
// of another key or with anything else on it.
std::optional<std::vector<std::int64_t>> Numbers_Row(std::optional<std::string_view> line,
                                                     std::string_view key, std::int64_t low,
                                                     std::int64_t high) {
    if (!line || !line->starts_with(key)) return std::nullopt;
    const std::string_view rest = line->substr(key.size());
    // Without this, a longer word that merely begins with the key would pass as the key.
    if (!rest.empty() && rest.front() != ' ') return std::nullopt;
    std::istringstream numbers{std::string(rest)};
    std::vector<std::int64_t> row;
    // Stops at the first thing that does not read as a number. After "1 2" that is the end of the
    // line, and eof is set; after "1 x" it is the x, eof is not set, and the row is refused. A
    // bare key gives an empty row.
    for (long long value = 0; numbers >> value;) {
        if (value < low || value > high) return std::nullopt;
        row.push_back(value);
    }
    if (!numbers.eof()) return std::nullopt;
    return row;
}

void Write_Row(std::ostringstream& text, std::string_view key, const auto& values) {
    text << key;
    for (const auto value : values) text << ' ' << value;
    text << '\n';
}

// Binary mode keeps the bytes as written, since the decoders compare their position with the
// text's exact size. An empty file gives an empty text, which the decoders refuse.
std::optional<std::string> Read_Run_File(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The folder is made first because it may not exist yet. An error there is not reported by itself;
// the result is that of the replacement alone.
bool Write_Run_File(const std::filesystem::path& file, std::string_view text) {
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    return platform::fs::Replace_Host_File(file, text) == 0;
}

std::filesystem::path Kept_Alarm_Identifiers_File() {
    return platform::Device_Root() / "run" / "pc_alarm_identifiers";
}
}  // namespace

// The line's text goes in unescaped, so it must hold no line feed: that would end its row early
// and shift the ones after it.
std::string Encode_Kept_Alarm_Identifiers(const Kept_Alarm_Identifiers& kept) {
    std::ostringstream text;
    text << Line_Key << kept.Line << '\n';
    Write_Row(text, Alarms_Key, kept.Alarms);
    Write_Row(text, Start_Key, kept.Start_Thresholds);
    Write_Row(text, Stop_Key, kept.Stop_Thresholds);
    Write_Row(text, Counts_Key, kept.Delete_Counts);
    return text.str();
}

std::optional<Kept_Alarm_Identifiers> Decode_Kept_Alarm_Identifiers(std::string_view text) {
    // The largest 32-bit signed value, so the narrowing of the rows below cannot change a number.
    constexpr std::int64_t Most = 0x7FFFFFFF;
    std::size_t at = 0;
    const auto line = Next_Line(text, at);
    const auto alarms = Numbers_Row(Next_Line(text, at), Alarms_Key, 0, Most);
    const auto start = Numbers_Row(Next_Line(text, at), Start_Key, 0, Most);
    const auto stop = Numbers_Row(Next_Line(text, at), Stop_Key, 0, Most);
    const auto deletes = Numbers_Row(Next_Line(text, at), Counts_Key, 0, Most);
    // Rows are checked together after reading, since a missing line just makes the following ones
    // missing too. The lists may have any length, but the delete counts must be exactly three,
    // which the copying loop relies on, and nothing may follow the last line.
    if (!line || !line->starts_with(Line_Key) || !alarms || !start || !stop || !deletes ||
        deletes->size() != 3 || at != text.size())
        return std::nullopt;
    Kept_Alarm_Identifiers kept;
    kept.Line = std::string(line->substr(Line_Key.size()));
    kept.Alarms.assign(alarms->begin(), alarms->end());
    kept.Start_Thresholds.assign(start->begin(), start->end());
    kept.Stop_Thresholds.assign(stop->begin(), stop->end());
    for (std::size_t k = 0; k < kept.Delete_Counts.size(); ++k)
        kept.Delete_Counts[k] = static_cast<std::int32_t>((*deletes)[k]);
    return kept;
}

std::optional<Kept_Alarm_Identifiers> Read_Kept_Alarm_Identifiers() {
    const auto text = Read_Run_File(Kept_Alarm_Identifiers_File());
    return text ? Decode_Kept_Alarm_Identifiers(*text) : std::nullopt;
}

bool Write_Kept_Alarm_Identifiers(const Kept_Alarm_Identifiers& kept) {
    return Write_Run_File(Kept_Alarm_Identifiers_File(), Encode_Kept_Alarm_Identifiers(kept));
}

std::string Encode_Kept_Identifiers(const Kept_Identifiers& kept) {
    std::ostringstream text;
    text << Line_Key << kept.Line << '\n'
         << Plug_Key << kept.Plug << '\n'
         << Deletes_Key << kept.Delete_Count << '\n'
         << IDs_Key;
    // Every position is written, unassigned ones as 0, because the decoder finds an identifier's
    // position by counting.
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
    // The keys are checked before anything is cut off, so each substr below starts within its
    // line.
    if (!line || !plug || !deletes || !ids || !folder || at != text.size() || !line->starts_with(Line_Key) ||
        !plug->starts_with(Plug_Key) || !deletes->starts_with(Deletes_Key) || !ids->starts_with(IDs_Key) ||
        !folder->starts_with(Folder_Key))
        return std::nullopt;
    kept.Line = std::string(line->substr(Line_Key.size()));
    std::istringstream plug_number{std::string(plug->substr(Plug_Key.size()))};
    // Skipping blanks must reach the end: "12" passes, "12 x" stops at the x and is refused.
    if (!(plug_number >> kept.Plug) || !(plug_number >> std::ws).eof()) return std::nullopt;
    std::istringstream count{std::string(deletes->substr(Deletes_Key.size()))};
    if (!(count >> kept.Delete_Count) || !(count >> std::ws).eof()) return std::nullopt;
    std::istringstream numbers{std::string(ids->substr(IDs_Key.size()))};
    for (std::uint32_t& id : kept.IDs) {
        // Read as a wider signed number because extraction into an unsigned one would accept "-1"
        // and wrap it to 4294967295. One number too few fails here, one too many at the check
        // after the loop, so a file written with another Channel_Positions is refused.
        long long value = -1;
        if (!(numbers >> value) || value < 0 || value > 0xFFFFFFFFLL) return std::nullopt;
        id = static_cast<std::uint32_t>(value);
    }
    if (!(numbers >> std::ws).eof()) return std::nullopt;
    // Takes the rest of the line as it is, so a folder name with spaces stays whole.
    kept.Folder = platform::From_Utf8(folder->substr(Folder_Key.size()));
    return kept;
}

// A different file from the alarms', so either record can be replaced without touching the other.
std::filesystem::path Kept_Identifiers_File() { return platform::Device_Root() / "run" / "pc_identifiers"; }

std::optional<Kept_Identifiers> Read_Kept_Identifiers() {
    const auto text = Read_Run_File(Kept_Identifiers_File());
    return text ? Decode_Kept_Identifiers(*text) : std::nullopt;
}

bool Write_Kept_Identifiers(const Kept_Identifiers& kept) {
    return Write_Run_File(Kept_Identifiers_File(), Encode_Kept_Identifiers(kept));
}

}  // namespace server::channels

#include "ui/core/Message_Texts.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Device_Root.h"
#include "platform/fs/File_Stream.h"
#include "settings/messages/Default_Language_Table.h"
#include "settings/messages/Placeholder_Counterparts.h"

namespace {

// Lookups come from the UI thread, the home screen's tick and its event thread at once; a load
// may overlay the table while they run. Lookups take the shared side and never insert, so an
// unknown ID cannot rehash the table under another reader.
struct Message_Table {
    std::shared_mutex lock;
    std::unordered_map<std::wstring, std::wstring> texts{32};
};

// One table per device root, as the root's named objects are: the program runs on one root and
// loads its language once at its start, so the table is the program's; a process that moves to a
// fresh root starts from an empty table, as a freshly started program does.
// Never destroyed: the home screen's threads may look a text up while the program ends.
Message_Table& Table() {
    static auto* const tables = new platform::Per_Device_Root<Message_Table>;
    return tables->Current();
}

std::vector<unsigned char> Read_All(std::FILE* stream) {
    std::vector<unsigned char> bytes;
    unsigned char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, stream)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    return bytes;
}

}  // namespace

namespace message_texts_detail {

Entry Parse_Line(std::wstring_view line) {
    std::wstring text;
    for (wchar_t c : line) {
        if (c == L'\r' || c == L'\n') break;
        if (c != L'\0') text.push_back(c);
    }
    std::vector<std::wstring> tokens;
    std::size_t at = 0;
    while (tokens.size() < 2) {
        at = text.find_first_not_of(L';', at);
        if (at == std::wstring::npos) break;
        std::size_t end = text.find(L';', at);
        tokens.push_back(text.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at));
        if (end == std::wstring::npos) break;
        at = end;
    }
    Entry entry;
    if (!tokens.empty()) entry.id = std::move(tokens[0]);
    if (tokens.size() > 1) entry.text = std::move(tokens[1]);
    return entry;
}

}  // namespace message_texts_detail

std::vector<message_texts_detail::Entry> message_texts_detail::Read_Message_File(const std::wstring& folder) {
    // Binary mode: the file is ISO 8859-1, which this reader decodes itself, and the line ends
    // are handled below whether they are "\r\n" or "\n".
    auto stream = platform::fs::Open_Stream(folder + L"Messages.txt", "rb");
    if (!stream) return {};
    const std::vector<unsigned char> bytes = Read_All(stream.get());
    stream.reset();

    std::vector<message_texts_detail::Entry> entries;
    std::wstring line;
    auto flush = [&] {
        entries.push_back(message_texts_detail::Parse_Line(line));
        line.clear();
    };
    for (unsigned char byte : bytes) {
        if (byte == '\n') {
            flush();
        } else {
            line.push_back(static_cast<wchar_t>(byte));  // ISO 8859-1: the byte is the code point
        }
    }
    if (!line.empty()) flush();  // a last line without its line end
    return entries;
}

int Load_Message_Table(std::wstring folder) {
    std::vector<message_texts_detail::Entry> entries = message_texts_detail::Read_Message_File(folder);
    Message_Table& table = Table();
    std::unique_lock guard(table.lock);
    for (auto& entry : entries) table.texts[std::move(entry.id)] = std::move(entry.text);
    return 0;
}

std::vector<std::wstring> Message_Ids_Of(const std::function<bool(const std::wstring&)>& matches) {
    Message_Table& table = Table();
    std::shared_lock guard(table.lock);
    std::vector<std::wstring> ids;
    for (const auto& [id, text] : table.texts) {
        if (matches(text)) ids.push_back(id);
    }
    return ids;
}

namespace {

// The device's built-in English text of the ID; empty when English has none.
const std::wstring& English_Text(const std::wstring& id) {
    // Never destroyed: looked up from the page's threads, which may outlive an exit().
    static const auto* const english = new std::unordered_map<std::wstring, std::wstring>([] {
        std::unordered_map<std::wstring, std::wstring> texts;
        if (const auto* block = settings::messages::Default_Language_Block(0)) {
            for (std::size_t slot = 1; slot < block->size(); ++slot) {
                std::wstring line((*block)[slot].begin(), (*block)[slot].end());
                auto entry = message_texts_detail::Parse_Line(line);
                if (!entry.id.empty()) texts.emplace(std::move(entry.id), std::move(entry.text));
            }
        }
        return texts;
    }());
    static const auto* const none = new std::wstring;
    const auto found = english->find(id);
    return found == english->end() ? *none : found->second;
}

// A numbered message ("15003"): what the operator is told or asked. The value lists' entries
// have numbers of four digits; a list keeps only the entries its language has.
bool Is_Numbered_Message(const std::wstring& id) {
    return id.size() == 5 &&
           std::all_of(id.begin(), id.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

}  // namespace

int Get_Message_Text(std::wstring id, std::wstring& out) {
    {
        Message_Table& table = Table();
        std::shared_lock guard(table.lock);
        auto found = table.texts.find(id);
        if (found == table.texts.end()) {
            out.clear();
        } else {
            out = found->second;
        }
    }
    if (!out.empty() || !Is_Numbered_Message(id)) return 0;
    // A language that carries only placeholder texts holds some messages under a key of its own:
    // told in the words the rest of its screen shows. Any other message it lacks is told in
    // English: a question or a confirmation with no text leaves the operator guessing.
    const std::u16string key16(
        settings::messages::Placeholder_Counterpart_Of(std::u16string(id.begin(), id.end())));
    if (!key16.empty()) {
        Message_Table& table = Table();
        std::shared_lock guard(table.lock);
        if (const auto found = table.texts.find(std::wstring(key16.begin(), key16.end()));
            found != table.texts.end()) {
            const std::size_t first = found->second.find_first_not_of(L' ');
            if (first != std::wstring::npos) out = found->second.substr(first);
        }
    }
    if (out.empty()) out = English_Text(id);
    return 0;
}

std::wstring Message_Text(const std::wstring& id) {
    std::wstring text;
    (void)Get_Message_Text(id, text);
    return text;
}

std::wstring Caption_Text(const std::wstring& id) {
    std::wstring text = Message_Text(id);
    if (!text.empty()) return text;
    return English_Text(id);
}

#pragma once

// The table of the texts that the touch-screen program shows, in the current language: message ID
// ("15084", "HOME_TBI_100") to text, loaded from the language's "Messages.txt" at the program's
// start and looked up from every page, the home screen's tick and its event thread. There is one
// table for each device root (the program's one root): a fresh root starts with an empty table.

#include <functional>
#include <string>
#include <vector>

// Reads folder + "Messages.txt" (the folder ends with its separator) into the table: one entry a
// line, "ID;text", ISO 8859-1, one byte a character. An ID already in the table takes the file's
// text; IDs the file lacks keep theirs. A missing file loads nothing. Returns 0.
int Load_Message_Table(std::wstring folder);

// out = the text of the ID; an unknown ID gives the empty text, except a numbered message (five
// digits, "15003") that the language lacks, which gives the text the table holds under the
// message's IDS key (settings/messages/Placeholder_Counterparts.h) or else the device's built-in
// English text. Returns 0.
// Safe from any thread, also while a load runs.
int Get_Message_Text(std::wstring id, std::wstring& out);

// The text of the ID, for callers that want it as a value.
std::wstring Message_Text(const std::wstring& id);

// The text of a caption ID, or the device's built-in English text of that ID when the current
// language has none: some languages' tables lack a few captions, and a button or row without a
// name is worse than one in English.
std::wstring Caption_Text(const std::wstring& id);

// The IDs of the table's texts that `matches` accepts.
std::vector<std::wstring> Message_Ids_Of(const std::function<bool(const std::wstring&)>& matches);

namespace message_texts_detail {
// One line of the file as the table stores it: the text up to the first CR or LF, NULs
// dropped, split at ";" as wcstok splits (leading and repeated separators skipped); the first
// token is the ID, the second the text, further tokens are ignored.
struct Entry {
    std::wstring id;
    std::wstring text;
};
Entry Parse_Line(std::wstring_view line);
// The entries of folder + "Messages.txt" in file order; none when it cannot be read.
std::vector<Entry> Read_Message_File(const std::wstring& folder);
}  // namespace message_texts_detail

#pragma once

// Where the texts of a frame come from, for the checks that a session in a language shows that
// language: every text must be one of the language's message file, the device's English one of
// an ID that file lacks (under its own ID or, for a numbered message, its IDS key), one of the few fixed
// English texts the screen keeps in every language (test_data/Fixed_English_Texts.txt beside this folder), or
// data the test itself stored (names, units, numbers, times). Read from a frame record
// (Renderer::Frame_Record, `devctl screen-record`), so that the same check serves the page tests and a booted
// device.

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/Wide_Text.h"
#include "platform/testing/Screen_Record.h"
#include "settings/messages/Placeholder_Counterparts.h"

namespace screen_texts {

// A message file by ID.
using Table = std::map<std::string, std::wstring>;

// "ID;text" lines, CR LF between them, ISO 8859-1 (one byte a character), as the settings library
// installs a language's "Messages.txt".
inline Table Parse_Message_File(std::string_view bytes) {
    Table texts;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find("\r\n", start);
        if (end == std::string_view::npos) end = bytes.size();
        const std::string_view line = bytes.substr(start, end - start);
        if (const auto semicolon = line.find(';'); semicolon != std::string_view::npos) {
            std::wstring text;
            for (char c : line.substr(semicolon + 1))
                text += static_cast<wchar_t>(static_cast<unsigned char>(c));
            texts.emplace(std::string(line.substr(0, semicolon)), std::move(text));
        }
        start = end + 2;
    }
    return texts;
}

inline std::string Read_Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The fixed English texts: whole texts, and the fixed pieces of texts the screen composes with
// data ("Group " and a number, a number and " KB", two levels and " to ").
struct Fixed_Texts {
    std::set<std::wstring> whole;
    std::vector<std::wstring> prefixes, suffixes, infixes;
};

// One text a line in UTF-8; "prefix X", "suffix X" and "infix X" name the fixed start, end or
// middle of a composed text (its blanks kept): what follows a fixed start is data. Lines starting
// with "#" and empty lines are comments.
inline Fixed_Texts Read_Fixed_Texts(const std::filesystem::path& file) {
    Fixed_Texts fixed;
    std::istringstream lines(Read_Bytes(file));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        const auto piece = [&](std::string_view kind, std::vector<std::wstring>& into) {
            if (!line.starts_with(kind)) return false;
            into.push_back(platform::From_Utf8(std::string_view(line).substr(kind.size())));
            return true;
        };
        if (!piece("prefix ", fixed.prefixes) && !piece("suffix ", fixed.suffixes) &&
            !piece("infix ", fixed.infixes))
            fixed.whole.insert(platform::From_Utf8(line));
    }
    return fixed;
}

// A letter of a word: ASCII letters and what lies above Latin-1's symbols, but for the
// multiplication and division signs. Digits, blanks, punctuation and symbols such as "°", "%",
// "µ" part words.
inline bool Is_Letter(wchar_t c) {
    if ((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z')) return true;
    return c >= 0xC0 && c != 0xD7 && c != 0xF7;
}

// The words of a text that a reader would read as words: runs of two letters or more that are not
// part of a token holding a digit ("CH12", "3s" are numbers, not words).
inline std::vector<std::wstring> Words_Of(std::wstring_view text) {
    std::vector<std::wstring> words;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto is_token = [](wchar_t c) { return Is_Letter(c) || (c >= L'0' && c <= L'9'); };
        if (!is_token(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        bool digit = false;
        for (; end < text.size() && is_token(text[end]); ++end) {
            if (!Is_Letter(text[end])) digit = true;
        }
        if (!digit && end - i >= 2) words.emplace_back(text.substr(i, end - i));
        i = end;
    }
    return words;
}

// What a session in one language may show.
class Sources {
public:
    // `language`: the language's message file; `english`: the English one, whose texts stand in
    // for the IDs `language` lacks; `data`: what the test itself stored and expects to see as it
    // is (channel names, units, user names, file names).
    Sources(const Table& language, const Table& english, const Fixed_Texts& fixed,
            const std::vector<std::wstring>& data)
        : fixed_(fixed) {
        for (const auto& [id, text] : language) Allow(text);
        for (const auto& [id, text] : english) {
            // A message the language holds under its IDS key is the language's too.
            const std::u16string_view counterpart =
                settings::messages::Placeholder_Counterpart_Of(std::u16string(id.begin(), id.end()));
            if (!language.contains(id) &&
                !(!counterpart.empty() &&
                  language.contains(std::string(counterpart.begin(), counterpart.end()))))
                Allow(text);
            else
                english_.insert(Trimmed(text));
        }
        for (const auto& text : fixed.whole) Allow(text);
        for (const auto* pieces : {&fixed.prefixes, &fixed.suffixes, &fixed.infixes}) {
            for (const auto& text : *pieces) Allow(text);
        }
        for (const auto& text : data) Allow(text);
        // An English text that the language's file also holds (under another ID, or as its own
        // text of the same word) is the language's.
        for (const auto& text : texts_) english_.erase(text);
    }

    // Why the text is not the language's, or "" when it is.
    std::string Finding(std::wstring_view shown) const {
        std::wstring text = Trimmed(shown);
        if (text.empty() || texts_.contains(text)) return {};
        // The fixed pieces of a composed text are the screen's own; what is left is data or the
        // language's.
        for (const auto& prefix : fixed_.prefixes) {
            // What follows a fixed start is the data it introduces (a number, a path).
            if (text.starts_with(prefix)) return {};
        }
        for (const auto& suffix : fixed_.suffixes) {
            if (text.ends_with(suffix)) text.erase(text.size() - suffix.size());
        }
        if (english_.contains(text)) return "an English text where the language has its own";
        for (const std::wstring& word : Words_Of(text)) {
            if (!words_.contains(word))
                return "the word \"" + platform::To_Utf8(word) + "\" is in no text of the language";
        }
        return {};
    }

private:
    // Texts are compared without the blanks around them, which some tables keep ("Hz ").
    static std::wstring Trimmed(std::wstring_view text) {
        while (!text.empty() && text.front() == L' ') text.remove_prefix(1);
        while (!text.empty() && text.back() == L' ') text.remove_suffix(1);
        return std::wstring(text);
    }

    void Allow(const std::wstring& text) {
        texts_.insert(Trimmed(text));
        for (auto& word : Words_Of(text)) words_.insert(std::move(word));
    }

    Fixed_Texts fixed_;
    std::set<std::wstring> texts_;
    std::set<std::wstring> words_;
    std::set<std::wstring> english_;
};

// Every text of the frame record that is not the language's, as "<kind> <name> \"text\": why".
inline std::vector<std::string> Foreign_Texts(const std::string& record, const Sources& sources) {
    std::vector<std::string> found;
    for (const auto& shown : platform::testing::Parse_Screen_Record(record)) {
        const std::string why = sources.Finding(platform::From_Utf8(shown.text));
        if (!why.empty()) found.push_back(shown.kind + " " + shown.name + " \"" + shown.text + "\": " + why);
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

}  // namespace screen_texts

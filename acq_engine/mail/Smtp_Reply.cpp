/*
 * Turns received bytes into checked SMTP replies and answers questions about them. Take splits the
 * buffered bytes at line feeds, passes each line to Parse_Reply_Line and joins the lines of one
 * reply; bytes leave the buffer only once a whole reply has been handed out. The look-ups and the
 * summary work on such a finished reply and keep no state.
 */
#include "acq_engine/mail/Smtp_Reply.h"

#include <algorithm>

namespace mail {
namespace {

// Folds only A to Z, so the result does not depend on the locale.
bool Equal_No_Case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) {
                   return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

// The words are views into the text, which must outlive them. Runs of blanks and tabs yield no
// empty words.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
        std::size_t end = at;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
        if (end > at) words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

}  // namespace

std::optional<Reply_Line> Parse_Reply_Line(std::string_view line) {
    if (line.size() < 3) return std::nullopt;
    const char d0 = line[0], d1 = line[1], d2 = line[2];
    // The first two digits stop at 5, so "559" passes while "260" and "600" do not. These checks
    // also keep the arithmetic below to real digits: '3', '5', '4' gives 300 + 50 + 4 = 354.
    if (d0 < '2' || d0 > '5' || d1 < '0' || d1 > '5' || d2 < '0' || d2 > '9') return std::nullopt;
    Reply_Line parsed;
    parsed.Code = (d0 - '0') * 100 + (d1 - '0') * 10 + (d2 - '0');
    if (line.size() == 3) return parsed;
    if (line[3] != ' ' && line[3] != '-') return std::nullopt;
    parsed.More = line[3] == '-';
    // For "354 " the size is exactly 4, where substr still returns an empty view instead of
    // throwing. The text points into the caller's line.
    parsed.Text = line.substr(4);
    return parsed;
}

// Each call scans from the start of the buffer, so after Need_More the lines already seen are
// parsed again. The caller's reply is written only on Complete.
Smtp_Reply_Reader::Status Smtp_Reply_Reader::Take(Smtp_Reply& reply) {
    Smtp_Reply collected;
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = pending_.find('\n', at);
        if (end == std::string::npos) {
            // An unfinished line is judged by its length alone; whole lines were checked below.
            return pending_.size() - at > Max_Line ? Status::Malformed : Status::Need_More;
        }
        std::string_view line(pending_.data() + at, end - at);
        // The carriage return is optional, so lines ending in a bare line feed are accepted too.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > Max_Line) return Status::Malformed;
        const auto parsed = Parse_Reply_Line(line);
        if (!parsed) return Status::Malformed;
        if (!collected.Lines.empty() && parsed->Code != collected.Code) return Status::Malformed;
        collected.Code = parsed->Code;
        // Copied because the parsed text points into pending_, which is erased below.
        collected.Lines.emplace_back(parsed->Text);
        at = end + 1;
        if (!parsed->More) {
            pending_.erase(0, at);
            reply = std::move(collected);
            return Status::Complete;
        }
        // Tested after the last-line check: a reply of exactly 100 lines passes, but a hundredth
        // line that announces another is refused.
        if (collected.Lines.size() >= Max_Lines) return Status::Malformed;
    }
}

bool Has_Extension(const Smtp_Reply& ehlo, std::string_view keyword) {
    for (std::size_t i = 1; i < ehlo.Lines.size(); ++i) {
        const auto words = Words(ehlo.Lines[i]);
        if (!words.empty() && Equal_No_Case(words.front(), keyword)) return true;
    }
    return false;
}

bool Offers_Auth_Mechanism(const Smtp_Reply& ehlo, std::string_view mechanism) {
    for (std::size_t i = 1; i < ehlo.Lines.size(); ++i) {
        std::string_view text = ehlo.Lines[i];
        std::vector<std::string_view> words;
        // A bare "AUTH=" is too short for this branch and is skipped below, as its first word is
        // not "AUTH".
        if (text.size() > 5 && Equal_No_Case(text.substr(0, 5), "AUTH=")) {
            words = Words(text.substr(5));
        } else {
            words = Words(text);
            if (words.empty() || !Equal_No_Case(words.front(), "AUTH")) continue;
            words.erase(words.begin());
        }
        // Without a match the outer loop goes on, so mechanisms spread over several AUTH lines are
        // all considered.
        for (auto word : words) {
            if (Equal_No_Case(word, mechanism)) return true;
        }
    }
    return false;
}

std::string Reply_Summary(const Smtp_Reply& reply) {
    constexpr std::size_t Max_Text = 120;
    std::string summary = std::to_string(reply.Code);
    if (!reply.Lines.empty() && !reply.Lines.front().empty()) {
        summary += ' ';
        for (char c : reply.Lines.front().substr(0, Max_Text)) {
            // Where char is signed, bytes from 0x80 up would be negative, compare below 0x20 and
            // be blanked; the cast keeps them.
            const auto byte = static_cast<unsigned char>(c);
            summary += (byte < 0x20 || byte == 0x7F) ? ' ' : c;
        }
    }
    return summary;
}

}  // namespace mail

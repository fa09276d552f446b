/*
 * Turns settings text into the pieces an SMTP conversation needs, and finds text that would break
 * that conversation. Compose_Mail_Data puts headers and body together but checks nothing itself,
 * so the address and header checks have to be run on its arguments first. The functions share no
 * state and return new values, so a caller may use them in whatever order it likes.
 */
#include "acq_engine/mail/Mail_Text.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace mail {

bool Is_Safe_Address(std::string_view address) {
    if (address.empty()) return false;
    return std::none_of(address.begin(), address.end(), [](char c) {
        // Without the cast, a UTF-8 byte from 0x80 up could be negative where char is signed,
        // count as below 0x20 and be refused.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F || c == '<' || c == '>';
    });
}

bool Is_Safe_Header_Text(std::string_view text) {
    // The length 3 is given because a view made from the literal alone would end at the NUL and
    // search for CR and LF only.
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

std::string Dot_Stuffed_Body(std::string_view body) {
    std::string out;
    out.reserve(body.size() + body.size() / 8 + 4);
    bool line_start = true;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c == '\r' || c == '\n') {
            // The LF of a CR LF pair is skipped here, or one line end would come out as two.
            if (c == '\r' && i + 1 < body.size() && body[i + 1] == '\n') ++i;
            out += "\r\n";
            line_start = true;
            continue;
        }
        if (line_start && c == '.') out += '.';
        out += c;
        line_start = false;
    }
    // Only an unfinished last line is closed; an empty body stays empty.
    if (!line_start) out += "\r\n";
    return out;
}

std::string Compose_Mail_Data(std::string_view sender, std::string_view recipient, std::string_view subject,
                              std::string_view body) {
    std::string data;
    data.append("From: ").append(sender).append("\r\n");
    data.append("To: ").append(recipient).append("\r\n");
    data.append("Subject: ").append(subject).append("\r\n");
    data.append("\r\n");
    data.append(Dot_Stuffed_Body(body));
    // The end mark needs a line of its own, which holds because the stuffed body is either empty
    // or ends with CR LF.
    data.append(".\r\n");
    return data;
}

std::string First_Recipient(std::string_view recipients) {
    // Without a comma, find gives npos and substr takes the whole text.
    std::string_view first = recipients.substr(0, recipients.find(','));
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!first.empty() && blank(first.front())) first.remove_prefix(1);
    while (!first.empty() && blank(first.back())) first.remove_suffix(1);
    return std::string(first);
}

std::string Cut_Utf8(std::string_view text, std::size_t max_bytes) {
    if (text.size() <= max_bytes) return std::string(text);
    // text[end] is the first byte left out, and if it continues a character, the cut lies inside
    // one. "ab\xC3\xA9" cut to 3 steps back to 2 and gives "ab".
    std::size_t end = max_bytes;
    // Back off over continuation bytes (10xxxxxx) to the start of the character that was cut.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end));
}

std::optional<int> Port_Number(std::wstring_view text) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == L' ' || text[at] == L'\t')) ++at;
    long value = 0;
    bool digits = false;
    for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at) {
        value = value * 10 + (text[at] - L'0');
        digits = true;
        // Checked after each digit, so the value never exceeds 655359 and a long row of digits
        // cannot overflow it.
        if (value > 65535) return std::nullopt;
    }
    if (!digits || value == 0) return std::nullopt;
    return static_cast<int>(value);
}

std::string Base64(std::string_view bytes) {
    static constexpr std::array<char, 64> alphabet = {
        'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P',
        'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', 'a', 'b', 'c', 'd', 'e', 'f',
        'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p', 'q', 'r', 's', 't', 'u', 'v',
        'w', 'x', 'y', 'z', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '+', '/'};
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                           static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += alphabet[v >> 18 & 63];
        out += alphabet[v >> 12 & 63];
        out += alphabet[v >> 6 & 63];
        out += alphabet[v & 63];
    }
    // One or two bytes remain, and the missing bits are zero: "f" (0x66) gives the indexes 25 and
    // 32, so "Zg==".
    if (i < bytes.size()) {
        const bool two = i + 1 < bytes.size();
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                           (two ? static_cast<unsigned char>(bytes[i + 1]) << 8 : 0);
        out += alphabet[v >> 18 & 63];
        out += alphabet[v >> 12 & 63];
        out += two ? alphabet[v >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

}  // namespace mail

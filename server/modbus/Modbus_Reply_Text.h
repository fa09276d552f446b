#pragma once

#include <charconv>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace server::reply_text {

// "0xA5 0x00 0x00 " and the five-digit command code: the items start behind it.
inline constexpr std::size_t Head_Size = 20;

// The blank-separated tokens behind the head (runs of blanks count as one). An item's value and
// the next key share a token when no blank stands between them: "0;STYPE".
inline std::vector<std::string_view> Tokens(std::string_view reply) {
    std::vector<std::string_view> tokens;
    if (reply.size() <= Head_Size) return tokens;
    reply.remove_prefix(Head_Size);
    std::size_t at = 0;
    while (at < reply.size()) {
        const std::size_t start = reply.find_first_not_of(' ', at);
        if (start == std::string_view::npos) break;
        const std::size_t end = std::min(reply.find(' ', start), reply.size());
        tokens.push_back(reply.substr(start, end - start));
        at = end;
    }
    return tokens;
}

// The decimal number at the start of a text (optional sign, digits); 0 when there is none. Out
// of range numbers give 0 as well.
inline long Leading_Integer(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    if (error != std::errc()) return 0;
    return negative ? -value : value;
}

// The floating-point number at the start of a text; 0 when there is none.
inline double Leading_Double(std::string_view text) {
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    return error == std::errc() ? value : 0.0;
}

inline std::uint16_t Low_16(long value) {
    return static_cast<std::uint16_t>(static_cast<unsigned long>(value) & 0xFFFF);
}

// printf-style formatting of a command text; the texts are short, 512 bytes is the dispatcher's
// limit for a request.
[[gnu::format(printf, 1, 2)]] inline std::string Format(const char* format, ...) {
    char text[512];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    if (length < 0) return {};
    return std::string(text, std::min<std::size_t>(static_cast<std::size_t>(length), sizeof text - 1));
}

}  // namespace server::reply_text

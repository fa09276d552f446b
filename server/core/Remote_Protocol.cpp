/*
 * Turns the bytes of a text protocol into requests, tokens and numbers, and builds the framed
 * replies. Received bytes go into the assembler through `Free_Space` and `Commit`, and `Next` cuts
 * them at carriage returns into views of its own buffer. A `Request_Cursor` then walks one text,
 * and the number parsers take its tokens: the scanning ones fall back to 0 and saturate or wrap,
 * the strict ones return nothing for a bad token. Replies are built whole or left empty, so a
 * payload that is too large turns into a result frame instead of a cut one.
 */
#include "server/core/Remote_Protocol.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>

namespace server {

namespace {

constexpr std::string_view Frame_Head = "0xA5 0x00 0x00 ";

// ASCII letters only, whatever the locale: bytes above 127 pass unchanged, so UTF-8 text is never
// altered.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The "%d" conversion the device used for codes and reply values: leading digits after an
// optional sign, 0 when none; out-of-range values saturate instead of being undefined.
std::int32_t Scan_Int(std::string_view token) {
    std::size_t i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
        negative = token[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    // One more than the largest 32-bit value, so that the smallest negative one can still be
    // reached: "-3000000000" gives -2147483648 and "3000000000" gives 2147483647. Clamping at each
    // digit also keeps the multiplication within 64 bits.
    constexpr std::int64_t Limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
        value = std::min(value * 10 + (token[i] - '0'), Limit);
    }
    if (negative) return static_cast<std::int32_t>(-value);
    return static_cast<std::int32_t>(std::min<std::int64_t>(value, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

std::uint8_t Calculate_Checksum(std::string_view reply_text) {
    unsigned sum = 0;
    // The cast matters where `char` is signed: a byte above 127 would otherwise be added as a
    // negative number.
    for (char c : reply_text) sum += static_cast<unsigned char>(c);
    sum &= 0xFFu;
    // Tested after the reduction to one byte: a sum of 266 becomes 10 and is sent as 16.
    if (sum == 0 || sum == 10 || sum == 13) sum += 6;
    return static_cast<std::uint8_t>(sum);
}

bool Format_Frame(Reply_Text& reply, std::uint16_t code, std::string_view payload) {
    char numbers[32];
    // The length counts the payload alone, not the blank that closes the frame: "ERRID 15234;" is
    // announced as 12.
    int n = std::snprintf(numbers, sizeof numbers, "%05u %zu ", static_cast<unsigned>(code), payload.size());
    // Cleared before the payload is copied, so the payload must not be a view of this same reply.
    reply.Clear();
    if (n > 0 && reply.Append(Frame_Head) &&
        reply.Append(std::string_view(numbers, static_cast<std::size_t>(n))) && reply.Append(payload) &&
        reply.Append(' ')) {
        return true;
    }
    reply.Clear();
    return false;
}

void Format_Result_Frame(Reply_Text& reply, std::uint16_t code, int errid) {
    Fixed_Text<32> payload;
    // Always fits: the head, the code and at most 17 characters of item.
    (void)Format_Result_Item(payload, errid);
    (void)Format_Frame(reply, code, payload.View());
}

void Format_Reply(Reply_Text& reply, std::uint16_t code, std::string_view payload) {
    if (!Format_Frame(reply, code, payload)) Format_Result_Frame(reply, code, ERRID_Refused);
}

std::uint16_t Parse_Command_Code(std::string_view token) {
    // Taken modulo 65536 however many digits it has: the low 16 bits of the number, or of its
    // negative (as a "%d" conversion gives them wherever its value is defined).
    std::size_t i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
        negative = token[i] == '-';
        ++i;
    }
    std::uint32_t value = 0;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
        // The low 16 bits of the result depend only on the low 16 bits of the value so far, so
        // masking at each digit loses nothing and prevents overflow: 6563 followed by 6 is 65636,
        // which leaves 100.
        value = (value * 10u + static_cast<std::uint32_t>(token[i] - '0')) & 0xFFFFu;
    }
    if (negative) value = (0x10000u - value) & 0xFFFFu;
    return static_cast<std::uint16_t>(value);
}

std::optional<std::int64_t> Parse_Decimal(std::string_view token, std::int64_t minimum,
                                          std::int64_t maximum) {
    std::size_t i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
        negative = token[i] == '-';
        ++i;
    }
    // An empty token or a sign alone is refused here, where `Scan_Int` would give 0.
    if (i == token.size()) return std::nullopt;
    // Beyond this every 64-bit field limit is passed, so larger inputs stop early.
    constexpr std::int64_t Stop = std::int64_t{1} << 40;
    std::int64_t value = 0;
    for (; i < token.size(); ++i) {
        if (token[i] < '0' || token[i] > '9') return std::nullopt;
        value = value * 10 + (token[i] - '0');
        // Checked after each digit, so the value is at most 2^40 before the next multiplication
        // and cannot overflow.
        if (value > Stop) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < minimum || value > maximum) return std::nullopt;
    return value;
}

std::optional<float> Parse_Float(std::string_view token) {
    // `std::from_chars` does not accept a leading plus sign.
    if (!token.empty() && token.front() == '+') token.remove_prefix(1);
    if (token.empty()) return std::nullopt;
    double value = 0;
    auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    // The second test refuses a number with something after it, such as "1.5x".
    if (error != std::errc() || end != token.data() + token.size()) return std::nullopt;
    // `std::from_chars` also reads "inf" and "nan". The range is tested on the double because
    // converting one too large for a float is undefined.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(value);
}

std::optional<std::string_view> Request_Cursor::Next_Token(std::string_view separators) {
    while (position_ < text_.size() && separators.find(text_[position_]) != std::string_view::npos)
        ++position_;
    if (position_ >= text_.size()) return std::nullopt;
    std::size_t begin = position_;
    while (position_ < text_.size() && separators.find(text_[position_]) == std::string_view::npos)
        ++position_;
    std::string_view token = text_.substr(begin, position_ - begin);
    // Using up exactly one separator is what `Next_Text_Value` relies on: after the key of "NAME
    // ;" the position is on the ";", which reads as an empty value.
    if (position_ < text_.size()) ++position_;  // the separator that ended the token is used up
    return token;
}

std::optional<std::string_view> Request_Cursor::Next_Text_Value() {
    if (position_ >= text_.size()) {
        // The key's blank, then the request's end: an empty text.
        if (position_ > 0 && position_ == text_.size() && text_[position_ - 1] == ' ')
            return text_.substr(position_);
        return std::nullopt;
    }
    const std::size_t begin = position_;
    // Without a ";" `find` returns the largest size, and the minimum turns that into the end of
    // the text.
    const std::size_t end = std::min(text_.find(';', begin), text_.size());
    position_ = std::min(end + 1, text_.size());
    return text_.substr(begin, end - begin);
}

bool Is_Query_Value(std::string_view value) {
    const auto begin = value.find_first_not_of(' ');
    if (begin == std::string_view::npos) return false;
    // Only the outer blanks are trimmed, so "? ?" is an ordinary value.
    return value.substr(begin, value.find_last_not_of(' ') - begin + 1) == "?";
}

bool Same_Key(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

std::int32_t Reply_Integer(std::string_view reply_text) {
    Request_Cursor cursor(reply_text);
    // "0xA5", "0x00", "0x00", code, length, key
    for (int skip = 0; skip < 6; ++skip) {
        // Running out of tokens gives 0, which a caller cannot tell from a real value of 0.
        if (!cursor.Next_Token()) return 0;
    }
    auto value = cursor.Next_Token();
    return value ? Scan_Int(*value) : 0;
}

std::span<char> Request_Assembler::Free_Space() {
    // Moves the pending bytes to the front, so a text handed out earlier by `Next` must be
    // finished with before this call.
    Compact();
    return std::span<char>(bytes_ + length_, Capacity - length_);
}

void Request_Assembler::Commit(std::size_t count) { length_ += std::min(count, Capacity - length_); }

std::optional<Request_Assembler::Remote_Request> Request_Assembler::Next() {
    if (dropping_) {
        const char* found =
            static_cast<const char*>(std::memchr(bytes_ + start_, Carriage_Return, length_ - start_));
        if (found == nullptr) {
            // Everything held is discarded, which frees the buffer for more of the refused
            // request.
            start_ = length_;
            return std::nullopt;
        }
        start_ = static_cast<std::size_t>(found - bytes_) + 1;
        dropping_ = false;
        after_carriage_return_ = true;
    }
    if (start_ == length_) return std::nullopt;
    // One line feed, and only right after a carriage return: any other is a byte of the request.
    if (std::exchange(after_carriage_return_, false) && bytes_[start_] == Line_Feed) {
        ++start_;
        if (start_ == length_) return std::nullopt;
    }
    const char* found =
        static_cast<const char*>(std::memchr(bytes_ + start_, Carriage_Return, length_ - start_));
    if (found != nullptr) {
        std::size_t end = static_cast<std::size_t>(found - bytes_) + 1;
        Remote_Request piece{Kind::Request, std::string_view(bytes_ + start_, end - start_)};
        start_ = end;
        after_carriage_return_ = true;
        return piece;
    }
    // Bytes already handed out still occupy the buffer until `Free_Space` compacts it, so only a
    // single unfinished request that fills all of it counts as too long.
    if (Pending() < Capacity) return std::nullopt;
    // A full buffer without a carriage return: the request cannot fit the dispatcher.
    Remote_Request piece{Kind::Too_Long, std::string_view(bytes_ + start_, length_ - start_)};
    start_ = length_;
    dropping_ = true;
    return piece;
}

void Request_Assembler::Reset() {
    start_ = length_ = 0;
    dropping_ = false;
    after_carriage_return_ = false;
}

void Request_Assembler::Compact() {
    if (start_ == 0) return;
    // The two ranges can overlap, which `memcpy` does not allow.
    std::memmove(bytes_, bytes_ + start_, length_ - start_);
    length_ -= start_;
    start_ = 0;
}

}  // namespace server

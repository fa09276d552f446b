#pragma once

// The remote text protocol as bytes: the request tokenizer, the reply frames and their checksum,
// and the assembly of requests from the pieces a serial read delivers. No port, thread or clock
// here; the dispatcher and the transport call these functions.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>

#include "server/core/Fixed_Text.h"

namespace server {

// Work copy of one received text, terminator included: a request must be shorter.
inline constexpr std::size_t Request_Buffer_Size = 512;
// The reply text of one dispatcher call.
inline constexpr std::size_t Reply_Text_Size = 4096;
using Reply_Text = Fixed_Text<Reply_Text_Size>;

inline constexpr char Carriage_Return = 13;
inline constexpr char Line_Feed = 10;
// Separators of the tokens of a request; a run of them counts as one.
inline constexpr std::string_view Token_Separators = " ;";

// Results carried by the item "ERRID %d;".
inline constexpr int ERRID_Accepted = 15001;
inline constexpr int ERRID_Refused = 15234;
inline constexpr int ERRID_Calibration_Failed = 15047;
inline constexpr int ERRID_Login_Incomplete = 15021;
inline constexpr int ERRID_Login_Refused = 15031;
inline constexpr int ERRID_No_Channel = 15344;
// An alarm or threshold limit outside its channel's display range, as the screen's pages say it.
inline constexpr int ERRID_Outside_Display_Range = 15136;

inline constexpr std::string_view Invalid_Command_Code_Text = "Invalid CommandCode";
inline constexpr std::string_view Usage_Text =
    "Usage: <request> <sa> <da> <commandcode> [keyname] [value] ...\n";
// A received text this short cannot hold a request.
inline constexpr std::size_t Usage_Text_Limit = 6;

// Sum of the bytes modulo 256; 0, 10 and 13 become 6, 16 and 19 so that the byte never reads as
// the end of a text, a line or a frame.
[[nodiscard]] std::uint8_t Calculate_Checksum(std::string_view reply_text);

// "0xA5 0x00 0x00 %05d %d %s ": code, payload length, payload. The frame replaces the reply's
// content; false when it does not fit (the reply is then left empty).
[[nodiscard]] bool Format_Frame(Reply_Text& reply, std::uint16_t code, std::string_view payload);
// The result item "ERRID %d;" that stands alone as a payload.
template <std::size_t Size>
[[nodiscard]] bool Format_Result_Item(Fixed_Text<Size>& payload, int errid);
// The one reply of a request that is refused, or answered by its result alone: the frame whose
// payload is the result item ("0xA5 0x00 0x00 00557 12 ERRID 15234; "). Every group refuses
// with it.
void Format_Result_Frame(Reply_Text& reply, std::uint16_t code, int errid);
// The frame of the payload; a payload the reply cannot hold refuses the request.
void Format_Reply(Reply_Text& reply, std::uint16_t code, std::string_view payload);

// The command code of a request header: the number of the leading digits (sign allowed, 0 when
// there are none) taken modulo 65536, whatever its length ("65636", "-65436" and "4294967396" are
// 100), as a "%d" conversion taken as unsigned 16-bit gives it within 32 bits.
[[nodiscard]] std::uint16_t Parse_Command_Code(std::string_view token);

// A whole token that is a decimal number (optional sign, digits only) within the range of the
// field; nothing for anything else, so a value the field cannot hold is refused, not cut.
[[nodiscard]] std::optional<std::int64_t> Parse_Decimal(std::string_view token, std::int64_t minimum,
                                                        std::int64_t maximum);
// A whole token that is a finite number a 32-bit float can hold.
[[nodiscard]] std::optional<float> Parse_Float(std::string_view token);

// Position in one request, read token by token in the manner of the device's tokenizer: leading
// separators are skipped, a token ends at the next separator, and that one separator is used up.
class Request_Cursor {
public:
    Request_Cursor() = default;
    explicit Request_Cursor(std::string_view text, std::size_t position = 0)
        : text_(text), position_(position) {}

    [[nodiscard]] std::optional<std::string_view> Next_Token(std::string_view separators = Token_Separators);
    // A text value: everything from the position up to the next ";" (blanks included), which is
    // used up. Empty when a ";" follows at once (the value "" rather than the next item taken as
    // it), also at the end of the request when the key ended with its blank ("ADRES ;", whose ";"
    // the request loses); nothing when the key ends the request ("ADRES;"), where no value was
    // given.
    [[nodiscard]] std::optional<std::string_view> Next_Text_Value();

    std::string_view Text() const { return text_; }
    std::size_t Position() const { return position_; }

private:
    std::string_view text_;
    std::size_t position_ = 0;
};

// A value that asks: "?" with any blanks before or after it ("VENDR  ?" asks as "VENDR ?" does,
// whatever the key's kind).
[[nodiscard]] bool Is_Query_Value(std::string_view value);

// Key comparison of the protocol: without regard to case.
[[nodiscard]] bool Same_Key(std::string_view a, std::string_view b);

// The integer value of a reply's head item: the token after the frame header, the length and
// the key ("0xA5 0x00 0x00 00100 9 MODEL 3; " gives 3); 0 when the reply has none.
[[nodiscard]] std::int32_t Reply_Integer(std::string_view reply_text);

// Collects what serial reads deliver and hands out whole requests, each ending with its carriage
// return. Bytes after the last carriage return wait for the next read. A request that does not
// fit the dispatcher's work buffer is handed out as refused (its beginning, for the code) and the
// rest of it, up to its carriage return, is dropped.
class Request_Assembler {
public:
    static constexpr std::size_t Capacity = Request_Buffer_Size - 1;

    enum class Kind { Request, Too_Long };
    struct Remote_Request {
        Kind kind = Kind::Request;
        std::string_view text;  // valid until the next call that changes the assembler
    };

    // Room for the next read; empty only while a whole request waits to be taken.
    std::span<char> Free_Space();
    // The read put `count` bytes at the start of `Free_Space()`.
    void Commit(std::size_t count);
    // The next whole request, or a refused one; nothing when the pending bytes end in mid-request.
    [[nodiscard]] std::optional<Remote_Request> Next();
    // Forgets everything pending (a new connection starts clean).
    void Reset();

    std::size_t Pending() const { return length_ - start_; }

private:
    void Compact();

    char bytes_[Capacity] = {};
    std::size_t start_ = 0;   // first byte not yet handed out
    std::size_t length_ = 0;  // bytes held
    bool dropping_ = false;   // inside the rest of a refused request
    // The last byte taken was a carriage return: a line feed right after it is passed over (CR LF
    // from terminals), also when it comes with the next read.
    bool after_carriage_return_ = false;
};

template <std::size_t Size>
bool Format_Result_Item(Fixed_Text<Size>& payload, int errid) {
    char digits[16];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, errid);
    payload.Clear();
    return error == std::errc() && payload.Append("ERRID ") &&
           payload.Append(std::string_view(digits, static_cast<std::size_t>(end - digits))) &&
           payload.Append(';');
}

}  // namespace server

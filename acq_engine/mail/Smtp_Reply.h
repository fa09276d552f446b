#pragma once

// SMTP replies as the server sends them: one or more lines "ddd-text" ending with a line
// "ddd text" (or a bare "ddd"), all with the same three-digit code. Bytes in, replies out: no
// socket or clock here.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mail {

struct Smtp_Reply {
    int Code = 0;
    std::vector<std::string> Lines;  // the text of each line after its code and separator

    int Class() const { return Code / 100; }  // 2 done, 3 go on, 4 try later, 5 refused
};

struct Reply_Line {
    int Code = 0;
    bool More = false;  // "-" after the code: further lines of the same reply follow
    std::string_view Text;
};

// One line without its line end; nothing when it is not a reply line (a code whose digits are
// outside 2-5 / 0-5 / 0-9, a missing code, a separator other than " " or "-").
std::optional<Reply_Line> Parse_Reply_Line(std::string_view line);

// Collects received bytes and hands out whole replies. A server that sends an endless line or an
// endless reply is cut off as malformed rather than filling memory.
class Smtp_Reply_Reader {
public:
    static constexpr std::size_t Max_Line = 4096;  // bytes of one line, well past the 512 allowed
    static constexpr std::size_t Max_Lines = 100;  // lines of one reply

    enum class Status { Need_More, Complete, Malformed };

    void Feed(std::string_view bytes) { pending_.append(bytes); }
    // The next whole reply into `reply`; Need_More until its last line has arrived.
    [[nodiscard]] Status Take(Smtp_Reply& reply);

private:
    std::string pending_;
};

// Whether an EHLO reply names the extension (the first word of a line after the greeting line,
// compared without letter case).
bool Has_Extension(const Smtp_Reply& ehlo, std::string_view keyword);
// Whether an EHLO reply offers the AUTH mechanism ("AUTH PLAIN LOGIN", or the old "AUTH=LOGIN").
bool Offers_Auth_Mechanism(const Smtp_Reply& ehlo, std::string_view mechanism);

// The reply for a trace line: code and first line, shortened and with control characters blanked.
std::string Reply_Summary(const Smtp_Reply& reply);

}  // namespace mail

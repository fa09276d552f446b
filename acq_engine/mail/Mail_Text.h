#pragma once

// The texts of an alarm mail: the checks that keep settings text from changing the SMTP
// dialogue, the message as it goes after DATA, and the encodings the log-in needs. Functions over
// text only.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "settings/device_information/Model_Text.h"

namespace mail {

// An address that can stand between "<" and ">" of MAIL FROM / RCPT TO and in a header: not
// empty, no control characters (CR and LF would start a command of their own), no "<" or ">".
bool Is_Safe_Address(std::string_view address);
// A header value: no CR, LF or NUL, which would end the header line or the whole header.
bool Is_Safe_Header_Text(std::string_view text);

// The body as it goes after DATA: every line (CR LF, LF or a lone CR ends one) ends with CR LF,
// and a line starting with "." gets a second one so that it cannot end the message early.
std::string Dot_Stuffed_Body(std::string_view body);

// Headers, blank line, dot-stuffed body and the terminating "." line: everything sent after the
// server's go-ahead for DATA.
std::string Compose_Mail_Data(std::string_view sender, std::string_view recipient, std::string_view subject,
                              std::string_view body);

// The first address of a comma-separated list, without the blanks around it.
std::string First_Recipient(std::string_view recipients);

// The text cut to at most `max_bytes` bytes of UTF-8, never inside a character.
std::string Cut_Utf8(std::string_view text, std::size_t max_bytes);

// The port text as the settings hold it: leading blanks, then decimal digits, read up to the
// first other character; nothing when that gives no usable port (1-65535).
std::optional<int> Port_Number(std::wstring_view text);

// The port of a setting left empty: the mail submission port, where servers offer STARTTLS.
inline constexpr int k_Mail_Submission_Port = 587;

// The device's model text as a mail subject can show it (the settings library's reading of it).
using Param_Store::Readable_Model_Text;

std::string Base64(std::string_view bytes);

}  // namespace mail

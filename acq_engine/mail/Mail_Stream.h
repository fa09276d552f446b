#pragma once

// A connected byte stream to a mail server that can be turned into TLS: what the SMTP dialogue
// runs over, so that the dialogue does not depend on sockets.

#include <chrono>
#include <string>
#include <string_view>

namespace mail {

class Mail_Stream {
public:
    using Deadline = std::chrono::steady_clock::time_point;

    virtual ~Mail_Stream() = default;

    // Sends all bytes; false when the connection failed.
    [[nodiscard]] virtual bool Send(std::string_view bytes) = 0;
    // Appends whatever arrives next; false when the peer closed, the connection failed or nothing
    // came before the deadline.
    [[nodiscard]] virtual bool Receive(std::string& bytes, Deadline deadline) = 0;
    // Runs the TLS handshake and verifies the server's certificate and name; false, with the
    // reason in `error`, when the server is not the one it claims to be or the handshake failed.
    [[nodiscard]] virtual bool Start_Tls(std::string& error) = 0;
    virtual bool Secure() const = 0;
};

}  // namespace mail

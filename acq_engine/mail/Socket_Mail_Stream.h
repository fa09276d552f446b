#pragma once

// The mail stream over a TCP connection, with TLS from OpenSSL once STARTTLS is agreed. The
// server's certificate is checked against the system's trust store (SSL_CERT_FILE and
// SSL_CERT_DIR are honoured) and against the server name or address the settings give.

#include <netinet/in.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "acq_engine/mail/Mail_Stream.h"

struct ssl_ctx_st;
struct ssl_st;

namespace mail {

// The IPv4 address of the server text: a name (first character a letter) is looked up, anything
// else must be a dotted address. False, with the reason in `error`, when there is none.
[[nodiscard]] bool Host_To_Address(std::string_view server, in_addr& address, std::string& error);

class Socket_Mail_Stream final : public Mail_Stream {
public:
    // `server` is the text the certificate must match; `io_timeout` bounds every single read and
    // write, the TLS handshake's included.
    Socket_Mail_Stream(std::string server, std::chrono::milliseconds io_timeout);
    ~Socket_Mail_Stream() override;
    Socket_Mail_Stream(const Socket_Mail_Stream&) = delete;
    Socket_Mail_Stream& operator=(const Socket_Mail_Stream&) = delete;

    [[nodiscard]] bool Connect(const sockaddr_in& address, std::chrono::milliseconds timeout,
                               std::string& error);
    // This end's address as an EHLO argument: "[a.b.c.d]".
    std::string Local_Address_Literal() const;

    [[nodiscard]] bool Send(std::string_view bytes) override;
    [[nodiscard]] bool Receive(std::string& bytes, Deadline deadline) override;
    [[nodiscard]] bool Start_Tls(std::string& error) override;
    bool Secure() const override { return ssl_ != nullptr; }

private:
    struct Ssl_Ctx_Free {
        void operator()(ssl_ctx_st* ctx) const;
    };
    struct Ssl_Free {
        void operator()(ssl_st* ssl) const;
    };

    std::string server_;
    std::chrono::milliseconds io_timeout_;
    int socket_ = -1;
    std::unique_ptr<ssl_ctx_st, Ssl_Ctx_Free> ctx_;
    std::unique_ptr<ssl_st, Ssl_Free> ssl_;
};

}  // namespace mail

/*
 * Carries the mail dialogue over an IPv4 TCP socket that can switch to TLS midway. Connect has to
 * come first, since Send, Receive and Start_Tls fail without a socket. Send and Receive then pick
 * the plain or the TLS path by whether ssl_ is set, which Start_Tls does only after a verified
 * handshake. OpenSSL reaches the same socket through a small BIO defined here, so the socket's
 * time-outs apply to both paths.
 */
#include "acq_engine/mail/Socket_Mail_Stream.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace mail {
namespace {

using Clock = std::chrono::steady_clock;

std::string Errno_Text(int error) { return std::strerror(error); }

// Reports the oldest queued error and drops the rest, so that they cannot turn up in a later
// message. An empty queue is read as a closed or timed-out connection because the BIO functions
// below queue nothing when they fail.
std::string Openssl_Error_Text() {
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return "connection closed or timed out";
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

// OpenSSL's own socket BIO writes with write(), which raises SIGPIPE when the server has gone and
// would end the whole engine; this one sends with MSG_NOSIGNAL. A failed or timed-out call is
// not marked for retry, so OpenSSL reports it as an error at once.
int Bio_Socket(BIO* bio) { return static_cast<int>(reinterpret_cast<std::intptr_t>(BIO_get_data(bio))); }

// May send less than asked; the count goes back to OpenSSL, which deals with the rest. Only an
// interrupting signal is retried here.
int Bio_Write(BIO* bio, const char* data, int size) {
    BIO_clear_retry_flags(bio);
    ssize_t sent;
    do {
        sent = ::send(Bio_Socket(bio), data, static_cast<std::size_t>(size), MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent < 0 ? -1 : static_cast<int>(sent);
}

// Returns 0 when the server has closed the connection, and -1 on an error or when the socket's
// receive time-out runs out.
int Bio_Read(BIO* bio, char* data, int size) {
    BIO_clear_retry_flags(bio);
    ssize_t got;
    do {
        got = ::recv(Bio_Socket(bio), data, static_cast<std::size_t>(size), 0);
    } while (got < 0 && errno == EINTR);
    return got < 0 ? -1 : static_cast<int>(got);
}

// OpenSSL flushes the BIO during the handshake and treats failure as fatal. Nothing is buffered
// here, so there is nothing to do but report success; other commands are answered as unsupported.
long Bio_Ctrl(BIO*, int command, long, void*) { return command == BIO_CTRL_FLUSH ? 1 : 0; }

// OpenSSL refuses to read or write through a BIO that is not marked initialised. The socket is
// attached later, in Start_Tls.
int Bio_Create(BIO* bio) {
    BIO_set_init(bio, 1);
    return 1;
}

// Built once, on first use, and kept for the life of the process; the static initialisation makes
// this safe with several threads. If creation fails, the null is kept as well and Start_Tls has to
// check for it.
const BIO_METHOD* Socket_Bio_Method() {
    static BIO_METHOD* const method = [] {
        BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "mail socket");
        if (m != nullptr) {
            BIO_meth_set_write(m, Bio_Write);
            BIO_meth_set_read(m, Bio_Read);
            BIO_meth_set_ctrl(m, Bio_Ctrl);
            BIO_meth_set_create(m, Bio_Create);
        }
        return m;
    }();
    return method;
}

bool Starts_With_Letter(std::string_view text) {
    return !text.empty() && ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'));
}

// 2500 ms becomes 2 s and 500000 us. A time of zero would mean no time-out at all to the socket
// options this is used for.
timeval As_Timeval(std::chrono::milliseconds time) {
    timeval value{};
    value.tv_sec = static_cast<time_t>(time.count() / 1000);
    value.tv_usec = static_cast<suseconds_t>(time.count() % 1000 * 1000);
    return value;
}

}  // namespace

bool Host_To_Address(std::string_view server, in_addr& address, std::string& error) {
    const std::string text(server);
    if (!Starts_With_Letter(text)) {
        // A dotted address is used as it is: a reverse look-up would fail on networks without
        // reverse DNS although the address itself is fine.
        if (::inet_pton(AF_INET, text.c_str(), &address) == 1) return true;
        error = "server address is not a dotted IPv4 address";
        return false;
    }
    addrinfo hints{};
    // Restricting the look-up to IPv4 is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int rc = ::getaddrinfo(text.c_str(), nullptr, &hints, &found);
    if (rc != 0 || found == nullptr) {
        error = std::string("server name not found: ") + ::gai_strerror(rc);
        return false;
    }
    address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return true;
}

void Socket_Mail_Stream::Ssl_Ctx_Free::operator()(ssl_ctx_st* ctx) const { SSL_CTX_free(ctx); }
// Frees the attached BIO too, but not the socket: the BIO method has no destroy callback, so the
// descriptor stays with the stream.
void Socket_Mail_Stream::Ssl_Free::operator()(ssl_st* ssl) const { SSL_free(ssl); }

Socket_Mail_Stream::Socket_Mail_Stream(std::string server, std::chrono::milliseconds io_timeout)
    : server_(std::move(server)), io_timeout_(io_timeout) {}

Socket_Mail_Stream::~Socket_Mail_Stream() {
    // TLS goes first, as its BIO still holds the descriptor number that is closed next.
    ssl_.reset();
    if (socket_ >= 0) ::close(socket_);
}

bool Socket_Mail_Stream::Connect(const sockaddr_in& address, std::chrono::milliseconds timeout,
                                 std::string& error) {
    // Non-blocking at first, so that poll can limit the wait for the connection to the given
    // time-out.
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_TCP);
    if (socket_ < 0) {
        error = "socket: " + Errno_Text(errno);
        return false;
    }
    if (::connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // The normal answer of a non-blocking connect that is still under way; any other error is
        // final.
        if (errno != EINPROGRESS) {
            error = "connect: " + Errno_Text(errno);
            return false;
        }
        pollfd fd{socket_, POLLOUT, 0};
        int ready;
        do {
            ready = ::poll(&fd, 1, static_cast<int>(timeout.count()));
        } while (ready < 0 && errno == EINTR);
        if (ready == 0) {
            error = "connect: timed out";
            return false;
        }
        // A writable socket only means the attempt has ended. SO_ERROR tells how, and its value is
        // used for the message because a successful getsockopt does not set errno.
        int failure = 0;
        socklen_t length = sizeof failure;
        if (ready < 0 || ::getsockopt(socket_, SOL_SOCKET, SO_ERROR, &failure, &length) != 0 ||
            failure != 0) {
            error = "connect: " + Errno_Text(failure != 0 ? failure : errno);
            return false;
        }
    }
    // Blocking from here on, each read and write bounded by the socket's own time-outs.
    const int flags = ::fcntl(socket_, F_GETFL);
    const timeval limit = As_Timeval(io_timeout_);
    if (flags < 0 || ::fcntl(socket_, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
        ::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) != 0 ||
        ::setsockopt(socket_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) != 0) {
        error = "socket set-up: " + Errno_Text(errno);
        return false;
    }
    return true;
}

std::string Socket_Mail_Stream::Local_Address_Literal() const {
    sockaddr_in local{};
    socklen_t length = sizeof local;
    char text[INET_ADDRSTRLEN] = "127.0.0.1";
    if (::getsockname(socket_, reinterpret_cast<sockaddr*>(&local), &length) == 0) {
        (void)::inet_ntop(AF_INET, &local.sin_addr, text, sizeof text);
    }
    return std::string("[") + text + "]";
}

// Loops until everything is out, since one call may take only part: if 600 of 1000 bytes go, the
// next round sends the other 400. After a failure some bytes may already have been sent.
bool Socket_Mail_Stream::Send(std::string_view bytes) {
    if (socket_ < 0) return false;
    while (!bytes.empty()) {
        if (ssl_) {
            const int sent = SSL_write(ssl_.get(), bytes.data(), static_cast<int>(bytes.size()));
            if (sent <= 0) {
                // Errors left in the thread's queue could be mistaken for the result of a later
                // OpenSSL call.
                ERR_clear_error();
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        } else {
            const ssize_t sent = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent < 0 && errno == EINTR) continue;
            if (sent <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
    }
    return true;
}

bool Socket_Mail_Stream::Receive(std::string& bytes, Deadline deadline) {
    if (socket_ < 0) return false;
    // Bytes that TLS has already decrypted are not visible to poll.
    if (!ssl_ || SSL_pending(ssl_.get()) == 0) {
        for (;;) {
            // Worked out anew in each round, so interruptions by signals do not extend the wait.
            // Less than a whole millisecond left counts as expired.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return false;
            pollfd fd{socket_, POLLIN, 0};
            const int ready = ::poll(&fd, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) return false;
            break;
        }
    }
    char buffer[2048];
    if (ssl_) {
        // Readable may mean only part of a TLS record has come in; the BIO then waits for the
        // remainder under the socket's own receive time-out.
        const int got = SSL_read(ssl_.get(), buffer, sizeof buffer);
        if (got <= 0) {
            ERR_clear_error();
            return false;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
        return true;
    }
    ssize_t got;
    do {
        got = ::recv(socket_, buffer, sizeof buffer, 0);
    } while (got < 0 && errno == EINTR);
    // Zero is an orderly close by the server and is reported like an error, as no more bytes will
    // come.
    if (got <= 0) return false;
    bytes.append(buffer, static_cast<std::size_t>(got));
    return true;
}

// Everything is built in a local object and moved to ssl_ only at the end, so a failed attempt
// never leaves a half-made TLS session for Send and Receive to use.
bool Socket_Mail_Stream::Start_Tls(std::string& error) {
    if (socket_ < 0 || ssl_) {
        error = "no plain connection to secure";
        return false;
    }
    ERR_clear_error();
    ctx_.reset(SSL_CTX_new(TLS_client_method()));
    if (!ctx_ || SSL_CTX_set_min_proto_version(ctx_.get(), TLS1_2_VERSION) != 1 ||
        SSL_CTX_set_default_verify_paths(ctx_.get()) != 1) {
        error = "TLS set-up: " + Openssl_Error_Text();
        return false;
    }
    // Without this a client would complete the handshake even if the certificate did not verify.
    SSL_CTX_set_verify(ctx_.get(), SSL_VERIFY_PEER, nullptr);

    std::unique_ptr<ssl_st, Ssl_Free> ssl(SSL_new(ctx_.get()));
    const BIO_METHOD* method = Socket_Bio_Method();
    BIO* bio = method != nullptr ? BIO_new(method) : nullptr;
    if (!ssl || bio == nullptr) {
        // Nothing owns the BIO yet, so it has to be freed here when only the SSL object is
        // missing. BIO_free accepts null.
        BIO_free(bio);
        error = "TLS set-up: " + Openssl_Error_Text();
        return false;
    }
    // The descriptor travels inside the pointer value and Bio_Socket converts it back; it must be
    // in place before the handshake starts using the BIO.
    BIO_set_data(bio, reinterpret_cast<void*>(static_cast<std::intptr_t>(socket_)));
    SSL_set_bio(ssl.get(), bio, bio);  // the SSL object owns the BIO from here

    in_addr numeric{};
    // An address is matched against the certificate's IP entries, a name against its host names.
    // Only a name is also sent as SNI, which does not allow literal addresses. This comes before
    // SSL_connect so that a mismatch fails the handshake.
    const bool is_address = ::inet_pton(AF_INET, server_.c_str(), &numeric) == 1;
    const bool named = is_address
                           ? X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl.get()), server_.c_str()) == 1
                           : SSL_set1_host(ssl.get(), server_.c_str()) == 1 &&
                                 SSL_set_tlsext_host_name(ssl.get(), server_.c_str()) == 1;
    if (!named) {
        error = "TLS set-up: server name not usable for verification";
        return false;
    }
    if (SSL_connect(ssl.get()) != 1) {
        // Separates a certificate that was refused from other handshake failures, which leave the
        // verify result at X509_V_OK.
        const long verify = SSL_get_verify_result(ssl.get());
        error = verify != X509_V_OK
                    ? std::string("server certificate refused: ") + X509_verify_cert_error_string(verify)
                    : "TLS handshake failed: " + Openssl_Error_Text();
        ERR_clear_error();
        return false;
    }
    ssl_ = std::move(ssl);
    return true;
}

}  // namespace mail

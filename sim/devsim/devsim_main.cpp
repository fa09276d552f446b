// devsim: the simulated board of one device root.
//   devsim [--root DIR] [--scenario FILE] [--model N]
// Serves the drivers and devctl on <root>/run/devsim.sock, makes the serial lines <root>/run/COM8
// (USB, PC side) and <root>/run/COM3 (the far side of the front end's bootstrap-loader line, where
// the board serves the loader itself unless `devctl bsl external` leaves it to a peer), and runs
// until SIGINT or SIGTERM.
// --model N: the product model the front end reports (1-4, default 1: no network link).
// Prints "devsim ready" on standard output once it serves requests.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "platform/Device_Root.h"
#include "platform/clock/Clock.h"
#include "platform/drivers/Board_Link.h"
#include "platform/process/Process.h"
#include "sim/devsim/Board.h"

namespace {

using platform::board_link::Owned_Fd;

std::atomic<bool> g_stop{false};

// The connections being served: they use the board, so the end waits for them.
struct Serving {
    std::mutex lock;
    std::condition_variable ended;
    int count = 0;
};
Serving g_serving;
int g_wake_pipe[2] = {-1, -1};

void On_Signal(int) {
    g_stop = true;
    char byte = 0;
    (void)!::write(g_wake_pipe[1], &byte, 1);
}

// The board's links to its terminals, removed when the board ends with its `device`: a link left
// behind names a terminal number that another board takes next, and a PC that opens the dead
// root's port would plug into that one.
char g_links[2][4096] = {};

void Remove_Links() {
    for (const char* link : g_links)
        if (link[0] != '\0') ::unlink(link);
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "devsim: %s\n", message.c_str());
    return 1;
}

// Serves one connection: request lines until the client closes or goes quiet.
void Serve(devsim::Board& board, int fd) {
    Owned_Fd client(fd);
    struct Count {
        ~Count() {
            std::lock_guard hold(g_serving.lock);
            --g_serving.count;
            g_serving.ended.notify_all();
        }
    } count;
    std::string pending;
    char buffer[4096];
    for (;;) {
        std::size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            auto reply = board.Handle(line);
            Owned_Fd passed(reply.fd);
            if (!platform::board_link::Send_Reply(client.Get(), reply.text, passed.Get())) return;
        }
        if (pending.size() > 65536) return;  // no line that long is a request
        pollfd watch{client.Get(), POLLIN, 0};
        if (::poll(&watch, 1, 10000) <= 0) return;
        ssize_t got = ::recv(client.Get(), buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
        pending.append(buffer, static_cast<std::size_t>(got));
    }
}

bool Load_Scenario(devsim::Board& board, const std::string& file) {
    std::ifstream in(file);
    if (!in) {
        std::fprintf(stderr, "devsim: cannot read scenario %s\n", file.c_str());
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        auto reply = board.Handle("scenario " + line);
        if (reply.text.rfind("ok", 0) != 0) {
            std::fprintf(stderr, "devsim: %s line %d: %s", file.c_str(), number, reply.text.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string scenario;
    int model = 1;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--root" && i + 1 < argc) {
            ::setenv(platform::Device_Root_Variable, argv[++i], 1);
        } else if (arg == "--scenario" && i + 1 < argc) {
            scenario = argv[++i];
        } else if (arg == "--model" && i + 1 < argc && std::strlen(argv[i + 1]) == 1 &&
                   argv[i + 1][0] >= '1' && argv[i + 1][0] <= '4') {
            model = argv[++i][0] - '0';
        } else {
            std::fprintf(stderr, "usage: devsim [--root DIR] [--scenario FILE] [--model 1-4]\n");
            return 2;
        }
    }
    auto root = platform::Device_Root();
    ::setenv(platform::Device_Root_Variable, root.c_str(), 1);
    auto run = root / "run";
    for (int i = 0; i < 2; ++i) {
        const std::string link = (run / (i == 0 ? "COM8" : "COM3")).string();
        if (link.size() < sizeof g_links[i]) std::memcpy(g_links[i], link.c_str(), link.size() + 1);
    }
    platform::process::End_With_Device(Remove_Links);
    std::error_code error;
    std::filesystem::create_directories(run, error);
    if (error) return Fail("cannot make " + run.string() + ": " + error.message());

    // One board per device root. A board that is ending holds the lock until its last thread has
    // gone; one that runs holds it for good.
    Owned_Fd lock(::open((run / "devsim.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (!lock) return Fail("cannot open " + (run / "devsim.lock").string());
    const auto lock_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (::flock(lock.Get(), LOCK_EX | LOCK_NB) != 0) {
        if (std::chrono::steady_clock::now() >= lock_deadline)
            return Fail("another board runs on " + root.string());
        platform::Host_Sleep(10);
    }

    if (::pipe2(g_wake_pipe, O_CLOEXEC) != 0) return Fail("no pipe");
    struct sigaction action {};
    action.sa_handler = On_Signal;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    devsim::Board board;
    board.Set_Model(static_cast<std::uint8_t>(model));
    std::string why;
    if (!board.Start(why)) return Fail(why);
    if (!scenario.empty() && !Load_Scenario(board, scenario)) return 1;

    auto socket_path = platform::board_link::Socket_Path();
    Owned_Fd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address;
    socklen_t length = 0;
    Owned_Fd folder;
    if (!listener || !platform::board_link::Make_Address(socket_path, address, length, folder)) {
        return Fail("no socket for " + socket_path.string());
    }
    ::unlink(socket_path.c_str());
    if (::bind(listener.Get(), reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener.Get(), 64) != 0) {
        return Fail("cannot listen on " + socket_path.string() + ": " + std::strerror(errno));
    }
    folder.Reset();

    std::printf("devsim ready %s\n", root.c_str());
    std::fflush(stdout);

    while (!g_stop) {
        pollfd watch[2] = {{listener.Get(), POLLIN, 0}, {g_wake_pipe[0], POLLIN, 0}};
        if (::poll(watch, 2, -1) < 0 && errno != EINTR) break;
        if ((watch[0].revents & POLLIN) == 0) continue;
        int client = ::accept4(listener.Get(), nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        {
            std::lock_guard hold(g_serving.lock);
            ++g_serving.count;
        }
        std::thread(Serve, std::ref(board), client).detach();
    }

    ::unlink(socket_path.c_str());
    listener.Reset();
    board.Stop();
    // Connections still being served use the board: give them a moment, and when one hangs on,
    // leave without destroying the board under it.
    std::unique_lock serving(g_serving.lock);
    const bool all_ended =
        g_serving.ended.wait_for(serving, std::chrono::seconds(2), [] { return g_serving.count == 0; });
    serving.unlock();
    if (!all_ended) {
        std::filesystem::remove(run / "COM8", error);
        std::filesystem::remove(run / "COM3", error);
        std::fflush(stdout);
        std::_Exit(0);
    }
    return 0;
}

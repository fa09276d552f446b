#include "platform/render/Capture_Request.h"

#include "platform/Device_Root.h"
#include "platform/clock/Clock.h"
#include "platform/fs/File_Replace.h"
#include "platform/kernel/Named_Event.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace platform::render {

namespace fs = std::filesystem;

namespace {

// Private to the platform: no program of the device knows this event.
constexpr std::wstring_view Request_Event_Name = L"daq.screen.capture_request";
constexpr const char* Request_Suffix = ".request";
// What a request file holds when it asks for the frame's record; an empty one asks for a picture.
constexpr std::string_view Record_Request_Text = "frame-record";

// How long the server waits for a request before it looks whether it is to stop.
constexpr auto Answer_Poll = std::chrono::milliseconds(20);
// Answers older than this found nobody to take them (the tool gave up): they are removed.
constexpr auto Abandoned_Answer_Age = std::chrono::minutes(1);

fs::path Channel_Folder() { return platform::Device_Root() / "run" / "screen"; }
fs::path Lock_File() { return Channel_Folder() / "screen.lock"; }

// Request names are made by the tools: digits, letters and '-' only, so that nothing but a
// plain file of the channel folder is ever named from one.
bool Valid_Id(const std::string& id) {
    if (id.empty() || id.size() > 64) return false;
    for (char c : id) {
        const bool ok =
            (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
        if (!ok) return false;
    }
    return true;
}

Capture_Request Request_Of(const std::string& id, Capture_Kind kind) {
    const fs::path folder = Channel_Folder();
    const std::string answer = id + (kind == Capture_Kind::Frame_Record ? ".txt" : ".png");
    return {kind, folder / answer, folder / (id + ".error")};
}

// The kind a request file asks for: only its first bytes are looked at.
Capture_Kind Kind_Asked(const fs::path& request_file) {
    std::ifstream in(request_file, std::ios::binary);
    std::string text(Record_Request_Text.size(), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    return in && text == Record_Request_Text ? Capture_Kind::Frame_Record : Capture_Kind::Picture;
}

// Replaced whole: a reader never sees half a file.
bool Write_Whole(const fs::path& path, const std::string& text) {
    return platform::fs::Replace_Host_File(path, text) == 0;
}

void Remove_Quietly(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
}

}  // namespace

void Answer_Capture(const Capture_Request& request, bool written, const std::string& reason) {
    if (written) return;
    (void)Write_Whole(request.error_file, reason.empty() ? std::string("no picture") : reason);
}

struct Capture_Request_Server::State {
    int lock_fd = -1;
    Named_Event event;
    Handler handler;
    std::atomic<bool> stop{false};
    std::thread thread;

    // Takes every request present; the event only says that there may be some, and several
    // sets before one wait wake it once.
    void Serve_Pending() {
        std::error_code ec;
        std::vector<std::string> ids;
        const auto now = fs::file_time_type::clock::now();
        for (const auto& entry : fs::directory_iterator(Channel_Folder(), ec)) {
            const fs::path& path = entry.path();
            if (path.extension() != Request_Suffix) {
                std::error_code age;
                const auto written = fs::last_write_time(path, age);
                if (!age && path.filename() != Lock_File().filename() &&
                    now - written > Abandoned_Answer_Age) {
                    Remove_Quietly(path);
                }
                continue;
            }
            const std::string id = path.stem().string();
            if (!Valid_Id(id)) continue;
            ids.push_back(id);
        }
        for (const std::string& id : ids) {
            if (stop.load()) return;
            const fs::path request_file = Channel_Folder() / (id + Request_Suffix);
            const Capture_Kind kind = Kind_Asked(request_file);
            std::error_code removed;
            if (!fs::remove(request_file, removed)) continue;
            handler(Request_Of(id, kind));
        }
    }

    void Loop() {
        Serve_Pending();
        // Only a request or the stop (which sets the event too) ends the wait: an idle screen
        // costs no wake-ups here.
        while (!stop.load()) {
            const Wait_Result result = event.Wait(Infinite);
            if (result == Wait_Result::Failed) return;
            if (result == Wait_Result::Signalled && !stop.load()) Serve_Pending();
        }
    }
};

Capture_Request_Server::~Capture_Request_Server() { Stop(); }

bool Capture_Request_Server::Start(Handler handler, std::string& error) {
    if (state_) {
        error = "already serving";
        return false;
    }
    std::error_code ec;
    fs::create_directories(Channel_Folder(), ec);
    if (ec) {
        error = "cannot make " + Channel_Folder().string() + ": " + ec.message();
        return false;
    }
    auto state = std::make_shared<State>();
    // Close-on-exec: the programs this one starts must not keep the lock after it ended.
    state->lock_fd = ::open(Lock_File().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (state->lock_fd < 0) {
        error = "cannot open " + Lock_File().string();
        return false;
    }
    if (::flock(state->lock_fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(state->lock_fd);
        error = "another screen serves this device";
        return false;
    }
    state->event = Named_Event::Create_Or_Open(Request_Event_Name);
    if (!state->event) {
        ::close(state->lock_fd);
        error = "cannot open the request event";
        return false;
    }
    state->handler = std::move(handler);
    state->thread = std::thread([raw = state.get()] { raw->Loop(); });
    state_ = std::move(state);
    return true;
}

void Capture_Request_Server::Stop() {
    if (!state_) return;
    state_->stop.store(true);
    // The server is the event's one waiter (the channel's lock keeps it single); a set left over
    // when it had already gone only makes a later server look once at an empty folder.
    (void)state_->event.Set();
    if (state_->thread.joinable()) state_->thread.join();
    state_->event.Close();
    ::close(state_->lock_fd);
    state_.reset();
}

bool Capture_Request_Server::Serving() const { return state_ != nullptr; }

namespace {

// True while a server holds the lock of the current device root.
bool Screen_Serves() {
    const int fd = ::open(Lock_File().c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    const bool free = ::flock(fd, LOCK_SH | LOCK_NB) == 0;
    ::close(fd);  // also lets go of the shared lock just taken
    return !free;
}

std::string Next_Id() {
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    std::ostringstream id;
    id << ::getpid() << '-' << counter.fetch_add(1) << '-' << stamp;
    return id.str();
}

std::string Read_Reason(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text, line;
    while (std::getline(in, line)) text += (text.empty() ? "" : " ") + line;
    return text;
}

// Puts the picture at the target: a rename where the two lie on one file system, else a copy
// (whole or not at all) and the picture removed.
bool Move_Picture(const fs::path& from, const fs::path& target, std::string& error) {
    std::error_code ec;
    fs::rename(from, target, ec);
    if (!ec) return true;
    const int failed =
        platform::fs::Replace_Host_File(target, [&from](int fd) { return platform::fs::Copy_All(fd, from); });
    Remove_Quietly(from);
    if (failed != 0) {
        error = "cannot write " + target.string() + ": " + std::strerror(failed);
        return false;
    }
    return true;
}

}  // namespace

namespace {

bool Request_From_Screen(Capture_Kind kind, const fs::path& target, std::chrono::milliseconds timeout,
                         std::string& error) {
    if (!Screen_Serves()) {
        error = "no touch-screen program runs on " + platform::Device_Root().string();
        return false;
    }
    const std::string id = Next_Id();
    const Capture_Request request = Request_Of(id, kind);
    const fs::path request_file = Channel_Folder() / (id + Request_Suffix);
    if (!Write_Whole(request_file,
                     kind == Capture_Kind::Frame_Record ? std::string(Record_Request_Text) : "")) {
        error = "cannot write the request into " + Channel_Folder().string();
        return false;
    }
    Named_Event event = Named_Event::Create_Or_Open(Request_Event_Name);
    if (!event || !event.Set()) {
        Remove_Quietly(request_file);
        error = "cannot signal the touch-screen program";
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        std::error_code ec;
        if (fs::exists(request.answer, ec)) return Move_Picture(request.answer, target, error);
        if (fs::exists(request.error_file, ec)) {
            error = "the touch-screen program cannot take the picture: " + Read_Reason(request.error_file);
            Remove_Quietly(request.error_file);
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) break;
        platform::Host_Sleep(static_cast<std::uint32_t>(Answer_Poll.count()));
    }
    // Not taken: withdrawn, so that a later server does not answer it for nobody.
    Remove_Quietly(request_file);
    error = "the touch-screen program did not answer within " +
            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(timeout).count()) + " s";
    return false;
}

}  // namespace

bool Request_Screen_Capture(const fs::path& target, std::chrono::milliseconds timeout, std::string& error) {
    return Request_From_Screen(Capture_Kind::Picture, target, timeout, error);
}

bool Request_Frame_Record(const fs::path& target, std::chrono::milliseconds timeout, std::string& error) {
    return Request_From_Screen(Capture_Kind::Frame_Record, target, timeout, error);
}

}  // namespace platform::render

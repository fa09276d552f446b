#pragma once

// The bench tools' way to a picture of the running touch screen: a tool asks the program that
// shows the screen for its current frame as a PNG file, or for the record of what the frame shows
// (Renderer::Frame_Record: each element drawn, where, and its text), and waits (bounded) for the
// answer.
//
// The channel lies under <device root>/run/screen/: the tool drops a request file there and
// sets a named event of the platform; the screen's server picks up every request present,
// writes the picture (or a file with the reason it could not) into that folder, and the tool
// moves the picture to where it wants it. The screen program so never writes outside its own
// run folder, whatever path a tool names. While a server serves, it holds a lock on the
// folder's lock file; a tool that finds the lock free knows at once that no screen runs (the
// lock goes with the process, also when it crashes).

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace platform::render {

enum class Capture_Kind { Picture, Frame_Record };

// One request as the server hands it over: the picture (or the record) is written whole to
// `answer` (platform::fs::Replace_Host_File, so the waiting tool never finds half of it), then
// answered.
struct Capture_Request {
    Capture_Kind kind = Capture_Kind::Picture;
    std::filesystem::path answer;
    std::filesystem::path error_file;
};

// Answers a request: the picture written to its `answer` file is the tool's already; when none
// was written, tells the tool the reason.
void Answer_Capture(const Capture_Request& request, bool written, const std::string& reason);

class Capture_Request_Server {
public:
    // Runs on the server's own thread for each request; it answers it (Answer_Capture) now or
    // later, from any thread.
    using Handler = std::function<void(const Capture_Request&)>;

    Capture_Request_Server() = default;
    ~Capture_Request_Server();
    Capture_Request_Server(const Capture_Request_Server&) = delete;
    Capture_Request_Server& operator=(const Capture_Request_Server&) = delete;

    // Serves the current device root. False with the reason when it cannot, among them when
    // another server of this device root serves already.
    [[nodiscard]] bool Start(Handler handler, std::string& error);
    // Stops serving and waits for a handler call that is running.
    void Stop();
    bool Serving() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

// Asks the screen of the current device root for its frame and writes it as a PNG file to
// `target` (replacing a file there). False with the reason when no screen runs, it did not
// answer within the time-out, it could not make the picture or the target cannot be written.
[[nodiscard]] bool Request_Screen_Capture(const std::filesystem::path& target,
                                          std::chrono::milliseconds timeout, std::string& error);
// The same for the record of what the frame shows, written as a text file to `target`.
[[nodiscard]] bool Request_Frame_Record(const std::filesystem::path& target,
                                        std::chrono::milliseconds timeout, std::string& error);

}  // namespace platform::render

#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::testing {

// The folder of the running test program: helper programs are built beside it.
std::filesystem::path Own_Folder();

// A helper program started by a test as a real separate process. It inherits the environment
// (and so the test's device root). Its standard output is captured line by line, so a test can
// wait until the helper says it is ready. Destruction kills a helper that still runs.
class Child_Process {
public:
    // `program` is a file name beside the test program or a path.
    explicit Child_Process(const std::string& program, const std::vector<std::string>& args = {});
    ~Child_Process();
    Child_Process(const Child_Process&) = delete;
    Child_Process& operator=(const Child_Process&) = delete;

    int Pid() const { return pid_; }

    // Next line of the helper's standard output, without its line end; nothing when the helper
    // closed its output or the time-out passed first.
    std::optional<std::string> Read_Line(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Reads lines until one is `line` (a state the helper reports): false when the helper closed
    // its output or the time-out passed first. The lines before it are dropped.
    bool Read_Until(std::string_view line, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // The helper closed its standard output (a read found its end): no line comes any more.
    bool Output_Closed() const { return closed_; }

    // Waits until the helper ends; its exit status (128 + signal when killed), or nothing at
    // time-out.
    std::optional<int> Wait(std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // Ends the helper at once, as a crash would (SIGKILL), and reaps it.
    void Kill();

private:
    int pid_ = -1;
    int output_ = -1;
    std::string pending_;
    bool closed_ = false;
    std::optional<int> status_;
};

}  // namespace platform::testing

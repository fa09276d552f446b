// What the acquisition engine costs at full load: the real "AcqEngine.exe" against the simulated
// board on a fresh device root, every input configured (bench/engine/Engine_Bench_Channels.h) at
// the fastest rate (8 ms, averaging over 5 readings), logging on and, by default, a PC streaming,
// so that every path of a sample runs: front-end link, conversion pass, publication to
// "DisplayDataProcessed", "RealTimeDataStore" and the live area. This process plays the touch-screen and
// storage programs: it drains both queues and counts the records, one record being one sample (one value of
// one channel).
//
// After a settling time the engine's CPU time (the run time of each thread in
// /proc/<pid>/task/*/schedstat, in ns) is read at the start and the end of the measured window;
// the figure is CPU time per sample delivered. The machine may be shared, so CPU time, not wall
// time, is what counts; wall time only sets the window. Peak resident memory is VmHWM of
// /proc/<pid>/status at the end.
//
// Beside it, from the same window, the floor the engine's thread design sets: two hand-offs
// between threads per 8 ms frame, measured by a pair of threads of this process making one round
// trip through two named events every frame (their CPU from their own schedstat), shared out
// over the samples of a frame; and the conversion work, the conversion pass run here over the
// board model's frames for the same channel list.
//
// Goals: at most 1.2 times the hand-off floor plus the conversion work, under 32 MB resident.
//
// SIGINT or SIGTERM ends the programs the benchmark started and removes the device root and its
// named objects before the benchmark exits.
//
// The arguments are the window in seconds, whether a PC streams (the stream's record wants it,
// the live area filled each tick), and whether the two readers poll their queues every 40 ms instead of
// waiting on them as the touch-screen program does (this shows what the engine pays for waking a
// waiting reader with each record). Repeat with --benchmark_repetitions=N for the spread.
// Per-thread CPU of the window goes to standard error (thread ids in start order), to show where
// the time goes.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/engine/Engine_Bench_Channels.h"
#include "bench/engine/Engine_Bench_Frames.h"
#include "common/Live_Data.h"
#include "common/Named_Objects.h"
#include "common/Program_Reports.h"
#include "common/msgqueue/Message_Queue_Manager.h"
#include "common/shared_state/Shared_State.h"
#include "platform/Device_Root.h"
#include "platform/drivers/Board_Link.h"
#include "platform/kernel/Abandoned_Objects.h"
#include "platform/kernel/Named_Event.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Waiting.h"
#include "settings/Configuration_Manager.h"

namespace {

using namespace std::chrono_literals;
using platform::testing::Child_Process;

constexpr double k_Goal_Floor_Factor = 1.2;
constexpr double k_Goal_Peak_Rss_Mb = 32.0;
constexpr auto k_Settle = 3s;

// --- /proc readings -------------------------------------------------------------------------

struct Cpu_Time {
    double user_s = 0;
    double system_s = 0;
    [[nodiscard]] double Total() const { return user_s + system_s; }
};

// utime and stime of a process (all its threads) or of one thread's stat file.
std::optional<Cpu_Time> Cpu_Seconds(const std::filesystem::path& stat_file) {
    std::ifstream in(stat_file);
    std::string text;
    if (!std::getline(in, text)) return std::nullopt;
    // The command name may hold spaces: the fields after it start behind the last ')'.
    auto close = text.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    // Fields 3 .. 13 precede utime (14) and stime (15).
    for (int i = 3; i <= 13 && fields >> field; ++i) {
    }
    if (!(fields >> utime >> stime)) return std::nullopt;
    const auto tick = static_cast<double>(::sysconf(_SC_CLK_TCK));
    return Cpu_Time{static_cast<double>(utime) / tick, static_cast<double>(stime) / tick};
}

std::optional<Cpu_Time> Process_Cpu_Seconds(int pid) {
    return Cpu_Seconds(std::filesystem::path("/proc") / std::to_string(pid) / "stat");
}

// The run time of one thread in ns (first field of its schedstat): exact, where the stat fields
// count whole clock ticks.
std::uint64_t Thread_Run_Ns(int pid, int tid) {
    std::ifstream in(std::filesystem::path("/proc") / std::to_string(pid) / "task" / std::to_string(tid) /
                     "schedstat");
    std::uint64_t ns = 0;
    in >> ns;
    return ns;
}

struct Thread_Reading {
    std::string name;
    std::uint64_t run_ns = 0;
};

std::map<int, Thread_Reading> Thread_Run_Times(int pid) {
    std::map<int, Thread_Reading> out;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator(
             std::filesystem::path("/proc") / std::to_string(pid) / "task", ec)) {
        const int tid = std::stoi(task.path().filename().string());
        Thread_Reading reading;
        std::ifstream comm(task.path() / "comm");
        std::getline(comm, reading.name);
        reading.run_ns = Thread_Run_Ns(pid, tid);
        out[tid] = reading;
    }
    return out;
}

std::uint64_t Total_Run_Ns(const std::map<int, Thread_Reading>& threads) {
    std::uint64_t total = 0;
    for (const auto& [tid, reading] : threads) total += reading.run_ns;
    return total;
}

// A "VmHWM:" style line of /proc/<pid>/status, in MB.
std::optional<double> Status_Mb(int pid, const std::string& key) {
    std::ifstream in(std::filesystem::path("/proc") / std::to_string(pid) / "status");
    std::string line;
    while (std::getline(in, line)) {
        if (!line.starts_with(key + ":")) continue;
        std::istringstream value(line.substr(key.size() + 1));
        double kb = 0;
        if (value >> kb) return kb / 1024.0;
    }
    return std::nullopt;
}

// --- The board ------------------------------------------------------------------------------

std::optional<platform::board_link::Reply> Ask(const std::string& request) {
    auto reply = platform::board_link::Request(request);
    if (!reply || !reply->ok) return std::nullopt;
    return reply;
}

// The line of the board's state that starts with `word`, if any.
std::optional<std::string> State_Line(const std::string& word) {
    auto reply = Ask("state");
    if (!reply) return std::nullopt;
    for (const auto& line : reply->lines) {
        if (line.starts_with(word + " ")) return line;
    }
    return std::nullopt;
}

long Undelivered_Frames() {
    auto line = State_Line("undelivered-frames");
    return line ? std::stol(line->substr(std::string("undelivered-frames ").size())) : -1;
}

// The front end samples every bench channel at the fastest period.
bool Front_End_Runs_Bench_List() {
    auto line = State_Line("frontend");
    if (!line || !line->starts_with("frontend running period " +
                                    std::to_string(engine_bench::k_Fastest_Period_Ms) + " ms"))
        return false;
    return std::count(line->begin(), line->end(), '(') == engine_bench::k_Bench_Channels;
}

// --- The draining programs ------------------------------------------------------------------

// Reads one queue until stopped, counting records by list position. A blocking reader waits on
// the queue as the touch-screen program does, so that each record the engine writes may have to
// wake it; a polling reader empties the queue every 40 ms and never waits on it.
class Drain {
public:
    Drain(Queue_Handle queue, std::size_t record_size, bool b_Polling)
        : queue_(std::move(queue)), size_(record_size), polling_(b_Polling) {
        thread_ = std::thread([this] { Run(); });
    }
    ~Drain() {
        stop_ = true;
        thread_.join();
    }
    std::uint64_t Total() const { return total_.load(); }
    bool Every_Position_Seen() const {
        return std::all_of(by_position_.begin(), by_position_.end(),
                           [](const auto& n) { return n.load() > 0; });
    }

private:
    void Run() {
        std::array<std::uint8_t, 64> buffer{};
        while (!stop_) {
            std::size_t got = 0;
            if (queue_->Read(buffer.data(), buffer.size(), polling_ ? 0 : 100, &got) !=
                platform::Msg_Queue_Result::Done) {
                if (polling_) platform::testing::Pace(40ms);
                continue;
            }
            if (got != size_) continue;
            std::int32_t position = 0;
            std::memcpy(&position, buffer.data() + offsetof(live_data::Stored_Sample_Record, channel),
                        sizeof position);
            if (position >= 0 && position < engine_bench::k_Bench_Channels)
                ++by_position_[static_cast<std::size_t>(position)];
            ++total_;
        }
    }

    Queue_Handle queue_;
    std::size_t size_;
    bool polling_;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> total_{0};
    std::array<std::atomic<std::uint64_t>, engine_bench::k_Bench_Channels> by_position_{};
    std::thread thread_;
};
static_assert(offsetof(live_data::Stored_Sample_Record, channel) ==
              offsetof(live_data::Live_Sample_Record, channel));

// Two threads of this process handing off to each other as the engine's threads do, once each
// per frame: every `pace` the pacing thread sets "ping" and waits for "pong", which the partner
// sets when "ping" wakes it. Their CPU in a window, per round trip, is the cost of the two
// hand-offs of a frame on this machine under its present load.
class Hand_Off_Reference {
public:
    explicit Hand_Off_Reference(std::chrono::milliseconds pace)
        : ping_(platform::Named_Event::Create_Or_Open(std::wstring_view(L"Bench_Ping"))),
          pong_(platform::Named_Event::Create_Or_Open(std::wstring_view(L"Bench_Pong"))) {
        partner_ = std::thread([this] {
            tids_[1] = static_cast<int>(::gettid());
            while (!stop_.load()) {
                if (ping_.Wait(100) == platform::Wait_Result::Signalled) (void)pong_.Set();
            }
        });
        pacer_ = std::thread([this, pace] {
            tids_[0] = static_cast<int>(::gettid());
            auto next = std::chrono::steady_clock::now();
            while (!stop_.load()) {
                (void)ping_.Set();
                if (pong_.Wait(1000) == platform::Wait_Result::Signalled) ++round_trips_;
                next += pace;
                std::this_thread::sleep_until(next);
            }
        });
    }
    ~Hand_Off_Reference() {
        stop_ = true;
        pacer_.join();
        partner_.join();
    }
    struct Reading {
        std::uint64_t run_ns = 0;
        std::uint64_t round_trips = 0;
    };
    // Both threads have begun, and the hand-offs go round.
    bool Running() const { return tids_[0].load() > 0 && tids_[1].load() > 0 && round_trips_.load() > 0; }
    Reading Read() const {
        const int pid = static_cast<int>(::getpid());
        return Reading{Thread_Run_Ns(pid, tids_[0].load()) + Thread_Run_Ns(pid, tids_[1].load()),
                       round_trips_.load()};
    }

private:
    platform::Named_Event ping_;
    platform::Named_Event pong_;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> round_trips_{0};
    std::array<std::atomic<int>, 2> tids_{};
    std::thread partner_;
    std::thread pacer_;
};

// The conversion pass over the board model's frames for the bench list, on this thread: its CPU
// in us per sample converted.
double Conversion_Us_Per_Sample() {
    const engine_bench::Recorded recorded = engine_bench::Record_Board_Frames();
    if (recorded.frames.empty()) return 0.0;
    auto list = std::make_unique<Param_Store::Channel_Parameter_List>();
    for (const auto& row : engine_bench::k_Bench_List)
        list->Records[list->Count++] = engine_bench::Bench_Record(row, 2);
    std::uint64_t values = 0;
    Sample_Processor processor([&](const live_data::Stored_Sample_Record&, std::int32_t) { ++values; });
    processor.Apply_Settings(*list);
    engine_bench::Frame_Source source;
    timespec begin{}, end{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &begin);
    for (int round = 0; round < 5; ++round) {
        for (const auto& frame : recorded.frames) {
            source.Store(frame);
            benchmark::DoNotOptimize(processor.Process_Pending(*list, source));
        }
    }
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    const double us = static_cast<double>(end.tv_sec - begin.tv_sec) * 1e6 +
                      static_cast<double>(end.tv_nsec - begin.tv_nsec) / 1e3;
    return values > 0 ? us / static_cast<double>(values) : 0.0;
}

// --- Ending on SIGINT and SIGTERM -----------------------------------------------------------

// What a signal must not leave behind: the programs started and the device root with its named
// objects. The handler only writes to a pipe; a thread of its own does the cleaning.
struct Leftovers {
    std::atomic<int> engine_pid{-1};
    std::atomic<int> board_pid{-1};
    std::mutex lock;
    std::string root;        // guarded by lock
    std::string namespace_;  // guarded by lock
};
Leftovers g_leftovers;
int g_signal_pipe[2] = {-1, -1};

void On_Stop_Signal(int signal_number) {
    const auto byte = static_cast<unsigned char>(signal_number);
    [[maybe_unused]] auto written = ::write(g_signal_pipe[1], &byte, 1);
}

void Clean_Up_And_Exit(int signal_number) {
    if (int pid = g_leftovers.engine_pid.load(); pid > 0) ::kill(pid, SIGKILL);
    if (int pid = g_leftovers.board_pid.load(); pid > 0) {
        ::kill(pid, SIGTERM);
        (void)platform::testing::Eventually(
            [pid] {
                int status = 0;
                return ::kill(pid, 0) != 0 || ::waitpid(pid, &status, WNOHANG) == pid;
            },
            3s);
        ::kill(pid, SIGKILL);
    }
    std::lock_guard guard(g_leftovers.lock);
    if (!g_leftovers.namespace_.empty()) {
        // Every holder is gone or about to go with this process: all the root's objects go.
        const std::string prefix = "daq." + g_leftovers.namespace_ + ".";
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator("/dev/shm", ec)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(prefix)) ::shm_unlink(("/" + name).c_str());
        }
    }
    if (!g_leftovers.root.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(g_leftovers.root, ec);
    }
    std::fprintf(stderr, "engine_load_bench: stopped by signal %d, programs ended and device root removed\n",
                 signal_number);
    ::_exit(128 + signal_number);
}

void Install_Stop_Handlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (::pipe2(g_signal_pipe, O_CLOEXEC) != 0) return;
        std::thread([] {
            unsigned char byte = 0;
            while (::read(g_signal_pipe[0], &byte, 1) != 1) {
            }
            Clean_Up_And_Exit(byte);
        }).detach();
        struct sigaction action {};
        action.sa_handler = On_Stop_Signal;
        ::sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, nullptr);
        ::sigaction(SIGTERM, &action, nullptr);
    });
}

// Registers the device root for the cleaning while a run lasts.
class Root_Registration {
public:
    explicit Root_Registration(const std::filesystem::path& root) {
        std::lock_guard guard(g_leftovers.lock);
        g_leftovers.root = root.string();
        g_leftovers.namespace_ = platform::Device_Namespace();
    }
    ~Root_Registration() {
        std::lock_guard guard(g_leftovers.lock);
        g_leftovers.root.clear();
        g_leftovers.namespace_.clear();
    }
};

struct Snapshot {
    std::chrono::steady_clock::time_point at;
    Cpu_Time cpu;
    std::map<int, Thread_Reading> threads;
    std::uint64_t run_ns = 0;
    Hand_Off_Reference::Reading reference;
    std::uint64_t displayed = 0;
    std::uint64_t stored = 0;
    long undelivered = 0;
    double rss_mb = 0;
};

void Engine_At_Fastest_Rate(benchmark::State& state) {
    const auto window = std::chrono::seconds(state.range(0));
    const bool b_Streaming = state.range(1) != 0;
    const bool b_Polling_Readers = state.range(2) != 0;
    Install_Stop_Handlers();
    const double conversion_us = Conversion_Us_Per_Sample();
    for (auto _ : state) {
        platform::testing::Temp_Device_Root root;
        Root_Registration registration(root.Path());
        auto board = std::make_unique<Child_Process>("devsim");
        g_leftovers.board_pid = board->Pid();
        auto ready = board->Read_Line(60s);
        if (!ready || !ready->starts_with("devsim ready")) {
            state.SkipWithError("devsim did not start");
            return;
        }
        for (const auto& row : engine_bench::k_Bench_List) {
            if (!Ask("scenario " + std::string(row.scenario))) {
                state.SkipWithError(("board refused: " + std::string(row.scenario)).c_str());
                return;
            }
        }

        Param_Store::Configuration_Manager settings;
        // The language list the touch-screen program makes before it starts the engine: its
        // administrators' password hashes are set-up, not the engine's load.
        (void)settings.Initialize_Language_List();
        Param_Store::Data_Session_Parameter_List session;
        (void)settings.Initialize_DataSession(session, false);
        (void)settings.Sampling_Rate_Set(engine_bench::k_Fastest_Rate_Index);
        (void)settings.Initialize_Channel(false);

        // The read sides exist before the engine writes: nothing is lost or blocked.
        auto* queues = Message_Queue_Manager::get_Instance();
        auto display =
            std::make_unique<Drain>(queues->Create_Queue_4096(true, named_objects::Display_Data_Processed),
                                    sizeof(live_data::Live_Sample_Record), b_Polling_Readers);
        auto store =
            std::make_unique<Drain>(queues->Create_Queue_4096(true, named_objects::Real_Time_Data_Store),
                                    sizeof(live_data::Stored_Sample_Record), b_Polling_Readers);

        auto engine = std::make_unique<Child_Process>("AcqEngine.exe");
        g_leftovers.engine_pid = engine->Pid();
        // The start-up schedule ends with the firmware read-back; channels come after it, once
        // the engine says so.
        if (!engine->Read_Until(program_reports::Engine_Start_Up_Done, 60s)) {
            state.SkipWithError("the engine did not finish its start-up schedule");
            return;
        }
        const double start_up_peak_mb = Status_Mb(engine->Pid(), "VmHWM").value_or(0.0);
        for (const auto& row : engine_bench::k_Bench_List) {
            if (settings.Channel_Settings_Set(engine_bench::Bench_Record(row, 2)) != 0) {
                state.SkipWithError("a bench channel was refused");
                return;
            }
        }
        (void)settings.Set_Log_Mode(Param_Store::LOGGING_MODE, Param_Store::PROCESS_TYPE_UI);
        auto streaming = shared_state::Shared_State::Open(shared_state::Data_Acq);
        if (b_Streaming) (void)streaming.Write(shared_state::Stream_Wanted);

        if (!platform::testing::Eventually(
                [&] {
                    return Front_End_Runs_Bench_List() && display->Every_Position_Seen() &&
                           store->Every_Position_Seen();
                },
                60s)) {
            state.SkipWithError("the engine did not publish every channel");
            return;
        }
        platform::testing::Pace(k_Settle);
        std::fprintf(stderr, "engine peak RSS: %.1f MB after its start-up, %.1f MB once every channel runs\n",
                     start_up_peak_mb, Status_Mb(engine->Pid(), "VmHWM").value_or(0.0));

        const int pid = engine->Pid();
        Hand_Off_Reference reference{std::chrono::milliseconds(engine_bench::k_Fastest_Period_Ms)};
        if (!platform::testing::Eventually([&] { return reference.Running(); }, 60s)) {
            state.SkipWithError("the hand-off reference did not run");
            return;
        }
        auto take = [&] {
            Snapshot s;
            s.at = std::chrono::steady_clock::now();
            s.cpu = Process_Cpu_Seconds(pid).value_or(Cpu_Time{});
            s.threads = Thread_Run_Times(pid);
            s.run_ns = Total_Run_Ns(s.threads);
            s.reference = reference.Read();
            s.displayed = display->Total();
            s.stored = store->Total();
            s.undelivered = Undelivered_Frames();
            s.rss_mb = Status_Mb(pid, "VmRSS").value_or(0.0);
            return s;
        };
        const Snapshot begin = take();
        platform::testing::Pace(window);
        const Snapshot end = take();
        const double peak_rss_mb = Status_Mb(pid, "VmHWM").value_or(0.0);
        const bool running = !engine->Wait(0ms);

        const double seconds = std::chrono::duration<double>(end.at - begin.at).count();
        state.SetIterationTime(seconds);
        const double samples = static_cast<double>(end.displayed - begin.displayed);
        const double cpu_us = static_cast<double>(end.run_ns - begin.run_ns) / 1e3;
        const double tick_cpu_us = (end.cpu.Total() - begin.cpu.Total()) * 1e6;
        // What the board produced in the window: every channel once per period.
        const double produced =
            seconds * 1000.0 / engine_bench::k_Fastest_Period_Ms * engine_bench::k_Bench_Channels;
        const double cpu_per_sample = samples > 0 ? cpu_us / samples : 0.0;

        state.counters["cpu_us_per_sample"] = cpu_per_sample;
        state.counters["system_share"] =
            tick_cpu_us > 0 ? (end.cpu.system_s - begin.cpu.system_s) * 1e6 / tick_cpu_us : 0.0;
        // The floor: the reference's CPU per round trip (two hand-offs), once per frame of the
        // window, over the samples delivered.
        const double trips = static_cast<double>(end.reference.round_trips - begin.reference.round_trips);
        const double hand_off_us_per_frame =
            trips > 0 ? static_cast<double>(end.reference.run_ns - begin.reference.run_ns) / 1e3 / trips
                      : 0.0;
        const double frames = seconds * 1000.0 / engine_bench::k_Fastest_Period_Ms;
        const double floor_per_sample = samples > 0 ? hand_off_us_per_frame * frames / samples : 0.0;
        const double goal_per_sample = k_Goal_Floor_Factor * floor_per_sample + conversion_us;
        state.counters["hand_offs_floor_us_per_sample"] = floor_per_sample;
        state.counters["conversion_us_per_sample"] = conversion_us;
        state.counters["goal_us_per_sample"] = goal_per_sample;
        state.counters["of_floor"] = floor_per_sample > 0 ? cpu_per_sample / floor_per_sample : 0.0;
        state.counters["engine_cpu_pct"] = seconds > 0 ? cpu_us / 1e4 / seconds : 0.0;
        state.counters["samples_per_s"] = seconds > 0 ? samples / seconds : 0.0;
        state.counters["delivered_of_produced"] = produced > 0 ? samples / produced : 0.0;
        state.counters["stored_per_s"] =
            seconds > 0 ? static_cast<double>(end.stored - begin.stored) / seconds : 0.0;
        state.counters["peak_rss_MB"] = peak_rss_mb;
        state.counters["rss_MB"] = end.rss_mb;
        // A sample queue that does not keep up shows here first.
        state.counters["rss_growth_MB"] = end.rss_mb - begin.rss_mb;
        state.counters["lost_frames"] = static_cast<double>(end.undelivered - begin.undelivered);

        const bool meets = running && samples > 0 && floor_per_sample > 0 &&
                           cpu_per_sample <= goal_per_sample && peak_rss_mb < k_Goal_Peak_Rss_Mb;
        char label[200];
        std::snprintf(label, sizeof label,
                      "goals: <= %.1f x hand-off floor + conversion (%.2f us/sample), < %.0f MB peak RSS: %s",
                      k_Goal_Floor_Factor, goal_per_sample, k_Goal_Peak_Rss_Mb,
                      !running ? "ENGINE ENDED"
                      : meets  ? "met"
                               : "MISSED");
        state.SetLabel(label);

        std::fprintf(stderr, "engine threads, CPU ms in the %.1f s window (tid name: ms):", seconds);
        for (const auto& [tid, reading] : end.threads) {
            auto found = begin.threads.find(tid);
            const std::uint64_t before = found == begin.threads.end() ? 0 : found->second.run_ns;
            std::fprintf(stderr, " %d %s: %.1f", tid, reading.name.c_str(),
                         static_cast<double>(reading.run_ns - before) / 1e6);
        }
        std::fprintf(stderr,
                     "\nreference hand-offs: %.1f us of CPU per round trip at the frame pace (%.0f trips)\n",
                     hand_off_us_per_frame, trips);

        g_leftovers.engine_pid = -1;
        engine.reset();  // killed, as the device ends it
        ::kill(board->Pid(), SIGTERM);
        (void)board->Wait(30s);
        g_leftovers.board_pid = -1;
        board.reset();
        display.reset();
        store.reset();
        (void)platform::Remove_Abandoned_Kernel_Objects();
    }
}

// The floor under the figures above: what one hand-off between two threads through a named
// event costs on this machine (CPU of both threads, per round trip of two wakes). The engine
// makes two such hand-offs per 8 ms frame (the board's frame to the front-end link's receive
// thread, that thread to the processing thread), so the CPU per sample cannot fall below one
// round trip divided by the channels of a frame. The argument is the pause between round trips in ms:
// 0 back to back, 8 at the pace of the frames, when the threads have gone idle in between.
void Reference_Event_Round_Trip(benchmark::State& state) {
    const auto pause = std::chrono::milliseconds(state.range(0));
    platform::testing::Temp_Device_Root root;
    auto ping = platform::Named_Event::Create_Or_Open(std::wstring_view(L"Bench_Ping"));
    auto pong = platform::Named_Event::Create_Or_Open(std::wstring_view(L"Bench_Pong"));
    std::atomic<bool> stop{false};
    std::thread partner([&] {
        while (!stop.load()) {
            if (ping.Wait(100) == platform::Wait_Result::Signalled) (void)pong.Set();
        }
    });
    for (auto _ : state) {
        (void)ping.Set();
        (void)pong.Wait(platform::Infinite);
        if (pause.count() > 0) platform::testing::Pace(pause);
    }
    stop = true;
    partner.join();
}

BENCHMARK(Reference_Event_Round_Trip)
    ->ArgName("pause_ms")
    ->Arg(0)
    ->Arg(engine_bench::k_Fastest_Period_Ms)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(Engine_At_Fastest_Rate)
    ->ArgNames({"seconds", "streaming", "polling_readers"})
    ->Args({30, 1, 0})
    ->Args({30, 0, 0})
    ->Args({30, 1, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

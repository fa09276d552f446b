// What the device costs while nothing happens: `device --headless` boots on a fresh device root
// (no PC on the serial port, no Modbus client, no channel configured), and after a settling time
// every process of the device (the device itself, the board and the programs below it) is read
// at the start and the end of a window: CPU from the run time of each thread
// (/proc/<pid>/task/*/schedstat, in ns), wake-ups from each thread's voluntary context switches
// (every sleep ends in one wake-up). Per program and per thread, in CPU % of one core and
// wake-ups a second.
//
// Goals: the device's programs (all but devsim, which stands in for hardware) together under 0.3 %
// of a core; every thread at most 1 wake-up a second, apart from the periods the device keeps
// on purpose (the screen's 40 ms tick, the engine's timer service, the server's main loop), which
// the per-thread table shows by their rate.
//
// The argument is the window in seconds. The machine may be shared: CPU and counts, not wall
// time, are what is measured.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/Booted_Device.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Waiting.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr double k_Goal_Programs_Cpu_Pct = 0.3;
constexpr double k_Goal_Wakeups_Per_Thread = 1.0;
constexpr auto k_Settle = 10s;

struct Thread_Reading {
    std::uint64_t run_ns = 0;
    std::uint64_t wakeups = 0;
};

struct Process_Reading {
    std::string name;
    std::map<int, Thread_Reading> threads;
};

std::string Read_First_Line(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// The parent pid of a process (field 4 of its stat), or -1.
int Parent_Of(int pid) {
    const std::string text = Read_First_Line(fs::path("/proc") / std::to_string(pid) / "stat");
    const auto close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    char state = 0;
    int parent = -1;
    fields >> state >> parent;
    return parent;
}

// The device's process and every process below it.
std::set<int> Device_Tree(int device_pid) {
    std::map<int, int> parents;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit)) continue;
        const int pid = std::stoi(name);
        parents[pid] = Parent_Of(pid);
    }
    std::set<int> tree{device_pid};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [pid, parent] : parents) {
            if (tree.contains(parent) && tree.insert(pid).second) grew = true;
        }
    }
    return tree;
}

Thread_Reading Read_Thread(const fs::path& task) {
    Thread_Reading reading;
    std::istringstream(Read_First_Line(task / "schedstat")) >> reading.run_ns;
    std::ifstream status(task / "status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("voluntary_ctxt_switches:")) {
            std::istringstream(line.substr(line.find(':') + 1)) >> reading.wakeups;
        }
    }
    return reading;
}

std::map<int, Process_Reading> Read_Tree(int device_pid) {
    std::map<int, Process_Reading> out;
    for (int pid : Device_Tree(device_pid)) {
        const fs::path proc = fs::path("/proc") / std::to_string(pid);
        Process_Reading process;
        process.name = Read_First_Line(proc / "comm");
        std::error_code ec;
        for (const auto& task : fs::directory_iterator(proc / "task", ec)) {
            process.threads[std::stoi(task.path().filename().string())] = Read_Thread(task.path());
        }
        out[pid] = process;
    }
    return out;
}

void Idle_Device(benchmark::State& state) {
    const auto window = std::chrono::seconds(state.range(0));
    for (auto _ : state) {
        platform::testing::Temp_Device_Root root;
        auto device = std::make_unique<platform::testing::Booted_Device>(
            platform::testing::Boot_Options{}.Root(root.Path()));
        if (!device->Wait_Running()) {
            state.SkipWithError("the device did not come up");
            return;
        }
        platform::testing::Pace(k_Settle);
        const auto begin_at = std::chrono::steady_clock::now();
        const auto begin = Read_Tree(device->Pid());
        platform::testing::Pace(window);
        const auto end = Read_Tree(device->Pid());
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin_at).count();
        state.SetIterationTime(seconds);

        double programs_cpu_pct = 0;
        double total_cpu_pct = 0;
        int threads_over = 0;
        std::printf("%-18s %7s %10s  per thread (tid: wake-ups/s)\n", "program", "CPU %", "wake-ups/s");
        for (const auto& [pid, process] : end) {
            auto before = begin.find(pid);
            if (before == begin.end()) continue;  // started within the window
            std::uint64_t run_ns = 0, wakeups = 0;
            std::string detail;
            for (const auto& [tid, thread] : process.threads) {
                auto old = before->second.threads.find(tid);
                if (old == before->second.threads.end()) continue;
                const std::uint64_t thread_wakeups = thread.wakeups - old->second.wakeups;
                run_ns += thread.run_ns - old->second.run_ns;
                wakeups += thread_wakeups;
                const double rate = static_cast<double>(thread_wakeups) / seconds;
                if (rate > k_Goal_Wakeups_Per_Thread) {
                    ++threads_over;
                    char part[48];
                    std::snprintf(part, sizeof part, " %d: %.1f", tid, rate);
                    detail += part;
                }
            }
            const double cpu_pct = static_cast<double>(run_ns) / 1e9 / seconds * 100.0;
            total_cpu_pct += cpu_pct;
            if (process.name != "devsim") programs_cpu_pct += cpu_pct;
            std::printf("%-18s %7.3f %10.1f %s\n", process.name.c_str(), cpu_pct,
                        static_cast<double>(wakeups) / seconds, detail.c_str());
            state.counters[process.name + "_wakeups_per_s"] = static_cast<double>(wakeups) / seconds;
        }
        std::fflush(stdout);
        state.counters["programs_cpu_pct"] = programs_cpu_pct;
        state.counters["all_cpu_pct"] = total_cpu_pct;
        state.counters["threads_over_1_per_s"] = threads_over;
        char label[160];
        std::snprintf(label, sizeof label,
                      "goal: programs < %.1f %% of a core: %s; threads over %.0f wake-up/s: %d",
                      k_Goal_Programs_Cpu_Pct, programs_cpu_pct < k_Goal_Programs_Cpu_Pct ? "met" : "MISSED",
                      k_Goal_Wakeups_Per_Thread, threads_over);
        state.SetLabel(label);

        if (!device->Stop()) device->Kill();
    }
}

BENCHMARK(Idle_Device)->ArgName("seconds")->Arg(30)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

// Two processes: the benchmark and a forked partner. Each kernel object is measured against a
// Unix pipe carrying the same traffic.
//   queue vs pipe throughput: 16-byte messages (a live sample record), batches of 10,000;
//   event vs pipe latency: a ping-pong, one iteration is one round trip.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>

#include "platform/kernel/Kernel_Sync.h"
#include "platform/kernel/Msg_Queue.h"
#include "platform/kernel/Named_Event.h"
#include "platform/testing/Temp_Device_Root.h"

namespace kernel_bench {

using namespace platform;

// Writer and partner both count to this number. The partner acknowledges after exactly this many
// reads, so with different counts the benchmark could wait for a byte that never comes.
constexpr int Batch = 10000;
constexpr std::size_t Message_Size = 16;

// After the fork both processes hold copies of both ends, so one process closing its copies gives
// the other no end of file; a partner has to be ended by a signal. If pipe() fails, both ends stay
// -1 and later reads and writes fail.
struct Pipe {
    int read_end = -1;
    int write_end = -1;
    Pipe() {
        int fds[2];
        if (::pipe(fds) == 0) {
            read_end = fds[0];
            write_end = fds[1];
        }
    }
    ~Pipe() {
        ::close(read_end);
        ::close(write_end);
    }
};

// A pipe may hand over fewer bytes than asked for, so this reads on until the record is whole: 10
// bytes of 16 leave 6 for the next call. End of file and errors both give false, with the buffer
// possibly part filled.
bool Read_Exactly(int fd, void* buffer, std::size_t size) {
    auto* bytes = static_cast<char*>(buffer);
    while (size > 0) {
        ssize_t got = ::read(fd, bytes, size);
        if (got <= 0) return false;
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// One call is enough for the sizes used here, 1 and 16 bytes: a blocking pipe takes writes of up
// to PIPE_BUF bytes whole.
bool Write_All(int fd, const void* data, std::size_t size) {
    return ::write(fd, data, size) == static_cast<ssize_t>(size);
}

// Runs `partner` in a forked process until the benchmark ends it.
class Partner {
public:
    // The child works on its own copy of whatever the callable captured by reference. _exit ends
    // it without running destructors or exit handlers, so it neither returns into the benchmark
    // nor cleans up what the parent still uses.
    explicit Partner(const std::function<void()>& partner) {
        pid_ = ::fork();
        if (pid_ == 0) {
            partner();
            ::_exit(0);
        }
    }
    ~Partner() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    bool Started() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

void Queue_Throughput(benchmark::State& state) {
    platform::testing::Temp_Device_Root root;
    // As the engine writes "DisplayDataProcessed" and the touch-screen program reads it.
    Msg_Queue writer =
        Msg_Queue::Create_Or_Open(L"DisplayDataProcessed", {Msg_Queue_Allow_Broken, 4096, 500, false});
    Pipe done;
    // Declared after the root, the writer and the pipe, so destroyed before them: the partner is
    // killed and reaped while they still exist.
    Partner partner([&] {
        Msg_Queue reader = Msg_Queue::Create_Or_Open(L"DisplayDataProcessed", {0, 0, 1128, true});
        unsigned char record[Message_Size];
        for (;;) {
            for (int i = 0; i < Batch; ++i) {
                if (reader.Read(record, sizeof record, Infinite) != Msg_Queue_Result::Done) return;
            }
            // Sent only after the batch's last message was read, so the measured time includes the
            // reader's work.
            if (!Write_All(done.write_end, "k", 1)) return;
        }
    });
    if (!writer || !partner.Started()) {
        state.SkipWithError("no queue or partner");
        return;
    }
    unsigned char record[Message_Size] = {};
    const kernel_detail::Wake_Counts wakes_before = kernel_detail::Futex_Wake_Counts();
    for (auto _ : state) {
        for (int i = 0; i < Batch; ++i) {
            std::memcpy(record, &i, sizeof i);
            if (writer.Write(record, sizeof record, Infinite) != Msg_Queue_Result::Done) {
                state.SkipWithError("write failed");
                return;
            }
        }
        char ack;
        if (!Read_Exactly(done.read_end, &ack, 1)) state.SkipWithError("partner gone");
    }
    state.SetItemsProcessed(state.iterations() * Batch);
    // The writer's wake calls per message, and those that found the reader asleep: a wake is
    // owed only to a reader that went to sleep, so the two stay close.
    const kernel_detail::Wake_Counts wakes_after = kernel_detail::Futex_Wake_Counts();
    // Floating point, because the counters are fractions: 5,000 calls in 50 iterations are 5,000 /
    // 500,000 = 0.01 per message.
    const double messages = static_cast<double>(state.iterations()) * Batch;
    state.counters["wake_calls_per_msg"] =
        static_cast<double>(wakes_after.calls - wakes_before.calls) / messages;
    state.counters["waking_calls_per_msg"] =
        static_cast<double>(wakes_after.found_sleeper - wakes_before.found_sleeper) / messages;
}
// Real time, since the reader's half of the work runs in another process and is not in this one's
// CPU time.
BENCHMARK(Queue_Throughput)->Unit(benchmark::kMillisecond)->UseRealTime();

void Pipe_Throughput(benchmark::State& state) {
    Pipe data;
    Pipe done;
    Partner partner([&] {
        unsigned char record[Message_Size];
        for (;;) {
            for (int i = 0; i < Batch; ++i) {
                if (!Read_Exactly(data.read_end, record, sizeof record)) return;
            }
            if (!Write_All(done.write_end, "k", 1)) return;
        }
    });
    unsigned char record[Message_Size] = {};
    for (auto _ : state) {
        for (int i = 0; i < Batch; ++i) {
            std::memcpy(record, &i, sizeof i);
            // A default Linux pipe holds 64 KiB, or 4,096 of these messages, so a batch of 10,000
            // cannot fit: the write blocks until the partner has drained some.
            if (!Write_All(data.write_end, record, sizeof record)) {
                state.SkipWithError("write failed");
                return;
            }
        }
        char ack;
        if (!Read_Exactly(done.read_end, &ack, 1)) state.SkipWithError("partner gone");
    }
    state.SetItemsProcessed(state.iterations() * Batch);
}
BENCHMARK(Pipe_Throughput)->Unit(benchmark::kMillisecond)->UseRealTime();

void Event_Round_Trip(benchmark::State& state) {
    platform::testing::Temp_Device_Root root;
    Named_Event ping = Named_Event::Create_Or_Open(L"Ping");
    Named_Event pong = Named_Event::Create_Or_Open(L"Pong");
    Partner partner([] {
        Named_Event my_ping = Named_Event::Create_Or_Open(L"Ping");
        Named_Event my_pong = Named_Event::Create_Or_Open(L"Pong");
        while (my_ping.Wait(Infinite) == Wait_Result::Signalled) {
            if (!my_pong.Set()) return;
        }
    });
    for (auto _ : state) {
        // The finite wait turns a missing answer into an error instead of a hang.
        if (!ping.Set() || pong.Wait(10000) != Wait_Result::Signalled) {
            state.SkipWithError("no answer");
            return;
        }
    }
}
BENCHMARK(Event_Round_Trip)->Unit(benchmark::kMicrosecond)->UseRealTime();

void Pipe_Round_Trip(benchmark::State& state) {
    // One pipe per direction: with a single one, a process could read back the byte it had just
    // written.
    Pipe there;
    Pipe back;
    Partner partner([&] {
        char byte;
        while (Read_Exactly(there.read_end, &byte, 1)) {
            if (!Write_All(back.write_end, &byte, 1)) return;
        }
    });
    char byte = 'p';
    for (auto _ : state) {
        if (!Write_All(there.write_end, &byte, 1) || !Read_Exactly(back.read_end, &byte, 1)) {
            state.SkipWithError("no answer");
            return;
        }
    }
}
BENCHMARK(Pipe_Round_Trip)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace kernel_bench

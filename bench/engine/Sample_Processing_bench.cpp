// The conversion pass alone (Sample_Processor), in ns per sample: the bench channel list
// (bench/engine/Engine_Bench_Channels.h, 20 channels) over readings that the board model produced
// for the bench scenarios at the fastest rate, stored per input as the front-end link stores them.
// One iteration is one channel-data frame: its readings go in, Process_Pending converts them and
// hands every value to the sink. The argument is the averaging code of the analogue channels
// (0: window 1, 2: window 5, 5: window 50).
//
// No lock, queue or thread: what the link and the publisher add is in the end-to-end benchmark
// (Engine_Load_bench.cpp).

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "acq_engine/engine/Sample_Processing.h"
#include "bench/engine/Engine_Bench_Channels.h"
#include "bench/engine/Engine_Bench_Frames.h"

namespace {

using engine_bench::Frame_Source;
using engine_bench::Record_Board_Frames;
using engine_bench::Recorded;

void Conversion_Pass(benchmark::State& state) {
    static const Recorded recorded = Record_Board_Frames();
    if (recorded.frames.empty()) {
        state.SkipWithError("the board model produced no channel data");
        return;
    }
    auto list = std::make_unique<Param_Store::Channel_Parameter_List>();
    for (const auto& row : engine_bench::k_Bench_List) {
        list->Records[list->Count++] = engine_bench::Bench_Record(row, static_cast<int>(state.range(0)));
    }
    std::int64_t values = 0;
    double last = 0.0;
    Sample_Processor processor([&](const live_data::Stored_Sample_Record& record, std::int32_t) {
        ++values;
        last = record.value;
    });
    processor.Apply_Settings(*list);
    Frame_Source source;
    std::size_t next = 0;
    for (auto _ : state) {
        source.Store(recorded.frames[next]);
        next = (next + 1) % recorded.frames.size();
        benchmark::DoNotOptimize(processor.Process_Pending(*list, source));
    }
    benchmark::DoNotOptimize(last);
    state.SetItemsProcessed(values);
    // CPU seconds per value; shown with its SI prefix ("45n" is 45 ns).
    state.counters["time_per_sample"] = benchmark::Counter(
        static_cast<double>(values), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["samples_per_frame"] =
        static_cast<double>(values) / static_cast<double>(state.iterations());
}

BENCHMARK(Conversion_Pass)->Arg(0)->Arg(2)->Arg(5);

}  // namespace

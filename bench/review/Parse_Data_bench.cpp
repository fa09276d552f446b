// The stored log reader on logs written in the storage program's own format.
//   build/release/bin/review_reader_bench
// BM_Parse_Data_Block: one block of 500 data rows into the review data store, as the home
// screen's update loads it once per 40 ms tick; goal under 2 ms.
// BM_Load_Full_Log: opening a log of 1,500,000 records of 4 channels and loading all 3000 blocks;
// store_MB is what the review data store then holds (the program's review budget is 150 MB).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "companions/samplestore/Log_File_Format.h"
#include "platform/fs/File_Stream.h"
#include "platform/fs/File_System.h"
#include "platform/testing/Temp_Device_Root.h"
#include "ui/review/ReviewMode_ReadFile.h"

namespace {

namespace rf = ReviewMode_ReadFile;

constexpr int Block = rf::Block_Records;

struct Bench_Root {
    platform::testing::Temp_Device_Root root;
    Bench_Root() {
        if (!platform::fs::Create_Directory(L"\\NANDFlash")) std::abort();
    }
};

Bench_Root& Root() {
    static Bench_Root root;
    return root;
}

// Writes a log of `rows` rows of `channels` channels (values and times changing from row to
// row, as a logging run writes them) and returns its device path.
std::string Write_Log(int channels, int rows) {
    Root();
    const std::string path =
        "\\NANDFlash\\bench_" + std::to_string(channels) + "_" + std::to_string(rows) + ".csv";
    samplestore::Log_Header header;
    header.model = "3";
    header.logging_rate_name = "8 ms";
    for (int c = 0; c < channels; ++c) {
        samplestore::Channel_Info info;
        info.number = std::to_string(c + 1);
        info.name = "Channel " + std::to_string(c + 1);
        info.input_type = "Voltage";
        info.graph_high = 10.0;
        info.display_high = 100.0;
        info.decimal_places = 3;
        info.unit = "V";
        info.colour = "Red";
        header.channels.push_back(info);
    }
    auto stream = platform::fs::Open_Stream(std::wstring(path.begin(), path.end()), "wb");
    if (!stream) std::abort();
    const std::string head = samplestore::Format_Header(header);
    std::fwrite(head.data(), 1, head.size(), stream.get());
    platform::System_Time time{};
    time.wYear = 2026;
    time.wMonth = 12;
    time.wDay = 31;
    std::vector<std::optional<double>> values(static_cast<std::size_t>(channels));
    for (int n = 1; n <= rows; ++n) {
        const int ms = n * 8;
        time.wMilliseconds = static_cast<unsigned short>(ms % 1000);
        time.wSecond = static_cast<unsigned short>(ms / 1000 % 60);
        time.wMinute = static_cast<unsigned short>(ms / 60000 % 60);
        time.wHour = static_cast<unsigned short>(ms / 3600000 % 24);
        for (int c = 0; c < channels; ++c) values[static_cast<std::size_t>(c)] = (n % 1000) * 0.0123 + c;
        const std::string row =
            samplestore::Format_Row(static_cast<std::uint64_t>(n), time, values, header.channels);
        std::fwrite(row.data(), 1, row.size(), stream.get());
    }
    return path;
}

void BM_Parse_Data_Block(benchmark::State& state) {
    const int channels = static_cast<int>(state.range(0));
    static std::map<int, std::string> logs;
    if (!logs.count(channels)) logs[channels] = Write_Log(channels, 40 * Block);
    rf::Log_Reader reader;
    if (!reader.Set_File_Name(logs[channels]) || reader.Read_Full_File() != rf::Read_Ok) std::abort();
    auto store = std::make_unique<Review_Data_Store>();
    int block = 0;
    for (auto _ : state) {
        const int rows = reader.Parse_Data(0, store.get(), block * Block, Block);
        if (rows != Block) state.SkipWithError("short block");
        if (++block == 40) {
            state.PauseTiming();
            reader.Seek_Data_Start();
            block = 0;
            state.ResumeTiming();
        }
    }
    reader.Close_File();
    state.SetLabel("goal < 2 ms");
    state.counters["rows_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * Block, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Parse_Data_Block)->Arg(4)->Arg(15)->Arg(32)->ArgName("channels")->Unit(benchmark::kMillisecond);

void BM_Load_Full_Log(benchmark::State& state) {
    static const std::string log = Write_Log(4, Review_Data_Store::Record_Capacity);
    rf::Log_Reader reader;
    double bytes = 0;
    for (auto _ : state) {
        Review_Data_Store store;
        if (!reader.Set_File_Name(log) || reader.Read_Full_File() != rf::Read_Ok) std::abort();
        int loaded = 0;
        for (int k = 0; k < Review_Data_Store::Record_Capacity / Block; ++k) {
            loaded += reader.Parse_Data(0, &store, k * Block, Block);
        }
        if (loaded != Review_Data_Store::Record_Capacity) state.SkipWithError("records missing");
        bytes = static_cast<double>(store.Bytes_In_Use());
        reader.Close_File();
    }
    state.counters["store_MB"] = bytes / (1024.0 * 1024.0);
    state.SetLabel("store goal <= 150 MB");
}
BENCHMARK(BM_Load_Full_Log)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

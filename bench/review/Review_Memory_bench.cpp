// The touch-screen program's resident memory, idle and while reviewing the longest log: the home
// page hosted as "KAVRIui.exe" hosts it (its classes, styles, tick and event thread), on a device
// root of its own, drawn into its 800 x 480 frame; then a log of 1,500,000 records of 4 channels is opened
// from the stored-files list and loaded block by block as the tick loads it.
//   build/release/bin/review_memory_bench
// Goals: idle_MB at most 64; review_extra_MB (what reviewing adds) at most 150.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

#include "companions/samplestore/Log_File_Format.h"
#include "platform/fs/File_Stream.h"
#include "platform/fs/File_System.h"
#include "platform/registry/Registry.h"
#include "platform/render/Renderer.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Waiting.h"
#include "platform/xaml/Test_Driver.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/home/MainPage_Page_Steps.h"
#include "ui/home/MainPage_Tick.h"
#include "ui/home/testing/Home_Page_Host.h"
#include "ui/home/testing/MainPage_Test_Support.h"

namespace review_memory_bench {

using namespace platform::xaml;

// Reads this process's own resident memory twice, once with the home page settled and drawn and
// once with a long log loaded for review, and reports the first figure and the difference. Page,
// renderer and log writer share the process, so what any of them keeps resident between the
// readings counts as review memory. The order matters: the folders come before the page, the idle
// reading before the log is written, and the log before the file list is filled.
double Resident_MB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The kernel gives the figure in kB. The text after the six characters of the label goes
        // to stod, which skips the blanks and stops at the unit: 65536 kB gives 64.0.
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    // Reached when the file cannot be read or has no such line.
    return 0.0;
}

// Creates the parent folders first: "/a/b" makes "/a", then "/a/b". Results are ignored, since
// leading parts may already exist. An empty path makes nothing.
void Make_Folders(const std::wstring& path) {
    for (std::size_t end = 1; end <= path.size(); ++end) {
        if (end == path.size() || path[end] == L'/')
            (void)platform::fs::Create_Directory(path.substr(0, end));
    }
}

void Write_Log(const std::wstring& path, int channels, int rows) {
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
    auto stream = platform::fs::Open_Stream(path, "wb");
    if (!stream) return;
    const std::string head = samplestore::Format_Header(header);
    std::fwrite(head.data(), 1, head.size(), stream.get());
    platform::System_Time time{};
    time.wYear = 2026;
    time.wMonth = 12;
    time.wDay = 31;
    std::vector<std::optional<double>> values(static_cast<std::size_t>(channels));
    std::string block;
    for (int n = 1; n <= rows; ++n) {
        // Row 1,500,000 is at 12,000,000 ms, so it is stamped 03:20:00.000; the whole log fits in
        // one day and the date can stay fixed.
        const long ms = 8L * n;
        time.wMilliseconds = static_cast<unsigned short>(ms % 1000);
        time.wSecond = static_cast<unsigned short>(ms / 1000 % 60);
        time.wMinute = static_cast<unsigned short>(ms / 60000 % 60);
        time.wHour = static_cast<unsigned short>(ms / 3600000 % 24);
        // A ramp that repeats every 1000 rows, raised by the channel index: row 1500 of the fourth
        // channel is 500 * 0.0123 + 3 = 9.15.
        for (int c = 0; c < channels; ++c) values[static_cast<std::size_t>(c)] = (n % 1000) * 0.0123 + c;
        block += samplestore::Format_Row(static_cast<std::uint64_t>(n), time, values, header.channels);
        // Writes in pieces of about 1 MB, so the text of the whole log is never held in memory.
        if (block.size() > (1 << 20)) {
            std::fwrite(block.data(), 1, block.size(), stream.get());
            block.clear();
        }
    }
    // The last piece is usually below the limit; without this write the log would lose its final
    // rows.
    std::fwrite(block.data(), 1, block.size(), stream.get());
}

void BM_Review_Memory(benchmark::State& state) {
    for (auto _ : state) {
        // Outlives everything declared after it in the pass, so the page and the application are
        // gone before the device root.
        platform::testing::Temp_Device_Root root;
        (void)platform::registry::Provision();
        for (const wchar_t* medium : {L"/NANDFlash", L"/SDMemory", L"/Hard Disk"}) Make_Folders(medium);
        (void)Configuration_Setting_Mapper::get_Instance();
        Application app;
        (void)home_testing::Load_Program_Resources(app);
        std::shared_ptr<MainPage> page;
        std::shared_ptr<Visual_Host> host;
        (void)home_testing::Show_Home_Page(app, page, host);
        Test_Driver driver(page);
        // Runs the page's pending work every 10 ms until the time is up; a plain sleep would leave
        // that work waiting.
        const auto settle = [&](std::chrono::milliseconds how_long) {
            const auto end = std::chrono::steady_clock::now() + how_long;
            while (std::chrono::steady_clock::now() < end) {
                driver.Run_Pending();
                platform::testing::Pace(std::chrono::milliseconds(10));
            }
        };
        // The program draws its frames: the frame, fonts and layout count too.
        platform::render::Renderer renderer{800, 480, nullptr};
        settle(std::chrono::seconds(2));
        // Drawn before the idle reading, so that the frame and fonts count as idle memory and not
        // as the cost of reviewing.
        renderer.Render(*page);
        const double idle = Resident_MB();

        const std::wstring folder =
            Configuration_Setting_Mapper::get_Instance()->Get_Default_Profile_Path(2) + L"/Log";
        Make_Folders(folder);
        Write_Log(folder + L"/long.csv", 4, 1'500'000);
        // "Login as Guest", then Stored Files on the home toolbar.
        if (!driver.Click(L"CancelLogin") || !driver.Click(L"Home_StoredFiles")) {
            state.SkipWithError("the stored files cannot be opened by touches");
            return;
        }
        home_test::Settings_State_Steps::Internal_Log_Folder_Open(*page);
        page->Fill_Stored_File_List(true);
        (void)(*page->Stored_File_State().m_pLogFileCollection)
            ->Get(0)
            ->Set_Value(L"FileSelected", Bag_Value(true));
        // A button that is not found counts as not offered, the same as a disabled one.
        const auto review_offered = [&] {
            const auto review = driver.Find(L"Review");
            return review && review->Get_Is_Enabled();
        };
        // Waits in steps of 10 ms, 500 at most, so about 5 s before the click below is tried
        // anyway and its failure skips the benchmark.
        for (int i = 0; i < 500 && !review_offered(); ++i) settle(std::chrono::milliseconds(10));
        if (!driver.Click(L"Review")) {
            state.SkipWithError("Review is not offered for the checked log");
            return;
        }
        // Loads block after block without waiting for the tick, and runs pending work in between,
        // until the page reports that loading has ended.
        while (page->Review_Page_State().Log_Loading()) {
            page->Load_Review_Block();
            driver.Run_Pending();
        }
        // Settles and draws again as before the idle reading, so the two figures are taken in like
        // states.
        settle(std::chrono::seconds(1));
        renderer.Render(*page);
        const double reviewing = Resident_MB();
        state.counters["idle_MB"] = idle;
        state.counters["review_extra_MB"] = reviewing - idle;
        (void)driver.Click(L"ReviewBack");
        // Released here, host before page, while the driver, the renderer and the application
        // still exist; left to the end of the scope, they would go after the renderer and the
        // driver.
        host.reset();
        page.reset();
    }
}
// One pass only: a second in the same process would start its idle reading with whatever the first
// left resident.
BENCHMARK(BM_Review_Memory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace review_memory_bench

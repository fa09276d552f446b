// The start of the worker programs, with stand-in program files as real processes.

#include "ui/app/Worker_Programs.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "platform/process/Process.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Waiting.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::testing::Eventually;

std::size_t Count(std::wstring_view name) {
    // Counts exact matches, because Is_Process_Running returns 1 for two processes of a name as
    // well as for one and so cannot reveal a duplicate.
    auto list = platform::process::Process_Snapshot();
    return static_cast<std::size_t>(
        std::count_if(list.begin(), list.end(), [&](const auto& e) { return e.exe_name == name; }));
}

// "SampleStore.exe" is left out of the folder: its start fails and the others still follow.
class Worker_Programs : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root_.Path() / "Windows");
        fs::create_directories(root_.Path() / "Other");
        for (const char* name : {"AcqEngine.exe", "server.exe", "Diagnostics.exe"}) {
            Install(root_.Path() / "Windows" / name);
        }
        // Kept in a folder of its own: where file names ignore letter case, this copy would
        // replace "AcqEngine.exe" in "Windows".
        Install(root_.Path() / "Other" / "acqengine.exe");
    }
    void TearDown() override {
        for (const wchar_t* name : {L"AcqEngine.exe", L"server.exe", L"Diagnostics.exe", L"acqengine.exe"}) {
            // Repeats until End_Process reports false, so that several processes of one name are
            // all ended. This happens before `root_`, which holds their program files, is
            // destroyed.
            while (platform::process::End_Process(name)) {
            }
        }
    }
    static void Install(const fs::path& target) {
        // One sleeper program serves for every worker; the name of the copy is what the process
        // list then shows.
        fs::copy_file(platform::testing::Own_Folder() / "process_sleeper", target,
                      fs::copy_options::overwrite_existing);
    }
    platform::testing::Temp_Device_Root root_;
};

TEST_F(Worker_Programs, AWorkerAlreadyRunningIsNotStartedTwice) {
    ASSERT_TRUE(platform::process::Start_Program(L"\\Windows\\AcqEngine.exe"));
    // The wait is needed because Start_Worker_Programs looks at the process list only once per
    // name; a process not listed yet would be started a second time.
    ASSERT_TRUE(Eventually([] { return Is_Process_Running(L"AcqEngine.exe") == 1; }));

    auto started = Start_Worker_Programs(L"\\Windows\\");
    // Two of the four names are missing for different reasons: "AcqEngine.exe" was skipped as
    // running, "SampleStore.exe" was tried and failed.
    EXPECT_EQ(started, (std::vector<std::wstring>{L"server.exe", L"Diagnostics.exe"}));
    EXPECT_TRUE(Eventually(
        [] { return Is_Process_Running(L"server.exe") && Is_Process_Running(L"Diagnostics.exe"); }));
    EXPECT_EQ(Count(L"AcqEngine.exe"), 1u);
    EXPECT_EQ(Is_Process_Running(L"SampleStore.exe"), 0);

    // A second start-up finds all of them running.
    EXPECT_TRUE(Start_Worker_Programs(L"\\Windows\\").empty());
    // The empty result alone also covers the failed retry of "SampleStore.exe"; the counts show
    // that no running worker gained a second process.
    EXPECT_EQ(Count(L"AcqEngine.exe"), 1u);
    EXPECT_EQ(Count(L"server.exe"), 1u);
    EXPECT_EQ(Count(L"Diagnostics.exe"), 1u);
}

TEST_F(Worker_Programs, ANameThatDiffersInLetterCaseDoesNotCountAsRunning) {
    ASSERT_TRUE(platform::process::Start_Program(L"\\Other\\acqengine.exe"));
    ASSERT_TRUE(Eventually([] { return Is_Process_Running(L"acqengine.exe") == 1; }));
    EXPECT_EQ(Is_Process_Running(L"AcqEngine.exe"), 0);

    auto started = Start_Worker_Programs(L"\\Windows\\");
    // "AcqEngine.exe" is started although "acqengine.exe" still runs, so both processes exist side
    // by side.
    EXPECT_EQ(started, (std::vector<std::wstring>{L"AcqEngine.exe", L"server.exe", L"Diagnostics.exe"}));
    EXPECT_TRUE(Eventually([] { return Is_Process_Running(L"AcqEngine.exe") == 1; }));
}

TEST_F(Worker_Programs, WorkersStartFromTheGivenFolderOnly) {
    fs::create_directories(root_.Path() / "Release");
    // An existing folder without programs and a missing folder end alike: all four starts fail and
    // nothing is returned.
    EXPECT_TRUE(Start_Worker_Programs(L"\\Release\\").empty());
    EXPECT_TRUE(Start_Worker_Programs(L"\\NoSuchFolder\\").empty());
    // "AcqEngine.exe" is installed in "\Windows\", so its absence here shows that the start does
    // not fall back to that folder.
    EXPECT_EQ(Is_Process_Running(L"AcqEngine.exe"), 0);
}

}  // namespace

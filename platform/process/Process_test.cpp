#include "platform/process/Process.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "platform/testing/Child_Process.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Waiting.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::testing::Child_Process;
using platform::testing::Eventually;
using platform::testing::Own_Folder;

constexpr const wchar_t* Worker = L"TestWorker.exe";

class Process_Test : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root_.Path() / "Windows");
        Install("process_sleeper", root_.Path() / "Windows" / "TestWorker.exe");
    }
    void TearDown() override {
        while (platform::process::End_Process(Worker)) {
        }
    }
    static void Install(const std::string& built, const fs::path& target) {
        fs::copy_file(Own_Folder() / built, target, fs::copy_options::overwrite_existing);
    }

    platform::testing::Temp_Device_Root root_;
};

TEST_F(Process_Test, ATimedStartTwoSecondsAheadIsFoundAndEnded) {
    platform::System_Time start_time;
    ASSERT_TRUE(platform::File_Time_To_System_Time(
        platform::File_Time_To_Local_File_Time(platform::Get_System_Time_As_File_Time() +
                                               2 * platform::File_Time_Per_Second),
        start_time));
    auto requested = std::chrono::steady_clock::now();
    ASSERT_TRUE(platform::process::Start_Program_At(L"\\Windows\\TestWorker.exe", start_time));
    bool running_at_once = platform::process::Is_Process_Running(Worker);
    if (std::chrono::steady_clock::now() - requested < 1s) {
        EXPECT_FALSE(running_at_once);
    }

    EXPECT_TRUE(Eventually([] { return platform::process::Is_Process_Running(L"testworker.EXE"); }));
    EXPECT_GE(std::chrono::steady_clock::now() - requested, 1500ms);

    EXPECT_TRUE(platform::process::End_Process(L"TESTWORKER.exe"));
    EXPECT_FALSE(platform::process::Is_Process_Running(Worker));
    EXPECT_FALSE(platform::process::End_Process(Worker));
}

TEST_F(Process_Test, AStartTimeInThePastStartsAtOnce) {
    platform::System_Time past = platform::Get_Local_Time();
    past.wYear = static_cast<std::uint16_t>(past.wYear - 1);
    if (past.wMonth == 2 && past.wDay == 29) past.wDay = 28;
    ASSERT_TRUE(platform::process::Start_Program_At(L"/windows/testworker.exe", past));
    EXPECT_TRUE(Eventually([] { return platform::process::Is_Process_Running(Worker); }));
}

TEST_F(Process_Test, AStartRunsTheProgramFileOfTheDevicePath) {
    ASSERT_TRUE(platform::process::Start_Program(L"\\Windows\\TestWorker.exe"));
    EXPECT_TRUE(Eventually([] { return platform::process::Is_Process_Running(Worker); }));
    auto snapshot = platform::process::Process_Snapshot();
    EXPECT_TRUE(std::any_of(snapshot.begin(), snapshot.end(),
                            [](const auto& entry) { return entry.exe_name == Worker; }));
}

TEST_F(Process_Test, StartsRefuseWhatCannotRun) {
    EXPECT_FALSE(platform::process::Start_Program(L"\\Windows\\Missing.exe"));
    std::ofstream(root_.Path() / "Windows" / "Text.exe") << "not a program";
    ::chmod((root_.Path() / "Windows" / "Text.exe").c_str(), 0644);
    EXPECT_FALSE(platform::process::Start_Program(L"\\Windows\\Text.exe"));
    EXPECT_FALSE(platform::process::Start_Program(L"\\Windows"));
    EXPECT_FALSE(platform::process::Start_Program_At(L"\\Windows\\Missing.exe", platform::Get_Local_Time()));
    EXPECT_FALSE(
        platform::process::Start_Program_At(L"\\Windows\\TestWorker.exe", {2024, 2, 0, 30, 0, 0, 0, 0}));
}

TEST_F(Process_Test, EndingANameThatRunsTwiceEndsTheFirstOnly) {
    Child_Process first((root_.Path() / "Windows" / "TestWorker.exe").string());
    Child_Process second((root_.Path() / "Windows" / "TestWorker.exe").string());
    ASSERT_EQ(first.Read_Line(), "ready");
    ASSERT_EQ(second.Read_Line(), "ready");
    Child_Process& lower = first.Pid() < second.Pid() ? first : second;
    Child_Process& higher = first.Pid() < second.Pid() ? second : first;

    EXPECT_TRUE(platform::process::End_Process(Worker));
    EXPECT_EQ(lower.Wait(30s), 128 + 9);
    EXPECT_FALSE(higher.Wait(100ms));
    EXPECT_TRUE(platform::process::Is_Process_Running(Worker));
}

TEST_F(Process_Test, ProgramsOfAnotherDeviceRootAreInvisible) {
    std::unique_ptr<Child_Process> foreign;
    {
        platform::testing::Temp_Device_Root other;
        fs::create_directories(other.Path() / "Windows");
        Install("process_sleeper", other.Path() / "Windows" / "TestWorker.exe");
        foreign = std::make_unique<Child_Process>((other.Path() / "Windows" / "TestWorker.exe").string());
        ASSERT_EQ(foreign->Read_Line(), "ready");
        EXPECT_TRUE(platform::process::Is_Process_Running(Worker));
    }
    EXPECT_FALSE(platform::process::Is_Process_Running(Worker));
    EXPECT_FALSE(platform::process::End_Process(Worker));
    EXPECT_FALSE(foreign->Wait(100ms));
    EXPECT_TRUE(platform::process::Is_Process_Running(L"platform_test"));  // this test program itself
}

TEST_F(Process_Test, TheOwnFolderInDeviceForm) {
    Install("exe_dir_probe", root_.Path() / "Windows" / "exe_dir_probe");
    Child_Process probe((root_.Path() / "Windows" / "exe_dir_probe").string());
    EXPECT_EQ(probe.Read_Line(), "[\\Windows\\]");
    EXPECT_EQ(probe.Wait(), 0);
    EXPECT_EQ(platform::process::Get_Exe_Directory(), L"");  // this test lies outside the device root
}

}  // namespace

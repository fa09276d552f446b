/*
 * Runs the process services against real programs: a small sleeper, copied into a temporary device
 * root as a worker program, is started through the platform or directly as a child, then looked
 * up, inspected and ended. The fixture gives each test its own root and ends leftover workers
 * before that root goes. Starts are asynchronous, so the tests poll for a started program to
 * appear; ending waits until the process is gone, so its result is checked at once. What a started
 * program inherited is read from its entries under /proc.
 */
#include "platform/process/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/fs/File_System.h"
#include "platform/testing/Child_Process.h"
#include "platform/testing/Temp_Device_Root.h"
#include "platform/testing/Waiting.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::testing::Child_Process;
using platform::testing::Eventually;
using platform::testing::Own_Folder;

// The queries go by executable file name, so the sleeper is installed under this name and searched
// for by it.
constexpr const wchar_t* Worker = L"TestWorker.exe";

class Process_Test : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root_.Path() / "Windows");
        Install("process_sleeper", root_.Path() / "Windows" / "TestWorker.exe");
    }
    // One call ends one process, so the loop runs until no worker is found. It must happen here,
    // while root_ still exists: the queries see only processes of the current device root.
    void TearDown() override {
        while (platform::process::End_Process(Worker)) {
        }
    }
    // Copying keeps the permission bits, so the installed program stays executable.
    static void Install(const std::string& built, const fs::path& target) {
        fs::copy_file(Own_Folder() / built, target, fs::copy_options::overwrite_existing);
    }

    // Built before SetUp and destroyed after TearDown, so the root outlives the programs started
    // in it.
    platform::testing::Temp_Device_Root root_;
};

TEST_F(Process_Test, ATimedStartTwoSecondsAheadIsFoundAndEnded) {
    platform::System_Time start_time;
    // The start takes local time, so two seconds are added to the system time first and the sum is
    // then converted.
    ASSERT_TRUE(platform::File_Time_To_System_Time(
        platform::File_Time_To_Local_File_Time(platform::Get_System_Time_As_File_Time() +
                                               2 * platform::File_Time_Per_Second),
        start_time));
    auto requested = std::chrono::steady_clock::now();
    ASSERT_TRUE(platform::process::Start_Program_At(L"\\Windows\\TestWorker.exe", start_time));
    bool running_at_once = platform::process::Is_Process_Running(Worker);
    // On a slow machine the two seconds may have passed before the query returned; its answer
    // counts only if less than one second went by.
    if (std::chrono::steady_clock::now() - requested < 1s) {
        EXPECT_FALSE(running_at_once);
    }

    EXPECT_TRUE(Eventually([] { return platform::process::Is_Process_Running(L"testworker.EXE"); }));
    // The bound is 1500 ms rather than 2000 ms, which leaves half a second of slack between the
    // clock-time start and this steady clock.
    EXPECT_GE(std::chrono::steady_clock::now() - requested, 1500ms);

    // A third spelling of the name, since letter case must not matter here either. The next check
    // needs no polling, because the call returns only once the process is gone.
    EXPECT_TRUE(platform::process::End_Process(L"TESTWORKER.exe"));
    EXPECT_FALSE(platform::process::Is_Process_Running(Worker));
    EXPECT_FALSE(platform::process::End_Process(Worker));
}

TEST_F(Process_Test, AStartTimeInThePastStartsAtOnce) {
    platform::System_Time past = platform::Get_Local_Time();
    past.wYear = static_cast<std::uint16_t>(past.wYear - 1);
    // A year before 29 February 2024 would be 29 February 2023, a date that does not exist and
    // would be refused instead of started.
    if (past.wMonth == 2 && past.wDay == 29) past.wDay = 28;
    // Forward slashes and lower case must still lead to Windows/TestWorker.exe on the host's
    // case-sensitive file system.
    ASSERT_TRUE(platform::process::Start_Program_At(L"/windows/testworker.exe", past));
    EXPECT_TRUE(Eventually([] { return platform::process::Is_Process_Running(Worker); }));
}

TEST_F(Process_Test, AStartRunsTheProgramFileOfTheDevicePath) {
    ASSERT_TRUE(platform::process::Start_Program(L"\\Windows\\TestWorker.exe"));
    EXPECT_TRUE(Eventually([] { return platform::process::Is_Process_Running(Worker); }));
    auto snapshot = platform::process::Process_Snapshot();
    // This comparison is exact, unlike the name queries: the snapshot has to carry the file name
    // in its own spelling.
    EXPECT_TRUE(std::any_of(snapshot.begin(), snapshot.end(),
                            [](const auto& entry) { return entry.exe_name == Worker; }));
}

TEST_F(Process_Test, StartsRefuseWhatCannotRun) {
    EXPECT_FALSE(platform::process::Start_Program(L"\\Windows\\Missing.exe"));
    std::ofstream(root_.Path() / "Windows" / "Text.exe") << "not a program";
    ::chmod((root_.Path() / "Windows" / "Text.exe").c_str(), 0644);
    EXPECT_FALSE(platform::process::Start_Program(L"\\Windows\\Text.exe"));
    // A folder usually has its execute bits set, so permission alone must not make it pass as a
    // program.
    EXPECT_FALSE(platform::process::Start_Program(L"\\Windows"));
    EXPECT_FALSE(platform::process::Start_Program_At(L"\\Windows\\Missing.exe", platform::Get_Local_Time()));
    // The third field is the day of the week and the fourth the day: 30 February 2024 does not
    // exist, though the file does.
    EXPECT_FALSE(
        platform::process::Start_Program_At(L"\\Windows\\TestWorker.exe", {2024, 2, 0, 30, 0, 0, 0, 0}));
}

// Files that may be run but that the system cannot start: the start finds out when it happens.
TEST_F(Process_Test, StartsReportAProgramTheSystemCannotStart) {
    struct Case {
        const char* file;
        const char* content;
    };
    const Case cases[] = {
        {"Garbage.exe", "not a program"},                              // no known format
        {"Script.exe", "#!/nonexistent/interpreter\necho started\n"},  // its interpreter is missing
    };
    // A past time makes the start happen within the call, so its failure can still be reported; a
    // wait for a future time would be handed to another process first.
    platform::System_Time past = platform::Get_Local_Time();
    past.wYear = static_cast<std::uint16_t>(past.wYear - 1);
    if (past.wMonth == 2 && past.wDay == 29) past.wDay = 28;
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.file);
        const fs::path file = root_.Path() / "Windows" / entry.file;
        // The temporary stream closes at the end of this statement. Linux refuses to execute a
        // file still open for writing, which would make the start fail for another reason than the
        // one tested.
        std::ofstream(file) << entry.content;
        ::chmod(file.c_str(), 0755);
        // Widens the name byte by byte, which is right only for ASCII names such as these.
        const std::wstring device_path =
            L"\\Windows\\" + std::wstring(entry.file, entry.file + std::strlen(entry.file));
        EXPECT_FALSE(platform::process::Start_Program(device_path));
        EXPECT_EQ(platform::fs::Last_Error(), platform::fs::Error_General_Failure);
        EXPECT_FALSE(platform::process::Start_Program_At(device_path, past));
        EXPECT_EQ(platform::fs::Last_Error(), platform::fs::Error_General_Failure);
    }
}

// What a process shows of itself to the system.
struct Process_View {
    pid_t parent = -1;
    std::set<int> descriptors;
    // All bits set is the value before reading, so a status file that could not be read fails the
    // checks for zero instead of passing them.
    std::uint64_t blocked_signals = ~std::uint64_t{0};  // bit n - 1 for signal n
    std::uint64_t ignored_signals = ~std::uint64_t{0};
    fs::path folder;
};

// Takes the first word after each key in the status file; the signal masks are hexadecimal. A
// blocked signal 10, for example, reads as 200, which is bit 9.
Process_View View_Of(int pid) {
    Process_View view;
    const fs::path proc = "/proc/" + std::to_string(pid);
    std::ifstream status(proc / "status");
    for (std::string line; std::getline(status, line);) {
        std::istringstream fields(line);
        std::string key, value;
        fields >> key >> value;
        if (key == "PPid:") view.parent = std::stoi(value);
        if (key == "SigBlk:") view.blocked_signals = std::stoull(value, nullptr, 16);
        if (key == "SigIgn:") view.ignored_signals = std::stoull(value, nullptr, 16);
    }
    // With an error code, a process that has already gone yields an empty set or path here instead
    // of an exception.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(proc / "fd", error)) {
        view.descriptors.insert(std::stoi(entry.path().filename().string()));
    }
    view.folder = fs::read_symlink(proc / "cwd", error);
    return view;
}

// A started program is nobody's child that could forget to wait for it, and takes nothing of the
// program that started it but its standard streams, its working folder and its environment: no
// other open file, no blocked or ignored signal.
TEST_F(Process_Test, AStartedProgramKeepsOnlyTheStandardStreamsFolderAndEnvironment) {
    const int open_file = ::open("/dev/null", O_RDONLY);  // inheritable, unlike the platform's own
    // A number below 3 would be a standard stream, which the program may inherit, and the test
    // would prove nothing.
    ASSERT_GE(open_file, 3);
    // A blocked signal and an ignored one both survive an exec, while handlers do not, so these
    // two states are what a start could pass on.
    sigset_t usr1, caller_mask;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    ::pthread_sigmask(SIG_BLOCK, &usr1, &caller_mask);
    auto* const caller_usr2 = ::signal(SIGUSR2, SIG_IGN);

    const bool started = platform::process::Start_Program(L"\\Windows\\TestWorker.exe");

    ::signal(SIGUSR2, caller_usr2);
    ::pthread_sigmask(SIG_SETMASK, &caller_mask, nullptr);
    ::close(open_file);
    // Asserted only after the signal state is restored, because a failed ASSERT leaves the
    // function and later tests would run with the changed state.
    ASSERT_TRUE(started);
    int pid = 0;
    ASSERT_TRUE(Eventually([&] {
        auto found = platform::process::Process_Snapshot();
        auto worker = std::find_if(found.begin(), found.end(),
                                   [](const auto& entry) { return entry.exe_name == Worker; });
        pid = worker == found.end() ? 0 : worker->id;
        return pid != 0;
    }));
    // The program's own start-up (a sanitizer's) may hold a file open for a moment.
    Process_View view;
    // The last poll's view stays in the outer variable, and the checks below read it.
    EXPECT_TRUE(Eventually([&] {
        view = View_Of(pid);
        return view.descriptors == std::set<int>{0, 1, 2};
    })) << "descriptors: "
        << ::testing::PrintToString(view.descriptors);
    EXPECT_NE(view.parent, ::getpid());
    EXPECT_EQ(view.blocked_signals, 0u);
    // Signals 32 and 33 are the C library's own, which it leaves ignored in a program it spawns
    // until the program needs them.
    constexpr std::uint64_t Library_Signals = (std::uint64_t{1} << 31) | (std::uint64_t{1} << 32);
    EXPECT_EQ(view.ignored_signals & ~Library_Signals, 0u);
    EXPECT_EQ(view.folder, fs::current_path());
}

TEST_F(Process_Test, EndingANameThatRunsTwiceEndsTheFirstOnly) {
    Child_Process first((root_.Path() / "Windows" / "TestWorker.exe").string());
    Child_Process second((root_.Path() / "Windows" / "TestWorker.exe").string());
    ASSERT_EQ(first.Read_Line(), "ready");
    ASSERT_EQ(second.Read_Line(), "ready");
    // Process ids can wrap around, so the one started second may have the lower id: with 32767 and
    // 301, the second is the one to be ended.
    Child_Process& lower = first.Pid() < second.Pid() ? first : second;
    Child_Process& higher = first.Pid() < second.Pid() ? second : first;

    EXPECT_TRUE(platform::process::End_Process(Worker));
    // 128 plus signal 9, SIGKILL, gives 137: the process was killed and did not exit by itself.
    EXPECT_EQ(lower.Wait(30s), 128 + 9);
    EXPECT_FALSE(higher.Wait(100ms));
    EXPECT_TRUE(platform::process::Is_Process_Running(Worker));
}

// A program's first thread may end before the others (its executable's link goes with it): the
// program runs, and holds its files, until its last thread has ended.
TEST_F(Process_Test, AProgramWhoseFirstThreadEndedRunsUntilItsLastOneEnds) {
    const fs::path lock = root_.Path() / "held.lock";
    Child_Process program((root_.Path() / "Windows" / "TestWorker.exe").string(),
                          {"--first-thread-ends", lock.string()});
    ASSERT_EQ(program.Read_Line(), "ready");
    const std::string first_thread_exe = "/proc/" + std::to_string(program.Pid()) + "/exe";
    // The sleeper says "ready" before its first thread ends, so the link may still be readable for
    // a moment; the test goes on only once reading it fails.
    ASSERT_TRUE(Eventually([&] {
        std::error_code error;
        (void)fs::read_symlink(first_thread_exe, error);
        return static_cast<bool>(error);
    }));

    EXPECT_TRUE(platform::process::Is_Process_Running(Worker));
    ASSERT_TRUE(platform::process::End_Process(Worker));
    // Ended means gone with its files: the lock is free at once.
    const int file = ::open(lock.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(file, 0);
    // LOCK_NB makes the call fail instead of waiting, so a lock still held would show.
    EXPECT_EQ(::flock(file, LOCK_EX | LOCK_NB), 0);
    ::close(file);
    EXPECT_EQ(program.Wait(30s), 128 + 9);
    EXPECT_FALSE(platform::process::Is_Process_Running(Worker));
}

TEST_F(Process_Test, ProgramsOfAnotherDeviceRootAreInvisible) {
    // Declared outside the block so that the foreign program outlives the inner root and is still
    // running when the queries are back to the fixture's root.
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
    // This program's file lies outside the device root, yet it is found: belonging to a root does
    // not depend on where the executable lies.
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

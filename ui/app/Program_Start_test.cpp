// The program's start after its shell: the main thread takes the window's priority (248), the
// display-data reader runs, and a shell that did not come up runs no loop.

#include "ui/app/Program_Start.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "platform/kernel/Thread.h"
#include "platform/testing/Temp_Device_Root.h"

namespace {

TEST(Program_Start, TheMainThreadTakesTheWindowsPriorityBeforeTheLoop) {
    platform::testing::Temp_Device_Root root;
    std::filesystem::create_directories(root.Path() / "Windows");
    int before = 0;
    int after = 0;
    int exit_code = -1;
    // A thread of its own plays the program's main thread, so the test's own keeps its priority.
    std::thread main_thread([&] {
        before = platform::Thread::Current_Priority();
        App app;
        // As after a failed start of the shell: no window, no loop; the rest of the start goes on.
        exit_code = Run_Program(app, platform::xaml::E_FAIL, L"\\Windows\\");
        after = platform::Thread::Current_Priority();
    });
    main_thread.join();
    EXPECT_EQ(before, platform::Thread::Normal_Priority);
    EXPECT_EQ(after, k_UI_Thread_Priority);
    EXPECT_EQ(after, 248);
    EXPECT_EQ(exit_code, 0);
    EXPECT_EQ(platform::Thread::Current_Priority(), platform::Thread::Normal_Priority) << "another thread's";
}

}  // namespace

/*
 * Sends standard error to a file while the traced code runs, then compares the file's bytes with
 * the expected lines. Captured_Error_Output swaps a descriptor that the whole process shares, so
 * its scope is kept to the calls being tested. The test that changes the trace switch sets it back
 * for those that follow.
 */
#include "platform/trace/Trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/testing/Temp_Device_Root.h"

namespace {

// Collects what the code under test writes to standard error.
class Captured_Error_Output {
public:
    // Keeps a duplicate of the old descriptor, so that Restore can bring it back after dup2 has
    // replaced it.
    explicit Captured_Error_Output(const std::filesystem::path& file) : file_(file) {
        saved_ = ::dup(STDERR_FILENO);
        int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    ~Captured_Error_Output() { Restore(); }
    std::string Text() {
        // Ends the capture before the file is read, so output after the first Text() call goes to
        // the real standard error again.
        Restore();
        std::ifstream in(file_, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    void Restore() {
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        // Marks the restore as done, so the destructor that runs after Text() does nothing.
        saved_ = -1;
    }
    std::filesystem::path file_;
    int saved_ = -1;
};

// The scope object dies at the end of this body, so both lines are written by the time the call
// returns.
void Traced_Operation() { DAQ_TRACE_SCOPE("Configuration_Manager::User_Login"); }

TEST(Trace, EntryAndExitLinesAppearOnlyWhenSwitchedOn) {
    platform::testing::Temp_Device_Root root;
    const bool initially = platform::trace::Entry_Exit_Enabled();
    {
        Captured_Error_Output output(root.Path() / "off.txt");
        platform::trace::Set_Entry_Exit_Enabled(false);
        Traced_Operation();
        EXPECT_EQ(output.Text(), "");
    }
    {
        Captured_Error_Output output(root.Path() / "on.txt");
        platform::trace::Set_Entry_Exit_Enabled(true);
        Traced_Operation();
        platform::trace::Set_Entry_Exit_Enabled(initially);
        EXPECT_EQ(output.Text(),
                  "BEGIN : Configuration_Manager::User_Login\r\nEND : Configuration_Manager::User_Login\r\n");
    }
}

TEST(Trace, TheSwitchIsOffUnlessTheEnvironmentTurnsItOn) {
    const char* value = std::getenv("DAQ_TRACE");
    EXPECT_EQ(platform::trace::Entry_Exit_Enabled(), value != nullptr && std::string(value) == "1");
}

TEST(Trace, DebugOutputWritesWholeLines) {
    platform::testing::Temp_Device_Root root;
    Captured_Error_Output output(root.Path() / "lines.txt");
    platform::trace::Debug_Output("Channel count 4");
    platform::trace::Debug_Output(L"Temp \u00B0C\r\n");
    // The first text gains a line end and the second keeps its own; U+00B0 becomes the bytes C2
    // B0. The literal is split because the C after them would be read as another hex digit.
    EXPECT_EQ(output.Text(),
              "Channel count 4\nTemp \xC2\xB0"
              "C\r\n");
}

}  // namespace

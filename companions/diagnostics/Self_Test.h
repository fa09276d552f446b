#pragma once

// One self-test run against the board: the nine tests in order, each reported on the progress
// queue when it starts and when it ends; a cancel request ends the run between tests and while
// the front end's own test is awaited.

#include <optional>
#include <vector>

#include "common/Named_Objects.h"
#include "companions/diagnostics/Diagnostic_Report.h"
#include "platform/kernel/Msg_Queue.h"
#include "platform/kernel/Named_Event.h"

namespace diagnostics {

struct Self_Test_Options {
    // How long the acquisition engine may take to answer the front end's self-test.
    platform::Milliseconds front_end_timeout = 10000;
    // How long a progress record may wait for room in the queue.
    platform::Milliseconds progress_timeout = 1000;
};

class Self_Test {
public:
    // `cancel` and `progress` are the program's handles of "DIAGNOSTICS_CANCEL" and the write
    // side of "DIAGNOSTICS_PROGRESS"; an empty queue handle only loses the progress records.
    Self_Test(platform::Named_Event& cancel, platform::Msg_Queue& progress, Self_Test_Options options = {});

    // The results of the nine tests, or nothing when the run was cancelled.
    std::optional<std::vector<Test_Result>> Run();

private:
    struct Outcome {
        bool passed = false;
        int error_code = 0;
        std::string remarks;
        bool cancelled = false;
        bool tested = true;
    };
    Outcome Run_Test(int number);
    Outcome Buzzer();
    Outcome Leds();
    static Outcome Storage(std::wstring_view folder);
    Outcome Front_End();
    Outcome Clock();
    static Outcome Battery();
    static Outcome Auto_Shutdown();
    bool Cancel_Requested();
    void Post(int test, int status, int progress, int error);

    platform::Named_Event& cancel_;
    platform::Msg_Queue& progress_;
    Self_Test_Options options_;
};

// Writes the report of a finished run to `device_path`; false when the file cannot be written.
[[nodiscard]] bool Write_Report(std::wstring_view device_path, const std::vector<Test_Result>& results);

}  // namespace diagnostics

/*
 * Runs the board's hardware checks one after another and turns what each finds into a pass flag,
 * an error code and a remark. Run walks the test list, Run_Test maps a number to its check, and
 * the Outcome that comes back feeds both the closing progress record and the result list. A
 * missing driver, medium or engine answer becomes a failed outcome and the run goes on; a cancel
 * ends it early and drops the results gathered so far. Write_Report is a separate step for a
 * finished list.
 */
#include "companions/diagnostics/Self_Test.h"

#include <array>
#include <cstdio>

#include "common/gpio/GPIO_API.h"
#include "platform/clock/Clock.h"
#include "platform/drivers/Driver_Codes.h"
#include "platform/fs/File_Replace.h"
#include "platform/fs/File_Stream.h"
#include "platform/fs/File_System.h"
#include "platform/trace/Trace.h"
#include "settings/Configuration_Manager.h"

namespace diagnostics {
namespace {

using named_objects::AFE_Diagnostics_Fail;
using named_objects::AFE_Diagnostics_Pass;
using named_objects::AFE_Diagnostics_Start;
using named_objects::AFE_Diagnostics_Status;

// Indicator lines that the LED test drives and reads back: the alarm indicator (9, 10) and the
// battery indicators (14, 15, 30, 31, 32). Each gets its level back afterwards.
constexpr std::array<std::uint32_t, 7> Led_Lines = {9, 10, 14, 15, 30, 31, 32};
// The power-adapter detection line, through which the switch-off circuit learns the supply.
constexpr std::uint32_t Adapter_Line = 11;
constexpr std::uint32_t Test_Tone = 14;

constexpr std::string_view Test_Pattern = "KAVRI self-test pattern 0123456789\n";

}  // namespace

// Keeps references to the event and the queue, so both must outlive this object; the options are
// copied.
Self_Test::Self_Test(platform::Named_Event& cancel, platform::Msg_Queue& progress, Self_Test_Options options)
    : cancel_(cancel), progress_(progress), options_(options) {}

// A test cancelled midway has posted its start record but gets no closing one, so a reader can't
// count on a record with progress 100 for each test begun.
std::optional<std::vector<Test_Result>> Self_Test::Run() {
    std::vector<Test_Result> results;
    for (const auto& test : Tests) {
        if (Cancel_Requested()) return std::nullopt;
        // The start record carries status 1 as well; the status is a verdict only in the record
        // with progress 100.
        Post(test.number, 1, 0, 0);
        Outcome outcome = Run_Test(test.number);
        if (outcome.cancelled) return std::nullopt;
        Post(test.number, outcome.passed ? 1 : 0, 100, outcome.error_code);
        results.push_back(Test_Result{test.number, outcome.passed, outcome.error_code,
                                      platform::Get_Local_Time(), std::move(outcome.remarks),
                                      outcome.tested});
    }
    return results;
}

// An unknown number yields the default Outcome: failed, code 0, not cancelled, so the run carries
// on past it.
Self_Test::Outcome Self_Test::Run_Test(int number) {
    switch (number) {
        case 1: return Buzzer();
        case 2: return Leds();
        case 3: return Storage(L"\\SDMemory\\");
        case 4: return Storage(L"\\Hard Disk\\");
        case 5: return Storage(L"\\NANDFlash\\");
        case 6: return Front_End();
        case 7: return Clock();
        case 8: return Battery();
        case 9: return Auto_Shutdown();
        default: return {};
    }
}

Self_Test::Outcome Self_Test::Buzzer() {
    platform::Device_Handle pwm = platform::Open_Device(L"PWM1:");
    if (!pwm) return {false, 1, "No buzzer driver", false};
    const std::uint32_t tone = Test_Tone;
    std::uint32_t returned = 0;
    bool on = platform::Device_Io_Control(pwm, platform::PWM_IOCTL_BUZZER_ON, &tone, sizeof tone, nullptr, 0,
                                          &returned);
    platform::Sleep(200);
    // The off request is sent even when the on request was refused, so the buzzer isn't left
    // sounding; the test passes only if both were accepted.
    bool off = platform::Device_Io_Control(pwm, platform::PWM_IOCTL_BUZZER_OFF, &tone, sizeof tone, nullptr,
                                           0, &returned);
    if (on && off) return {true, 0, "Tone played", false};
    return {false, 2, "Buzzer request refused", false};
}

Self_Test::Outcome Self_Test::Leds() {
    platform::Device_Handle gpio = GPIO_API::Open();
    if (!gpio) return {false, 0, "No GPIO driver", false};
    int faulty = 0;
    for (std::uint32_t line : Led_Lines) {
        const std::uint32_t before = GPIO_API::Read_Pin(gpio, line);
        // A line whose level can't be read is counted as faulty and never driven, since there
        // would be no level to give back.
        if (before == GPIO_API::Read_Failed) {
            ++faulty;
            continue;
        }
        const bool high = GPIO_API::Set_Pin(gpio, line) && GPIO_API::Read_Pin(gpio, line) == 1;
        const bool low = GPIO_API::Clear_Pin(gpio, line) && GPIO_API::Read_Pin(gpio, line) == 0;
        // The low step comes last, so only a line that began at 1 has to be driven again.
        if (before == 1) (void)GPIO_API::Set_Pin(gpio, line);
        // A line counts once even if it fails both ways; the count reaches the user through the
        // remark, while the error code stays 0.
        if (!high || !low) ++faulty;
    }
    if (faulty == 0) return {true, 0, "All indicators", false};
    return {false, 0, std::to_string(faulty) + " indicator lines do not follow", false};
}

// The folder must end in a backslash, because the file name is appended directly: "\SDMemory\"
// gives "\SDMemory\diagnostic_test.tmp".
Self_Test::Outcome Self_Test::Storage(std::wstring_view folder) {
    // The inner block closes the written stream before the file is opened again for reading.
    const std::wstring file = std::wstring(folder) + L"diagnostic_test.tmp";
    {
        // Binary mode on both sides keeps the pattern's line end a single byte, and "wb" empties a
        // file left from an earlier run.
        auto out = platform::fs::Open_Stream(file, "wb");
        if (!out) return {false, 0, "Not present", false};
        if (std::fwrite(Test_Pattern.data(), 1, Test_Pattern.size(), out.get()) != Test_Pattern.size() ||
            std::fflush(out.get()) != 0) {
            (void)platform::fs::Delete_File(file);
            return {false, 0, "Write failed", false};
        }
    }
    // One byte more than the pattern: a file that came back longer than its 35 bytes fills all 36
    // and fails the comparison. If the file can't be opened, got stays 0 and the empty text fails
    // too.
    std::string back(Test_Pattern.size() + 1, '\0');
    std::size_t got = 0;
    if (auto in = platform::fs::Open_Stream(file, "rb"))
        got = std::fread(back.data(), 1, back.size(), in.get());
    back.resize(got);
    // Deleted before the comparison is judged, so a mismatch doesn't leave the test file behind.
    const bool deleted = platform::fs::Delete_File(file);
    if (back != Test_Pattern) return {false, 0, "Read back differs", false};
    if (!deleted) return {false, 0, "Delete failed", false};
    return {true, 0, "Write and read back", false};
}

Self_Test::Outcome Self_Test::Front_End() {
    auto start = platform::Named_Event::Create_Or_Open(AFE_Diagnostics_Start);
    auto pass = platform::Named_Event::Create_Or_Open(AFE_Diagnostics_Pass);
    auto fail = platform::Named_Event::Create_Or_Open(AFE_Diagnostics_Fail);
    platform::Msg_Queue_Options status_options;
    status_options.flags = platform::Msg_Queue_Allow_Broken;
    status_options.max_messages = 4096;
    status_options.max_message_size = 4;
    status_options.read_access = true;
    auto status = platform::Msg_Queue::Create_Or_Open(AFE_Diagnostics_Status, status_options);
    // start.Set() stands last so that the request goes out only once the events exist to catch the
    // answer. A missing status queue doesn't stop the test; it only costs the error code.
    if (!start || !pass || !fail || !start.Set()) return {false, 0, "No engine link", false};
    // The order fixes the indexes tested below: 0 pass, 1 fail, 2 cancel.
    std::array<platform::Named_Event*, 3> events = {&pass, &fail, &cancel_};
    auto woke = platform::Wait_Any(events, options_.front_end_timeout);
    if (woke.result == platform::Wait_Result::Timed_Out)
        return {false, 0, "No answer from the engine", false};
    if (woke.result != platform::Wait_Result::Signalled) return {false, 0, "No engine link", false};
    if (woke.index == 2) return {false, 0, {}, true};
    if (woke.index == 0) return {true, 0, "Self-test passed", false};
    // Only the first byte is used, so codes run from 0 to 255; a byte of 7 gives error code 7 and
    // the remark "Status 7".
    std::uint8_t code[4] = {};
    std::size_t size = 0;
    if (status && status.Read(code, sizeof code, 1000, &size) == platform::Msg_Queue_Result::Done &&
        size >= 1) {
        return {false, code[0], "Status " + std::to_string(code[0]), false};
    }
    return {false, 0, "Failed without status", false};
}

Self_Test::Outcome Self_Test::Clock() {
    const auto first = platform::Get_System_Time_As_File_Time();
    // The device clock is measured against the host's: a sleep on the device clock itself would
    // find a clock that stands still running.
    platform::Host_Sleep(1000);
    const auto second = platform::Get_System_Time_As_File_Time();
    // Signed, so a clock that ran back gives a negative difference, which falls below the lower
    // bound of half a second. A jump of 30 seconds or more fails as well.
    const auto elapsed = static_cast<std::int64_t>(second) - static_cast<std::int64_t>(first);
    // A second of sleep on a loaded machine may take longer; a clock that stands or runs back fails.
    if (elapsed >= static_cast<std::int64_t>(platform::File_Time_Per_Second) / 2 &&
        elapsed < 30 * static_cast<std::int64_t>(platform::File_Time_Per_Second)) {
        return {true, 0, "Clock runs", false};
    }
    return {false, 0, "Clock does not run", false};
}

Self_Test::Outcome Self_Test::Battery() {
    Param_Store::Configuration_Manager manager;
    float voltage = 0.0f;
    // Written as a negated comparison so that a NaN reading is refused along with zero and
    // negative ones.
    if (manager.Get_Battery_Voltage(voltage) != 0 || !(voltage > 0.0f))
        return {false, 0, "No battery reading", false};
    char text[32];
    std::snprintf(text, sizeof text, "%.2f Volts", static_cast<double>(voltage));
    return {true, 0, text, false};
}

// Fails only when the driver or the supply line can't be read; either supply passes, with level 0
// meaning the adapter.
Self_Test::Outcome Self_Test::Auto_Shutdown() {
    platform::Device_Handle gpio = GPIO_API::Open();
    if (!gpio) return {false, 0, "No GPIO driver", false};
    const std::uint32_t adapter = GPIO_API::Read_Pin(gpio, Adapter_Line);
    if (adapter == GPIO_API::Read_Failed) return {false, 0, "Supply line unreadable", false};
    // Only the supply is read: the shutdown circuit itself is not exercised, so the test passes as
    // "Not Tested", which is what the progress display shows for it.
    return {true, 0, adapter == 0 ? "On adapter" : "On battery", false, false};
}

// A zero timeout makes this a poll. A wait that fails counts as no cancel, so the run continues.
bool Self_Test::Cancel_Requested() { return cancel_.Wait(0) == platform::Wait_Result::Signalled; }

// A lost record never changes a result, but a full queue can hold up each call for as long as
// progress_timeout.
void Self_Test::Post(int test, int status, int progress, int error) {
    if (!progress_) return;
    const named_objects::Diagnostics_Progress_Message message{test, status, progress, error};
    const auto result = progress_.Write(&message, sizeof message, options_.progress_timeout);
    if (result != platform::Msg_Queue_Result::Done) {
        platform::trace::Debug_Output("Diagnostics: a progress record was lost (no reader takes them)");
    }
}

// The report is stamped with the time of writing, while each result keeps the time at which its
// own test ended.
bool Write_Report(std::wstring_view device_path, const std::vector<Test_Result>& results) {
    const std::string text = Format_Report(platform::Get_Local_Time(), results);
    // The diagnostic page may read the report at any moment: it sees the previous one or this one.
    return platform::fs::Replace_File(device_path, text);
}

}  // namespace diagnostics

// The self-test's progress on the Diagnostic page, from the messages of the self-test program:
// one row per test (result, status, progress bar, time), the overall bar, and the question
// whether to try the automatic shutdown when the last test is half way.

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/Named_Objects.h"
#include "platform/clock/Clock.h"
#include "ui/core/Configuration_Setting_Mapper.h"
#include "ui/core/Message_Texts.h"
#include "ui/home/MainPage.h"
#include "ui/home/MainPage_Tick.h"

using platform::xaml::Visibility;

namespace {

using Diagnostic_Page = ::DeviceSettings_Diagnostic;

// Test number 1-9: the text of `Current_Test` (a message ID, or a fixed text when the ID is
// empty).
struct Test_Row {
    const wchar_t* message_id;
    const wchar_t* fixed_text;
};
const std::array<Test_Row, 9> Test_Table = {{
    {L"", L"Buzzer Test"},
    {L"", L"LED Test"},
    {L"ABT_CONTENT_502", nullptr},
    {L"1020", nullptr},
    {L"DIAG_TEXT_106", nullptr},
    {L"DIAG_TEXT_107", nullptr},
    {L"DIAG_TEXT_108", nullptr},
    {L"DIAG_TEXT_121", nullptr},
    {L"DIAG_TEXT_122", nullptr},
}};
constexpr int Battery_Test = 8;
constexpr int Shutdown_Test = 9;
constexpr int Question_Progress = 50;
// Past the question's progress, so that the question is asked once however long the test waits.
constexpr int Question_Asked_Progress = 60;
// The self-test display while the last row's drawing is under way (1 runs the tick's step, 0 ends).
constexpr int Self_Test_Ending = 2;

std::wstring Clock_Text() {
    const platform::System_Time now = platform::Get_Local_Time();
    wchar_t text[16];
    std::swprintf(text, sizeof text / sizeof text[0], L"%02d:%02d:%02d", now.wHour, now.wMinute, now.wSecond);
    return text;
}

}  // namespace

struct MainPage::Self_Test_Parts {
    // On the UI thread.
    static void Ask_Shutdown_Question(MainPage& page) {
        if (page.autoShutdownPopUpMsg) page.autoShutdownPopUpMsg->Set_Visibility(Visibility::Visible);
    }
};

namespace home_tick {

void Show_Self_Test_Progress(MainPage& page, bool new_message) {
    named_objects::Diagnostics_Progress_Message message{};
    std::memcpy(&message, page.Self_Test().diagnosticsMessage.data(), sizeof message);
    if (message.test < 1 || message.test > 9) return;
    const Test_Row& row = Test_Table[static_cast<std::size_t>(message.test - 1)];
    const bool passed = message.status == 1 && message.progress == 100;
    const bool running = message.status == 1 && message.progress < 100;
    const bool failed = message.status != 1;

    if (running && message.test == Shutdown_Test && message.progress == Question_Progress) {
        message.progress = Question_Asked_Progress;
        std::array<std::uint8_t, 16> bytes{};
        std::memcpy(bytes.data(), &message, sizeof message);
        page.Ask_Shutdown_Question(bytes);
    }
    float volts = 0.0F;
    if (passed && message.test == Battery_Test)
        (void)Configuration_Setting_Mapper::get_Instance()->Get_Battery_Voltage(volts);
    const bool finished = (passed || failed) && message.test == Shutdown_Test;
    // The tick reads no further message; the display ends (0) on the UI thread once the last row
    // is drawn, so that whoever waits for the end finds every row filled.
    if (finished) page.Mark_Self_Test_Ending();
    const bool show_error = failed && message.test == 1 && message.error != 0 && new_message;

    On_Ui(page, [message, row, passed, running, failed, volts, show_error, finished](MainPage& ui) {
        // The run is over: the navigation the Diagnostic page locked when it started is free again.
        if (finished) ui.Enable_Settings_Controls(true);
        if (show_error) (void)ui.Show_Info_Message(std::to_wstring(message.error));
        const auto& diagnostic = ui.Sub<::DeviceSettings_Diagnostic>();
        struct End_Display {
            MainPage& page;
            bool finished;
            ~End_Display() {
                if (finished) page.End_Self_Test_Display();
            }
        } end_display{ui, finished};
        if (!diagnostic) return;
        Diagnostic_Page::Test_Progress shown;
        shown.current =
            row.fixed_text != nullptr ? std::wstring(row.fixed_text) : Caption_Text(row.message_id);
        if (passed) {
            std::wstring text = Caption_Text(L"DIAG_TEXT_102");
            if (message.test == Battery_Test) {
                wchar_t volts_text[32];
                std::swprintf(volts_text, sizeof volts_text / sizeof volts_text[0], L"%.2f%ls",
                              static_cast<double>(volts), L" Volts");
                text = volts_text;
            } else if (message.test == Shutdown_Test) {
                text = L"Not Tested";
            }
            shown.result = text;
            shown.status = text;
            shown.bar = 100;
            shown.overall = message.test;
            shown.time = Clock_Text();
        } else if (running) {
            shown.result = Caption_Text(L"DIAG_TEXT_103");
            shown.bar = message.progress;
        } else if (failed) {
            const std::wstring text = Caption_Text(message.test == 4 ? L"DIAG_TEXT_123" : L"DIAG_TEXT_104");
            shown.result = text;
            if (message.test != Battery_Test) shown.status = text;
            shown.overall = message.test;
            shown.time = Clock_Text();
            if (message.test >= 4) shown.bar = message.progress;
        }
        diagnostic->Show_Test_Progress(message.test, shown);
    });
}

}  // namespace home_tick

bool MainPage::Read_Self_Test_Message(platform::Milliseconds wait_ms) {
    const auto& queue = queues_.hDiagnosticsProgressQueue;
    if (!queue || !*queue) return false;
    std::size_t got = 0;
    return queue->Read(selfTest_.diagnosticsMessage.data(), selfTest_.diagnosticsMessage.size(), wait_ms,
                       &got) == platform::Msg_Queue_Result::Done;
}

void MainPage::Ask_Shutdown_Question(const std::array<std::uint8_t, 16>& asked) {
    // The message stands past the question's progress from now on, so the question is asked once;
    // it is shown ahead of the step's other element changes.
    selfTest_.diagnosticsMessage = asked;
    home_tick::On_Ui(*this, Self_Test_Parts::Ask_Shutdown_Question);
}

void MainPage::Mark_Self_Test_Ending() { selfTest_.diagnosticsRunning = Self_Test_Ending; }

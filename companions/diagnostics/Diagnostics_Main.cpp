// "Diagnostics.exe": the stand-in of the device's self-test program. Started by the touch-screen
// program at boot, it waits for "DIAGNOSTICS_START", runs the nine tests against the board,
// reports each on "DIAGNOSTICS_PROGRESS", honours "DIAGNOSTICS_CANCEL", and leaves the report of
// every finished run in the language folder of the internal flash.

#include <array>

#include "common/Named_Objects.h"
#include "companions/diagnostics/Self_Test.h"
#include "platform/fs/File_System.h"
#include "platform/process/Process.h"
#include "platform/trace/Trace.h"
#include "settings/Configuration_Manager.h"

namespace {

// The report's folder is made when the language's folder does not exist yet.
std::wstring Prepare_Report_Path() {
    Param_Store::Configuration_Manager manager;
    const std::wstring path = diagnostics::Report_Path(manager.Get_Default_Profile_Path(4));
    const auto cut = path.find_last_of(L"/\\");
    if (cut != std::wstring::npos && cut > 0) (void)platform::fs::Create_Directory(path.substr(0, cut));
    return path;
}

}  // namespace

int main() {
    platform::process::End_With_Device();
    auto start = platform::Named_Event::Create_Or_Open(named_objects::Diagnostics_Start);
    auto cancel = platform::Named_Event::Create_Or_Open(named_objects::Diagnostics_Cancel);
    if (!start || !cancel) {
        platform::trace::Debug_Output("Diagnostics: the start and cancel events cannot be made");
        return 1;
    }
    platform::Msg_Queue_Options options;
    options.flags = platform::Msg_Queue_Allow_Broken;
    options.max_messages = named_objects::Diagnostics_Progress_Max_Messages;
    options.max_message_size = sizeof(named_objects::Diagnostics_Progress_Message);
    options.read_access = false;
    auto progress = platform::Msg_Queue::Create_Or_Open(named_objects::Diagnostics_Progress, options);
    if (!progress)
        platform::trace::Debug_Output("Diagnostics: no progress queue; runs report nothing on the way");

    diagnostics::Self_Test self_test(cancel, progress);
    std::array<platform::Named_Event*, 2> events = {&start, &cancel};
    for (;;) {
        auto woke = platform::Wait_Any(events, platform::Infinite);
        if (woke.result != platform::Wait_Result::Signalled) return 1;
        // A cancel without a run is spent here, so that it cannot stop the next run.
        if (woke.index != 0) continue;
        auto results = self_test.Run();
        if (!results) {
            platform::trace::Debug_Output("Diagnostics: run cancelled; the last report stays");
            continue;
        }
        const std::wstring path = Prepare_Report_Path();
        if (!diagnostics::Write_Report(path, *results)) {
            platform::trace::Debug_Output(L"Diagnostics: the report cannot be written to " + path);
        }
    }
}

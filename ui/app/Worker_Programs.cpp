/*
 * Goes through the fixed name table once, looks each name up in a new process snapshot, and
 * launches the absent ones by full path. A repeated call therefore retries only names that are not
 * running at that moment.
 */
#include "ui/app/Worker_Programs.h"

#include "platform/process/Process.h"
#include "platform/trace/Trace.h"

std::wstring Get_Exe_Directory() { return platform::process::Get_Exe_Directory(); }

int Is_Process_Running(std::wstring_view name) {
    for (const auto& entry : platform::process::Process_Snapshot()) {
        if (entry.exe_name == name) return 1;
    }
    return 0;
}

std::vector<std::wstring> Start_Worker_Programs(std::wstring_view folder) {
    std::vector<std::wstring> started;
    for (std::wstring_view name : Worker_Program_Names) {
        if (Is_Process_Running(name) == 1) continue;
        // The parts are simply joined, so `folder` must end with its backslash: "\Windows\" and
        // "server.exe" give "\Windows\server.exe".
        std::wstring path = std::wstring(folder) + std::wstring(name);
        if (platform::process::Start_Program(path)) {
            started.emplace_back(name);
        } else {
            platform::trace::Debug_Output(L"KAVRIui: cannot start " + path);
        }
    }
    return started;
}

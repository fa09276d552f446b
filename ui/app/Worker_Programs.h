#pragma once

// The worker programs that the touch-screen program starts at its start, and the two process
// helpers it shares in form with the boot launcher.

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The start order.
inline constexpr std::array<std::wstring_view, 4> Worker_Program_Names = {
    L"AcqEngine.exe", L"SampleStore.exe", L"server.exe", L"Diagnostics.exe"};

// The device folder of the running program's file with its trailing "\" ("\Windows\").
std::wstring Get_Exe_Directory();

// 1 when a process of this device whose executable file name equals `name` exactly (letter case
// included) runs, else 0.
int Is_Process_Running(std::wstring_view name);

// Starts from `folder` each worker program of the table, in order, that does not run yet. A
// start that fails (a missing program file) is traced and the next name follows. The names
// started are returned.
std::vector<std::wstring> Start_Worker_Programs(std::wstring_view folder);

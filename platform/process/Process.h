#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock/Clock.h"

// The device's process services. Only the processes of the same device root count: programs of
// another device root (another device on the same machine) are invisible to the queries and to
// the ending of programs.
namespace platform::process {

// Starts a program file of the device (a device path such as "\Windows\KAVRIui.exe") as a process
// of its own, without waiting for it; it inherits the environment and with it the device root.
// False when the file is missing or cannot be run.
[[nodiscard]] bool Start_Program(std::wstring_view device_path);

// Starts the program at the given local time of the device clock; a time already past starts it
// at once. The start is detached: it happens also when the caller has ended meanwhile. False when
// the file is missing or cannot be run, or the time does not exist.
[[nodiscard]] bool Start_Program_At(std::wstring_view device_path, const System_Time& local_time);

struct Process_Entry {
    int id = 0;
    std::wstring exe_name;  // file name of the executable, "KAVRIui.exe"
};

// The running processes of this device root, by process id (the device's process snapshot).
std::vector<Process_Entry> Process_Snapshot();

// True when a process whose executable file name equals `exe_name` (letter case aside) runs.
bool Is_Process_Running(std::wstring_view exe_name);

// Ends the first process (by id) of that executable name at once, as the device's termination
// does, and waits until it is gone. True when a process of that name was found.
bool End_Process(std::wstring_view exe_name);

// Ends the process of that id, taken from a snapshot, at once and waits until it is gone: the
// caller that found a process by its own rules ends that one and no other. False when no process
// of this device root has the id (it has ended meanwhile, or belongs to another root).
bool Terminate_Process(int id);

// For the boot program, which restarts the device when a program dies: whether the process of
// that id was ended through End_Process or Terminate_Process (another program asked for its end)
// rather than dying by itself. The mark is taken: each end is told once. Clear_Termination_Marks
// forgets the marks of processes that are gone (at a start of the programs).
bool Take_Termination_Mark(int id);
void Clear_Termination_Marks();

// The folder of the running program's file in device form with its trailing "\" ("\Windows\");
// empty when the program does not lie inside the device root.
std::wstring Get_Exe_Directory();

// The host folder of the running program's file: where the files installed beside the program
// (its libraries, their defaults) lie. Empty when it cannot be told.
std::filesystem::path Program_Host_Folder();

// Hands the memory the program has freed back to the system. The allocator keeps freed pages for
// the program's next requests, most of all those freed by a thread of its own; after a large
// piece of work lets go of its data (a long log's review), the program calls this so that the
// device's memory is free for others again.
void Release_Freed_Memory();

// The programs of a device end with their device, however it ends (a SIGKILL of `device`
// included): the device holds the only write end of a pipe whose read end every process it starts
// inherits (the board, the programs, and through the start helper every program they start), so
// the pipe hangs up when `device` is gone. Hold_Device_Lifeline is `device`'s side: it makes the
// pipe and names its read end in the environment; false when it cannot. End_With_Device is a
// program's side, called once at its start: in a process `device` started, a thread of its own
// waits for the hang-up and then ends the process at once, as a loss of power ends the device's;
// in a process started otherwise (a test's) it does nothing. `last_step`, when given, runs on that
// thread just before the end: what the process must not leave behind it (the board's links to its
// terminals, which would lead a PC into whatever terminal takes their numbers next).
[[nodiscard]] bool Hold_Device_Lifeline();
void End_With_Device(void (*last_step)() = nullptr);

// Whether the program's standard output is a terminal (a person watching) rather than a pipe or
// a file (a program that started it and reads what it reports).
bool Output_Goes_To_Terminal();

}  // namespace platform::process

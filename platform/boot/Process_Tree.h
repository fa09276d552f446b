#pragma once

// The processes the boot program is responsible for: everything below it in the process tree.
// The boot program is a child subreaper, so a program that started another and ended (the
// platform's detached start does so) leaves its child below the boot program, never orphaned
// elsewhere.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace platform::boot {

// Every live process below `ancestor` (children, their children, ...), parents first.
std::vector<pid_t> Descendants(pid_t ancestor);

// Asks every descendant except those in `keep` to end (SIGTERM), reaps them, and kills (SIGKILL)
// those still there after `grace`; returns once every child it ended has been reaped, whatever
// its threads take to end. `reaped` receives the ended children's ids (for the caller's own
// bookkeeping); a kept child that ends meanwhile is left for the caller to reap. Returns the
// children it ended and could not reap (stuck in the kernel): their later ends are the caller's.
std::vector<pid_t> End_Descendants(pid_t ancestor, const std::vector<pid_t>& keep,
                                   std::chrono::milliseconds grace, std::vector<pid_t>& reaped);

struct Ended_Child {
    pid_t pid = -1;
    std::string name;  // the executable's name as the kernel keeps it (at most 15 characters)
};

// Reaps every child that has ended, without waiting, each with the name it ran as.
std::vector<Ended_Child> Reap_Named_Children();

}  // namespace platform::boot

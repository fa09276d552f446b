#pragma once

#include <cstddef>

namespace platform {

// Removes the kernel objects of the current device root that no process holds any more: those
// whose last holders died instead of closing them (a dead holder cannot remove the name). Their
// memory returns to the system; the next creator would have replaced them anyway. Objects that
// any process holds are left alone, so this is safe while programs run. Returns how many were
// removed.
std::size_t Remove_Abandoned_Kernel_Objects();

// Removes the names of all kernel objects of the current device root, also of those that
// processes still hold: they keep their memory until they close the objects or end, and the
// memory goes back to the system then. Only for a device root that is thrown away at the end of its
// use: an object opened by name afterwards would be a new one, unknown to the holders.
// Returns how many were removed.
std::size_t Remove_All_Kernel_Objects();

}  // namespace platform

#pragma once

// Internal to the kernel objects: what the thread sanitizer must be told of their synchronisation
// (the build with DAQ_TSAN, scripts/tsan; no code in other builds).
//
// The sanitizer knows synchronisation by address, but every handle maps its named object at an
// address of its own, so two handles of one process (an event set through one and waited on
// through another, a named mutex opened by two threads) show it two unrelated addresses of one
// flag or mutex. Each mapping is registered with its object's name, and a hand-over is told at an
// address that all mappings of that object share in this process. The sanitizer also does not
// see a mutex taken with pthread_mutex_clocklock, which it has no interceptor for; that lock is
// announced to it around the call.

#include <cstddef>
#include <string>

namespace platform::kernel_detail {

#if defined(DAQ_TSAN)
void Tsan_Map(const void* base, std::size_t size, const std::string& path);
void Tsan_Unmap(const void* base);
// Before a step that hands data over to another thread (a set, an unlock, a write), and after
// the step that takes it (a consumed set, a lock, a read), at an address inside a mapping.
void Tsan_Release(const void* address);
void Tsan_Acquire(const void* address);
// Around a lock call the sanitizer does not intercept: a timed lock, which may fail.
void Tsan_Before_Timed_Lock(void* mutex);
void Tsan_After_Timed_Lock(void* mutex, bool locked);
#else
inline void Tsan_Map(const void*, std::size_t, const std::string&) {}
inline void Tsan_Unmap(const void*) {}
inline void Tsan_Release(const void*) {}
inline void Tsan_Acquire(const void*) {}
inline void Tsan_Before_Timed_Lock(void*) {}
inline void Tsan_After_Timed_Lock(void*, bool) {}
#endif

}  // namespace platform::kernel_detail

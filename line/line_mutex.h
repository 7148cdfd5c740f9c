// The mutex of the line's short critical sections. MinGW's win32 thread model, with which
// the Windows DLL is built, has no std::mutex; there a slim reader/writer lock, taken
// exclusively, does the same.
#pragma once

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <mutex>
#endif

namespace zt7310::line {

#ifdef _WIN32
class LineMutex {
public:
    LineMutex() = default;
    LineMutex(const LineMutex&) = delete;
    LineMutex& operator=(const LineMutex&) = delete;
    void lock() { AcquireSRWLockExclusive(&lock_); }
    void unlock() { ReleaseSRWLockExclusive(&lock_); }

private:
    SRWLOCK lock_ = SRWLOCK_INIT;
};
#else
using LineMutex = std::mutex;
#endif

}  // namespace zt7310::line

#include "driver_lock.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <mutex>
#endif

namespace zt7310 {

namespace {

#ifdef _WIN32
// MinGW's win32 thread model has no std::recursive_mutex; a critical section is recursive.
struct ProcessLock {
    ProcessLock() { InitializeCriticalSection(&section); }
    ~ProcessLock() { DeleteCriticalSection(&section); }
    void lock() { EnterCriticalSection(&section); }
    void unlock() { LeaveCriticalSection(&section); }
    CRITICAL_SECTION section;
};
#else
using ProcessLock = std::recursive_mutex;
#endif

ProcessLock g_lock;

}  // namespace

DriverLock::DriverLock() { g_lock.lock(); }
DriverLock::~DriverLock() { g_lock.unlock(); }

}  // namespace zt7310

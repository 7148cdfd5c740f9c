// Every wait of a Windows line goes through a Waiter: WaitForMultipleObjects on what the
// line waits for (an overlapped operation's event, a socket's event) and on an event of
// its own, so that interrupt(), from any thread, ends the wait at once. The interruption
// stays until clear(): a wait that starts after it ends at once.
#pragma once

#include <windows.h>

#include <string>

#include "../deadline.h"

namespace zt7310::line::win32 {

class Waiter {
public:
    enum class Wake { ready, timedOut, interrupted, failed };

    Waiter();
    ~Waiter();
    Waiter(const Waiter&) = delete;
    Waiter& operator=(const Waiter&) = delete;

    // Empty when the waiter can wait; otherwise why not.
    const std::string& unusable() const { return unusable_; }

    void interrupt();
    void clear();
    bool interrupted() const;

    // Waits until object is signalled, the deadline passes or the waiter is interrupted;
    // error gets the system's error when failed.
    Wake wait(HANDLE object, const Deadline& deadline, DWORD* error);

    // Waits millis (at most until the deadline) unless interrupted: for what can only be
    // asked again, not waited on.
    Wake pause(int millis, const Deadline& deadline);

private:
    HANDLE event_ = nullptr;
    std::string unusable_;
};

}  // namespace zt7310::line::win32

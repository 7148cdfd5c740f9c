// The Windows waiter: WaitForMultipleObjects on what the line waits for (an overlapped
// operation's event, a socket's event) and on an event of its own, which interrupt() sets.
#pragma once

#include <windows.h>

#include <string>

#include "../waiter.h"

namespace zt7310::line::win32 {

class EventWaiter : public Waiter {
public:
    EventWaiter();
    ~EventWaiter() override;

    const std::string& unusable() const override { return unusable_; }

    void interrupt() override;
    void clear() override;
    bool interrupted() const override;

    // Waits until object is signalled, the deadline passes or the waiter is interrupted;
    // error gets the system's error when failed.
    Wake wait(HANDLE object, const Deadline& deadline, DWORD* error);

    Wake pause(int millis, const Deadline& deadline) override;

private:
    HANDLE event_ = nullptr;
    std::string unusable_;
};

}  // namespace zt7310::line::win32

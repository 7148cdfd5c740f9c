// Every wait of a line goes through a Waiter, so that interrupt(), from any thread, ends
// it at once. The interruption stays until clear(): a wait that starts after it ends at
// once. Each system makes its own (posix/fd_waiter.h, win32/event_waiter.h), which also
// waits on what its lines wait for (a descriptor, an event).
#pragma once

#include <string>

#include "deadline.h"

namespace zt7310::line {

class Waiter {
public:
    enum class Wake { ready, timedOut, interrupted, failed };

    Waiter() = default;
    virtual ~Waiter() = default;
    Waiter(const Waiter&) = delete;
    Waiter& operator=(const Waiter&) = delete;

    // Empty when the waiter can wait; otherwise why not.
    virtual const std::string& unusable() const = 0;

    virtual void interrupt() = 0;
    virtual void clear() = 0;
    virtual bool interrupted() const = 0;

    // Waits millis (at most until the deadline) unless interrupted: for what can only be
    // asked again, not waited on. Answers timedOut once the deadline has passed.
    virtual Wake pause(int millis, const Deadline& deadline) = 0;

    // The clock of the deadlines given to pause(); null: the system's monotonic clock.
    virtual const Clock* clock() const { return nullptr; }
};

}  // namespace zt7310::line

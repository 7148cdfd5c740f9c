// Every wait of a POSIX line goes through a Waiter: poll() on the line's descriptor and on
// the read end of a pipe of its own, so that interrupt(), from any thread, ends the wait
// at once. The interruption stays until clear(): a wait that starts after it ends at once.
#pragma once

#include <atomic>
#include <string>

#include "../deadline.h"

namespace zt7310::line::posix {

class Waiter {
public:
    enum class Wake { ready, timedOut, interrupted, failed };

    Waiter();
    ~Waiter();
    Waiter(const Waiter&) = delete;
    Waiter& operator=(const Waiter&) = delete;

    // Empty when the waiter can wait; otherwise why not (no descriptors left).
    const std::string& unusable() const { return unusable_; }

    void interrupt();
    void clear();
    bool interrupted() const { return interrupted_.load(); }

    // Waits until fd has one of events, the deadline passes or the waiter is interrupted.
    // revents gets what poll reported for fd; error the system's error when failed.
    Wake wait(int fd, short events, const Deadline& deadline, short* revents, int* error);

    // Waits millis (at most until the deadline) unless interrupted: for lines that can
    // only be asked again, not waited on.
    Wake pause(int millis, const Deadline& deadline);

private:
    int pipe_[2] = {-1, -1};
    std::string unusable_;
    std::atomic<bool> interrupted_{false};
};

}  // namespace zt7310::line::posix

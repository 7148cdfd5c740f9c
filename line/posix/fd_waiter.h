// The POSIX waiter: poll() on the line's descriptor and on the read end of a pipe of its
// own, which interrupt() writes to.
#pragma once

#include <atomic>
#include <string>

#include "../waiter.h"

namespace zt7310::line::posix {

class FdWaiter : public Waiter {
public:
    FdWaiter();
    ~FdWaiter() override;

    // Why not, when no descriptors were left for the pipe.
    const std::string& unusable() const override { return unusable_; }

    void interrupt() override;
    void clear() override;
    bool interrupted() const override { return interrupted_.load(); }

    // Waits until fd has one of events, the deadline passes or the waiter is interrupted.
    // revents gets what poll reported for fd; error the system's error when failed.
    Wake wait(int fd, short events, const Deadline& deadline, short* revents, int* error);

    Wake pause(int millis, const Deadline& deadline) override;

private:
    int pipe_[2] = {-1, -1};
    std::string unusable_;
    std::atomic<bool> interrupted_{false};
};

}  // namespace zt7310::line::posix

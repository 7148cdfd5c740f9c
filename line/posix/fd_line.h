// A POSIX line: a non-blocking descriptor written through an FdWaiter.
#pragma once

#include <cstddef>
#include <string>

#include "../system_line.h"
#include "fd_waiter.h"

namespace zt7310::line::posix {

class FdLine : public SystemLine {
public:
    FdLine() = default;
    ~FdLine() override { close(); }

    // Takes the descriptor of a newly opened line.
    void adopt(int fd, bool isSocket, bool readsBack);
    int fd() const { return fd_; }

    FdWaiter& waiter() override { return waiter_; }
    const FdWaiter& waiter() const override { return waiter_; }
    bool isOpen() const override { return fd_ >= 0; }
    WriteOutcome write(const unsigned char* bytes, std::size_t length, int timeoutMillis) override;
    void readAvailable() override;
    void close() override;

    // A socket's peer has ended its side (end of stream), or the read failed (a reset).
    bool peerEnded = false;
    std::string readFailure;

private:
    FdWaiter waiter_;
    int fd_ = -1;
    bool isSocket_ = false;
    bool readsBack_ = false;
};

}  // namespace zt7310::line::posix

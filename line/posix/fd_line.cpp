#include "fd_line.h"

#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "../reasons.h"
#include "system_reason.h"

namespace zt7310::line::posix {

namespace {

// After a wake-up that let no byte through (a driver whose poll always says "writable"),
// the line is asked again after this long, not spun on.
constexpr int kRetryMillis = 10;

}  // namespace

void FdLine::adopt(int fd, bool isSocket, bool readsBack) {
    close();
    fd_ = fd;
    isSocket_ = isSocket;
    readsBack_ = readsBack;
    received.clear();
    peerEnded = false;
    readFailure.clear();
}

void FdLine::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void FdLine::readAvailable() {
    if (!readsBack_ || peerEnded || !readFailure.empty()) return;
    unsigned char bytes[4096];
    for (;;) {
        const ssize_t count = isSocket_ ? ::recv(fd_, bytes, sizeof bytes, 0) : ::read(fd_, bytes, sizeof bytes);
        if (count > 0) {
            received.add(bytes, static_cast<std::size_t>(count));
            continue;
        }
        if (count == 0) {
            // A terminal in raw mode with nothing to read answers 0 as well.
            if (isSocket_) peerEnded = true;
            return;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) readFailure = systemReason(errno);
        return;
    }
}

WriteOutcome FdLine::write(const unsigned char* bytes, std::size_t length, int timeoutMillis) {
    readAvailable();
    WriteOutcome outcome;
    Deadline stall(timeoutMillis);
    bool wokenInVain = false;
    while (outcome.taken < length) {
        if (waiter_.interrupted()) return {outcome.taken, false, reason::kCancelled};
        const unsigned char* next = bytes + outcome.taken;
        const std::size_t left = length - outcome.taken;
        const ssize_t count = isSocket_ ? ::send(fd_, next, left, MSG_NOSIGNAL) : ::write(fd_, next, left);
        if (count > 0) {
            outcome.taken += static_cast<std::size_t>(count);
            stall.restart();
            wokenInVain = false;
            continue;
        }
        if (count < 0 && errno == EINTR) continue;
        if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            const int error = errno;
            // A reset read first leaves the write only a broken pipe to report.
            if (!readFailure.empty()) return {outcome.taken, false, readFailure};
            return {outcome.taken, false, systemReason(error), error};
        }
        if (wokenInVain) {
            const Waiter::Wake wake = waiter_.pause(kRetryMillis, stall);
            if (wake == Waiter::Wake::interrupted) return {outcome.taken, false, reason::kCancelled};
            if (wake == Waiter::Wake::timedOut) return {outcome.taken, false, reason::stalled(timeoutMillis), 0, true};
        }
        short revents = 0;
        int error = 0;
        const short events = static_cast<short>(POLLOUT | (readsBack_ && !peerEnded && readFailure.empty() ? POLLIN : 0));
        switch (waiter_.wait(fd_, events, stall, &revents, &error)) {
            case Waiter::Wake::interrupted: return {outcome.taken, false, reason::kCancelled};
            case Waiter::Wake::timedOut: return {outcome.taken, false, reason::stalled(timeoutMillis), 0, true};
            case Waiter::Wake::failed: return {outcome.taken, false, reason::cannotWait(systemReason(error))};
            case Waiter::Wake::ready: break;
        }
        if (revents & POLLIN) readAvailable();
        // An error or a hang-up shows in the next write's answer. Should that write take
        // nothing all the same, the wake-up was in vain.
        wokenInVain = (revents & (POLLOUT | POLLERR | POLLHUP)) != 0;
    }
    return outcome;
}

}  // namespace zt7310::line::posix

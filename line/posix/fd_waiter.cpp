/*
 * Lets one thread wait on a descriptor, or just for time, while another thread can cut the wait
 * short. interrupt() sets an atomic flag and writes a byte to a pipe whose read end every wait()
 * also polls; clear() resets the flag and drains the pipe. pause() is wait() with no descriptor,
 * bounded by the shorter of its own length and the caller's deadline.
 */
#include "fd_waiter.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "system_reason.h"

namespace zt7310::line::posix {

FdWaiter::FdWaiter() {
    // Both ends are non-blocking, so interrupt() never blocks on a full pipe and the drains in
    // clear() and wait() stop at EAGAIN.
    if (::pipe2(pipe_, O_NONBLOCK | O_CLOEXEC) != 0) {
        unusable_ = failedBecause("cannot make the line's wake-up pipe", errno);
        pipe_[0] = pipe_[1] = -1;
    }
}

FdWaiter::~FdWaiter() {
    if (pipe_[0] >= 0) ::close(pipe_[0]);
    if (pipe_[1] >= 0) ::close(pipe_[1]);
}

void FdWaiter::interrupt() {
    // The flag is set before the byte is written, so a waiter woken by the byte already sees it.
    interrupted_.store(true);
    if (pipe_[1] < 0) return;
    const char byte = 1;
    // A full pipe already wakes every wait.
    while (::write(pipe_[1], &byte, 1) < 0 && errno == EINTR) {
    }
}

void FdWaiter::clear() {
    interrupted_.store(false);
    if (pipe_[0] < 0) return;
    char bytes[64];
    while (::read(pipe_[0], bytes, sizeof bytes) > 0) {
    }
}

Waiter::Wake FdWaiter::wait(int fd, short events, const Deadline& deadline, short* revents, int* error) {
    *revents = 0;
    for (;;) {
        if (interrupted()) return Wake::interrupted;
        // Without its pipe the waiter cannot be interrupted, so every wait fails with EBADF.
        if (!unusable_.empty()) {
            *error = EBADF;
            return Wake::failed;
        }
        pollfd fds[2] = {{pipe_[0], POLLIN, 0}, {fd, events, 0}};
        // A negative fd watches only the pipe, which is how pause() waits for time alone.
        const int count = fd >= 0 ? 2 : 1;
        const int ready = ::poll(fds, count, deadline.remainingMillis());
        if (ready < 0) {
            if (errno == EINTR) continue;
            *error = errno;
            return Wake::failed;
        }
        if (interrupted()) return Wake::interrupted;
        if (fds[0].revents != 0) {
            // A wake-up left from an interruption that has been cleared since.
            char bytes[64];
            while (::read(pipe_[0], bytes, sizeof bytes) > 0) {
            }
        }
        if (count == 2 && fds[1].revents != 0) {
            *revents = fds[1].revents;
            return Wake::ready;
        }
        if (deadline.passed()) return Wake::timedOut;
        // An empty poll of the pipe alone ends a pause even when the deadline does not yet read as
        // passed; with a descriptor the loop polls again instead.
        if (ready == 0 && count == 1) return Wake::ready;  // a pause that ran its time
    }
}

Waiter::Wake FdWaiter::pause(int millis, const Deadline& deadline) {
    // For example a 200 ms pause with 50 ms left waits 50 ms; the outer deadline then decides
    // between timedOut and ready.
    const Deadline step(deadline.remainingMillis() < millis ? deadline.remainingMillis() : millis);
    short revents = 0;
    int error = 0;
    const Wake wake = wait(-1, 0, step, &revents, &error);
    if (wake == Wake::interrupted || wake == Wake::failed) return wake;
    return deadline.passed() ? Wake::timedOut : Wake::ready;
}

}  // namespace zt7310::line::posix

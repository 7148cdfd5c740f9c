/*
 * Answers a device's modem lines, printer-port status byte and output-queue length through ioctl()
 * on a descriptor that it holds but does not close. Every failed request goes through refused,
 * which tells a device that has no such request (cannotTell) from one that failed to answer
 * (failed), and puts the system's text in why.
 */
#include "system_queries.h"

#include <errno.h>
#include <sys/ioctl.h>
#include <termios.h>

#if __has_include(<linux/lp.h>)
#include <linux/lp.h>
#endif

#include "system_reason.h"

namespace zt7310::line::posix {

namespace {

// A device without such lines refuses the request itself; any other error is a device
// that should answer and did not.
DeviceAnswer refused(int error) {
    DeviceAnswer answer;
    answer.kind = error == ENOTTY || error == EINVAL || error == ENOSYS ? DeviceAnswer::Kind::cannotTell
                                                                         : DeviceAnswer::Kind::failed;
    answer.why = systemReason(error);
    return answer;
}

class SystemQueries : public DeviceQueries {
public:
    explicit SystemQueries(int fd) : fd_(fd) {}

    DeviceAnswer modemLines() override {
        int lines = 0;
        if (::ioctl(fd_, TIOCMGET, &lines) != 0) return refused(errno);
        DeviceAnswer answer;
        if (lines & TIOCM_DSR) answer.value |= kModemDsr;
        if (lines & TIOCM_CTS) answer.value |= kModemCts;
        if (lines & TIOCM_CAR) answer.value |= kModemDcd;
        return answer;
    }

    DeviceAnswer printerPort() override {
#ifdef LPGETSTATUS
        int status = 0;
        if (::ioctl(fd_, LPGETSTATUS, &status) != 0) return refused(errno);
        DeviceAnswer answer;
        // Only the low byte, the port's status lines, is kept.
        answer.value = static_cast<unsigned>(status) & 0xFFu;
        return answer;
#else
        // Without LPGETSTATUS the build answers as a device without such lines would: cannotTell.
        return refused(ENOTTY);
#endif
    }

    DeviceAnswer outputQueue() override {
        int queued = 0;
        if (::ioctl(fd_, TIOCOUTQ, &queued) != 0) return refused(errno);
        DeviceAnswer answer;
        // A negative count is reported as 0, an empty queue.
        answer.value = queued > 0 ? static_cast<unsigned>(queued) : 0;
        return answer;
    }

private:
    int fd_;
};

}  // namespace

std::unique_ptr<DeviceQueries> systemQueries(int fd) {
    return std::make_unique<SystemQueries>(fd);
}

}  // namespace zt7310::line::posix

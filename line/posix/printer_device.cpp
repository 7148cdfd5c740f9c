// A printer-class device (/dev/usb/lp0, /dev/lp0): written as it is, its status read from
// the printer port's status lines.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

#include "../backend.h"
#include "fd_line.h"
#include "posix_devices.h"
#include "system_reason.h"

namespace zt7310::line::posix {

namespace {

constexpr const char kSerialLine[] = "a serial line, not a printer device: open it as a serial line, with its settings";

class PrinterDevice : public Device {
public:
    PrinterDevice(std::string path, QueriesFactory queries) : path_(std::move(path)), makeQueries_(std::move(queries)) {}

    ~PrinterDevice() override { release(); }

    // Never waits: a device that is not ready to be opened says so at once. A file that
    // exists is appended to; nothing is created.
    Outcome open(int) override {
        if (!line_.waiter.unusable().empty()) return Outcome::failure(line_.waiter.unusable());
        const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return Outcome::failure(systemReason(errno));
        line_.adopt(fd, false, false);
        // A terminal written as it was left would turn each LF into CR LF, at a speed no one
        // chose: it is a serial line, to be opened as one.
        if (::isatty(fd)) {
            release();
            return Outcome::failure(kSerialLine);
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            release();
            return Outcome::failure(error == EWOULDBLOCK ? "the device is in use by another program"
                                                         : failedBecause("cannot lock the device", error));
        }
        queries_ = makeQueries_(fd);
        return Outcome::success();
    }

    WriteOutcome write(const unsigned char* bytes, std::size_t length, int timeoutMillis) override {
        return line_.write(bytes, length, timeoutMillis);
    }

    // A USB printer's last write may still be on its way when write() returns, and closing
    // the device would drop it: the device is closed once it can take more, which it says
    // when that write is done.
    Outcome finish(int timeoutMillis) override {
        const Deadline deadline(timeoutMillis);
        short revents = 0;
        int error = 0;
        switch (line_.waiter.wait(line_.fd(), POLLOUT, deadline, &revents, &error)) {
            case Waiter::Wake::ready: break;
            case Waiter::Wake::interrupted:
                release();
                return Outcome::failure("cancelled while the printer took the last write");
            case Waiter::Wake::timedOut:
                release();
                return Outcome::failure("the printer had not taken the last write after " +
                                        std::to_string(timeoutMillis) + " ms (write timeout)");
            case Waiter::Wake::failed:
                release();
                return Outcome::failure(failedBecause("cannot wait for the printer", error));
        }
        release();
        if (revents & POLLERR) return Outcome::failure("the device reported an error at the end of the job");
        return Outcome::success();
    }

    void discard() override { release(); }

    StatusAnswer status(int query, bool open, int) override {
        if (!open || !queries_) return StatusAnswer::notReady("the device is not open");
        return printerPortStatus(queries_->printerPort(), query);
    }

    void interrupt() override { line_.waiter.interrupt(); }
    void clearInterrupt() override { line_.waiter.clear(); }
    bool interrupted() const override { return line_.waiter.interrupted(); }

private:
    void release() {
        queries_.reset();
        line_.closeFd();
    }

    const std::string path_;
    const QueriesFactory makeQueries_;
    std::unique_ptr<DeviceQueries> queries_;
    FdLine line_;
};

}  // namespace

std::unique_ptr<Device> makePrinterDevice(const std::string& path, QueriesFactory queries) {
    return std::make_unique<PrinterDevice>(path, std::move(queries));
}

}  // namespace zt7310::line::posix

namespace zt7310::line {

std::unique_ptr<Device> makePrinterDevice(const std::string& path) {
    return posix::makePrinterDevice(path, posix::systemQueries);
}

}  // namespace zt7310::line

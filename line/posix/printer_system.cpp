// A printer-class device (/dev/usb/lp0, /dev/lp0) as POSIX opens it: appended to, never
// created, locked for this process, its status read from the printer port's status lines.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

#include "../backend.h"
#include "../printer_device.h"
#include "../reasons.h"
#include "fd_line.h"
#include "posix_devices.h"
#include "system_reason.h"

namespace zt7310::line::posix {

namespace {

class PosixPrinter : public PrinterSystem {
public:
    PosixPrinter(std::string path, QueriesFactory queries) : path_(std::move(path)), makeQueries_(std::move(queries)) {}

    SystemLine& line() override { return line_; }

    std::string open() override {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            // A printer out of paper or off-line may refuse the open itself.
            const int error = errno;
            return reason::printerTrouble(troubleOfErrno(error), systemReason(error));
        }
        line_.adopt(fd, false, false);
        // A terminal written as it was left would turn each LF into CR LF, at a speed no one
        // chose: it is a serial line, to be opened as one.
        if (::isatty(fd)) {
            line_.close();
            return reason::kSerialNotPrinter;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            line_.close();
            return error == EWOULDBLOCK ? reason::kDeviceInUse : reason::cannotLock(systemReason(error));
        }
        return {};
    }

    PrinterTrouble troubleOf(long systemError) const override {
        return troubleOfErrno(static_cast<int>(systemError));
    }

    std::unique_ptr<DeviceQueries> queries() override { return makeQueries_(line_.fd()); }

    // A USB printer's last write may still be on its way when write() returns; the device
    // says it can take more once that write is done.
    Waiter::Wake awaitLastWrite(const Deadline& deadline, std::string* why) override {
        short revents = 0;
        int error = 0;
        const Waiter::Wake wake = line_.waiter().wait(line_.fd(), POLLOUT, deadline, &revents, &error);
        if (wake == Waiter::Wake::failed) *why = systemReason(error);
        if (wake == Waiter::Wake::ready && (revents & POLLERR)) *why = reason::kErrorAtEnd;
        return wake;
    }

private:
    const std::string path_;
    const QueriesFactory makeQueries_;
    FdLine line_;
};

}  // namespace

std::unique_ptr<Device> makePrinterDevice(const std::string& path, QueriesFactory queries) {
    return line::makePrinterDevice(std::make_unique<PosixPrinter>(path, std::move(queries)));
}

}  // namespace zt7310::line::posix

namespace zt7310::line {

std::unique_ptr<Device> makePrinterDevice(const std::string& path) {
    return posix::makePrinterDevice(path, posix::systemQueries);
}

}  // namespace zt7310::line

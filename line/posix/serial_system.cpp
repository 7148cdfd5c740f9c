// A serial line (a terminal device) as POSIX opens it: without waiting for carrier and
// without becoming the process's controlling terminal, taken for this process alone, set
// raw and as asked through termios, and checked by reading the settings back.
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "../backend.h"
#include "../reasons.h"
#include "../serial_device.h"
#include "fd_line.h"
#include "posix_devices.h"
#include "system_reason.h"
#include "termios_settings.h"

namespace zt7310::line::posix {

namespace {

class PosixSerial : public SerialSystem {
public:
    PosixSerial(std::string path, QueriesFactory queries) : path_(std::move(path)), makeQueries_(std::move(queries)) {}

    SystemLine& line() override { return line_; }

    std::string open(const SerialSettings& settings) override {
        const int fd = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        // The open's failure is the system's reason alone: what failed is plain.
        if (fd < 0) return systemReason(errno);
        line_.adopt(fd, false, true);
        const std::string refused = takeAndSet(fd, settings);
        if (!refused.empty()) {
            close();
            return refused;
        }
        // Whatever arrived before the job is not the printer's answer to it. It is read and
        // let go of, not flushed: a flush would also drop an XON on its way in.
        line_.readAvailable();
        line_.received.clear();
        return {};
    }

    std::unique_ptr<DeviceQueries> queries() override { return makeQueries_(line_.fd()); }

    // termios has no DSR flow control.
    bool holdsOutputForDsr() const override { return false; }

    void dropOutput() override { ::tcflush(line_.fd(), TCOFLUSH); }

    void close() override {
        if (line_.fd() >= 0) ::ioctl(line_.fd(), TIOCNXCL);
        line_.close();
    }

private:
    // Exclusive use, then the settings; empty, or why the line cannot be used.
    static std::string takeAndSet(int fd, const SerialSettings& settings) {
        if (!::isatty(fd)) return std::string(reason::kNotSerial) + " (not a terminal device)";
        // No other process opens the line while it is ours (TIOCEXCL), and a process that
        // has it open already keeps it from us (the lock that serial programs take).
        if (::ioctl(fd, TIOCEXCL) != 0) return failedBecause("cannot take the line for this process alone", errno);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            return errno == EWOULDBLOCK ? reason::kLineInUse : reason::cannotLock(systemReason(errno));
        }
        termios current;
        if (::tcgetattr(fd, &current) != 0) return failedBecause("cannot read the line's settings", errno);
        termios wanted;
        const std::string impossible = makeTermios(current, settings, &wanted);
        if (!impossible.empty()) return impossible;
        if (::tcsetattr(fd, TCSANOW, &wanted) != 0) return reason::settingsRefused(systemReason(errno));
        termios got;
        if (::tcgetattr(fd, &got) != 0) return failedBecause("cannot read the line's settings back", errno);
        const std::string mismatch = settingsMismatch(settings, got);
        if (!mismatch.empty()) return reason::settingsNotTaken(mismatch);
        return {};
    }

    const std::string path_;
    const QueriesFactory makeQueries_;
    FdLine line_;
};

}  // namespace

std::unique_ptr<Device> makeSerialDevice(const std::string& path, const SerialSettings& settings,
                                         QueriesFactory queries) {
    return line::makeSerialDevice(std::make_unique<PosixSerial>(path, std::move(queries)), settings);
}

}  // namespace zt7310::line::posix

namespace zt7310::line {

std::string serialSettingsRefusal(const SerialSettings& settings) {
    const termios current{};
    termios wanted{};
    return posix::makeTermios(current, settings, &wanted);
}

std::unique_ptr<Device> makeSerialDevice(const std::string& path, const SerialSettings& settings) {
    return posix::makeSerialDevice(path, settings, posix::systemQueries);
}

}  // namespace zt7310::line

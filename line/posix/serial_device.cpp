// A serial line (a terminal device): opened without waiting for carrier and without
// becoming the process's controlling terminal, taken for this process alone, set raw and
// as asked, and checked by reading the settings back.
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "../backend.h"
#include "fd_line.h"
#include "posix_devices.h"
#include "system_queries.h"
#include "system_reason.h"
#include "termios_settings.h"

namespace zt7310::line::posix {

namespace {

// How often a draining line's output queue is looked at.
constexpr int kDrainPollMillis = 10;

class SerialDevice : public Device {
public:
    SerialDevice(std::string path, const SerialSettings& settings, QueriesFactory queries)
        : path_(std::move(path)), settings_(settings), makeQueries_(std::move(queries)) {}

    ~SerialDevice() override { release(); }

    Outcome open(int) override {
        if (!line_.waiter.unusable().empty()) return Outcome::failure(line_.waiter.unusable());
        const int fd = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        // The open's failure is the system's reason alone: what failed is plain.
        if (fd < 0) return Outcome::failure(systemReason(errno));
        line_.adopt(fd, false, true);
        const std::string refused = takeAndSet(fd);
        if (!refused.empty()) {
            release();
            return Outcome::failure(refused);
        }
        // Whatever arrived before the job is not the printer's answer to it. It is read and
        // let go of, not flushed: a flush would also drop an XON on its way in.
        line_.readAvailable();
        line_.received.clear();
        queries_ = makeQueries_(fd);
        return Outcome::success();
    }

    WriteOutcome write(const unsigned char* bytes, std::size_t length, int timeoutMillis) override {
        return line_.write(bytes, length, timeoutMillis);
    }

    // Waits while the output queue empties, for as long as it keeps going down.
    Outcome finish(int timeoutMillis) override {
        line_.readAvailable();
        Deadline stall(timeoutMillis);
        long before = -1;
        for (;;) {
            const DeviceAnswer queue = queries_->outputQueue();
            if (queue.kind == DeviceAnswer::Kind::failed) {
                discard();
                return Outcome::failure("cannot tell whether the line sent everything: " + queue.why);
            }
            // A device that cannot tell (a pseudo-terminal) has no queue to wait for.
            const long queued = queue.kind == DeviceAnswer::Kind::answered ? static_cast<long>(queue.value) : 0;
            if (queued <= 0) break;
            if (before < 0 || queued < before) stall.restart();
            before = queued;
            const Waiter::Wake wake = line_.waiter.pause(kDrainPollMillis, stall);
            if (wake == Waiter::Wake::ready) continue;
            discard();
            const std::string left = std::to_string(queued) + " bytes had not gone out";
            if (wake == Waiter::Wake::interrupted) return Outcome::failure("cancelled while " + left + "; dropped");
            return Outcome::failure(left + " after " + std::to_string(timeoutMillis) +
                                    " ms without progress (write timeout); dropped");
        }
        release();
        return Outcome::success();
    }

    void discard() override {
        if (line_.fd() >= 0) ::tcflush(line_.fd(), TCOFLUSH);
        release();
    }

    StatusAnswer status(int, bool open, int) override {
        if (!open || !queries_) return StatusAnswer::notReady("the line is not open");
        return modemLineStatus(queries_->modemLines(), settings_.ready);
    }

    void interrupt() override { line_.waiter.interrupt(); }
    void clearInterrupt() override { line_.waiter.clear(); }
    bool interrupted() const override { return line_.waiter.interrupted(); }
    std::vector<unsigned char> received() const override { return line_.received.kept(); }

private:
    // Exclusive use, then the settings; empty, or why the line cannot be used.
    std::string takeAndSet(int fd) {
        if (!::isatty(fd)) return "not a serial line (not a terminal device)";
        // No other process opens the line while it is ours (TIOCEXCL), and a process that
        // has it open already keeps it from us (the lock that serial programs take).
        if (::ioctl(fd, TIOCEXCL) != 0) return failedBecause("cannot take the line for this process alone", errno);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            return errno == EWOULDBLOCK ? "the line is in use by another program"
                                        : failedBecause("cannot lock the line", errno);
        }
        termios current;
        if (::tcgetattr(fd, &current) != 0) return failedBecause("cannot read the line's settings", errno);
        termios wanted;
        const std::string impossible = makeTermios(current, settings_, &wanted);
        if (!impossible.empty()) return impossible;
        if (::tcsetattr(fd, TCSANOW, &wanted) != 0) return failedBecause("the line refused its settings", errno);
        termios got;
        if (::tcgetattr(fd, &got) != 0) return failedBecause("cannot read the line's settings back", errno);
        const std::string mismatch = settingsMismatch(settings_, got);
        if (!mismatch.empty()) return "the line did not take its settings: " + mismatch;
        return {};
    }

    void release() {
        queries_.reset();
        if (line_.fd() >= 0) ::ioctl(line_.fd(), TIOCNXCL);
        line_.closeFd();
    }

    const std::string path_;
    const SerialSettings settings_;
    const QueriesFactory makeQueries_;
    std::unique_ptr<DeviceQueries> queries_;
    FdLine line_;
};

}  // namespace

std::unique_ptr<Device> makeSerialDevice(const std::string& path, const SerialSettings& settings,
                                         QueriesFactory queries) {
    return std::make_unique<SerialDevice>(path, settings, std::move(queries));
}

}  // namespace zt7310::line::posix

namespace zt7310::line {

std::unique_ptr<Device> makeSerialDevice(const std::string& path, const SerialSettings& settings) {
    return posix::makeSerialDevice(path, settings, posix::systemQueries);
}

}  // namespace zt7310::line

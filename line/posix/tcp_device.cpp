// A printer's raw TCP port (commonly 9100). Writing only hands bytes to the system; that
// the printer took them all shows when it closes the connection after the end of the
// job, as raw-port printers do. So the end of a job half-closes the connection and waits,
// bounded, for the printer's close; what the printer sends back meanwhile is kept.
#include <errno.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#if __has_include(<linux/sockios.h>)
#include <linux/sockios.h>
#endif

#include "../backend.h"
#include "fd_line.h"
#include "resolver.h"
#include "system_reason.h"

namespace zt7310::line::posix {

namespace {

// A printer that vanishes while the line is idle (an INP wait) is noticed after about a
// minute: the first probe after 30 s without traffic, then three more 10 s apart.
constexpr int kKeepAliveIdleSeconds = 30;
constexpr int kKeepAliveIntervalSeconds = 10;
constexpr int kKeepAliveProbes = 3;
// How often the wait for the printer's acknowledgement looks again.
constexpr int kAcknowledgePollMillis = 10;

void keepAlive(int fd) {
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
#ifdef TCP_KEEPIDLE
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &kKeepAliveIdleSeconds, sizeof kKeepAliveIdleSeconds);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &kKeepAliveIntervalSeconds, sizeof kKeepAliveIntervalSeconds);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &kKeepAliveProbes, sizeof kKeepAliveProbes);
#endif
}

class TcpDevice : public Device {
public:
    TcpDevice(std::string host, int port) : host_(std::move(host)), port_(port) {}

    ~TcpDevice() override { line_.closeFd(); }

    Outcome open(int timeoutMillis) override {
        if (!line_.waiter.unusable().empty()) return Outcome::failure(line_.waiter.unusable());
        const Deadline deadline(timeoutMillis);
        std::string why;
        const Addresses addresses = resolve(host_, port_, line_.waiter, deadline, &why);
        if (addresses.empty()) return Outcome::failure(why);
        // One address failed: its reason alone. Several: each with its reason.
        std::string failures;
        int tried = 0;
        std::string last;
        for (const Address& address : addresses) {
            last = connectTo(address, deadline);
            if (last.empty()) return Outcome::success();
            if (last == "cancelled") return Outcome::failure(last);
            ++tried;
            if (!failures.empty()) failures += "; ";
            failures += describe(address) + ": " + last;
            if (deadline.passed()) break;
        }
        return Outcome::failure(tried == 1 ? last : failures);
    }

    WriteOutcome write(const unsigned char* bytes, std::size_t length, int timeoutMillis) override {
        return line_.write(bytes, length, timeoutMillis);
    }

    Outcome finish(int timeoutMillis) override {
        const Outcome confirmed = confirm(timeoutMillis);
        if (confirmed.ok) {
            line_.closeFd();
        } else {
            reset();
        }
        return confirmed;
    }

    // The printer learns that the job was cut short: the connection is reset, not closed.
    void discard() override { reset(); }

    StatusAnswer status(int, bool open, int) override {
        if (!open) return StatusAnswer::notReady("the connection is not open");
        return StatusAnswer::ready("a raw TCP port cannot tell the printer's status: answered ready");
    }

    void interrupt() override { line_.waiter.interrupt(); }
    void clearInterrupt() override { line_.waiter.clear(); }
    bool interrupted() const override { return line_.waiter.interrupted(); }
    std::vector<unsigned char> received() const override { return line_.received.kept(); }

private:
    // Empty when connected; otherwise why not.
    std::string connectTo(const Address& address, const Deadline& deadline) {
        const int fd = ::socket(address.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) return systemReason(errno);
        line_.adopt(fd, true, true);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address.storage), address.length) != 0) {
            if (errno != EINPROGRESS) {
                const int error = errno;
                line_.closeFd();
                return systemReason(error);
            }
            short revents = 0;
            int error = 0;
            switch (line_.waiter.wait(fd, POLLOUT, deadline, &revents, &error)) {
                case Waiter::Wake::ready: break;
                case Waiter::Wake::interrupted: line_.closeFd(); return "cancelled";
                case Waiter::Wake::timedOut:
                    line_.closeFd();
                    return "no connection within " + std::to_string(deadline.millis()) + " ms";
                case Waiter::Wake::failed: line_.closeFd(); return systemReason(error);
            }
            socklen_t length = sizeof error;
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
            if (error != 0) {
                line_.closeFd();
                return systemReason(error);
            }
        }
        keepAlive(fd);
        return {};
    }

    Outcome confirm(int timeoutMillis) {
        const Deadline deadline(timeoutMillis);
        line_.readAvailable();
        if (!line_.readFailure.empty()) return brokenOff();
        if (::shutdown(line_.fd(), SHUT_WR) != 0) return Outcome::failure(failedBecause("cannot end the job", errno));
        while (!line_.peerEnded) {
            short revents = 0;
            int error = 0;
            switch (line_.waiter.wait(line_.fd(), POLLIN, deadline, &revents, &error)) {
                case Waiter::Wake::ready: break;
                case Waiter::Wake::interrupted: return Outcome::failure("cancelled while waiting for the printer");
                case Waiter::Wake::timedOut: return keptOpen(timeoutMillis);
                case Waiter::Wake::failed: return Outcome::failure(failedBecause("cannot wait for the printer", error));
            }
            line_.readAvailable();
            if (!line_.readFailure.empty()) return brokenOff();
        }
        return acknowledged(deadline, timeoutMillis);
    }

    // The printer has closed; every byte sent, the end of the job included, must have
    // been acknowledged by it.
    Outcome acknowledged(const Deadline& deadline, int timeoutMillis) {
#ifdef SIOCOUTQ
        for (;;) {
            int unacknowledged = 0;
            if (::ioctl(line_.fd(), SIOCOUTQ, &unacknowledged) != 0 || unacknowledged <= 0) break;
            const Waiter::Wake wake = line_.waiter.pause(kAcknowledgePollMillis, deadline);
            if (wake == Waiter::Wake::interrupted) return Outcome::failure("cancelled while waiting for the printer");
            if (wake != Waiter::Wake::ready) {
                return Outcome::failure("the printer closed the connection, but " + std::to_string(unacknowledged) +
                                        " bytes sent to it were not acknowledged within " +
                                        std::to_string(timeoutMillis) + " ms");
            }
        }
#else
        (void)deadline;
        (void)timeoutMillis;
#endif
        return Outcome::success();
    }

    Outcome brokenOff() const {
        return Outcome::failure("the connection broke before the printer confirmed the job: " + line_.readFailure);
    }

    static Outcome keptOpen(int timeoutMillis) {
        return Outcome::failure("the printer kept the connection open for " + std::to_string(timeoutMillis) +
                                " ms after the end of the job");
    }

    void reset() {
        if (line_.fd() >= 0) {
            const linger abort{1, 0};
            ::setsockopt(line_.fd(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        }
        line_.closeFd();
    }

    const std::string host_;
    const int port_;
    FdLine line_;
};

}  // namespace

}  // namespace zt7310::line::posix

namespace zt7310::line {

std::unique_ptr<Device> makeTcpDevice(const std::string& host, int port) {
    return std::make_unique<posix::TcpDevice>(host, port);
}

}  // namespace zt7310::line

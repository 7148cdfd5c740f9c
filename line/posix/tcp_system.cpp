// A raw TCP connection as POSIX makes it: a non-blocking socket with keep-alive, and the
// kernel's count of bytes the printer has not acknowledged.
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
#include "../tcp_device.h"
#include "datagrams.h"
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

// Option failures are ignored, so keep-alive is best effort. Where TCP_KEEPIDLE is absent, only
// SO_KEEPALIVE is set and the system's own timings apply.
void keepAlive(int fd) {
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
#ifdef TCP_KEEPIDLE
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &kKeepAliveIdleSeconds, sizeof kKeepAliveIdleSeconds);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &kKeepAliveIntervalSeconds, sizeof kKeepAliveIntervalSeconds);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &kKeepAliveProbes, sizeof kKeepAliveProbes);
#endif
}

// Every operation works on the one descriptor held by line_. connect puts each new socket there,
// and reset or the line's close ends it.
class PosixTcp : public TcpSystem {
public:
    SystemLine& line() override { return line_; }

    std::unique_ptr<Lookup> lookUp(const std::string& host, int port) override { return posix::lookUp(host, port); }
    std::string describe(const Address& address) const override { return posix::describe(address); }

    Waiter::Wake connect(const Address& address, const Deadline& deadline, std::string* why) override {
        const int fd = ::socket(address.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) return failed(errno, why);
        line_.adopt(fd, true, true);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(address.storage), static_cast<socklen_t>(address.length)) !=
            0) {
            // EINPROGRESS is the normal answer of a non-blocking connect; any other errno is the
            // refusal itself.
            if (errno != EINPROGRESS) return failed(errno, why);
            short revents = 0;
            int error = 0;
            const Waiter::Wake wake = line_.waiter().wait(fd, POLLOUT, deadline, &revents, &error);
            if (wake == Waiter::Wake::failed) return failed(error, why);
            // interrupted and timedOut pass back without a reason, and the caller words them.
            if (wake != Waiter::Wake::ready) return wake;
            socklen_t length = sizeof error;
            // Becoming writable only says that the attempt ended; SO_ERROR says how, for example
            // ECONNREFUSED. If getsockopt itself fails, its own errno is reported.
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
            if (error != 0) return failed(error, why);
        }
        keepAlive(fd);
        return Waiter::Wake::ready;
    }

    bool peerEnded() const override { return line_.peerEnded; }
    std::string peerFailure() const override { return line_.readFailure; }

    bool endOutput(std::string* why) override {
        // SHUT_WR half-closes, so the printer sees the end of the job while its replies can still
        // be read.
        if (::shutdown(line_.fd(), SHUT_WR) == 0) return true;
        *why = systemReason(errno);
        return false;
    }

    Waiter::Wake awaitInput(const Deadline& deadline, std::string* why) override {
        short revents = 0;
        int error = 0;
        const Waiter::Wake wake = line_.waiter().wait(line_.fd(), POLLIN, deadline, &revents, &error);
        // why is set only on failed; other wakes leave it as it was.
        if (wake == Waiter::Wake::failed) *why = systemReason(error);
        return wake;
    }

    // Bytes the printer has not yet acknowledged, or -1 when that cannot be told because this
    // system has no SIOCOUTQ or the ioctl failed. 0 means every byte sent was acknowledged.
    long unacknowledged() override {
#ifdef SIOCOUTQ
        int bytes = 0;
        if (::ioctl(line_.fd(), SIOCOUTQ, &bytes) == 0) return bytes;
#endif
        return -1;
    }

    void reset() override {
        if (line_.fd() >= 0) {
            // Linger on with a zero time makes the close reset the connection (RST) and drop
            // unsent data, instead of ending it with an orderly FIN.
            const linger abort{1, 0};
            ::setsockopt(line_.fd(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        }
        line_.close();
    }

    // A new DatagramSystem on each call.
    std::unique_ptr<DatagramSystem> datagrams() override { return makeDatagrams(); }

private:
    // Reads nothing from errno itself: callers pass it at once, before another call could change
    // it.
    static Waiter::Wake failed(int error, std::string* why) {
        *why = systemReason(error);
        return Waiter::Wake::failed;
    }

    FdLine line_;
};

}  // namespace

}  // namespace zt7310::line::posix

namespace zt7310::line {

std::unique_ptr<Device> makeTcpDevice(const std::string& host, int port) {
    return makeTcpDevice(std::make_unique<posix::PosixTcp>(), host, port);
}

}  // namespace zt7310::line

/*
 * Sends UDP requests to an agent and receives its replies over one connected, non-blocking socket.
 * lookUp() and describe() go straight to the POSIX resolver. connect() must come before send() and
 * receive() and replaces any earlier socket, while close() may be called at any time and more than
 * once.
 */
#include "datagrams.h"

#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "../tcp_device.h"
#include "resolver.h"
#include "system_reason.h"

namespace zt7310::line::posix {

namespace {

// The largest reply taken: the agent's answer to three names is far smaller.
constexpr std::size_t kMostBytes = 65535;

class PosixDatagrams : public DatagramSystem {
public:
    ~PosixDatagrams() override { close(); }

    std::unique_ptr<Lookup> lookUp(const std::string& host, int port) override { return posix::lookUp(host, port); }
    std::string describe(const Address& address) const override { return posix::describe(address); }

    std::string connect(const Address& address) override {
        // A second connect() first drops the earlier socket, so at most one descriptor is held.
        close();
        fd_ = ::socket(address.family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd_ < 0) return systemReason(errno);
        // Connecting a datagram socket fixes the peer for send() and has the system drop datagrams
        // from any other address.
        if (::connect(fd_, reinterpret_cast<const sockaddr*>(address.storage), static_cast<socklen_t>(address.length)) !=
            0) {
            const int error = errno;
            close();
            return systemReason(error);
        }
        return {};
    }

    std::string send(const std::vector<unsigned char>& bytes) override {
        const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0) return systemReason(errno);
        // A short datagram counts as a failure, as the agent would get a cut request.
        if (static_cast<std::size_t>(sent) != bytes.size()) return "the request went out cut short";
        return {};
    }

    Waiter::Wake receive(const Deadline& deadline, std::vector<unsigned char>* bytes, std::string* why) override {
        for (;;) {
            pollfd watched{fd_, POLLIN, 0};
            // EINTR is retried with what remains of the deadline.
            const int ready = ::poll(&watched, 1, deadline.remainingMillis());
            if (ready < 0 && errno == EINTR) continue;
            if (ready < 0) {
                *why = systemReason(errno);
                return Waiter::Wake::failed;
            }
            if (ready == 0) return Waiter::Wake::timedOut;
            // Room for the largest reply, cut back to its real size after recv; a longer datagram
            // would be truncated by recv.
            bytes->resize(kMostBytes);
            const ssize_t got = ::recv(fd_, bytes->data(), bytes->size(), 0);
            // EAGAIN after poll said readable is a spurious wake-up: the loop polls again.
            if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            if (got < 0) {
                // Such as ECONNREFUSED: nothing listens on the agent's port.
                *why = systemReason(errno);
                bytes->clear();
                return Waiter::Wake::failed;
            }
            bytes->resize(static_cast<std::size_t>(got));
            return Waiter::Wake::ready;
        }
    }

    void close() override {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

}  // namespace

std::unique_ptr<DatagramSystem> makeDatagrams() {
    return std::make_unique<PosixDatagrams>();
}

}  // namespace zt7310::line::posix

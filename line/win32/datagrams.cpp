/*
 * Gives the line UDP over Winsock. The constructor starts Winsock 2.2 and remembers whether that
 * worked. connect() opens a UDP socket bound to one peer, so send() and receive() need no address.
 * receive() waits with WSAPoll() until the deadline, then reads one datagram. Name lookups and
 * descriptions go to the resolver's functions. connect() must come before send() or receive(); the
 * destructor closes the socket and calls WSACleanup() only after a successful start.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include "datagrams.h"

#include "../tcp_device.h"
#include "resolver.h"
#include "system_text.h"

namespace zt7310::line::win32 {

namespace {

// The largest reply taken: the agent's answer to three names is far smaller.
constexpr int kMostBytes = 65535;

class Win32Datagrams : public DatagramSystem {
public:
    Win32Datagrams() {
        WSADATA data;
        // WSACleanup() may only follow a WSAStartup() that succeeded, so the result is kept;
        // connect() refuses to work while it is false.
        winsock_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }

    ~Win32Datagrams() override {
        close();
        if (winsock_) WSACleanup();
    }

    std::unique_ptr<Lookup> lookUp(const std::string& host, int port) override { return win32::lookUp(host, port); }
    std::string describe(const Address& address) const override { return win32::describe(address); }

    std::string connect(const Address& address) override {
        // Any earlier socket is dropped first, so one object holds at most one socket.
        close();
        if (!winsock_) return "Winsock cannot be started";
        socket_ = ::socket(address.family, SOCK_DGRAM, IPPROTO_UDP);
        if (socket_ == INVALID_SOCKET) return systemReason(WSAGetLastError());
        if (::connect(socket_, reinterpret_cast<const sockaddr*>(address.storage), address.length) != 0) {
            // The error is read before close(), since closesocket() could set a new last error.
            const DWORD error = WSAGetLastError();
            close();
            return systemReason(error);
        }
        return {};
    }

    std::string send(const std::vector<unsigned char>& bytes) override {
        const int sent = ::send(socket_, reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), 0);
        if (sent == SOCKET_ERROR) return systemReason(WSAGetLastError());
        // A datagram only partly sent counts as a failure and is not sent again.
        if (static_cast<std::size_t>(sent) != bytes.size()) return "the request went out cut short";
        return {};
    }

    Waiter::Wake receive(const Deadline& deadline, std::vector<unsigned char>* bytes, std::string* why) override {
        WSAPOLLFD watched{};
        watched.fd = socket_;
        watched.events = POLLRDNORM;
        const int ready = WSAPoll(&watched, 1, deadline.remainingMillis());
        if (ready == SOCKET_ERROR) {
            *why = systemReason(WSAGetLastError());
            return Waiter::Wake::failed;
        }
        if (ready == 0) return Waiter::Wake::timedOut;
        // The buffer is sized for the largest datagram and then cut to what recv() returned; a
        // 120-byte reply leaves a size of 120.
        bytes->resize(kMostBytes);
        const int got = ::recv(socket_, reinterpret_cast<char*>(bytes->data()), kMostBytes, 0);
        if (got == SOCKET_ERROR) {
            // Such as WSAECONNRESET: nothing listens on the agent's port.
            *why = systemReason(WSAGetLastError());
            bytes->clear();
            return Waiter::Wake::failed;
        }
        bytes->resize(static_cast<std::size_t>(got));
        return Waiter::Wake::ready;
    }

    void close() override {
        if (socket_ != INVALID_SOCKET) ::closesocket(socket_);
        socket_ = INVALID_SOCKET;
    }

private:
    bool winsock_ = false;
    // INVALID_SOCKET means there is no socket, so calling close() twice is harmless.
    SOCKET socket_ = INVALID_SOCKET;
};

}  // namespace

std::unique_ptr<DatagramSystem> makeDatagrams() {
    return std::make_unique<Win32Datagrams>();
}

}  // namespace zt7310::line::win32

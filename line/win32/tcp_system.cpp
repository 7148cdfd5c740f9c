// A raw TCP connection as Winsock makes it: a socket watched through its event, with
// keep-alive. Windows does not tell how much the printer has acknowledged.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "../backend.h"
#include "../tcp_device.h"
#include "datagrams.h"
#include "resolver.h"
#include "socket_line.h"
#include "system_text.h"

namespace zt7310::line::win32 {

namespace {

// Gives the shared TCP code its Winsock parts over one SocketLine, whose socket and event every
// method here uses.
class Win32Tcp : public TcpSystem {
public:
    SystemLine& line() override { return line_; }

    std::unique_ptr<Lookup> lookUp(const std::string& host, int port) override { return win32::lookUp(host, port); }
    std::string describe(const Address& address) const override { return win32::describe(address); }

    Waiter::Wake connect(const Address& address, const Deadline& deadline, std::string* why) override {
        *why = line_.makeSocket(address.family);
        if (!why->empty()) return Waiter::Wake::failed;
        // A connect still in progress answers WSAEWOULDBLOCK, which is not a failure; the loop
        // below then waits for its outcome.
        if (::connect(line_.socket(), reinterpret_cast<const sockaddr*>(address.storage), address.length) != 0 &&
            WSAGetLastError() != WSAEWOULDBLOCK) {
            *why = systemReason(WSAGetLastError());
            return Waiter::Wake::failed;
        }
        // The event can be signalled by network events other than FD_CONNECT. Those are read and
        // cleared, and the wait starts again until FD_CONNECT, the deadline or an interruption.
        for (;;) {
            DWORD waitError = 0;
            const Waiter::Wake wake = line_.waiter().wait(line_.event(), deadline, &waitError);
            // why is set only on failure; timedOut and interrupted go back with it unchanged.
            if (wake == Waiter::Wake::failed) *why = systemReason(waitError);
            if (wake != Waiter::Wake::ready) return wake;
            WSANETWORKEVENTS events{};
            if (WSAEnumNetworkEvents(line_.socket(), line_.event(), &events) != 0) {
                *why = failedBecause("cannot read the socket's events", WSAGetLastError());
                return Waiter::Wake::failed;
            }
            if (events.lNetworkEvents & FD_CONNECT) {
                // The slot holds the outcome of the connect, 0 for success, or else a system error
                // that becomes the reason.
                const int error = events.iErrorCode[FD_CONNECT_BIT];
                if (error == 0) return Waiter::Wake::ready;
                *why = systemReason(static_cast<DWORD>(error));
                return Waiter::Wake::failed;
            }
        }
    }

    bool peerEnded() const override { return line_.peerEnded; }
    std::string peerFailure() const override { return line_.peerFailure; }

    bool endOutput(std::string* why) override {
        // SD_SEND closes only the sending half, so the printer's answer can still be read
        // afterwards.
        if (::shutdown(line_.socket(), SD_SEND) == 0) return true;
        *why = systemReason(WSAGetLastError());
        return false;
    }

    Waiter::Wake awaitInput(const Deadline& deadline, std::string* why) override {
        DWORD error = 0;
        // This only waits on the event; reading the data and the network events is left to the
        // caller.
        const Waiter::Wake wake = line_.waiter().wait(line_.event(), deadline, &error);
        if (wake == Waiter::Wake::failed) *why = systemReason(error);
        return wake;
    }

    long unacknowledged() override { return -1; }

    void reset() override { line_.reset(); }

    std::unique_ptr<DatagramSystem> datagrams() override { return makeDatagrams(); }

private:
    SocketLine line_;
};

}  // namespace

}  // namespace zt7310::line::win32

namespace zt7310::line {

// The shared overload takes ownership of a fresh Win32Tcp for each device it makes.
std::unique_ptr<Device> makeTcpDevice(const std::string& host, int port) {
    return makeTcpDevice(std::make_unique<win32::Win32Tcp>(), host, port);
}

}  // namespace zt7310::line

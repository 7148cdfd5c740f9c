// A Windows connection: a Winsock socket made non-blocking by WSAEventSelect, every wait
// on its event through the EventWaiter. What the printer sends back is read as its event
// says it came.
#pragma once

#include <winsock2.h>

#include <cstddef>
#include <string>

#include "../system_line.h"
#include "event_waiter.h"

namespace zt7310::line::win32 {

class SocketLine : public SystemLine {
public:
    SocketLine();
    ~SocketLine() override;

    std::string unusable() const override;
    EventWaiter& waiter() override { return waiter_; }
    const EventWaiter& waiter() const override { return waiter_; }
    bool isOpen() const override { return socket_ != INVALID_SOCKET; }
    WriteOutcome write(const unsigned char* bytes, std::size_t length, int timeoutMillis) override;
    // Takes what the socket's event recorded: bytes to read, the printer's end.
    void readAvailable() override;
    void close() override { closeSocket(false); }
    // Ends the connection at once (RST), dropping what was not sent.
    void reset() { closeSocket(true); }

    // A new socket for family, watched through the line's event; empty, or why not.
    std::string makeSocket(int family);
    SOCKET socket() const { return socket_; }
    WSAEVENT event() const { return event_; }

    bool peerEnded = false;
    std::string peerFailure;

private:
    void receive();
    void closeSocket(bool reset);

    EventWaiter waiter_;
    std::string unusable_;
    bool winsock_ = false;
    WSAEVENT event_ = WSA_INVALID_EVENT;
    SOCKET socket_ = INVALID_SOCKET;
};

}  // namespace zt7310::line::win32

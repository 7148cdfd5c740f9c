/*
 * Wraps one Winsock session, one event and at most one socket at a time for the printer
 * connection. makeSocket replaces any earlier socket, clears what the previous connection left,
 * and ties connect, write, read and close notices to the event. write sends in pieces and waits on
 * the event whenever the socket would block. After each wake it calls readAvailable, so replies
 * and closes from the printer are recorded while the job is still going out. receive fills
 * received, peerEnded and peerFailure; closeSocket can end the connection with a reset.
 */
#include "socket_line.h"

#include "../reasons.h"
#include "system_text.h"

namespace zt7310::line::win32 {

namespace {

// This is the most any single send call is handed, and it stays within send's int length.
constexpr int kPieceBytes = 64 * 1024;

}  // namespace

// Failures are recorded in unusable_ instead of thrown. winsock_ is set only after a successful
// WSAStartup, so the destructor calls WSACleanup only to pair with it.
SocketLine::SocketLine() {
    WSADATA data;
    const int started = WSAStartup(MAKEWORD(2, 2), &data);
    if (started != 0) {
        unusable_ = failedBecause("cannot start Winsock", static_cast<DWORD>(started));
        return;
    }
    winsock_ = true;
    event_ = WSACreateEvent();
    if (event_ == WSA_INVALID_EVENT) unusable_ = failedBecause("cannot make a socket event", WSAGetLastError());
}

// The socket is closed before the event it is selected on, and both are released before
// WSACleanup.
SocketLine::~SocketLine() {
    closeSocket(false);
    if (event_ != WSA_INVALID_EVENT) WSACloseEvent(event_);
    if (winsock_) WSACleanup();
}

// The line's own failure wins; otherwise the waiter's failure is reported.
std::string SocketLine::unusable() const {
    return unusable_.empty() ? waiter_.unusable() : unusable_;
}

// Clearing received and the peer fields keeps bytes or an end from the previous connection from
// being read as this one's.
std::string SocketLine::makeSocket(int family) {
    closeSocket(false);
    received.clear();
    peerEnded = false;
    peerFailure.clear();
    socket_ = ::socket(family, SOCK_STREAM, IPPROTO_TCP);
    if (socket_ == INVALID_SOCKET) return failedBecause("cannot make a socket", WSAGetLastError());
    // Non-blocking from here on; every wait is on the event.
    if (WSAEventSelect(socket_, event_, FD_CONNECT | FD_WRITE | FD_READ | FD_CLOSE) != 0) {
        return failedBecause("cannot watch the socket", WSAGetLastError());
    }
    // Keepalive is requested, but its result is ignored.
    BOOL on = TRUE;
    setsockopt(socket_, SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<const char*>(&on), sizeof on);
    return {};
}

WriteOutcome SocketLine::write(const unsigned char* bytes, std::size_t length, int timeoutMillis) {
    WriteOutcome outcome;
    // The deadline restarts after every accepted send, so timeoutMillis bounds a stall without
    // progress, not the whole write.
    Deadline stall(timeoutMillis);
    while (outcome.taken < length) {
        if (waiter_.interrupted()) return {outcome.taken, false, reason::kCancelled};
        const std::size_t left = length - outcome.taken;
        // With 100000 bytes left, the first piece is 65536 and the next is 34464.
        const int piece = left < kPieceBytes ? static_cast<int>(left) : kPieceBytes;
        const int sent = ::send(socket_, reinterpret_cast<const char*>(bytes + outcome.taken), piece, 0);
        if (sent > 0) {
            outcome.taken += static_cast<std::size_t>(sent);
            stall.restart();
            continue;
        }
        const int error = WSAGetLastError();
        if (error != WSAEWOULDBLOCK) {
            // A reset read first leaves the send only a broken connection to report.
            return {outcome.taken, false, peerFailure.empty() ? systemReason(static_cast<DWORD>(error)) : peerFailure};
        }
        DWORD waitError = 0;
        switch (waiter_.wait(event_, stall, &waitError)) {
            case Waiter::Wake::interrupted: return {outcome.taken, false, reason::kCancelled};
            // A stall is the only outcome that sets the fifth field true.
            case Waiter::Wake::timedOut: return {outcome.taken, false, reason::stalled(timeoutMillis), 0, true};
            case Waiter::Wake::failed: return {outcome.taken, false, reason::cannotWait(systemReason(waitError))};
            case Waiter::Wake::ready: break;
        }
        // Any of the four network events can wake the wait. Enumerating them resets the event,
        // which keeps the next wait from returning at once, and it picks up replies or a close.
        readAvailable();
    }
    return outcome;
}

void SocketLine::readAvailable() {
    WSANETWORKEVENTS events{};
    if (socket_ == INVALID_SOCKET || WSAEnumNetworkEvents(socket_, event_, &events) != 0) return;
    if (events.lNetworkEvents & (FD_READ | FD_CLOSE)) receive();
    if (events.lNetworkEvents & FD_CLOSE) {
        // An abortive close keeps its reason, but only when no earlier failure is already
        // recorded. A graceful close drains the remaining bytes before marking the end.
        const int error = events.iErrorCode[FD_CLOSE_BIT];
        if (error != 0 && peerFailure.empty()) peerFailure = systemReason(static_cast<DWORD>(error));
        if (error == 0) {
            receive();
            peerEnded = true;
        }
    }
}

// The loop reads until the socket would block. A zero count is the printer's orderly end. Any
// other error is recorded only if it is the first.
void SocketLine::receive() {
    char bytes[4096];
    for (;;) {
        const int count = ::recv(socket_, bytes, sizeof bytes, 0);
        if (count > 0) {
            received.add(reinterpret_cast<const unsigned char*>(bytes), static_cast<std::size_t>(count));
            continue;
        }
        if (count == 0) {
            peerEnded = true;
            return;
        }
        const int error = WSAGetLastError();
        if (error != WSAEWOULDBLOCK && peerFailure.empty()) peerFailure = systemReason(static_cast<DWORD>(error));
        return;
    }
}

// A zero linger makes closesocket send a reset and drop unsent data; without it the close is
// graceful.
void SocketLine::closeSocket(bool reset) {
    if (socket_ == INVALID_SOCKET) return;
    if (reset) {
        linger now{1, 0};
        setsockopt(socket_, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&now), sizeof now);
    }
    ::closesocket(socket_);
    socket_ = INVALID_SOCKET;
}

}  // namespace zt7310::line::win32

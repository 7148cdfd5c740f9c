// A printer's raw TCP port through Winsock: a lookup and a connect bounded by the write
// timeout and ended by cancel(), keep-alive on, writes bounded by the write timeout, and at
// the end a half-close after which the printer must close its side within the timeout:
// that is the confirmation a raw port gives. What the printer sends meanwhile is kept,
// bounded.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "../backend.h"
#include "../received_bytes.h"
#include "resolver.h"
#include "system_text.h"
#include "waiter.h"

namespace zt7310::line::win32 {

namespace {

// The largest send per call: 150000 bytes go out as 65536, 65536 and 18928.
constexpr int kPieceBytes = 64 * 1024;

class TcpDevice : public Device {
public:
    // Each device starts Winsock and the destructor cleans it up. A failure here is kept in
    // unusable_ and returned by every open, not thrown.
    TcpDevice(std::string host, int port) : host_(std::move(host)), port_(port) {
        WSADATA data;
        const int started = WSAStartup(MAKEWORD(2, 2), &data);
        if (started != 0) {
            unusable_ = failedBecause("cannot start Winsock", static_cast<DWORD>(started));
            return;
        }
        winsock_ = true;
        // One event serves every socket the device makes; connectTo binds each new socket to it.
        event_ = WSACreateEvent();
        if (event_ == WSA_INVALID_EVENT) unusable_ = failedBecause("cannot make a socket event", WSAGetLastError());
    }

    // Closed without reset, then the event, then Winsock: the reverse of construction.
    ~TcpDevice() override {
        closeSocket(false);
        if (event_ != WSA_INVALID_EVENT) WSACloseEvent(event_);
        if (winsock_) WSACleanup();
    }

    // Bytes received and the printer's end are forgotten, so each job starts clean. One deadline
    // bounds the lookup and all the connects together: with 5000 ms and a lookup taking 1000, the
    // addresses share the remaining 4000.
    Outcome open(int timeoutMillis) override {
        if (!unusable_.empty()) return Outcome::failure(unusable_);
        if (!waiter_.unusable().empty()) return Outcome::failure(waiter_.unusable());
        received_.clear();
        peerEnded_ = false;
        peerFailure_.clear();
        const Deadline deadline(timeoutMillis);
        std::vector<Address> addresses;
        std::string why = resolve(host_, port_, waiter_, deadline, timeoutMillis, &addresses);
        // Addresses are tried in the order resolve gave them. The first that connects stops the
        // loop, and so does a cancel. If all fail, why holds the last address's reason, or the
        // lookup's if there was no address.
        for (const Address& address : addresses) {
            why = connectTo(address, deadline, timeoutMillis);
            if (why.empty() || interrupted()) break;
        }
        if (!why.empty()) {
            // Resets any socket a failed attempt left.
            closeSocket(true);
            return Outcome::failure(why);
        }
        return Outcome::success();
    }

    WriteOutcome write(const unsigned char* bytes, std::size_t length, int timeoutMillis) override {
        WriteOutcome outcome;
        // The deadline measures time without progress, not the whole write: it restarts after each
        // piece the socket takes, so a slow printer that keeps taking bytes is never timed out.
        Deadline stall(timeoutMillis);
        while (outcome.taken < length) {
            if (interrupted()) return {outcome.taken, false, "cancelled"};
            const std::size_t left = length - outcome.taken;
            const int piece = left < kPieceBytes ? static_cast<int>(left) : kPieceBytes;
            const int sent = ::send(socket_, reinterpret_cast<const char*>(bytes + outcome.taken), piece, 0);
            if (sent > 0) {
                outcome.taken += static_cast<std::size_t>(sent);
                stall.restart();
                continue;
            }
            const int error = WSAGetLastError();
            // WSAEWOULDBLOCK means the send buffer is full, so the loop waits for the event. Any
            // other error ends the write.
            if (error != WSAEWOULDBLOCK) return {outcome.taken, false, sendFailure(error)};
            DWORD waitError = 0;
            switch (waiter_.wait(event_, stall, &waitError)) {
                case Waiter::Wake::interrupted: return {outcome.taken, false, "cancelled"};
                case Waiter::Wake::timedOut:
                    return {outcome.taken, false,
                            "the printer took no byte for " + std::to_string(timeoutMillis) + " ms (write timeout)"};
                case Waiter::Wake::failed:
                    return {outcome.taken, false, failedBecause("cannot wait for the connection", waitError)};
                case Waiter::Wake::ready: break;
            }
            // Reads what the printer sent meanwhile, so a printer that talks back cannot block on
            // its own output while the write waits on it.
            takeEvents();
        }
        return outcome;
    }

    // The half-close, then what the printer says until it closes its side.
    Outcome finish(int timeoutMillis) override {
        // Collects what arrived during the last writes.
        takeEvents();
        // A printer that closed first may not have read the end of the job.
        if (peerEnded_ || !peerFailure_.empty()) {
            const std::string why = peerFailure_.empty() ? "the printer closed the connection" : peerFailure_;
            closeSocket(true);
            return Outcome::failure("not confirmed: " + why + " before the end of the job");
        }
        // SD_SEND ends only the sending side: the printer sees the end of the job, and the socket
        // still reads its reply and its close.
        if (::shutdown(socket_, SD_SEND) != 0) {
            const Outcome failed = Outcome::failure(failedBecause("cannot end the job on the connection", WSAGetLastError()));
            closeSocket(true);
            return failed;
        }
        const Deadline deadline(timeoutMillis);
        // Each wake reads and records; the loop ends when the printer closes, fails, or the
        // deadline passes.
        while (!peerEnded_ && peerFailure_.empty()) {
            DWORD waitError = 0;
            const Waiter::Wake wake = waiter_.wait(event_, deadline, &waitError);
            if (wake == Waiter::Wake::ready) {
                takeEvents();
                continue;
            }
            closeSocket(true);
            if (wake == Waiter::Wake::interrupted) return Outcome::failure("cancelled while the printer confirmed the job");
            if (wake == Waiter::Wake::failed) return Outcome::failure(failedBecause("cannot wait for the connection", waitError));
            return Outcome::failure("not confirmed: the printer kept the connection open " + std::to_string(timeoutMillis) +
                                    " ms after the end of the job (write timeout)");
        }
        if (!peerFailure_.empty()) {
            closeSocket(true);
            return Outcome::failure("not confirmed: " + peerFailure_);
        }
        // Confirmed and nothing left to send, so the socket closes without a reset.
        closeSocket(false);
        return Outcome::success();
    }

    // A reset drops unsent bytes, so the printer sees the job break off rather than end in order.
    void discard() override { closeSocket(true); }

    // The connection carries no status back; an open one is answered ready.
    StatusAnswer status(int, bool open, int) override {
        if (!open) return StatusAnswer::notReady("the connection is not open");
        return StatusAnswer::ready("a raw TCP port cannot tell the printer's status: answered ready");
    }

    // Cancel works through waiter_: the waits in open, write and finish return interrupted, and
    // the loops also check interrupted() between steps.
    void interrupt() override { waiter_.interrupt(); }
    void clearInterrupt() override { waiter_.clear(); }
    bool interrupted() const override { return waiter_.interrupted(); }
    std::vector<unsigned char> received() const override { return received_.kept(); }

private:
    std::string where() const { return host_ + ":" + std::to_string(port_); }

    // Empty when connected, else why not.
    std::string connectTo(const Address& address, const Deadline& deadline, int timeoutMillis) {
        // Closes, without reset, a socket left by the previous address.
        closeSocket(false);
        socket_ = ::socket(address.family, SOCK_STREAM, IPPROTO_TCP);
        if (socket_ == INVALID_SOCKET) return failedBecause("cannot make a socket", WSAGetLastError());
        // Non-blocking from here on; every wait is on the event.
        if (WSAEventSelect(socket_, event_, FD_CONNECT | FD_WRITE | FD_READ | FD_CLOSE) != 0) {
            return failedBecause("cannot watch the socket", WSAGetLastError());
        }
        BOOL on = TRUE;
        setsockopt(socket_, SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<const char*>(&on), sizeof on);
        // A non-blocking connect returns WSAEWOULDBLOCK while it is under way; only another error
        // fails at once.
        if (::connect(socket_, reinterpret_cast<const sockaddr*>(&address.address), address.length) != 0 &&
            WSAGetLastError() != WSAEWOULDBLOCK) {
            return failedBecause("cannot connect to " + where(), WSAGetLastError());
        }
        // The event may wake for other events first, so waiting goes on until FD_CONNECT arrives,
        // within the shared deadline.
        for (;;) {
            DWORD waitError = 0;
            switch (waiter_.wait(event_, deadline, &waitError)) {
                case Waiter::Wake::interrupted: return "cancelled";
                case Waiter::Wake::timedOut:
                    return "no connection to " + where() + " within " + std::to_string(timeoutMillis) +
                           " ms (write timeout)";
                case Waiter::Wake::failed: return failedBecause("cannot wait for the connection", waitError);
                case Waiter::Wake::ready: break;
            }
            WSANETWORKEVENTS events{};
            if (WSAEnumNetworkEvents(socket_, event_, &events) != 0) {
                return failedBecause("cannot read the socket's events", WSAGetLastError());
            }
            if (events.lNetworkEvents & FD_CONNECT) {
                const int error = events.iErrorCode[FD_CONNECT_BIT];
                // For example, a refused connection arrives here with its code.
                if (error != 0) return failedBecause("cannot connect to " + where(), static_cast<DWORD>(error));
                return {};
            }
        }
    }

    // What the socket's event recorded: bytes to read, the printer's end of the connection.
    void takeEvents() {
        WSANETWORKEVENTS events{};
        // Without a socket there is nothing to take. Enumerating also clears the recorded events
        // and resets the event.
        if (socket_ == INVALID_SOCKET || WSAEnumNetworkEvents(socket_, event_, &events) != 0) return;
        if (events.lNetworkEvents & (FD_READ | FD_CLOSE)) readAvailable();
        if (events.lNetworkEvents & FD_CLOSE) {
            const int error = events.iErrorCode[FD_CLOSE_BIT];
            // Only the first failure is kept; a later one does not replace it.
            if (error != 0 && peerFailure_.empty()) peerFailure_ = failedBecause("the connection ended", static_cast<DWORD>(error));
            if (error == 0) {
                // Reads once more, so bytes that came just before an orderly close are kept before
                // the end is marked.
                readAvailable();
                peerEnded_ = true;
            }
        }
    }

    // Reads until the socket would block. A zero count is the printer's orderly close.
    void readAvailable() {
        char bytes[4096];
        for (;;) {
            const int count = ::recv(socket_, bytes, sizeof bytes, 0);
            if (count > 0) {
                received_.add(reinterpret_cast<const unsigned char*>(bytes), static_cast<std::size_t>(count));
                continue;
            }
            if (count == 0) {
                peerEnded_ = true;
                return;
            }
            const int error = WSAGetLastError();
            // WSAEWOULDBLOCK only means no more bytes for now.
            if (error != WSAEWOULDBLOCK && peerFailure_.empty()) {
                peerFailure_ = failedBecause("the connection failed", static_cast<DWORD>(error));
            }
            return;
        }
    }

    std::string sendFailure(int error) const {
        // A failed send after the printer ended the connection is told by what reading saw.
        if (!peerFailure_.empty()) return peerFailure_;
        return failedBecause("the connection to " + where() + " failed", static_cast<DWORD>(error));
    }

    // reset: end it at once (RST), dropping what was not sent.
    void closeSocket(bool reset) {
        if (socket_ == INVALID_SOCKET) return;
        if (reset) {
            linger now{1, 0};
            setsockopt(socket_, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&now), sizeof now);
        }
        ::closesocket(socket_);
        // Marked invalid, so later closes, takeEvents and open's retries skip it.
        socket_ = INVALID_SOCKET;
    }

    const std::string host_;
    const int port_;
    // Set at construction when Winsock or the event cannot be had; open fails with it every time.
    std::string unusable_;
    bool winsock_ = false;
    WSAEVENT event_ = WSA_INVALID_EVENT;
    SOCKET socket_ = INVALID_SOCKET;
    Waiter waiter_;
    ReceivedBytes received_;
    // Set by takeEvents and readAvailable, cleared by open; finish reads them to decide whether
    // the printer confirmed the job.
    bool peerEnded_ = false;
    std::string peerFailure_;
};

}  // namespace

}  // namespace zt7310::line::win32

namespace zt7310::line {

// Nothing is opened until open; the host and port are kept as given.
std::unique_ptr<Device> makeTcpDevice(const std::string& host, int port) {
    return std::make_unique<win32::TcpDevice>(host, port);
}

}  // namespace zt7310::line

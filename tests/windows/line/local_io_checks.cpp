// Real I/O of this system without any device: a named pipe that nobody reads stands for a
// printer port that stopped taking bytes, and Winsock peers of this program's own stand for
// raw TCP printers that confirm, keep the connection open, or reset it.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <atomic>
#include <memory>
#include <string>

#include "backend.h"
#include "checks.h"
#include "line_checks.h"
#include "reasons.h"
#include "session.h"
#include "test_support.h"
#include "win32/system_queries.h"
#include "win32/win32_devices.h"

using namespace zt7310::line;
using smoke::Checks;

namespace linetest {

namespace {

// The pipe's name. The printer device below is made from the same path written as a narrow string,
// so the two must change together.
const wchar_t kPipe[] = L"\\\\.\\pipe\\zt7310-line-test";

// Views the string's bytes as the unsigned char pointer Session::write takes. The pointer is valid
// only while the string lives.
const unsigned char* data(const std::string& bytes) { return reinterpret_cast<const unsigned char*>(bytes.data()); }

// Every byte value, and long enough to go in many pieces.
std::string sampleJob(std::size_t size) {
    // Byte i is (i * 7 + i / 256) & 0xFF. Since 7 is odd, each run of 256 bytes holds every value
    // once, and the i / 256 term shifts each run. For example, i = 1 gives 7, while i = 256 gives
    // (1792 + 1) & 0xFF = 1.
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i) bytes += static_cast<char>((i * 7 + i / 256) & 0xFF);
    return bytes;
}

// An inbound-only, byte-mode, blocking pipe with one instance and an input buffer of bufferBytes.
// Because only one instance may exist, each pipe's handle must be closed before the next makePipe.
// A small buffer fills quickly once nobody reads.
HANDLE makePipe(DWORD bufferBytes) {
    return CreateNamedPipeW(kPipe, PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, bufferBytes, 0, nullptr);
}

// Checks a printer device on a local named pipe. First a reader drains the pipe and every byte
// must arrive in order. Then, with no reader, a blocked write must end at its timeout, or on
// cancel() from another thread, and the close must not report delivery.
void checkPipe(Checks& checks) {
    // A reader that takes everything: the bytes arrive as they were, piece after piece.
    HANDLE pipe = makePipe(4096);
    const std::string job = sampleJob(300 * 1024);
    std::string arrived;
    // The reader runs on its own thread. It waits for the session to connect, then appends
    // whatever it reads until ReadFile fails or returns nothing, which happens once the session
    // closes its end.
    Later reader(0, [&] {
        ConnectNamedPipe(pipe, nullptr);
        char buffer[8192];
        DWORD got = 0;
        while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) arrived.append(buffer, got);
    });
    {
        // A printer device with the system's real queries, opened as a pipe client.
        Session line(win32::makePrinterDevice("\\\\.\\pipe\\zt7310-line-test", win32::systemQueries));
        Outcome opened = line.open(2000);
        // Retries the open up to 50 more times, 20 ms apart, so a first open that came too early
        // does not fail the check.
        for (int tries = 0; !opened.ok && tries < 50; ++tries) {  // until the reader waits
            Sleep(20);
            opened = line.open(2000);
        }
        // 300 KiB through a 4096-byte pipe buffer, so the write goes in many pieces while the
        // reader drains.
        const WriteOutcome written = line.write(data(job), job.size(), 2000);
        const StatusAnswer status = line.status(kQueryPaper, 2000);
        // Closing the session closes the client end, which ends the reader's loop. This must come
        // before reader.join(), or the join would wait for a reader that never stops.
        const JobOutcome closed = line.close(2000);
        reader.join();
        // arrived is read only after the join, so the reader thread no longer writes it.
        checks.expect(opened.ok && written.ok && closed.delivered() && arrived == job,
                      "a printer device (a pipe here) gets " + std::to_string(job.size()) +
                          " bytes intact through overlapped writes: " + std::to_string(arrived.size()) + " arrived");
        checks.expect(status.answer == 0 && contains(status.explanation, "cannot tell"),
                      "a device without printer status lines answers ready and says it cannot tell: " +
                          status.explanation);
    }
    // The server end is closed after the session is gone, so the next one-instance pipe can be
    // created under the same name.
    CloseHandle(pipe);

    // A reader that has stopped: the write timeout, then cancel(), end the blocked write.
    for (const bool cancelled : {false, true}) {
        // A 1024-byte buffer and nobody reading: the device opens as a client, but the write
        // blocks once the buffer is full.
        pipe = makePipe(1024);
        Session line(win32::makePrinterDevice("\\\\.\\pipe\\zt7310-line-test", win32::systemQueries));
        const bool opened = line.open(2000).ok;
        // Without cancel, the 300 ms write timeout must end the write. With cancel, a 20 s timeout
        // is long enough that only cancel() can end it within kCancelMillis.
        const int timeout = cancelled ? 20000 : 300;
        // 4 MiB is far more than the pipe's buffer holds, so the write cannot finish.
        const std::string big = sampleJob(4 * 1024 * 1024);
        const Stopwatch clock;
        // Stays -1 until the cancelling thread records its time. It is atomic because that thread
        // writes it while this one reads it.
        std::atomic<long> cancelledAt{-1};
        // The Later exists in both passes so the join is the same. In the timeout pass it waits 0
        // ms and does nothing.
        Later cancel(cancelled ? 300 : 0, [&] {
            if (!cancelled) return;
            cancelledAt = clock.millis();
            line.cancel();
        });
        const WriteOutcome written = line.write(data(big), big.size(), timeout);
        // Taken as soon as the write returns, before the join, so the wait for the other thread is
        // not counted.
        const long returned = clock.millis();
        cancel.join();
        const JobOutcome closed = line.close(timeout);
        // The server end is closed after the session's close, leaving the name free for the next
        // pass.
        CloseHandle(pipe);
        const std::string took = std::to_string(written.taken) + " of " + std::to_string(big.size()) + " bytes taken";
        if (cancelled) {
            // The cancel pass: the reason must be exactly "cancelled", fewer bytes than the job
            // must have been taken, and the write must return at most kCancelMillis after cancel()
            // was called.
            checks.expect(opened && !written.ok && written.reason == "cancelled" && written.taken < big.size() &&
                              cancelledAt >= 0 && returned - cancelledAt <= kCancelMillis && !closed.delivered(),
                          "cancel() from another thread ends a write that the device does not take " +
                              std::to_string(returned - cancelledAt) + " ms after the call (" + took +
                              "); close answers " + quoted(closed.reason));
        } else {
            // The timeout pass: the write must end between 300 and 1500 ms with the stalled reason
            // for 300 ms, and the close must not confirm delivery.
            checks.expect(opened && !written.ok && written.reason == reason::stalled(300) &&
                              written.taken < big.size() && returned >= 300 && returned < 1500 && !closed.delivered(),
                          "a write that the device does not take ends after " + std::to_string(returned) +
                              " ms at the 300 ms write timeout (" + took + "): " + written.reason);
        }
    }
}

// A raw TCP printer of our own on 127.0.0.1.
class Peer {
public:
    // How the peer ends a job. confirms sends "ACK" and closes. staysOpen sends "ACK" and holds
    // the connection 2 s before closing. resets stops reading after more than 1000 bytes and
    // aborts the connection.
    enum class Ending { confirms, staysOpen, resets };

    // Binds to loopback with port 0, so the system picks a free port, which getsockname reads
    // back. The backlog of 1 allows one waiting connection. The serving thread starts only once
    // the listener is ready. Winsock must already be started when a Peer is made.
    explicit Peer(Ending ending) : ending_(ending) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // getsockname takes the address length in and writes it back.
        int length = sizeof address;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 1);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        // The port arrives in network byte order.
        port_ = ntohs(address.sin_port);
        thread_ = std::make_unique<Later>(0, [this] { serve(); });
    }
    // The serving thread is released before the socket it accepts on is closed.
    ~Peer() {
        thread_.reset();
        ::closesocket(listener_);
    }

    // The port the system gave the listener, for makeTcpDevice.
    int port() const { return port_; }
    // What it read; once the connection ended.
    std::string arrived() {
        // Joins the serving thread, so arrived_ is read only once serve() has ended. In the reset
        // scenario this also waits until the reset has been sent.
        thread_->join();
        return arrived_;
    }

private:
    // Accepts a single connection. If accept fails, nothing is read or sent.
    void serve() {
        const SOCKET client = ::accept(listener_, nullptr, nullptr);
        if (client == INVALID_SOCKET) return;
        char buffer[8192];
        int got;
        // Reads until the line closes its side (recv returns 0) or an error ends the connection
        // (recv returns a negative value).
        while ((got = ::recv(client, buffer, sizeof buffer, 0)) > 0) {
            arrived_.append(buffer, static_cast<std::size_t>(got));
            // The resetting printer stops after more than 1000 bytes, so a 200 KiB job is never
            // read whole.
            if (ending_ == Ending::resets && arrived_.size() > 1000) break;
        }
        // SO_LINGER on with a zero timeout makes closesocket abort the connection with a reset
        // instead of closing it gracefully.
        if (ending_ == Ending::resets) {
            linger now{1, 0};
            ::setsockopt(client, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&now), sizeof now);
        } else {
            ::send(client, "ACK", 3, 0);
        }
        // A printer that keeps the connection: longer than the line waits, bounded all the same.
        if (ending_ == Ending::staysOpen) Sleep(2000);
        ::closesocket(client);
    }

    Ending ending_;
    SOCKET listener_ = INVALID_SOCKET;
    int port_ = 0;
    // Written only by the serving thread. It is read through arrived(), after the join.
    std::string arrived_;
    std::unique_ptr<Later> thread_;
};

// Runs each raw TCP scenario against its own loopback Peer, inside a block, so every Peer and
// Session is gone before the next. Winsock is started first and cleaned up last.
void checkTcp(Checks& checks) {
    WSADATA winsock;
    WSAStartup(MAKEWORD(2, 2), &winsock);
    const std::string job = sampleJob(200 * 1024);
    {
        // The line must open, report the TCP status text, write 200 KiB, and see the peer's close
        // as delivery, keeping the "ACK" the peer sent.
        Peer printer(Peer::Ending::confirms);
        Session line(makeTcpDevice("127.0.0.1", printer.port()));
        const bool opened = line.open(2000).ok;
        // The status is asked between open and write.
        const StatusAnswer status = line.status(kQueryOnline, 2000);
        const bool written = line.write(data(job), job.size(), 2000).ok;
        const JobOutcome closed = line.close(2000);
        // Read after the close, when the peer's answer has come in.
        const std::vector<unsigned char> back = line.received();
        checks.expect(opened && written && closed.delivered() && printer.arrived() == job &&
                          std::string(back.begin(), back.end()) == "ACK",
                      "a raw TCP printer that closes after the job confirms it: the bytes intact, its answer kept");
        checks.expect(status.answer == 0 && status.explanation == reason::kTcpStatus,
                      "a raw TCP port answers ready and says it cannot tell: " + status.explanation);
    }
    {
        // The peer holds the connection after the job, so the close waits 300 ms and must report
        // delivery as unknown.
        Peer printer(Peer::Ending::staysOpen);
        Session line(makeTcpDevice("127.0.0.1", printer.port()));
        line.open(2000);
        line.write(data(job), job.size(), 2000);
        const Stopwatch clock;
        const JobOutcome closed = line.close(300);
        const long waited = clock.millis();
        // rfind(prefix, 0) == 0 tests that the reason starts with the kept-open text. The close
        // must have waited at least 300 ms and returned before 1500 ms.
        checks.expect(closed.delivery == Delivery::unknown && closed.reason.rfind(reason::keptOpen(300), 0) == 0 &&
                          waited >= 300 &&
                          waited < 1500,
                      "a printer that keeps the connection open: not confirmed after " + std::to_string(waited) +
                          " ms: " + closed.reason);
    }
    {
        // The peer holds the connection. A 20 s close is ended by cancel() after 200 ms, well
        // before the peer's own close after 2 s.
        Peer printer(Peer::Ending::staysOpen);
        Session line(makeTcpDevice("127.0.0.1", printer.port()));
        line.open(2000);
        line.write(data(job), job.size(), 2000);
        const Stopwatch clock;
        std::atomic<long> cancelledAt{-1};
        Later cancel(200, [&] {
            cancelledAt = clock.millis();
            line.cancel();
        });
        const JobOutcome closed = line.close(20000);
        const long returned = clock.millis();
        cancel.join();
        // The reason must start with the cancelled-while-confirming text, and the close must
        // return within kCancelMillis of cancel().
        checks.expect(closed.delivery == Delivery::unknown &&
                          closed.reason.rfind(reason::kCancelledConfirming, 0) == 0 && cancelledAt >= 0 &&
                          returned - cancelledAt <= kCancelMillis,
                      "cancel() ends the wait for a printer's confirmation " + std::to_string(returned - cancelledAt) +
                          " ms after the call: " + closed.reason);
    }
    {
        // The first write may still succeed because the system buffers it. The test waits until
        // the peer has reset the connection, plus 100 ms for the reset to reach this end, then
        // writes again.
        Peer printer(Peer::Ending::resets);
        Session line(makeTcpDevice("127.0.0.1", printer.port()));
        line.open(2000);
        const WriteOutcome first = line.write(data(job), job.size(), 2000);
        printer.arrived();
        Sleep(100);
        const WriteOutcome second = line.write(data(job), job.size(), 2000);
        const JobOutcome closed = line.close(2000);
        // The reset may show in the second write or only at the close, so either passes, but the
        // job must never count as delivered. The message shows whichever reason ended it.
        checks.expect(!closed.delivered() && !(first.ok && second.ok && closed.delivered()),
                      "a printer that resets the connection mid-job: not confirmed: " +
                          (second.ok ? closed.reason : second.reason));
    }
    {
        // By name: localhost may come as ::1 first, where nobody listens; the next address does.
        Peer printer(Peer::Ending::confirms);
        // A 5000 ms open leaves time to try the next resolved address after one where nobody
        // listens.
        Session line(makeTcpDevice("localhost", printer.port()));
        const Outcome opened = line.open(5000);
        const bool written = line.write(data(job), job.size(), 2000).ok;
        const JobOutcome closed = line.close(2000);
        checks.expect(opened.ok && written && closed.delivered() && printer.arrived() == job,
                      "a printer named localhost is found and confirms the job: " + quoted(opened.reason + closed.reason));
        // Names under .invalid never resolve, so the open must fail with a reason that names the
        // host, within about its 3000 ms timeout.
        Session nowhere(makeTcpDevice("no-such-printer.invalid", 9100));
        const Stopwatch clock;
        const Outcome missing = nowhere.open(3000);
        checks.expect(!missing.ok && contains(missing.reason, "no-such-printer.invalid") && clock.millis() < 4000,
                      "a name that is nowhere fails the open within the timeout (" + std::to_string(clock.millis()) +
                          " ms): " + missing.reason);
    }
    {
        // A port nobody listens on: one that was free a moment ago.
        int port;
        {
            // A Peer takes a free port. A session connects and closes so the Peer's single accept
            // completes and its thread ends. The Peer's end then closes the listener, leaving a
            // port nobody listens on.
            Peer gone(Peer::Ending::confirms);
            port = gone.port();
            Session taker(makeTcpDevice("127.0.0.1", port));
            taker.open(2000);
            taker.close(2000);
        }
        // Opens the port freed just above.
        Session line(makeTcpDevice("127.0.0.1", port));
        const Outcome opened = line.open(2000);
        // The reason must carry the Winsock error number the check names.
        checks.expect(!opened.ok && contains(opened.reason, "(error 10061)"),
                      "a port nobody listens on fails the open: " + opened.reason);
    }
    // Balances the WSAStartup above. Every Peer and Session has ended in its block by now.
    WSACleanup();
}

}  // namespace

// The pipe checks first, then the loopback TCP checks. Each sets up and tears down its own I/O.
void checkLocalIo(Checks& checks) {
    checkPipe(checks);
    checkTcp(checks);
}

}  // namespace linetest

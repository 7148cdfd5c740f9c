// The POSIX raw TCP port against printers played on the loopback address: when a job is
// confirmed and when it is not.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "backend.h"
#include "loopback_printer.h"
#include "reasons.h"

namespace zt7310::line {
namespace {

using Clock = std::chrono::steady_clock;

// Hands a string's bytes to Device::write by pointer and size(), so 00 bytes in a job are written
// too.
WriteOutcome write(Device& device, const std::string& bytes, int timeoutMillis = 1000) {
    return device.write(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), timeoutMillis);
}

// Uses the steady clock, so wall-clock changes cannot skew the timing checks.
long millisSince(Clock::time_point start) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// The printer reads to the end and closes, and only then is finish delivered. Status after finish
// is expected to be -1, the same as for a connection that is not open.
TEST(TcpDevice, AJobIsConfirmedWhenThePrinterClosesAfterIt) {
    LoopbackPrinter printer([](LoopbackPrinter& self, int connection) { self.readJob(connection); });
    auto device = makeTcpDevice("127.0.0.1", printer.port());
    const Outcome opened = device->open(1000);
    ASSERT_TRUE(opened.ok) << opened.reason;
    // The literal is split so the hex escape \x1B stops before E, and the length 7 keeps the 00
    // byte that a terminator would cut off.
    const std::string job("\x1B" "E" "A\nB\0\xFF", 7);
    ASSERT_TRUE(write(*device, job).ok);
    const JobOutcome finished = device->finish(1000, 3);
    EXPECT_TRUE(finished.delivered()) << finished.reason;
    EXPECT_EQ(-1, device->status(100, false, 1000).answer);
    // The printer has the job once it has closed.
    EXPECT_EQ(job, printer.job);
}

// The printer reads the job but holds the connection, so finish waits its whole 300 ms (290 allows
// for timer slack). Delivery is unknown, and the reason joins the kept-open text with the count of
// bytes acknowledged.
TEST(TcpDevice, APrinterThatKeepsTheConnectionOpenConfirmsNothing) {
    LoopbackPrinter printer([](LoopbackPrinter& self, int connection) {
        self.readJob(connection);
        self.hold();
    });
    auto device = makeTcpDevice("127.0.0.1", printer.port());
    ASSERT_TRUE(device->open(1000).ok);
    ASSERT_TRUE(write(*device, "job").ok);
    const auto start = Clock::now();
    const JobOutcome finished = device->finish(300, 3);
    EXPECT_GE(millisSince(start), 290);
    // The printer acknowledged the bytes: they may be on paper.
    EXPECT_EQ(Delivery::unknown, finished.delivery);
    EXPECT_EQ(reason::withWhat(reason::keptOpen(300), reason::someAcknowledged(3, 0)), finished.reason);
}

// The printer takes three bytes and resets; the sleep lets the reset arrive before finish, whose
// reason must begin with the broken-connection text (find returning 0 means a prefix).
TEST(TcpDevice, APrinterThatResetsTheConnectionConfirmsNothing) {
    LoopbackPrinter printer([](LoopbackPrinter& self, int connection) {
        self.readJob(connection, 3);
        self.reset(connection);
    });
    auto device = makeTcpDevice("127.0.0.1", printer.port());
    ASSERT_TRUE(device->open(1000).ok);
    ASSERT_TRUE(write(*device, "job").ok);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const JobOutcome finished = device->finish(1000, 3);
    EXPECT_EQ(Delivery::unknown, finished.delivery);
    EXPECT_EQ(0u, finished.reason.find(reason::brokeBeforeConfirmed("Connection reset by peer"))) << finished.reason;
}

// The printer never reads, so a 64 MiB job (64 << 20) fills the buffers and the write ends at the
// 300 ms timeout with part taken; discard drops the rest.
TEST(TcpDevice, APrinterThatStopsTakingEndsTheWriteAtTheTimeout) {
    LoopbackPrinter printer([](LoopbackPrinter& self, int) { self.hold(); });
    auto device = makeTcpDevice("127.0.0.1", printer.port());
    ASSERT_TRUE(device->open(1000).ok);
    const std::string job(64 << 20, 'x');
    const WriteOutcome written = write(*device, job, 300);
    EXPECT_FALSE(written.ok);
    EXPECT_EQ(reason::stalled(300), written.reason);
    EXPECT_GT(written.taken, 0u);
    EXPECT_LT(written.taken, job.size());
    device->discard(0);
}

// The write runs on another thread with a 60 s timeout and must still be blocked after 300 ms; the
// shared future holds the printer's reset until then, and the write must return within 5 s with
// the system's reset message.
TEST(TcpDevice, APrinterThatGoesAwayMidJobFailsTheBlockedWrite) {
    std::promise<void> resetNow;
    auto told = resetNow.get_future().share();
    LoopbackPrinter printer([told](LoopbackPrinter& self, int connection) {
        told.wait();
        self.reset(connection);
    });
    auto device = makeTcpDevice("127.0.0.1", printer.port());
    ASSERT_TRUE(device->open(1000).ok);
    const std::string job(64 << 20, 'x');
    auto writing = std::async(std::launch::async, [&] { return write(*device, job, 60000); });
    ASSERT_EQ(std::future_status::timeout, writing.wait_for(std::chrono::milliseconds(300)));
    resetNow.set_value();
    ASSERT_EQ(std::future_status::ready, writing.wait_for(std::chrono::seconds(5)));
    const WriteOutcome written = writing.get();
    EXPECT_FALSE(written.ok);
    EXPECT_EQ("Connection reset by peer", written.reason);
    EXPECT_GT(written.taken, 0u);
    EXPECT_LT(written.taken, job.size());
    device->discard(0);
}

// The printer sends 10000 bytes before reading; received() must hold exactly 4096 of them.
TEST(TcpDevice, WhatThePrinterSendsBackIsKeptBounded) {
    LoopbackPrinter printer([](LoopbackPrinter& self, int connection) {
        const std::string answer(10000, 'r');
        (void)!::send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
        self.readJob(connection);
    });
    auto device = makeTcpDevice("127.0.0.1", printer.port());
    ASSERT_TRUE(device->open(1000).ok);
    ASSERT_TRUE(write(*device, "job").ok);
    ASSERT_TRUE(device->finish(1000, 3).delivered());
    EXPECT_EQ(std::vector<unsigned char>(4096, 'r'), device->received());
}

// interrupt, called from this thread while finish waits on another, must end that 60 s wait within
// 100 ms with the cancelled reason as a prefix.
TEST(TcpDevice, CancelEndsTheWaitForThePrinter) {
    LoopbackPrinter printer([](LoopbackPrinter& self, int connection) {
        self.readJob(connection);
        self.hold();
    });
    auto device = makeTcpDevice("127.0.0.1", printer.port());
    ASSERT_TRUE(device->open(1000).ok);
    ASSERT_TRUE(write(*device, "job").ok);
    auto finishing = std::async(std::launch::async, [&] { return device->finish(60000, 3); });
    ASSERT_EQ(std::future_status::timeout, finishing.wait_for(std::chrono::milliseconds(200)));
    const auto cancelled = Clock::now();
    device->interrupt();
    ASSERT_EQ(std::future_status::ready, finishing.wait_for(std::chrono::seconds(1)));
    EXPECT_LT(millisSince(cancelled), 100);
    const JobOutcome ended = finishing.get();
    EXPECT_EQ(Delivery::unknown, ended.delivery);
    EXPECT_EQ(0u, ended.reason.find(reason::kCancelledConfirming)) << ended.reason;
}

// A closed connection is not ready; once open, the network printer is answered ready with the
// fixed TCP explanation.
TEST(TcpDevice, ANetworkPrinterCannotTellItsStatusAndSaysSo) {
    LoopbackPrinter printer([](LoopbackPrinter& self, int connection) { self.readJob(connection); });
    auto device = makeTcpDevice("127.0.0.1", printer.port());
    const StatusAnswer closed = device->status(100, false, 1000);
    EXPECT_EQ(-1, closed.answer);
    EXPECT_EQ(reason::kConnectionNotOpen, closed.explanation);
    ASSERT_TRUE(device->open(1000).ok);
    const StatusAnswer open = device->status(100, true, 1000);
    EXPECT_EQ(0, open.answer);
    EXPECT_EQ(reason::kTcpStatus, open.explanation);
    EXPECT_TRUE(device->finish(1000, 3).delivered());
}

// The scoped printer yields a port and is destroyed, so nothing listens there and open reports the
// system's refusal text.
TEST(TcpDevice, APrinterThatIsNotThereFailsTheOpen) {
    int port;
    {
        // A port nothing listens on any more.
        LoopbackPrinter gone([](LoopbackPrinter&, int) {});
        port = gone.port();
    }
    auto device = makeTcpDevice("127.0.0.1", port);
    EXPECT_EQ("Connection refused", device->open(1000).reason);

    // The .invalid name never resolves; the failed lookup must end within the 2000 ms open
    // timeout, allowing up to 3000 ms.
    auto unknown = makeTcpDevice("no-such-printer.invalid", 9100);
    const auto start = Clock::now();
    const Outcome opened = unknown->open(2000);
    EXPECT_LT(millisSince(start), 3000);
    EXPECT_FALSE(opened.ok);
    EXPECT_EQ(0u, opened.reason.find("cannot find the address of no-such-printer.invalid")) << opened.reason;
}

}  // namespace
}  // namespace zt7310::line

// The POSIX serial line on pseudo-terminals: the bytes as they are, the settings on the
// device, exclusive use, stalls, cancel, the drain and the status through the seam.
#include <gtest/gtest.h>

#include <termios.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "backend.h"
#include "fake_queries.h"
#include "reasons.h"
#include "posix/posix_devices.h"
#include "pty_pair.h"

namespace zt7310::line {
namespace {

using Clock = std::chrono::steady_clock;

// Steady time, so a change to the wall clock cannot skew the bounds; the count is truncated, which
// is why a 300 ms timeout is checked against at least 290.
long millisSince(Clock::time_point start) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

SerialSettings plain() {
    return SerialSettings{};
}

// Differs from the default settings in the flow control only, so the stall tests change one thing.
SerialSettings withFlow(Flow flow) {
    SerialSettings settings;
    settings.flow = flow;
    return settings;
}

// Each test gets a new pseudo-terminal pair and new scripted answers; SetUp stops the test when
// openpty failed, since every test needs the terminal's path.
class SerialDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pty.ok()) << "no pseudo-terminal"; }

    // The real device: its modem-line and queue questions go to the pseudo-terminal itself, which
    // has no modem lines.
    std::unique_ptr<Device> device(const SerialSettings& settings) { return makeSerialDevice(pty.path(), settings); }

    // The same POSIX device writing to the same terminal, but its queries are answered from the
    // shared FakeAnswers, which the test can change while the device runs.
    std::unique_ptr<Device> fakeDevice(const SerialSettings& settings) {
        return posix::makeSerialDevice(pty.path(), settings, fakeQueries(answers));
    }

    // Holds the line with XOFF, as a printer whose buffer is full does.
    void holdWithXoff() {
        // 0x13 is the ASCII XOFF byte, sent from the printer's end.
        pty.send(0x13);
        // The terminal acts on it once its input has been processed.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }

    // Devices made in a test body are locals, so they close before the fixture destroys the pair.
    PtyPair pty;
    std::shared_ptr<FakeAnswers> answers = std::make_shared<FakeAnswers>();
};

// A new terminal has OPOST and ONLCR set, which would turn each "\n" into "\r\n"; the line must
// clear them so that every byte value and the mixed line ends arrive unchanged.
TEST_F(SerialDeviceTest, EveryByteGoesAsItIsFromATerminalLeftCooked) {
    termios before;
    ASSERT_EQ(0, tcgetattr(pty.terminal(), &before));
    ASSERT_TRUE((before.c_oflag & (OPOST | ONLCR)) == (OPOST | ONLCR)) << "the terminal does not start cooked";

    auto line = device(plain());
    ASSERT_TRUE(line->open(1000).ok);
    std::vector<unsigned char> bytes;
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<unsigned char>(i));
    const std::string text = "A\nB\r\nC\n";
    bytes.insert(bytes.end(), text.begin(), text.end());
    const WriteOutcome written = line->write(bytes.data(), bytes.size(), 1000);
    ASSERT_TRUE(written.ok) << written.reason;
    EXPECT_EQ(bytes.size(), written.taken);
    EXPECT_TRUE(line->finish(1000, 3).delivered());
    // 256 byte values plus the 7 text bytes make 263; asking for 264 lets an inserted byte show up
    // instead of being cut off.
    EXPECT_EQ(bytes, pty.receive(bytes.size() + 1, 1000));
}

// One row: the settings, the label shown by SCOPED_TRACE, and the termios speed code that
// cfgetospeed should return.
struct AppliedCase {
    const char* written;
    int speed, dataBits;
    Parity parity;
    int stopBits;
    Flow flow;
    speed_t code;
};

TEST_F(SerialDeviceTest, TheSettingsAreOnTheDevice) {
    const AppliedCase cases[] = {
        {"9600,8N1", 9600, 8, Parity::none, 1, Flow::none, B9600},
        {"19200,8N2,rtscts", 19200, 8, Parity::none, 2, Flow::rtscts, B19200},
        {"1200,8N1,xonxoff", 1200, 8, Parity::none, 1, Flow::xonxoff, B1200},
        {"115200,8N2", 115200, 8, Parity::none, 2, Flow::none, B115200},
        {"9600,8N1,dtrdsr", 9600, 8, Parity::none, 1, Flow::dtrdsr, B9600},
    };
    // A pseudo-terminal has no DSR for DTR/DSR flow control: the seam gives it one.
    answers->setModem(kModemDsr);
    // Every case opens a new device on the same terminal; the finish at the end of the loop frees
    // the line, or the next open would be refused as in use.
    for (const AppliedCase& c : cases) {
        SCOPED_TRACE(c.written);
        SerialSettings settings;
        settings.speed = c.speed;
        settings.dataBits = c.dataBits;
        settings.parity = c.parity;
        settings.stopBits = c.stopBits;
        settings.flow = c.flow;
        // DTR/DSR needs the scripted DSR: on the real pseudo-terminal the open fails, as
        // UnderDtrDsrALineWithoutDsrFailsTheOpen shows.
        auto line = c.flow == Flow::dtrdsr ? fakeDevice(settings) : device(settings);
        const Outcome opened = line->open(1000);
        ASSERT_TRUE(opened.ok) << opened.reason;
        termios now;
        ASSERT_EQ(0, tcgetattr(pty.terminal(), &now));
        EXPECT_EQ(c.code, cfgetospeed(&now));
        EXPECT_EQ(c.dataBits == 7 ? CS7 : CS8, now.c_cflag & CSIZE);
        EXPECT_EQ(c.parity != Parity::none, (now.c_cflag & PARENB) != 0);
        EXPECT_EQ(c.parity == Parity::odd, (now.c_cflag & PARODD) != 0);
        EXPECT_EQ(c.stopBits == 2, (now.c_cflag & CSTOPB) != 0);
        EXPECT_EQ(c.flow == Flow::rtscts, (now.c_cflag & CRTSCTS) != 0);
        EXPECT_EQ(c.flow == Flow::xonxoff, (now.c_iflag & IXON) != 0);
        // Output processing and canonical input are off for every row, whatever the flow control.
        EXPECT_EQ(0u, now.c_oflag & OPOST);
        EXPECT_EQ(0u, now.c_lflag & ICANON);
        EXPECT_TRUE(line->finish(1000, 3).delivered());
    }
}

// Linux's pseudo-terminals keep eight data bits and no parity whatever they are given,
// as a device refuses what it cannot do; older kernels took anything. The line must fail
// where the device refuses, and work where it does not.
TEST_F(SerialDeviceTest, ASettingTheDeviceDoesNotTakeFailsTheOpen) {
    // Asks the kernel directly for seven bits with parity, reads back what it kept, then restores
    // the saved settings so the device starts from the terminal's own.
    termios saved;
    ASSERT_EQ(0, tcgetattr(pty.terminal(), &saved));
    termios probe = saved;
    probe.c_cflag = (probe.c_cflag & ~(CSIZE | PARODD)) | CS7 | PARENB;
    // Some kernels refuse the change outright (EINVAL), some keep what they can.
    tcsetattr(pty.terminal(), TCSANOW, &probe);
    ASSERT_EQ(0, tcgetattr(pty.terminal(), &probe));
    const bool takesSevenBitsWithParity = (probe.c_cflag & CSIZE) == CS7 && (probe.c_cflag & PARENB);
    ASSERT_EQ(0, tcsetattr(pty.terminal(), TCSANOW, &saved));

    SerialSettings sevenEven;
    sevenEven.dataBits = 7;
    sevenEven.parity = Parity::even;
    auto line = device(sevenEven);
    const Outcome opened = line->open(1000);
    // Where the kernel refuses, two reasons are accepted: tcsetattr itself failing with EINVAL, or
    // the read-back differing, listed field by field as asked and had.
    if (takesSevenBitsWithParity) {
        EXPECT_TRUE(opened.ok) << opened.reason;
        line->discard(0);
    } else {
        EXPECT_FALSE(opened.ok);
        if (opened.reason != "the line refused its settings: Invalid argument") {
            EXPECT_EQ("the line did not take its settings: data bits (asked 7, has 8), parity (asked even, has none)",
                      opened.reason);
        }
    }
    // A second device opening proves the failed open left the line free.
    auto next = device(plain());
    EXPECT_TRUE(next->open(1000).ok);
    next->discard(0);
}

// 12345 has no termios speed code, so the open fails before the line is taken and the reason names
// the speed.
TEST_F(SerialDeviceTest, ASpeedTheSystemCannotSetFailsTheOpenAndLeavesTheLineFree) {
    SerialSettings odd;
    odd.speed = 12345;
    auto line = device(odd);
    const Outcome opened = line->open(1000);
    EXPECT_FALSE(opened.ok);
    EXPECT_EQ("speed 12345 is not one this system can set", opened.reason);
    auto next = device(plain());
    EXPECT_TRUE(next->open(1000).ok);
    next->discard(0);
}

// The same second device is opened again once the first has finished, so a refused open leaves the
// device usable.
TEST_F(SerialDeviceTest, TheLineServesOneUserAtATime) {
    auto first = device(plain());
    ASSERT_TRUE(first->open(1000).ok);
    auto second = device(plain());
    const Outcome refused = second->open(1000);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(reason::kLineInUse, refused.reason);
    ASSERT_TRUE(first->finish(1000, 3).delivered());
    const Outcome opened = second->open(1000);
    EXPECT_TRUE(opened.ok) << opened.reason;
    second->discard(0);
}

// A regular file from mkstemp opens but is not a terminal; a path that does not exist reports the
// system's text for ENOENT.
TEST_F(SerialDeviceTest, WhatIsNoTerminalIsNoSerialLine) {
    char path[] = "/tmp/zt7310-line-XXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::close(fd);
    auto line = makeSerialDevice(path, plain());
    const Outcome opened = line->open(1000);
    EXPECT_FALSE(opened.ok);
    EXPECT_EQ("not a serial line (not a terminal device)", opened.reason);
    ::unlink(path);

    auto missing = makeSerialDevice("/dev/zt7310-no-such-line", plain());
    EXPECT_EQ("No such file or directory", missing->open(1000).reason);
}

// XOFF stops the terminal's output, so the write takes fewer than its 64 bytes and must end near
// its own 300 ms timeout, not hang.
TEST_F(SerialDeviceTest, AWriteHeldByXoffEndsAtTheTimeout) {
    auto line = device(withFlow(Flow::xonxoff));
    ASSERT_TRUE(line->open(1000).ok);
    holdWithXoff();
    const std::vector<unsigned char> bytes(64, 'x');
    const auto start = Clock::now();
    const WriteOutcome written = line->write(bytes.data(), bytes.size(), 300);
    const long took = millisSince(start);
    EXPECT_FALSE(written.ok);
    EXPECT_EQ(reason::stalled(300), written.reason);
    EXPECT_LT(written.taken, bytes.size());
    EXPECT_GE(took, 290);
    EXPECT_LT(took, 2000);
    line->discard(0);
}

// The writer has a 60 s timeout and is still blocked after 300 ms; interrupt from the test thread
// must end it within 100 ms with kCancelled.
TEST_F(SerialDeviceTest, CancelFromAnotherThreadEndsAStalledWriteAtOnce) {
    auto line = device(withFlow(Flow::xonxoff));
    ASSERT_TRUE(line->open(1000).ok);
    holdWithXoff();
    const std::vector<unsigned char> bytes(64, 'x');
    auto writing = std::async(std::launch::async, [&] { return line->write(bytes.data(), bytes.size(), 60000); });
    ASSERT_EQ(std::future_status::timeout, writing.wait_for(std::chrono::milliseconds(300)));
    const auto cancelled = Clock::now();
    line->interrupt();
    ASSERT_EQ(std::future_status::ready, writing.wait_for(std::chrono::seconds(1)));
    const long latency = millisSince(cancelled);
    const WriteOutcome written = writing.get();
    EXPECT_FALSE(written.ok);
    EXPECT_EQ(reason::kCancelled, written.reason);
    EXPECT_LT(latency, 100) << "cancel took " << latency << " ms";
    line->discard(0);
}

// DTR/DSR flow control: termios has none, so the line holds its output while the printer
// keeps DSR low, in pieces of a tenth of a second at the line's speed (96 bytes at 9600).
TEST_F(SerialDeviceTest, UnderDtrDsrOutputWaitsWhileDsrIsLow) {
    {
        // Each look at the modem lines takes the next entry, the last one for good: DSR high for
        // the open and the first piece, then 40 looks with DSR low, then high again.
        const std::lock_guard<std::mutex> lock(answers->mutex);
        // The open, the first piece, then low for 40 looks (at least 400 ms), then high.
        answers->modemScript = {kModemDsr, kModemDsr};
        answers->modemScript.insert(answers->modemScript.end(), 40, 0u);
        answers->modemScript.push_back(kModemDsr);
    }
    auto line = fakeDevice(withFlow(Flow::dtrdsr));
    ASSERT_TRUE(line->open(1000).ok);
    std::vector<unsigned char> bytes;
    for (int i = 0; i < 300; ++i) bytes.push_back(static_cast<unsigned char>(i));
    const auto start = Clock::now();
    auto writing = std::async(std::launch::async, [&] { return line->write(bytes.data(), bytes.size(), 5000); });
    // While DSR is low, only the first piece reaches the printer.
    const std::vector<unsigned char> first = pty.receive(bytes.size(), 250);
    // At 9600 baud a byte with start and stop bits takes ten bit times, so 960 bytes go in a
    // second and 96 in a tenth of one.
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 96), first);
    ASSERT_EQ(std::future_status::ready, writing.wait_for(std::chrono::seconds(5)));
    const WriteOutcome written = writing.get();
    EXPECT_TRUE(written.ok) << written.reason;
    EXPECT_EQ(bytes.size(), written.taken);
    // The 40 looks with DSR low are expected to hold the write back for about 400 ms.
    EXPECT_GE(millisSince(start), 390);
    // The other 204 bytes, asking for one more to catch anything extra.
    const std::vector<unsigned char> rest = pty.receive(bytes.size() - first.size() + 1, 1000);
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + static_cast<long>(first.size()), bytes.end()), rest);
    EXPECT_TRUE(line->finish(1000, bytes.size()).delivered());
}

// DSR is high for the open and then only CTS is high, so no piece may start: nothing is taken,
// nothing reaches the printer, and a discard of zero bytes is not printed.
TEST_F(SerialDeviceTest, UnderDtrDsrAPrinterThatKeepsDsrLowEndsTheWriteAtTheTimeout) {
    answers->setModem(kModemDsr);
    auto line = fakeDevice(withFlow(Flow::dtrdsr));
    ASSERT_TRUE(line->open(1000).ok);
    answers->setModem(kModemCts);
    const std::vector<unsigned char> bytes(64, 'x');
    const auto start = Clock::now();
    const WriteOutcome written = line->write(bytes.data(), bytes.size(), 300);
    EXPECT_GE(millisSince(start), 290);
    EXPECT_FALSE(written.ok);
    EXPECT_EQ(0u, written.taken);
    EXPECT_EQ(reason::dsrHeldLow(300), written.reason);
    EXPECT_TRUE(pty.receive(1, 100).empty());
    EXPECT_EQ(Delivery::notPrinted, line->discard(0).delivery);
}

// Without DSR to read, the output could not be held: the open fails, and leaves the line.
TEST_F(SerialDeviceTest, UnderDtrDsrALineWithoutDsrFailsTheOpen) {
    // On the real pseudo-terminal the modem-line query fails with ENOTTY, whose text the reason
    // carries; a plain open afterwards shows the line was let go.
    auto line = device(withFlow(Flow::dtrdsr));
    EXPECT_EQ(reason::noDsrForFlow("Inappropriate ioctl for device"), line->open(1000).reason);
    auto next = device(plain());
    EXPECT_TRUE(next->open(1000).ok);
    next->discard(0);
}

// Each drain look takes the next output-queue count; the repeated 200 shows that a pause does not
// end the drain, and 0 means all 300 bytes left.
TEST_F(SerialDeviceTest, TheDrainWaitsWhileTheQueueGoesDown) {
    {
        const std::lock_guard<std::mutex> lock(answers->mutex);
        answers->queued = {300, 200, 200, 100, 0};
    }
    auto line = fakeDevice(plain());
    ASSERT_TRUE(line->open(1000).ok);
    const JobOutcome finished = line->finish(1000, 300);
    EXPECT_TRUE(finished.delivered()) << finished.reason;
    // The line is free again.
    EXPECT_TRUE(line->open(1000).ok);
    line->discard(0);
}

// The queue stays at 300 of 1000 taken bytes, so 700 went out and the job may be partly printed;
// after the 200 ms the rest is dropped and the line is free again.
TEST_F(SerialDeviceTest, ADrainThatStopsGoingDownEndsAtTheTimeoutAndDropsTheRest) {
    {
        const std::lock_guard<std::mutex> lock(answers->mutex);
        answers->queued = {300};
    }
    auto line = fakeDevice(plain());
    ASSERT_TRUE(line->open(1000).ok);
    const auto start = Clock::now();
    const JobOutcome finished = line->finish(200, 1000);
    EXPECT_GE(millisSince(start), 190);
    // Some bytes had gone out: they may be on paper.
    EXPECT_EQ(Delivery::unknown, finished.delivery);
    EXPECT_EQ(reason::withWhat(reason::unsentAfter(300, 200), reason::someLeft(700, 1000)), finished.reason);
    EXPECT_TRUE(line->open(1000).ok);
    line->discard(0);
}

// The queue never goes below 300 of the 300 taken, so at cancel no byte had left.
TEST_F(SerialDeviceTest, CancelEndsTheDrain) {
    {
        const std::lock_guard<std::mutex> lock(answers->mutex);
        answers->queued = {300};
    }
    auto line = fakeDevice(plain());
    ASSERT_TRUE(line->open(1000).ok);
    auto finishing = std::async(std::launch::async, [&] { return line->finish(60000, 300); });
    ASSERT_EQ(std::future_status::timeout, finishing.wait_for(std::chrono::milliseconds(200)));
    line->interrupt();
    ASSERT_EQ(std::future_status::ready, finishing.wait_for(std::chrono::seconds(1)));
    // The queue still held every byte of the job: none of it can reach paper.
    const JobOutcome cancelled = finishing.get();
    EXPECT_EQ(Delivery::notPrinted, cancelled.delivery);
    EXPECT_EQ(reason::withWhat(reason::cancelledUnsent(300), reason::noneLeft(300)), cancelled.reason);
}

// With CTS chosen as the ready line, the answer is -1 before the open and while CTS is low, and 0
// once CTS is high; DSR being high does not count.
TEST_F(SerialDeviceTest, StatusComesFromTheChosenModemLine) {
    SerialSettings onCts;
    onCts.ready = ReadyLine::cts;
    auto line = fakeDevice(onCts);
    EXPECT_EQ(-1, line->status(100, false, 1000).answer);
    ASSERT_TRUE(line->open(1000).ok);
    answers->setModem(kModemDsr);
    const StatusAnswer low = line->status(101, true, 1000);
    EXPECT_EQ(-1, low.answer);
    EXPECT_EQ("DSR high, CTS low, DCD low: not ready (CTS is low)", low.explanation);
    answers->setModem(kModemCts);
    EXPECT_EQ(0, line->status(100, true, 1000).answer);
    line->discard(0);
}

// Without modem lines the real pseudo-terminal answers ready (0) and says why in the explanation.
TEST_F(SerialDeviceTest, APseudoTerminalHasNoModemLinesAndSaysSo) {
    auto line = device(plain());
    ASSERT_TRUE(line->open(1000).ok);
    const StatusAnswer answer = line->status(100, true, 1000);
    EXPECT_EQ(0, answer.answer);
    EXPECT_NE(std::string::npos, answer.explanation.find("no modem lines")) << answer.explanation;
    line->discard(0);
}

// The pause lets the printer's two bytes reach the terminal before the write, which reads and
// keeps them for received().
TEST_F(SerialDeviceTest, WhatThePrinterSendsBackIsKept) {
    auto line = device(plain());
    ASSERT_TRUE(line->open(1000).ok);
    pty.send('O');
    pty.send('K');
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const unsigned char byte = 'x';
    ASSERT_TRUE(line->write(&byte, 1, 1000).ok);
    EXPECT_EQ((std::vector<unsigned char>{'O', 'K'}), line->received());
    line->discard(0);
}

}  // namespace
}  // namespace zt7310::line

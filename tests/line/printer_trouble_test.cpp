// A printer in trouble (out of paper, off-line, held by another program), as no test
// machine has one: a printer device over a line that answers as the printer's driver
// would, waited for on a clock the test moves, through a session as the application
// drives it. And /dev/full, a real device that answers "no space" to every write.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "backend.h"
#include "printer_device.h"
#include "printer_trouble.h"
#include "reasons.h"
#include "fake_queries.h"
#include "session.h"
#include "posix/system_reason.h"

namespace zt7310::line {
namespace {

// Reads POSIX errno values and Windows error numbers as the printer's trouble; any code outside
// the mapped ones, and 0, gives none, so a broken pipe or a denied access is not treated as
// printer trouble.
TEST(PrinterTroubleTest, EachSystemsCodesReadAsThePrintersTrouble) {
    const struct {
        int error;
        PrinterTrouble trouble;
    } errnos[] = {
        {ENOSPC, PrinterTrouble::paperOut}, {EIO, PrinterTrouble::offline},   {ENODEV, PrinterTrouble::offline},
        {ENXIO, PrinterTrouble::offline},   {EBUSY, PrinterTrouble::busy},    {EPIPE, PrinterTrouble::none},
        {EAGAIN, PrinterTrouble::none},     {EACCES, PrinterTrouble::none},   {0, PrinterTrouble::none},
    };
    // The errno in the message names the row that failed.
    for (const auto& c : errnos) EXPECT_EQ(c.trouble, troubleOfErrno(c.error)) << "errno " << c.error;

    const struct {
        unsigned long error;
        PrinterTrouble trouble;
    } windows[] = {
        {28, PrinterTrouble::paperOut},  // ERROR_OUT_OF_PAPER
        {21, PrinterTrouble::offline},   // ERROR_NOT_READY
        {31, PrinterTrouble::offline},   // ERROR_GEN_FAILURE
        {1167, PrinterTrouble::offline}, // ERROR_DEVICE_NOT_CONNECTED
        {170, PrinterTrouble::busy},     // ERROR_BUSY
        {32, PrinterTrouble::busy},      // ERROR_SHARING_VIOLATION
        {5, PrinterTrouble::none},       // ERROR_ACCESS_DENIED
        {109, PrinterTrouble::none},     // ERROR_BROKEN_PIPE
        {0, PrinterTrouble::none},
    };
    for (const auto& c : windows) EXPECT_EQ(c.trouble, troubleOfWindowsError(c.error)) << "error " << c.error;
}

// A clock that moves only when advance is called; start_ and now_ begin at the same instant, so
// elapsedMillis counts only the simulated advances.
class TestClock : public Clock {
public:
    std::chrono::steady_clock::time_point now() const override { return now_; }
    void advance(int millis) { now_ += std::chrono::milliseconds(millis); }
    int elapsedMillis() const {
        return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now_ - start_).count());
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point now_ = start_;
};

// Pauses move the test's clock instead of sleeping.
class TestWaiter : public Waiter {
public:
    const std::string& unusable() const override { return none_; }
    void interrupt() override { interrupted_ = true; }
    void clear() override { interrupted_ = false; }
    bool interrupted() const override { return interrupted_; }
    const Clock* clock() const override { return &clock_; }

    // The clock moves by the smaller of millis and the time left, so it never passes the deadline;
    // four pauses in a 1000 ms timeout end exactly at 1000.
    Wake pause(int millis, const Deadline& deadline) override {
        // An interrupt made before the pause ends it without moving the clock or counting a pause.
        if (interrupted_) return Wake::interrupted;
        const int left = deadline.remainingMillis();
        clock_.advance(left < millis ? left : millis);
        ++pauses;
        // pauses is at least 1 here, so an interruptAtPause of 0 never fires; 2 interrupts during
        // the second pause, after its time has passed.
        if (interruptAtPause == pauses) interrupted_ = true;
        if (interrupted_) return Wake::interrupted;
        // After the clamp, the deadline has passed exactly when the time left was no more than
        // millis.
        return deadline.passed() ? Wake::timedOut : Wake::ready;
    }

    TestClock clock_;
    int pauses = 0;
    int interruptAtPause = 0;

private:
    std::string none_;
    bool interrupted_ = false;
};

// One answer of the printer's driver to a write: how many bytes it takes (-1 all), then
// the errno it fails with (0: none; kStalls: it took no more for the write timeout).
constexpr int kStalls = -1;

struct Answer {
    long takes;
    int error;
};

// Answers from a script; the last answer stays.
class ScriptedLine : public SystemLine {
public:
    Waiter& waiter() override { return waiter_; }
    const Waiter& waiter() const override { return waiter_; }
    bool isOpen() const override { return open; }
    void readAvailable() override {}
    void close() override { open = false; }

    // Each call uses up one answer; a takes of -1, or one above length, means every byte. Only
    // taken bytes reach printed, so a retry that sent a byte twice would show in it. A full take
    // without error is ok, a short one carries kTookFewer, kStalls gives the stall text, and any
    // other error carries its system text and code.
    WriteOutcome write(const unsigned char* bytes, std::size_t length, int timeoutMillis) override {
        ++writes;
        const Answer answer = script.front();
        // The last answer is never popped, so it repeats for every later write.
        if (script.size() > 1) script.pop_front();
        const std::size_t taken =
            answer.takes < 0 || static_cast<std::size_t>(answer.takes) > length ? length : static_cast<std::size_t>(answer.takes);
        printed.append(reinterpret_cast<const char*>(bytes), taken);
        if (answer.error == 0) return {taken, taken == length, taken == length ? "" : reason::kTookFewer};
        if (answer.error == kStalls) return {taken, false, reason::stalled(timeoutMillis), 0, true};
        return {taken, false, posix::systemReason(answer.error), answer.error};
    }

    std::deque<Answer> script{{-1, 0}};
    std::string printed;
    int writes = 0;
    bool open = false;
    TestWaiter waiter_;
};

// open only marks the line open, and awaitLastWrite answers ready at once; queries gives
// FakeQueries only when answers were passed in, else nullptr.
class ScriptedPrinter : public PrinterSystem {
public:
    explicit ScriptedPrinter(ScriptedLine& line, std::shared_ptr<FakeAnswers> answers = nullptr)
        : line_(line), answers_(std::move(answers)) {}
    SystemLine& line() override { return line_; }
    std::string open() override {
        line_.open = true;
        return {};
    }
    // The POSIX mapping is used, so scripts give errno values.
    PrinterTrouble troubleOf(long systemError) const override { return troubleOfErrno(static_cast<int>(systemError)); }
    std::unique_ptr<DeviceQueries> queries() override {
        return answers_ ? std::make_unique<FakeQueries>(answers_) : nullptr;
    }
    Waiter::Wake awaitLastWrite(const Deadline&, std::string*) override { return Waiter::Wake::ready; }

private:
    ScriptedLine& line_;
    std::shared_ptr<FakeAnswers> answers_;
};

class PrinterInTroubleTest : public ::testing::Test {
protected:
    WriteOutcome write(const std::string& text, int timeoutMillis) {
        return session.write(reinterpret_cast<const unsigned char*>(text.data()), text.size(), timeoutMillis);
    }
    int elapsed() const { return line.waiter_.clock_.elapsedMillis(); }

    ScriptedLine line;
    // The device refers to line, which is declared first, so line is built before session and
    // outlives it.
    Session session{makePrinterDevice(std::make_unique<ScriptedPrinter>(line))};
};

TEST_F(PrinterInTroubleTest, APrinterGivenPaperGoesOnWhereItStopped) {
    // The first write takes ABC and runs out of paper, the second takes nothing, the third takes
    // DEFGH: three writes, two pauses between them, and printed shows that no byte went out twice.
    line.script = {{3, ENOSPC}, {0, ENOSPC}, {-1, 0}};
    ASSERT_TRUE(session.open(1000).ok);
    const WriteOutcome written = write("ABCDEFGH", 1000);
    EXPECT_TRUE(written.ok) << written.reason;
    EXPECT_EQ(8u, written.taken);
    EXPECT_EQ("ABCDEFGH", line.printed);  // every byte once
    EXPECT_EQ(3, line.writes);
    EXPECT_EQ(2, line.waiter_.pauses);
    EXPECT_LT(elapsed(), 1000);
    ASSERT_TRUE(write("IJ", 1000).ok);
    EXPECT_EQ(Delivery::delivered, session.close(1000).delivery);
    EXPECT_EQ("ABCDEFGHIJ", line.printed);
}

// Each byte taken starts the write timeout anew, as on any line.
TEST_F(PrinterInTroubleTest, APrinterThatTakesBytesNowAndThenIsWaitedForAnew) {
    // 750 ms without a byte, one taken, 750 ms more: 1,500 ms of a 1,000 ms timeout.
    line.script = {{0, ENOSPC}, {0, ENOSPC}, {0, ENOSPC}, {1, ENOSPC}, {0, ENOSPC}, {0, ENOSPC}, {-1, 0}};
    ASSERT_TRUE(session.open(1000).ok);
    const WriteOutcome written = write("ABCDEF", 1000);
    EXPECT_TRUE(written.ok) << written.reason;
    EXPECT_EQ("ABCDEF", line.printed);
    // Six failed answers give six pauses, which together make the 1,500 ms; the byte taken at the
    // fourth answer restarts the timeout, so the three pauses after it stay within the new 1,000
    // ms.
    EXPECT_EQ(1500, elapsed());
    EXPECT_EQ(Delivery::delivered, session.close(1000).delivery);
}

// A printer that stays in trouble fails the write at the write timeout, in its words; the
// job's outcome says whether any of it can have reached paper.
TEST_F(PrinterInTroubleTest, APrinterThatStaysInTroubleFailsInItsWords) {
    // Delivery depends only on the first take: with no byte taken nothing can be on paper, while
    // any byte taken leaves it unknown.
    const struct {
        int error;
        long takenFirst;
        std::string words;
        Delivery delivery;
    } cases[] = {
        {ENOSPC, 0, "paper out (No space left on device)", Delivery::notPrinted},
        {ENOSPC, 5, "paper out (No space left on device)", Delivery::unknown},
        {EIO, 0, "the printer is off-line or unplugged (Input/output error)", Delivery::notPrinted},
        {ENODEV, 2, "the printer is off-line or unplugged (No such device)", Delivery::unknown},
        {ENXIO, 0, "the printer is off-line or unplugged (No such device or address)", Delivery::notPrinted},
        {EBUSY, 0, "the device is in use by another program (Device or resource busy)", Delivery::notPrinted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        ScriptedLine troubled;
        // The first write takes takenFirst bytes, and every later write takes none with the same
        // error until the timeout.
        troubled.script = {{c.takenFirst, c.error}, {0, c.error}};
        Session job(makePrinterDevice(std::make_unique<ScriptedPrinter>(troubled)));
        ASSERT_TRUE(job.open(1000).ok);
        const std::string text = "0123456789";
        const WriteOutcome written = job.write(reinterpret_cast<const unsigned char*>(text.data()), text.size(), 1000);
        EXPECT_FALSE(written.ok);
        EXPECT_EQ(static_cast<std::size_t>(c.takenFirst), written.taken);
        // The reason joins the trouble's own words to the stall text for the timeout.
        EXPECT_EQ(c.words + "; the printer took no byte for 1000 ms (write timeout)", written.reason);
        EXPECT_EQ(text.substr(0, static_cast<std::size_t>(c.takenFirst)), troubled.printed);
        // Asked again through the whole timeout, and not past it.
        EXPECT_EQ(1000, troubled.waiter_.clock_.elapsedMillis());
        // Four pauses reach exactly 1000 ms because a pause never goes past the deadline; the
        // write then fails without asking again.
        EXPECT_EQ(4, troubled.waiter_.pauses);
        const JobOutcome closed = job.close(1000);
        EXPECT_EQ(c.delivery, closed.delivery);
        // The close reason repeats the trouble's words.
        EXPECT_NE(std::string::npos, closed.reason.find(c.words)) << closed.reason;
    }
}

// A USB printer on Linux out of paper takes no byte and says nothing more: its status
// lines tell why.
TEST(PrinterStallTest, AWriteThatTookNoByteSaysWhatTheStatusLinesTell) {
    // Here the line's write reports the stall itself after taking 2 of 4 bytes; the device then
    // asks the status lines through FakeQueries and puts the trouble they show before the stall
    // text. Paper out gives paper out, not being selected gives off-line, selected without trouble
    // gives the bare stall text.
    const struct {
        unsigned status;
        bool answered;
        std::string says;
    } cases[] = {
        {kPortSelected | kPortNoError | kPortPaperOut, true,
         "paper out (its status lines say so); the printer took no byte for 300 ms (write timeout)"},
        {kPortNoError, true, "the printer is off-line or unplugged (its status lines say so); the printer took no byte"
                             " for 300 ms (write timeout)"},
        {kPortSelected | kPortNoError, true, reason::stalled(300)},
        {0, false, reason::stalled(300)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        auto answers = std::make_shared<FakeAnswers>();
        answers->setPort(c.status);
        // With cannotTell the status lines give no answer, so the reason stays the bare stall
        // text.
        if (!c.answered) answers->port.kind = DeviceAnswer::Kind::cannotTell;
        ScriptedLine stalled;
        stalled.script = {{2, kStalls}};
        Session job(makePrinterDevice(std::make_unique<ScriptedPrinter>(stalled, answers)));
        ASSERT_TRUE(job.open(1000).ok);
        const WriteOutcome written = job.write(reinterpret_cast<const unsigned char*>("ABCD"), 4, 300);
        EXPECT_FALSE(written.ok);
        EXPECT_EQ(2u, written.taken);
        EXPECT_EQ(c.says, written.reason);
        // The line already spent the write timeout, so the device pauses no more before failing.
        EXPECT_EQ(0, stalled.waiter_.pauses);  // the line waited already
        // Two bytes were taken, so delivery is unknown rather than not printed.
        EXPECT_EQ(Delivery::unknown, job.close(1000).delivery);
    }
}

TEST_F(PrinterInTroubleTest, AnErrorThatIsNotThePrintersFailsAtOnce) {
    // EPIPE reads as no trouble, so the first failed write ends the job's write at once with the
    // system's text and no pause; the two bytes taken leave delivery unknown.
    line.script = {{2, EPIPE}};
    ASSERT_TRUE(session.open(1000).ok);
    const WriteOutcome written = write("ABCD", 1000);
    EXPECT_FALSE(written.ok);
    EXPECT_EQ(2u, written.taken);
    EXPECT_EQ("Broken pipe", written.reason);
    EXPECT_EQ(0, line.waiter_.pauses);
    EXPECT_EQ(Delivery::unknown, session.close(1000).delivery);
}

TEST_F(PrinterInTroubleTest, CancelEndsTheWaitForThePrinter) {
    line.script = {{0, ENOSPC}};
    // The waiter interrupts during the second pause, so the write ends as cancelled long before
    // its 60 s timeout; nothing was taken, so close reports not printed.
    line.waiter_.interruptAtPause = 2;
    ASSERT_TRUE(session.open(1000).ok);
    const WriteOutcome written = write("ABCD", 60000);
    EXPECT_FALSE(written.ok);
    EXPECT_EQ(reason::kCancelled, written.reason);
    EXPECT_EQ(2, line.waiter_.pauses);
    EXPECT_EQ(Delivery::notPrinted, session.close(1000).delivery);
}

// /dev/full answers every write "no space": a printer that stays out of paper.
TEST(PrinterDeviceFullTest, ADeviceThatAnswersNoSpaceIsOutOfPaper) {
    // A real device and the real waiter: the failed write takes at least its 300 ms of real time.
    Session job(makePrinterDevice("/dev/full"));
    ASSERT_TRUE(job.open(1000).ok);
    const auto start = std::chrono::steady_clock::now();
    const std::string text = "ABC";
    const WriteOutcome written = job.write(reinterpret_cast<const unsigned char*>(text.data()), text.size(), 300);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(written.ok);
    EXPECT_EQ("paper out (No space left on device); the printer took no byte for 300 ms (write timeout)", written.reason);
    EXPECT_GE(took, std::chrono::milliseconds(300));
    const JobOutcome closed = job.close(1000);
    EXPECT_EQ(Delivery::notPrinted, closed.delivery);
    // The close reason quotes the write's reason and adds that nothing had been written.
    EXPECT_EQ("not delivered: a write of this job failed (" + written.reason + "); nothing had been written", closed.reason);
}

}  // namespace
}  // namespace zt7310::line

// The POSIX printer-class device on what a test machine has: files and pipes written as
// a printer takes bytes, and the status lines fed through the seam.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include "backend.h"
#include "fake_queries.h"
#include "reasons.h"
#include "posix/posix_devices.h"
#include "pty_pair.h"

namespace zt7310::line {
namespace {

// Each test gets its own folder from mkdtemp; every file and fifo made through the helpers is
// recorded in made, so TearDown can unlink them before rmdir, which removes only an empty folder.
class PrinterDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the trailing XXXXXX in place, so the pattern has to be a writable array
        // rather than a pointer to a literal.
        char pattern[] = "/tmp/zt7310-printer-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(pattern));
        folder = pattern;
    }
    void TearDown() override {
        for (const std::string& name : made) ::unlink(name.c_str());
        ::rmdir(folder.c_str());
    }

    std::string file(const std::string& name, const std::string& content) {
        const std::string path = folder + "/" + name;
        // The temporary stream is flushed and closed at the end of this statement, so the content
        // is on disk before the path is returned; binary mode keeps bytes such as '\0' and '\n' as
        // they are.
        std::ofstream(path, std::ios::binary) << content;
        made.push_back(path);
        return path;
    }

    std::string fifo(const std::string& name) {
        const std::string path = folder + "/" + name;
        // A fifo has no reader until a test opens one; the tests that need a reader open it with
        // O_NONBLOCK, because a blocking read-only open of a fifo waits for a writer.
        EXPECT_EQ(0, ::mkfifo(path.c_str(), 0600));
        made.push_back(path);
        return path;
    }

    static std::string contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // Reads the whole file byte for byte; the empty braces give the end-of-stream iterator.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static WriteOutcome write(Device& device, const std::string& text, int timeoutMillis = 1000) {
        return device.write(reinterpret_cast<const unsigned char*>(text.data()), text.size(), timeoutMillis);
    }

    std::string folder;
    std::vector<std::string> made;
    // FakeQueries made through fakeQueries share this object, so a status set here after open is
    // what the device's next status question gets.
    std::shared_ptr<FakeAnswers> answers = std::make_shared<FakeAnswers>();
};

TEST_F(PrinterDeviceTest, AFileThatExistsIsAppendedToAndNoneIsCreated) {
    const std::string path = file("lp0", "before\n");
    auto device = makePrinterDevice(path);
    ASSERT_TRUE(device->open(1000).ok);
    // The explicit length of 5 keeps the embedded '\0', which a C-string constructor would stop
    // at; the contents then hold the 7 old bytes followed by these 5, 12 in all.
    ASSERT_TRUE(write(*device, std::string("A\nB\0C", 5)).ok);
    EXPECT_TRUE(device->finish(1000, 3).delivered());
    EXPECT_EQ(std::string("before\nA\nB\0C", 12), contents(path));

    auto missing = makePrinterDevice(folder + "/lp9");
    // The open fails with the system's text and creates nothing at the path, as access confirms
    // below.
    EXPECT_EQ("No such file or directory", missing->open(1000).reason);
    EXPECT_NE(0, ::access((folder + "/lp9").c_str(), F_OK));
}

TEST_F(PrinterDeviceTest, ThePrinterServesOneUserAtATime) {
    const std::string path = file("lp0", "");
    auto first = makePrinterDevice(path);
    auto second = makePrinterDevice(path);
    ASSERT_TRUE(first->open(1000).ok);
    // While the first device holds the path, a second one on it is refused; once the first has
    // finished, the second opens.
    EXPECT_EQ(reason::kDeviceInUse, second->open(1000).reason);
    ASSERT_TRUE(first->finish(1000, 3).delivered());
    EXPECT_TRUE(second->open(1000).ok);
    second->discard(0);
}

TEST_F(PrinterDeviceTest, ADeviceNobodyTakesFromFailsToOpenAtOnce) {
    const std::string path = fifo("lp0");
    auto device = makePrinterDevice(path);
    const auto start = std::chrono::steady_clock::now();
    // The printer's driver answers so for a printer that is gone.
    EXPECT_EQ("the printer is off-line or unplugged (No such device or address)", device->open(60000).reason);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

// A pipe whose reader has stopped takes 64 KiB and then nothing, as a printer that stopped
// taking bytes.
TEST_F(PrinterDeviceTest, APrinterThatStopsTakingEndsTheWriteAtTheTimeout) {
    const std::string path = fifo("lp0");
    // Opened without blocking so that the open returns although no writer exists yet; nothing ever
    // reads from it, so the pipe fills.
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    auto device = makePrinterDevice(path);
    ASSERT_TRUE(device->open(1000).ok);
    // A job of 1 MiB is far larger than the pipe's room, so the write has to stop partway, with
    // taken above 0 and below the job's size.
    const std::string job(1 << 20, 'x');
    const WriteOutcome written = write(*device, job, 300);
    EXPECT_FALSE(written.ok);
    EXPECT_EQ(reason::stalled(300), written.reason);
    EXPECT_GT(written.taken, 0u);
    EXPECT_LT(written.taken, job.size());

    // The last write is not taken either: the end of the job is not confirmed.
    const JobOutcome finished = device->finish(200, written.taken);
    EXPECT_EQ(Delivery::unknown, finished.delivery);
    EXPECT_EQ(reason::lastWriteNotTaken(200), finished.reason);
    ::close(reader);
}

TEST_F(PrinterDeviceTest, CancelEndsAWriteThePrinterDoesNotTake) {
    const std::string path = fifo("lp0");
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    auto device = makePrinterDevice(path);
    ASSERT_TRUE(device->open(1000).ok);
    const std::string job(1 << 20, 'x');
    // The write runs on another thread with a 60 s timeout; it must still be waiting after 300 ms,
    // and interrupt from this thread has to end it within a second with the cancelled reason.
    auto writing = std::async(std::launch::async, [&] { return write(*device, job, 60000); });
    ASSERT_EQ(std::future_status::timeout, writing.wait_for(std::chrono::milliseconds(300)));
    device->interrupt();
    ASSERT_EQ(std::future_status::ready, writing.wait_for(std::chrono::seconds(1)));
    EXPECT_EQ(reason::kCancelled, writing.get().reason);
    device->discard(0);
    ::close(reader);
}

TEST_F(PrinterDeviceTest, AReaderThatGoesAwayFailsTheWriteWithTheSystemsReason) {
    const std::string path = fifo("lp0");
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    auto device = makePrinterDevice(path);
    ASSERT_TRUE(device->open(1000).ok);
    ::close(reader);
    // The test main ignores SIGPIPE, so a write to a fifo whose reader is gone fails with EPIPE,
    // read as "Broken pipe", instead of ending the process.
    const WriteOutcome written = write(*device, "x");
    EXPECT_FALSE(written.ok);
    EXPECT_EQ("Broken pipe", written.reason);
    device->discard(0);
}

TEST_F(PrinterDeviceTest, ASerialLineIsNoPrinterDevice) {
    // A pseudo-terminal serves as the serial line; open has to refuse it before any byte goes out,
    // which the empty receive on the other side shows.
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    auto device = makePrinterDevice(pty.path());
    EXPECT_EQ(reason::kSerialNotPrinter,
              device->open(1000).reason);
    // Nothing reached the line.
    EXPECT_TRUE(pty.receive(1, 100).empty());
}

TEST_F(PrinterDeviceTest, StatusComesFromThePrintersStatusLines) {
    const std::string path = file("lp0", "");
    // Built with fakeQueries, so the status lines come from answers instead of from the file,
    // which cannot answer such a question.
    auto device = posix::makePrinterDevice(path, fakeQueries(answers));
    EXPECT_EQ(reason::kDeviceNotOpen, device->status(100, false, 1000).explanation);
    ASSERT_TRUE(device->open(1000).ok);
    // With paper out among the bits, the status call with 100 below answers -1 and explains the
    // bits; once paper out is cleared, the same call answers 0.
    answers->setPort(kPortNoError | kPortSelected | kPortPaperOut);
    EXPECT_EQ(0, device->status(101, true, 1000).answer);
    const StatusAnswer noPaper = device->status(100, true, 1000);
    EXPECT_EQ(-1, noPaper.answer);
    EXPECT_EQ("status 0x38: selected, no error, paper out: not ready", noPaper.explanation);
    answers->setPort(kPortNoError | kPortSelected);
    EXPECT_EQ(0, device->status(100, true, 1000).answer);
    device->discard(0);
}

TEST_F(PrinterDeviceTest, AFileCannotTellItsStatusAndSaysSo) {
    // A plain file gives no status: the explanation carries the system's ENOTTY text, and the
    // device answers ready (0) anyway.
    auto device = makePrinterDevice(file("lp0", ""));
    ASSERT_TRUE(device->open(1000).ok);
    const StatusAnswer answer = device->status(100, true, 1000);
    EXPECT_EQ(0, answer.answer);
    EXPECT_EQ("the device cannot tell its status (Inappropriate ioctl for device): answered ready", answer.explanation);
    device->discard(0);
}

}  // namespace
}  // namespace zt7310::line

// A status request of the printer's own on a serial line (a pseudo-terminal whose far
// end, the test, answers the request with chosen bytes): what each reply means, a reply
// that does not come or comes cut short or late, and an open refused while off-line.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "backend.h"
#include "pty_pair.h"
#include "session.h"
#include "status_request.h"

namespace zt7310::line {
namespace {

using Bytes = std::vector<unsigned char>;
using Clock = std::chrono::steady_clock;

StatusRequest paperRequest() {
    StatusRequest request;
    request.ask = {0x10, 0x05};
    request.reply = 1;
    request.online = {true, 0, 0x08, 0x00};
    request.paper = {true, 0, 0x20, 0x00};
    return request;
}

SerialSettings plain() {
    SerialSettings settings;
    settings.speed = 9600;
    settings.ready = ReadyLine::none;
    return settings;
}

class StatusRequestTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pty.ok()); }

    // Asks query while the printer reads the request and answers reply (nothing when empty).
    StatusAnswer askWith(Session& line, int query, const Bytes& reply, int timeoutMillis = 1000) {
        auto asked = std::async(std::launch::async, [&] { return line.status(query, timeoutMillis); });
        EXPECT_EQ((Bytes{0x10, 0x05}), pty.receive(2, 2000));
        for (unsigned char byte : reply) pty.send(byte);
        return asked.get();
    }

    PtyPair pty;
};

TEST_F(StatusRequestTest, EachReplyAnswersAsItsTestsSay) {
    struct Case {
        unsigned char reply;
        int online;  // 101
        int paper;   // 100
        const char* said;
    };
    const Case cases[] = {
        {0x00, 0, 0, "the printer answered 00: ready"},
        {0x20, 0, -1, "the printer answered 20: not ready: no paper (byte 0 & 20 is 20, not 00)"},
        {0x08, -1, -1, "the printer answered 08: not ready: off-line (byte 0 & 08 is 08, not 00)"},
        {0xD7, 0, 0, "the printer answered D7: ready"},
    };
    Session line(makeSerialDevice(pty.path(), plain()));
    ASSERT_TRUE(line.useStatusRequest(paperRequest()));
    auto opening = std::async(std::launch::async, [&] { return line.open(1000); });
    EXPECT_EQ((Bytes{0x10, 0x05}), pty.receive(2, 2000));
    pty.send(0x00);
    ASSERT_TRUE(opening.get().ok);
    // Set before the first open only.
    EXPECT_FALSE(line.useStatusRequest(paperRequest()));
    for (const Case& c : cases) {
        const StatusAnswer online = askWith(line, 101, {c.reply});
        const StatusAnswer paper = askWith(line, 100, {c.reply});
        EXPECT_EQ(c.online, online.answer) << online.explanation;
        EXPECT_EQ(c.paper, paper.answer) << paper.explanation;
        EXPECT_EQ(c.said, c.paper < 0 ? paper.explanation : online.explanation);
    }
    line.close(1000);
}

TEST_F(StatusRequestTest, AReplyThatDoesNotComeWhollyIsNotReady) {
    StatusRequest request = paperRequest();
    request.reply = 2;
    Session line(makeSerialDevice(pty.path(), plain()));
    ASSERT_TRUE(line.useStatusRequest(request));
    auto opening = std::async(std::launch::async, [&] { return line.open(1000); });
    EXPECT_EQ((Bytes{0x10, 0x05}), pty.receive(2, 2000));
    pty.send(0x00);
    pty.send(0x00);
    ASSERT_TRUE(opening.get().ok);

    auto start = Clock::now();
    StatusAnswer answer = askWith(line, 100, {}, 300);
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(), 1500);
    EXPECT_EQ(-1, answer.answer);
    EXPECT_EQ("no reply to the status request within 300 ms: not ready", answer.explanation);

    answer = askWith(line, 100, {0x20}, 300);
    EXPECT_EQ(-1, answer.answer);
    EXPECT_EQ("the reply to the status request was cut short: 1 of 2 bytes (20) within 300 ms: not ready",
              answer.explanation);

    // The late byte of that reply is not taken for the next one.
    pty.send(0x20);
    answer = askWith(line, 100, {0x00, 0x00}, 300);
    EXPECT_EQ(0, answer.answer) << answer.explanation;
    EXPECT_EQ("the printer answered 00 00: ready", answer.explanation);
    line.close(1000);
}

TEST_F(StatusRequestTest, AnOpenIsRefusedWhileThePrinterSaysOffLine) {
    Session line(makeSerialDevice(pty.path(), plain()));
    ASSERT_TRUE(line.useStatusRequest(paperRequest()));
    // Not open: nothing is sent.
    EXPECT_EQ(-1, line.status(100, 300).answer);
    EXPECT_TRUE(pty.receive(1, 100).empty());

    auto opening = std::async(std::launch::async, [&] { return line.open(1000); });
    EXPECT_EQ((Bytes{0x10, 0x05}), pty.receive(2, 2000));
    pty.send(0x08);
    const Outcome opened = opening.get();
    EXPECT_FALSE(opened.ok);
    EXPECT_EQ("the printer is not ready, not sent: the printer answered 08: not ready: off-line (byte 0 & 08 is 08, "
              "not 00)",
              opened.reason);
    EXPECT_FALSE(line.isOpen());
    EXPECT_EQ(Delivery::notPrinted, line.close(1000).delivery);
    // Set once, before the first open, even one that failed.
    EXPECT_FALSE(line.useStatusRequest(paperRequest()));
}

}  // namespace
}  // namespace zt7310::line

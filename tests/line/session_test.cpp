// The rules every line follows, on a device that records what it is asked and answers as
// told.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "reasons.h"
#include "session.h"

namespace zt7310::line {
namespace {

struct FakeDevice : Device {
    std::vector<std::string> calls;
    bool opens = true;
    std::size_t takes = static_cast<std::size_t>(-1);  // per write, at most
    bool confirms = true;
    std::atomic<bool> interruptedFlag{false};
    bool interruptWhileOpening = false;

    Outcome open(int) override {
        calls.push_back("open");
        if (interruptWhileOpening) interruptedFlag = true;
        return opens ? Outcome::success() : Outcome::failure("refused");
    }
    WriteOutcome write(const unsigned char*, std::size_t length, int) override {
        calls.push_back("write " + std::to_string(length));
        if (length <= takes) return {length, true, {}};
        return {takes, false, "stalled"};
    }
    JobOutcome finish(int, std::size_t taken) override {
        calls.push_back("finish " + std::to_string(taken));
        return confirms ? JobOutcome::confirmed() : JobOutcome::unknown("not confirmed");
    }
    JobOutcome discard(std::size_t taken) override {
        calls.push_back("discard " + std::to_string(taken));
        return JobOutcome::failed(taken, "dropped");
    }
    StatusAnswer status(int query, bool open, int) override {
        calls.push_back("status " + std::to_string(query) + (open ? " open" : " closed"));
        return StatusAnswer::ready("fine");
    }
    void interrupt() override {
        calls.push_back("interrupt");
        interruptedFlag = true;
    }
    void clearInterrupt() override { interruptedFlag = false; }
    bool interrupted() const override { return interruptedFlag; }
};

// A session on its own fake device: each test's, and one for each case of a table.
struct FreshLine {
    FreshLine() {
        auto owned = std::make_unique<FakeDevice>();
        device = owned.get();
        session = std::make_unique<Session>(std::move(owned));
    }

    WriteOutcome write(std::size_t length) {
        const std::vector<unsigned char> bytes(length, 'x');
        return session->write(bytes.data(), bytes.size(), 1000);
    }

    FakeDevice* device;
    std::unique_ptr<Session> session;
};

class SessionTest : public ::testing::Test, protected FreshLine {};

TEST_F(SessionTest, AJobRunsFromOpenToClose) {
    EXPECT_TRUE(session->open(1000).ok);
    EXPECT_TRUE(session->isOpen());
    EXPECT_TRUE(write(3).ok);
    EXPECT_TRUE(session->close(1000).delivered());
    EXPECT_FALSE(session->isOpen());
    EXPECT_EQ((std::vector<std::string>{"open", "write 3", "finish 3"}), device->calls);
}

TEST_F(SessionTest, WritesOutsideAJobFailWithoutReachingTheDevice) {
    const WriteOutcome before = write(3);
    EXPECT_FALSE(before.ok);
    EXPECT_EQ("the line is not open", before.reason);
    ASSERT_TRUE(session->open(1000).ok);
    ASSERT_TRUE(session->close(1000).delivered());
    EXPECT_FALSE(write(1).ok);
    EXPECT_EQ((std::vector<std::string>{"open", "finish 0"}), device->calls);
}

// A job is never continued by a later open: what it wrote is dropped and counted apart,
// and the new job's count starts at nothing.
TEST_F(SessionTest, OpeningAnOpenLineEndsItsJobAndStartsANewOne) {
    ASSERT_TRUE(session->open(1000).ok);
    EXPECT_TRUE(write(2).ok);
    ASSERT_TRUE(session->open(1000).ok);
    EXPECT_EQ(0u, session->taken());
    EXPECT_TRUE(write(1).ok);
    EXPECT_TRUE(session->close(1000).delivered());
    EXPECT_TRUE(session->close(1000).delivered());
    EXPECT_EQ((std::vector<std::string>{"open", "write 2", "discard 2", "open", "write 1", "finish 1"}), device->calls);
}

TEST_F(SessionTest, ALineThatDoesNotOpenStaysClosed) {
    device->opens = false;
    const Outcome opened = session->open(1000);
    EXPECT_FALSE(opened.ok);
    EXPECT_EQ("refused", opened.reason);
    EXPECT_FALSE(session->isOpen());
    EXPECT_FALSE(write(1).ok);
}

// Bytes never go out with a hole before them, and the job is not reported delivered.
TEST_F(SessionTest, AFailedWriteEndsTheJob) {
    ASSERT_TRUE(session->open(1000).ok);
    device->takes = 2;
    const WriteOutcome failed = write(5);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(2u, failed.taken);
    EXPECT_EQ("stalled", failed.reason);

    device->takes = static_cast<std::size_t>(-1);
    const WriteOutcome later = write(1);
    EXPECT_FALSE(later.ok);
    EXPECT_EQ(0u, later.taken);
    EXPECT_EQ("an earlier write of this job failed (stalled); close the line and open it again", later.reason);

    const JobOutcome closed = session->close(1000);
    EXPECT_EQ(Delivery::unknown, closed.delivery);
    EXPECT_EQ(reason::withWhat(reason::notDelivered("stalled"), "dropped"), closed.reason);
    EXPECT_EQ((std::vector<std::string>{"open", "write 5", "discard 2"}), device->calls);

    // A new job starts afresh.
    ASSERT_TRUE(session->open(1000).ok);
    EXPECT_TRUE(write(1).ok);
    EXPECT_TRUE(session->close(1000).delivered());
}

TEST_F(SessionTest, ADeviceTakingFewerBytesThanGivenWithoutSayingSoStillFails) {
    struct ShortDevice : FakeDevice {
        WriteOutcome write(const unsigned char*, std::size_t length, int) override { return {length - 1, true, {}}; }
    };
    Session shortSession(std::make_unique<ShortDevice>());
    ASSERT_TRUE(shortSession.open(1000).ok);
    const unsigned char bytes[4] = {};
    EXPECT_FALSE(shortSession.write(bytes, 4, 1000).ok);
    EXPECT_EQ(Delivery::unknown, shortSession.close(1000).delivery);
}

TEST_F(SessionTest, CancelActsOnAnOpenLineOnly) {
    session->cancel();
    EXPECT_TRUE(device->calls.empty());
    ASSERT_TRUE(session->open(1000).ok);
    EXPECT_TRUE(write(1).ok);

    session->cancel();
    const WriteOutcome cancelled = write(1);
    EXPECT_FALSE(cancelled.ok);
    EXPECT_EQ("cancelled", cancelled.reason);
    const JobOutcome closed = session->close(1000);
    EXPECT_EQ(Delivery::unknown, closed.delivery);
    EXPECT_EQ(reason::withWhat(reason::kCancelledDropped, "dropped"), closed.reason);
    EXPECT_EQ((std::vector<std::string>{"open", "write 1", "interrupt", "discard 1"}), device->calls);

    // The next job is not cancelled; one cancelled before a byte went is not printed.
    ASSERT_TRUE(session->open(1000).ok);
    EXPECT_TRUE(write(1).ok);
    EXPECT_TRUE(session->close(1000).delivered());
    ASSERT_TRUE(session->open(1000).ok);
    session->cancel();
    EXPECT_EQ(Delivery::notPrinted, session->close(1000).delivery);
}

TEST_F(SessionTest, ACancelThatComesWhileOpeningEndsTheJobAtOnce) {
    device->interruptWhileOpening = true;
    const Outcome opened = session->open(1000);
    EXPECT_FALSE(opened.ok);
    EXPECT_EQ("cancelled", opened.reason);
    EXPECT_FALSE(session->isOpen());
    EXPECT_EQ((std::vector<std::string>{"open", "discard 0"}), device->calls);
}

TEST_F(SessionTest, AbandonEndsAnOpenJobUnconfirmed) {
    ASSERT_TRUE(session->open(1000).ok);
    EXPECT_TRUE(write(4).ok);
    const JobOutcome abandoned = session->abandon();
    EXPECT_EQ(Delivery::unknown, abandoned.delivery);
    EXPECT_EQ(reason::withWhat(reason::kAbandoned, "dropped"), abandoned.reason);
    EXPECT_FALSE(session->isOpen());
    EXPECT_EQ((std::vector<std::string>{"open", "write 4", "discard 4"}), device->calls);
}

TEST_F(SessionTest, TheDeviceIsToldWhetherTheLineIsOpenWhenAsked) {
    session->status(100, 1000);
    ASSERT_TRUE(session->open(1000).ok);
    session->status(101, 1000);
    EXPECT_EQ((std::vector<std::string>{"status 100 closed", "open", "status 101 open"}), device->calls);
}

// A close with no job open answers the outcome of the job that the last open started or
// tried to start, as often as it is asked, until the next open: never a delivered that
// belongs to no job. The driver closes on PAUSE and again at the end; an application that
// released the driver asks the port itself.
TEST_F(SessionTest, CloseWithoutAnOpenJobAnswersTheLastJobsOutcomeAgain) {
    struct Case {
        const char* name;
        std::function<void(FreshLine&)> job;
        Delivery delivery;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"never opened", [](FreshLine&) {}, Delivery::notPrinted, reason::kNeverOpened},
        {"open failed",
         [](FreshLine& t) {
             t.device->opens = false;
             EXPECT_FALSE(t.session->open(1000).ok);
         },
         Delivery::notPrinted, "refused"},
        {"open refused before the line was asked",
         [](FreshLine& t) { t.session->refuse("the journal cannot be written"); }, Delivery::notPrinted,
         "the journal cannot be written"},
        {"delivered",
         [](FreshLine& t) {
             ASSERT_TRUE(t.session->open(1000).ok);
             EXPECT_TRUE(t.write(2).ok);
             EXPECT_TRUE(t.session->close(1000).delivered());
         },
         Delivery::delivered, ""},
        {"abandoned after bytes went",
         [](FreshLine& t) {
             ASSERT_TRUE(t.session->open(1000).ok);
             EXPECT_TRUE(t.write(2).ok);
             EXPECT_EQ(Delivery::unknown, t.session->abandon().delivery);
         },
         Delivery::unknown, reason::withWhat(reason::kAbandoned, "dropped")},
        {"a delivered job, then a failed open",
         [](FreshLine& t) {
             ASSERT_TRUE(t.session->open(1000).ok);
             EXPECT_TRUE(t.session->close(1000).delivered());
             t.device->opens = false;
             EXPECT_FALSE(t.session->open(1000).ok);
         },
         Delivery::notPrinted, "refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshLine fresh;
        c.job(fresh);
        for (int asked = 0; asked < 3; ++asked) {
            const JobOutcome again = fresh.session->close(1000);
            EXPECT_EQ(c.delivery, again.delivery);
            EXPECT_EQ(c.reason, again.reason);
            EXPECT_EQ(c.delivery, fresh.session->abandon().delivery);
        }
        // The next open starts a job of its own.
        fresh.device->opens = true;
        ASSERT_TRUE(fresh.session->open(1000).ok);
        EXPECT_TRUE(fresh.session->close(1000).delivered());
    }
}

// A refused open ends a job still open, as every open does, and the refused job is the
// one a close answers.
TEST_F(SessionTest, ARefusedOpenEndsTheOpenJobFirst) {
    ASSERT_TRUE(session->open(1000).ok);
    EXPECT_TRUE(write(3).ok);
    session->refuse("interrupted");
    EXPECT_FALSE(session->isOpen());
    EXPECT_EQ(0u, session->taken());
    EXPECT_FALSE(write(1).ok);
    const JobOutcome refused = session->close(1000);
    EXPECT_EQ(Delivery::notPrinted, refused.delivery);
    EXPECT_EQ("interrupted", refused.reason);
    EXPECT_EQ((std::vector<std::string>{"open", "write 3", "discard 3"}), device->calls);
}

}  // namespace
}  // namespace zt7310::line

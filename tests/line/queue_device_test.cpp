// A queued job's end as the spooler reports it, on a spooler that answers from a script:
// above all, a job that started printing and went back to the queue is withdrawn at once,
// so that the spooler cannot send it again from its start.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "queue_device.h"

namespace zt7310::line {
namespace {

// Pauses take a millisecond of real time: the device's own deadlines run on the system's clock.
class QuickWaiter : public Waiter {
public:
    const std::string& unusable() const override { return none_; }
    void interrupt() override { interrupted_ = true; }
    void clear() override { interrupted_ = false; }
    bool interrupted() const override { return interrupted_; }
    Wake pause(int, const Deadline& deadline) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (interrupted_) return Wake::interrupted;
        return deadline.passed() ? Wake::timedOut : Wake::ready;
    }

private:
    std::string none_;
    bool interrupted_ = false;
};

using State = SpooledJob::State;

SpooledJob reported(State state, bool started, const std::string& words) {
    SpooledJob job;
    job.state = state;
    job.started = started;
    job.words = words;
    return job;
}

// Answers the job's states in turn, the last one for good; once withdrawn, the job is
// cancelled at the spooler.
class ScriptedQueue : public QueueSystem {
public:
    explicit ScriptedQueue(std::vector<SpooledJob> script) : script_(std::move(script)) {}

    void answerFromNowOn(std::vector<SpooledJob> script) {
        script_ = std::move(script);
        next_ = 0;
    }

    Waiter& waiter() override { return waiter_; }
    const Waiter& waiter() const override { return waiter_; }
    int pollMillis() const override { return 1; }
    Outcome startJob(int) override {
        hasJob_ = true;
        return Outcome::success();
    }
    WriteOutcome write(const unsigned char*, std::size_t length, int) override { return {length, true, {}}; }
    Outcome endDocument(int) override { return Outcome::success(); }
    bool hasJob() const override { return hasJob_; }
    int jobNumber() const override { return 7; }
    SpooledJob job() override {
        if (withdrawals > 0 && withdrawalTakes) return reported(State::ended, false, "cancelled");
        const SpooledJob now = script_[next_];
        if (next_ + 1 < script_.size()) ++next_;
        return now;
    }
    bool withdraw(std::string* why) override {
        ++withdrawals;
        if (!withdrawalTakes) *why = "the spooler said no";
        return withdrawalTakes;
    }
    void letGo() override { hasJob_ = false; }
    StatusAnswer status(int, int) override { return StatusAnswer::ready("fine"); }

    int withdrawals = 0;
    bool withdrawalTakes = true;

private:
    QuickWaiter waiter_;
    std::vector<SpooledJob> script_;
    std::size_t next_ = 0;
    bool hasJob_ = false;
};

TEST(QueueDevice, AJobIsConfirmedWithdrawnOrLeftAsItsStatesSay) {
    const SpooledJob waiting = reported(State::waiting, false, "pending");
    const SpooledJob printing = reported(State::printing, true, "processing");
    const SpooledJob requeued = reported(State::waiting, true, "pending (printer-stopped)");
    const SpooledJob stopped = reported(State::stopped, true, "stopped");
    const SpooledJob unasked = reported(State::unknown, false, "");
    const SpooledJob completed = reported(State::completed, true, "completed");
    struct Case {
        const char* name;
        std::vector<SpooledJob> states;
        Delivery delivery;
        int withdrawals;
        const char* reasonHolds;
    };
    const std::vector<Case> cases = {
        {"completed", {waiting, printing, completed}, Delivery::delivered, 0, ""},
        {"printing, then back in the queue (a paused printer)", {waiting, printing, requeued}, Delivery::unknown, 1,
         "went back to the queue"},
        // The spooler notes that it sent the job on, even when no poll saw it printing.
        {"back in the queue, never seen printing", {waiting, requeued}, Delivery::unknown, 1,
         "went back to the queue"},
        {"printing, then stopped", {printing, stopped}, Delivery::unknown, 1, "withdrawn from the queue so that"},
        {"printing, then the spooler cannot be asked", {printing, unasked}, Delivery::unknown, 1,
         "cannot ask the spooler"},
        {"waiting past the wait", {waiting}, Delivery::notPrinted, 1, "will not print"},
        {"printing past the wait", {waiting, printing}, Delivery::unknown, 0, "left to finish"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto owned = std::make_unique<ScriptedQueue>(c.states);
        ScriptedQueue* queue = owned.get();
        const std::unique_ptr<Device> device = makeQueueDevice(std::move(owned));
        ASSERT_TRUE(device->open(1000).ok);
        const JobOutcome ended = device->finish(50, 12);
        EXPECT_EQ(c.delivery, ended.delivery) << ended.reason;
        EXPECT_EQ(c.withdrawals, queue->withdrawals);
        EXPECT_NE(std::string::npos, ended.reason.find(c.reasonHolds)) << ended.reason;
    }
}

// A job that went back to the queue and cannot be withdrawn may print again: unknown, and
// the reason says so.
TEST(QueueDevice, ARequeuedJobThatCannotBeWithdrawnSaysItMayPrintAgain) {
    auto owned = std::make_unique<ScriptedQueue>(std::vector<SpooledJob>{
        reported(State::printing, true, "processing"), reported(State::waiting, true, "pending")});
    owned->withdrawalTakes = false;
    const std::unique_ptr<Device> device = makeQueueDevice(std::move(owned));
    ASSERT_TRUE(device->open(1000).ok);
    const JobOutcome ended = device->finish(1000, 12);
    EXPECT_EQ(Delivery::unknown, ended.delivery);
    EXPECT_NE(std::string::npos, ended.reason.find("could not be withdrawn")) << ended.reason;
    EXPECT_NE(std::string::npos, ended.reason.find("may print later")) << ended.reason;
}

// A job left to finish is watched: settle() learns that it completed, or withdraws it
// when it goes back to the queue, and says it still watches while it prints on.
TEST(QueueDevice, AJobLeftToFinishSettles) {
    const SpooledJob printing = reported(State::printing, true, "processing");
    struct Case {
        const char* name;
        std::vector<SpooledJob> later;
        Delivery delivery;
        bool stillWatching;
        int withdrawals;
    };
    const std::vector<Case> cases = {
        {"completes", {printing, reported(State::completed, true, "completed")}, Delivery::delivered, false, 0},
        {"goes back to the queue", {reported(State::waiting, true, "pending")}, Delivery::unknown, false, 1},
        {"is aborted", {reported(State::ended, true, "aborted")}, Delivery::unknown, false, 0},
        {"prints on", {printing}, Delivery::unknown, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto owned = std::make_unique<ScriptedQueue>(std::vector<SpooledJob>{printing});
        ScriptedQueue* queue = owned.get();
        const std::unique_ptr<Device> device = makeQueueDevice(std::move(owned));
        ASSERT_TRUE(device->open(1000).ok);
        EXPECT_EQ(Delivery::unknown, device->finish(20, 12).delivery);
        ASSERT_TRUE(device->watching());
        queue->answerFromNowOn(c.later);
        const JobOutcome learnt = device->settle(30);
        EXPECT_EQ(c.delivery, learnt.delivery) << learnt.reason;
        EXPECT_EQ(c.stillWatching, device->watching());
        EXPECT_EQ(c.withdrawals, queue->withdrawals);
        // The next job lets go of the watch.
        ASSERT_TRUE(device->open(1000).ok);
        EXPECT_FALSE(device->watching());
    }
}

}  // namespace
}  // namespace zt7310::line

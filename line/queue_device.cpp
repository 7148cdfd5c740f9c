#include "queue_device.h"

#include <atomic>

#include "reasons.h"

namespace zt7310::line {

namespace {

class QueueDevice : public Device {
public:
    explicit QueueDevice(std::unique_ptr<QueueSystem> system) : system_(std::move(system)) {}

    // A job left open is withdrawn as far as it can be; nobody reads its outcome.
    ~QueueDevice() override {
        stopWatching();
        if (system_->hasJob()) discard(0);
    }

    Outcome open(int timeoutMillis) override {
        stopWatching();
        const std::string refusal = system_->refusal();
        if (!refusal.empty()) return Outcome::failure(refusal);
        if (!system_->waiter().unusable().empty()) return Outcome::failure(system_->waiter().unusable());
        return system_->startJob(timeoutMillis);
    }

    WriteOutcome write(const unsigned char* bytes, std::size_t length, int timeoutMillis) override {
        return system_->write(bytes, length, timeoutMillis);
    }

    JobOutcome finish(int timeoutMillis, std::size_t taken) override {
        const Outcome ended = system_->endDocument(timeoutMillis);
        if (!ended.ok) return unconfirmed(taken, reason::spoolerDidNotTake(ended.reason));
        const std::string job = system_->jobName();
        Deadline stall(timeoutMillis);
        std::string before;
        for (;;) {
            const SpooledJob now = asked();
            switch (now.state) {
                case SpooledJob::State::completed:
                case SpooledJob::State::gone: system_->letGo(); return JobOutcome::confirmed();
                case SpooledJob::State::ended:
                    system_->letGo();
                    return settled(taken, reason::endedAtSpooler(job, now.words), false);
                case SpooledJob::State::unknown: return unconfirmed(taken, reason::cannotAsk(job, now.why));
                case SpooledJob::State::stopped: return unconfirmed(taken, reason::stoppedAtSpooler(job, now.words));
                case SpooledJob::State::waiting:
                    if (startedSeen_) return unconfirmed(taken, reason::backToWaiting(job, now.words));
                    break;
                case SpooledJob::State::printing: break;
            }
            // A job that moves is waited for anew.
            if (now.words + now.progress != before) stall.restart();
            before = now.words + now.progress;
            switch (system_->waiter().pause(system_->pollMillis(), stall)) {
                case Waiter::Wake::ready: continue;
                case Waiter::Wake::interrupted: return unconfirmed(taken, reason::cancelledWhile(job, now.words));
                default: return unconfirmed(taken, reason::notEndedAfter(job, now.words, timeoutMillis));
            }
        }
    }

    JobOutcome discard(std::size_t taken) override {
        if (!system_->hasJob()) return JobOutcome::failed(taken, "");
        return unconfirmed(taken, "");
    }

    StatusAnswer status(int query, bool, int timeoutMillis) override { return system_->status(query, timeoutMillis); }

    bool watching() const override { return watching_; }

    // The job left to finish: completed is delivered; ended at the spooler, or put back
    // in the queue (withdrawn at once, as ever), is unknown for good: it had started.
    JobOutcome settle(int timeoutMillis) override {
        if (!watching_) return JobOutcome::unknown(reason::kNothingToWatch);
        const std::string job = system_->jobName();
        Deadline stall(timeoutMillis);
        for (;;) {
            const SpooledJob now = asked();
            switch (now.state) {
                case SpooledJob::State::completed:
                case SpooledJob::State::gone:
                    stopWatching();
                    return JobOutcome::confirmed();
                case SpooledJob::State::ended:
                    stopWatching();
                    return JobOutcome::unknown(reason::withWhat(reason::endedAtSpooler(job, now.words), reason::kHadStarted));
                case SpooledJob::State::printing: break;
                default: {
                    watching_ = false;
                    const JobOutcome withdrawn = unconfirmed(0, reason::backToWaiting(job, now.words));
                    return JobOutcome::unknown(withdrawn.reason);
                }
            }
            if (system_->waiter().pause(system_->pollMillis(), stall) != Waiter::Wake::ready) {
                return JobOutcome::unknown(reason::kStillWatching);
            }
        }
    }

    void stopWatching() override {
        if (!watching_) return;
        watching_ = false;
        system_->letGo();
    }

    void interrupt() override { system_->interrupt(); }
    // Called as each job starts.
    void clearInterrupt() override {
        system_->clearInterrupt();
        startedSeen_ = false;
    }
    bool interrupted() const override { return system_->waiter().interrupted(); }
    int spoolerJob() const override { return system_->jobNumber(); }

private:
    // The job's state, remembering whether the printer was ever seen at work on it.
    SpooledJob asked() {
        const SpooledJob now = system_->job();
        if (now.started) startedSeen_ = true;
        return now;
    }

    // The job cannot be confirmed: withdrawn when the printer has not begun on it, so that
    // none of it prints; left to finish while it is printing; withdrawn, unknown, when it
    // began and is printing no longer, so that the spooler cannot send it again.
    JobOutcome unconfirmed(std::size_t taken, const std::string& why) {
        const std::string job = system_->jobName();
        SpooledJob now = asked();
        if (now.state == SpooledJob::State::completed) {
            system_->letGo();
            return JobOutcome::confirmed();
        }
        if (now.state == SpooledJob::State::ended || now.state == SpooledJob::State::gone) {
            system_->letGo();
            return settled(taken, why, false);
        }
        if (!startedSeen_) {
            std::string refused;
            const bool withdrawn = system_->withdraw(&refused);
            if (withdrawn) now = asked();
            system_->letGo();
            if (!withdrawn) return JobOutcome::failed(taken, reason::withWhat(why, reason::notWithdrawn(job, refused)));
            if (now.state == SpooledJob::State::unknown) {
                return JobOutcome::failed(taken, reason::withWhat(why, reason::withdrawalUnconfirmed(job, now.why)));
            }
            if (!startedSeen_) return JobOutcome::notPrinted(reason::withWhat(why, reason::withdrawn(job)));
            return settled(taken, why, false);
        }
        if (now.state == SpooledJob::State::printing) {
            // Left to finish, and watched: settle() learns how it ends.
            watching_ = true;
            return settled(taken, why, true);
        }
        std::string refused;
        const bool withdrawn = system_->withdraw(&refused);
        system_->letGo();
        return JobOutcome::unknown(reason::withWhat(
            why, withdrawn ? reason::withdrawnAfterStart(job) : reason::notWithdrawn(job, refused)));
    }

    // A job the spooler has done with, or one left to it.
    JobOutcome settled(std::size_t taken, const std::string& why, bool leftToFinish) const {
        if (!startedSeen_) return JobOutcome::notPrinted(reason::withWhat(why, reason::kNeverStarted));
        return JobOutcome::failed(taken,
                                  reason::withWhat(why, leftToFinish ? reason::kLeftToFinish : reason::kHadStarted));
    }

    const std::unique_ptr<QueueSystem> system_;
    bool startedSeen_ = false;
    // Read by the application's thread while settle() runs on the port's watcher.
    std::atomic<bool> watching_{false};
};

}  // namespace

std::unique_ptr<Device> makeQueueDevice(std::unique_ptr<QueueSystem> system) {
    return std::make_unique<QueueDevice>(std::move(system));
}

}  // namespace zt7310::line

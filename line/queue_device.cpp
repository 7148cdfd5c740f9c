#include "queue_device.h"

#include "reasons.h"

namespace zt7310::line {

namespace {

class QueueDevice : public Device {
public:
    explicit QueueDevice(std::unique_ptr<QueueSystem> system) : system_(std::move(system)) {}

    // A job left open is withdrawn as far as it can be.
    ~QueueDevice() override {
        if (system_->hasJob()) discard(1);
    }

    Outcome open(int timeoutMillis) override {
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
            const SpooledJob now = system_->job();
            switch (now.state) {
                case SpooledJob::State::completed:
                case SpooledJob::State::gone: system_->letGo(); return JobOutcome::confirmed();
                case SpooledJob::State::ended:
                    system_->letGo();
                    return settled(now, taken, reason::endedAtSpooler(job, now.words));
                case SpooledJob::State::unknown: return unconfirmed(taken, reason::cannotAsk(job, now.why));
                case SpooledJob::State::stopped: return unconfirmed(taken, reason::stoppedAtSpooler(job, now.words));
                case SpooledJob::State::waiting:
                case SpooledJob::State::printing: break;
            }
            // A job that moves is waited for anew.
            if (now.words != before) stall.restart();
            before = now.words;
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

    void interrupt() override { system_->interrupt(); }
    void clearInterrupt() override { system_->clearInterrupt(); }
    bool interrupted() const override { return system_->waiter().interrupted(); }

private:
    // The job cannot be confirmed: withdrawn when the printer has not begun on it, so that
    // none of it prints, else left to finish.
    JobOutcome unconfirmed(std::size_t taken, const std::string& why) {
        const std::string job = system_->jobName();
        SpooledJob now = system_->job();
        if (now.state == SpooledJob::State::completed || now.state == SpooledJob::State::gone) {
            system_->letGo();
            return JobOutcome::confirmed();
        }
        if (now.state != SpooledJob::State::ended && !now.started) {
            std::string refused;
            if (system_->withdraw(&refused)) {
                now = system_->job();
                // Gone from the queue once withdrawn: deleted, not sent.
                if (!now.started || now.state == SpooledJob::State::gone) {
                    system_->letGo();
                    return JobOutcome::notPrinted(reason::withWhat(why, reason::withdrawn(job)));
                }
            } else {
                system_->letGo();
                return unsure(taken, reason::withWhat(why, reason::notWithdrawn(job, refused)));
            }
        }
        system_->letGo();
        return settled(now, taken, why);
    }

    // A job the spooler has done with, or one left to it.
    static JobOutcome settled(const SpooledJob& job, std::size_t taken, const std::string& why) {
        if (!job.started) return JobOutcome::notPrinted(reason::withWhat(why, reason::kNeverStarted));
        return unsure(taken, reason::withWhat(why, reason::kStartedPrinting));
    }

    // A job with nothing in it prints nothing, whatever became of it.
    static JobOutcome unsure(std::size_t taken, const std::string& why) {
        return taken == 0 ? JobOutcome::notPrinted(why) : JobOutcome::unknown(why);
    }

    const std::unique_ptr<QueueSystem> system_;
};

}  // namespace

std::unique_ptr<Device> makeQueueDevice(std::unique_ptr<QueueSystem> system) {
    return std::make_unique<QueueDevice>(std::move(system));
}

}  // namespace zt7310::line

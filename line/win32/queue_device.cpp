// A printer of the Windows spooler: each open ... close is one RAW job (the bytes go to the
// printer as they are, through no driver), and close waits, bounded, for the spooler to
// send it. A job that is cancelled or abandoned is deleted, so that no part of it prints; one
// that is not confirmed for another reason (in error, still waiting) stays in the queue,
// as on every system, and the reason says so.
#include <windows.h>
// After windows.h, which it builds on.
#include <winspool.h>

#include "../backend.h"
#include "event_waiter.h"
#include "win32_devices.h"

namespace zt7310::line::win32 {

namespace {

// The name the job has in the queue.
constexpr char kDocumentName[] = "Zt7310 print job";
// How often a job's progress is asked for.
constexpr int kJobPollMillis = 50;
// WritePrinter is handed at most this much at a time, so that cancel() is seen between
// pieces.
constexpr std::size_t kPieceBytes = 64 * 1024;

class QueueDevice : public Device {
public:
    QueueDevice(std::unique_ptr<Spooler> spooler, std::string refusal)
        : spooler_(std::move(spooler)), refusal_(std::move(refusal)) {}

    ~QueueDevice() override { discard(); }

    Outcome open(int) override {
        if (!refusal_.empty()) return Outcome::failure(refusal_);
        if (!waiter_.unusable().empty()) return Outcome::failure(waiter_.unusable());
        DWORD job = 0;
        Outcome started = spooler_->startJob(kDocumentName, &job);
        if (!started.ok) return started;
        job_ = job;
        return Outcome::success();
    }

    WriteOutcome write(const unsigned char* bytes, std::size_t length, int) override {
        WriteOutcome outcome;
        while (outcome.taken < length) {
            if (waiter_.interrupted()) return {outcome.taken, false, "cancelled"};
            const std::size_t left = length - outcome.taken;
            const WriteOutcome piece = spooler_->write(bytes + outcome.taken, left < kPieceBytes ? left : kPieceBytes);
            outcome.taken += piece.taken;
            if (!piece.ok) return {outcome.taken, false, piece.reason};
            if (piece.taken == 0) return {outcome.taken, false, "the spooler took no byte of the job"};
        }
        return outcome;
    }

    Outcome finish(int timeoutMillis) override {
        const Outcome ended = spooler_->endJob();
        if (!ended.ok) {
            discard();
            return Outcome::failure("the spooler did not take the job: " + ended.reason);
        }
        const Outcome printed = awaitJob(timeoutMillis);
        if (waiter_.interrupted()) {
            discard();
        } else {
            spooler_->closePrinter();
            job_ = 0;
        }
        return printed;
    }

    void discard() override {
        if (job_ == 0) return;
        spooler_->cancelJob(job_);
        spooler_->closePrinter();
        job_ = 0;
    }

    StatusAnswer status(int query, bool, int) override {
        if (!refusal_.empty()) return StatusAnswer::notReady(refusal_);
        return printerStatus(spooler_->printer(), query);
    }

    void interrupt() override { waiter_.interrupt(); }
    void clearInterrupt() override { waiter_.clear(); }
    bool interrupted() const override { return waiter_.interrupted(); }

private:
    // Until the job has printed or left the queue, as long as it keeps changing within the
    // timeout.
    Outcome awaitJob(int timeoutMillis) {
        const std::string job = "job " + std::to_string(job_);
        Deadline stall(timeoutMillis);
        bool seen = false;
        JobState last;
        for (;;) {
            const JobState now = spooler_->job(job_);
            if (now.kind == JobState::Kind::failed) {
                return Outcome::failure("cannot ask the spooler about " + job + ": " + now.why +
                                        "; it stays in the queue");
            }
            // The spooler removes a job once it has sent it (one that someone deletes is seen
            // as deleting first, below).
            if (now.kind == JobState::Kind::gone) return Outcome::success();
            const DWORD status = now.status;
            if (status & (JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE)) return Outcome::success();
            const std::string state = jobStatusWords(status) + (now.statusText.empty() ? "" : " (" + now.statusText + ")");
            // The spooler holds a job in error and tries again once the printer is back.
            if (status & JOB_STATUS_ERROR) {
                return Outcome::failure(job + " is in error: " + state + "; it stays in the queue and may print later");
            }
            if (status & (JOB_STATUS_DELETING | JOB_STATUS_DELETED)) {
                return Outcome::failure(job + " was deleted from the queue before it printed: " + state);
            }
            if (!seen || status != last.status || now.pagesPrinted != last.pagesPrinted) stall.restart();
            seen = true;
            last = now;
            switch (waiter_.pause(kJobPollMillis, stall)) {
                case Waiter::Wake::ready: continue;
                case Waiter::Wake::interrupted:
                    return Outcome::failure("cancelled while " + job + " was " + state + "; it is deleted");
                default:
                    return Outcome::failure(job + " had not printed after " + std::to_string(timeoutMillis) +
                                            " ms without progress (write timeout): " + state +
                                            "; it stays in the queue and may print later");
            }
        }
    }

    std::unique_ptr<Spooler> spooler_;
    const std::string refusal_;
    EventWaiter waiter_;
    DWORD job_ = 0;  // the job of the open line, 0 when none
};

}  // namespace

std::unique_ptr<Device> makeQueueDevice(std::unique_ptr<Spooler> spooler) {
    return std::make_unique<QueueDevice>(std::move(spooler), std::string());
}

}  // namespace zt7310::line::win32

namespace zt7310::line {

std::unique_ptr<Device> makeQueueDevice(const std::string& name, const std::string& server) {
    std::string refusal;
    if (!server.empty()) {
        refusal = "a printer of another computer is named \\\\COMPUTER\\PRINTER on Windows, not with a server (" +
                  server + ")";
    }
    return std::make_unique<win32::QueueDevice>(win32::systemSpooler(name), refusal);
}

}  // namespace zt7310::line

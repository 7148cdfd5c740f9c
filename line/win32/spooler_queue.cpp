// A printer of the Windows spooler as a queue: each job is one RAW document (the bytes go
// to the printer as they are, through no driver), through the Spooler seam.
#include <windows.h>
// After windows.h, which it builds on.
#include <winspool.h>

#include "../backend.h"
#include "../queue_device.h"
#include "../reasons.h"
#include "event_waiter.h"
#include "win32_devices.h"

namespace zt7310::line::win32 {

namespace {

// The name the job has in the queue.
constexpr char kDocumentName[] = "Zt7310 print job";
constexpr int kJobPollMillis = 50;
// WritePrinter is handed at most this much at a time, so that cancel() is seen between
// pieces.
constexpr std::size_t kPieceBytes = 64 * 1024;

class SpoolerQueue : public QueueSystem {
public:
    SpoolerQueue(std::unique_ptr<Spooler> spooler, std::string refusal)
        : spooler_(std::move(spooler)), refusal_(std::move(refusal)) {}

    Waiter& waiter() override { return waiter_; }
    const Waiter& waiter() const override { return waiter_; }
    std::string refusal() const override { return refusal_; }
    int pollMillis() const override { return kJobPollMillis; }

    Outcome startJob(int) override {
        DWORD job = 0;
        const Outcome started = spooler_->startJob(kDocumentName, &job);
        if (started.ok) job_ = lastJob_ = job;
        return started;
    }

    WriteOutcome write(const unsigned char* bytes, std::size_t length, int) override {
        WriteOutcome outcome;
        while (outcome.taken < length) {
            if (waiter_.interrupted()) return {outcome.taken, false, reason::kCancelled};
            const std::size_t left = length - outcome.taken;
            const WriteOutcome piece = spooler_->write(bytes + outcome.taken, left < kPieceBytes ? left : kPieceBytes);
            outcome.taken += piece.taken;
            if (!piece.ok) return {outcome.taken, false, piece.reason};
            if (piece.taken == 0) return {outcome.taken, false, "the spooler took no byte of the job"};
        }
        return outcome;
    }

    Outcome endDocument(int) override { return spooler_->endJob(); }

    bool hasJob() const override { return job_ != 0; }
    int jobNumber() const override { return static_cast<int>(lastJob_); }

    // The spooler removes a job once it has sent it; one that someone deletes is seen as
    // deleting first. A job in error is held, to be tried again once the printer is back.
    SpooledJob job() override {
        const JobState now = spooler_->job(job_);
        SpooledJob job;
        if (now.kind == JobState::Kind::failed) {
            job.why = now.why;
            return job;
        }
        if (now.kind == JobState::Kind::gone) {
            job.state = SpooledJob::State::gone;
            job.words = "no longer in the queue";
            return job;
        }
        const DWORD status = now.status;
        job.words = jobStatusWords(status) + (now.statusText.empty() ? "" : " (" + now.statusText + ")");
        job.progress = std::to_string(now.pagesPrinted);
        job.started = (status & (JOB_STATUS_PRINTING | JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE)) != 0 ||
                      now.pagesPrinted > 0;
        if (status & (JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE)) {
            job.state = SpooledJob::State::completed;
        } else if (status & (JOB_STATUS_DELETING | JOB_STATUS_DELETED)) {
            job.state = SpooledJob::State::ended;
        } else if (status & (JOB_STATUS_ERROR | JOB_STATUS_PAUSED | JOB_STATUS_BLOCKED_DEVQ)) {
            job.state = SpooledJob::State::stopped;
        } else if (status & JOB_STATUS_RESTART) {
            // Sent again from its start: what printed before is on paper.
            job.state = SpooledJob::State::waiting;
            job.started = true;
        } else if (status & JOB_STATUS_PRINTING) {
            job.state = SpooledJob::State::printing;
        } else {
            job.state = SpooledJob::State::waiting;
        }
        return job;
    }

    bool withdraw(std::string*) override {
        spooler_->cancelJob(job_);
        return true;
    }

    void letGo() override {
        spooler_->closePrinter();
        job_ = 0;
    }

    StatusAnswer status(int query, int) override {
        if (!refusal_.empty()) return StatusAnswer::notReady(refusal_);
        return printerStatus(spooler_->printer(), query);
    }

private:
    std::unique_ptr<Spooler> spooler_;
    const std::string refusal_;
    EventWaiter waiter_;
    DWORD job_ = 0;  // the job of the open line, 0 when none
    DWORD lastJob_ = 0;
};

}  // namespace

std::unique_ptr<Device> makeQueueDevice(std::unique_ptr<Spooler> spooler) {
    return line::makeQueueDevice(std::make_unique<SpoolerQueue>(std::move(spooler), std::string()));
}

}  // namespace zt7310::line::win32

namespace zt7310::line {

std::unique_ptr<Device> makeQueueDevice(const std::string& name, const std::string& server) {
    std::string refusal;
    if (!server.empty()) {
        refusal = "a printer of another computer is named \\\\COMPUTER\\PRINTER on Windows, not with a server (" +
                  server + ")";
    }
    return line::makeQueueDevice(std::make_unique<win32::SpoolerQueue>(win32::systemSpooler(name), refusal));
}

}  // namespace zt7310::line

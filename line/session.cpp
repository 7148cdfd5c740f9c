/*
 * Runs each job from open through writes to close over one Device, keeping the phase under a mutex
 * so that cancel() from any thread interrupts only a line that is opening, open or settling. The
 * first failed write breaks the job for good, and close then discards instead of finishing; last_
 * keeps the outcome that later closes repeat.
 */
#include "session.h"

#include <utility>

#include "reasons.h"

namespace zt7310::line {

Session::Session(std::unique_ptr<Device> device)
    : device_(std::move(device)), last_(JobOutcome::notPrinted(reason::kNeverOpened)) {}

void Session::setPhase(Phase phase) {
    const std::lock_guard<LineMutex> lock(phaseMutex_);
    phase_ = phase;
}

Session::Phase Session::phase() const {
    const std::lock_guard<LineMutex> lock(phaseMutex_);
    return phase_;
}

Outcome Session::open(int timeoutMillis) {
    // Abandoning first discards a job still open and records its outcome, so this open never
    // continues it.
    if (phase() == Phase::open) abandon();
    {
        // A cancel() from here on reaches this open.
        const std::lock_guard<LineMutex> lock(phaseMutex_);
        phase_ = Phase::opening;
        everOpened_ = true;
        // Cleared under the lock together with the phase change, so only a cancel() that comes
        // after this point reaches this open.
        device_->clearInterrupt();
    }
    brokenBy_.clear();
    taken_ = 0;
    Outcome opened = device_->open(timeoutMillis);
    // A cancel that arrives while the device opens can leave the line open; it is discarded with
    // nothing taken, and the open answers cancelled.
    if (opened.ok && device_->interrupted()) {
        device_->discard(0);
        opened = Outcome::failure(reason::kCancelled);
    }
    // A successful open leaves the outcome unknown until close replaces it; a failed open becomes
    // the not-printed outcome that later closes repeat.
    last_ = opened.ok ? JobOutcome::unknown(reason::kStillOpen) : JobOutcome::notPrinted(opened.reason);
    setPhase(opened.ok ? Phase::open : Phase::closed);
    return opened;
}

void Session::refuse(const std::string& why) {
    if (phase() == Phase::open) abandon();
    taken_ = 0;
    last_ = JobOutcome::notPrinted(why);
}

WriteOutcome Session::write(const unsigned char* bytes, std::size_t length, int timeoutMillis) {
    if (phase() != Phase::open) return {0, false, reason::kLineNotOpen};
    if (!brokenBy_.empty()) {
        return {0, false, reason::earlierWriteFailed(brokenBy_)};
    }
    if (device_->interrupted()) {
        brokenBy_ = reason::kCancelled;
        return {0, false, reason::kCancelled};
    }
    if (length == 0) return {};
    WriteOutcome written = device_->write(bytes, length, timeoutMillis);
    taken_ += written.taken;
    // A device that reports success but took, say, 100 of 120 bytes still breaks the job: taken_
    // grows by 100 and the write fails.
    if (written.ok && written.taken < length) {
        written.ok = false;
        written.reason = reason::kTookFewer;
    }
    if (!written.ok) brokenBy_ = written.reason;
    return written;
}

JobOutcome Session::close(int timeoutMillis) {
    if (phase() != Phase::open) return last_;
    JobOutcome closed;
    // A cancel or an earlier failure drops what is still unsent, and the device's own reason
    // follows the session's; only a job that is neither cancelled nor broken is finished.
    if (device_->interrupted()) {
        closed = device_->discard(taken_);
        closed.reason = reason::withWhat(reason::kCancelledDropped, closed.reason);
    } else if (!brokenBy_.empty()) {
        closed = device_->discard(taken_);
        closed.reason = reason::withWhat(reason::notDelivered(brokenBy_), closed.reason);
    } else {
        closed = device_->finish(timeoutMillis, taken_);
    }
    last_ = closed;
    setPhase(Phase::closed);
    return closed;
}

StatusAnswer Session::status(int query, int timeoutMillis) {
    return device_->status(query, phase() == Phase::open, timeoutMillis);
}

void Session::cancel() {
    const std::lock_guard<LineMutex> lock(phaseMutex_);
    // On a closed line cancel does nothing, so it cannot reach a later open.
    if (phase_ != Phase::closed) device_->interrupt();
}

JobOutcome Session::abandon() {
    if (phase() != Phase::open) return last_;
    JobOutcome abandoned = device_->discard(taken_);
    abandoned.reason = reason::withWhat(reason::kAbandoned, abandoned.reason);
    last_ = abandoned;
    setPhase(Phase::closed);
    return abandoned;
}

JobOutcome Session::settle(int timeoutMillis) {
    {
        const std::lock_guard<LineMutex> lock(phaseMutex_);
        // Only a closed job that the device still watches is settled; the settling phase lets
        // cancel() reach the watch.
        if (phase_ != Phase::closed || !device_->watching()) return last_;
        phase_ = Phase::settling;
        device_->clearInterrupt();
    }
    const JobOutcome learnt = device_->settle(timeoutMillis);
    // A cancel meant for the watch ends with it.
    const std::lock_guard<LineMutex> lock(phaseMutex_);
    phase_ = Phase::closed;
    device_->clearInterrupt();
    return learnt;
}

bool Session::watching() const {
    return phase() == Phase::closed && device_->watching();
}

bool Session::useStatusRequest(const StatusRequest& request) {
    if (!device_->systemLine() || everOpened_ || requesting_) return false;
    const std::lock_guard<LineMutex> lock(phaseMutex_);
    device_ = withStatusRequest(std::move(device_), request);
    requesting_ = true;
    return true;
}

std::vector<unsigned char> Session::received() const {
    return device_->received();
}

}  // namespace zt7310::line

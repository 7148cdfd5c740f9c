#include "session.h"

#include <utility>

#include "reasons.h"

namespace zt7310::line {

Session::Session(std::unique_ptr<Device> device) : device_(std::move(device)) {}

void Session::setPhase(Phase phase) {
    const std::lock_guard<LineMutex> lock(phaseMutex_);
    phase_ = phase;
}

Session::Phase Session::phase() const {
    const std::lock_guard<LineMutex> lock(phaseMutex_);
    return phase_;
}

Outcome Session::open(int timeoutMillis) {
    if (phase() == Phase::open) return Outcome::success();
    {
        // A cancel() from here on reaches this open.
        const std::lock_guard<LineMutex> lock(phaseMutex_);
        phase_ = Phase::opening;
        device_->clearInterrupt();
    }
    brokenBy_.clear();
    Outcome opened = device_->open(timeoutMillis);
    if (opened.ok && device_->interrupted()) {
        device_->discard();
        opened = Outcome::failure(reason::kCancelled);
    }
    setPhase(opened.ok ? Phase::open : Phase::closed);
    return opened;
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
    if (written.ok && written.taken < length) {
        written.ok = false;
        written.reason = reason::kTookFewer;
    }
    if (!written.ok) brokenBy_ = written.reason;
    return written;
}

Outcome Session::close(int timeoutMillis) {
    if (phase() != Phase::open) return Outcome::success();
    Outcome closed;
    if (device_->interrupted()) {
        device_->discard();
        closed = Outcome::failure(reason::kCancelledDropped);
    } else if (!brokenBy_.empty()) {
        device_->discard();
        closed = Outcome::failure(reason::notDelivered(brokenBy_));
    } else {
        closed = device_->finish(timeoutMillis);
    }
    setPhase(Phase::closed);
    return closed;
}

StatusAnswer Session::status(int query, int timeoutMillis) {
    return device_->status(query, phase() == Phase::open, timeoutMillis);
}

void Session::cancel() {
    const std::lock_guard<LineMutex> lock(phaseMutex_);
    if (phase_ != Phase::closed) device_->interrupt();
}

void Session::abandon() {
    if (phase() == Phase::closed) return;
    device_->discard();
    setPhase(Phase::closed);
}

std::vector<unsigned char> Session::received() const {
    return device_->received();
}

}  // namespace zt7310::line

// A bound on a wait, on the monotonic clock (or, in tests, on a clock of their own).
#pragma once

#include <chrono>

namespace zt7310::line {

// A clock that tests set by hand; waits that take one run on it (see Waiter::clock).
class Clock {
public:
    virtual std::chrono::steady_clock::time_point now() const = 0;

protected:
    ~Clock() = default;
};

class Deadline {
public:
    // clock null: the system's monotonic clock.
    explicit Deadline(int millis, const Clock* clock = nullptr) : millis_(millis < 0 ? 0 : millis), clock_(clock) {
        restart();
    }

    // The whole bound again from now: a line that makes progress waits anew.
    void restart() { end_ = now() + std::chrono::milliseconds(millis_); }

    int remainingMillis() const {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end_ - now());
        return left.count() > 0 ? static_cast<int>(left.count()) : 0;
    }

    bool passed() const { return now() >= end_; }
    int millis() const { return millis_; }

private:
    std::chrono::steady_clock::time_point now() const {
        return clock_ != nullptr ? clock_->now() : std::chrono::steady_clock::now();
    }

    int millis_;
    const Clock* clock_;
    std::chrono::steady_clock::time_point end_;
};

}  // namespace zt7310::line

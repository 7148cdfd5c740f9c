// A bound on a wait, on the monotonic clock.
#pragma once

#include <chrono>

namespace zt7310::line {

class Deadline {
public:
    explicit Deadline(int millis) : millis_(millis < 0 ? 0 : millis) { restart(); }

    // The whole bound again from now: a line that makes progress waits anew.
    void restart() { end_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis_); }

    int remainingMillis() const {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end_ - std::chrono::steady_clock::now());
        return left.count() > 0 ? static_cast<int>(left.count()) : 0;
    }

    bool passed() const { return std::chrono::steady_clock::now() >= end_; }
    int millis() const { return millis_; }

private:
    int millis_;
    std::chrono::steady_clock::time_point end_;
};

}  // namespace zt7310::line

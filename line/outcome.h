// What the calls on a line end with. Reasons are plain words for the application's
// messages, the system's own reason included where it gave one.
#pragma once

#include <cstddef>
#include <string>

namespace zt7310::line {

struct Outcome {
    bool ok = true;
    std::string reason;  // why it failed; empty when ok

    static Outcome success() { return {}; }
    static Outcome failure(std::string why) { return {false, std::move(why)}; }
};

// A write hands the line as many bytes as it takes; fewer than asked means it failed.
struct WriteOutcome {
    std::size_t taken = 0;
    bool ok = true;
    std::string reason;
    // The system's code for the call that failed (errno, GetLastError()); 0 when the
    // failure was not a call's (a timeout, a cancel).
    long systemError = 0;
    // The line took no byte for the whole write timeout.
    bool stalled = false;
};

// How a job ended, as far as any of it reaching paper goes.
enum class Delivery {
    delivered,   // confirmed as far as the line can tell
    notPrinted,  // nothing of the job can still reach paper: printing it again is safe
    unknown,     // some of it may have reached the printer: look at the paper first
};

struct JobOutcome {
    Delivery delivery = Delivery::delivered;
    std::string reason;  // why it was not delivered; empty when delivered

    bool delivered() const { return delivery == Delivery::delivered; }

    static JobOutcome confirmed() { return {}; }
    static JobOutcome notPrinted(std::string why) { return {Delivery::notPrinted, std::move(why)}; }
    static JobOutcome unknown(std::string why) { return {Delivery::unknown, std::move(why)}; }
    // A job that failed: not printed when no byte of it reached the line, else unknown.
    static JobOutcome failed(std::size_t taken, std::string why) {
        return {taken == 0 ? Delivery::notPrinted : Delivery::unknown, std::move(why)};
    }
};

// The answer to a status question, as the driver reads it: 0 ready, -1 not ready. The
// explanation says what was asked and what the device said, or that it cannot tell.
struct StatusAnswer {
    int answer = 0;
    std::string explanation;

    static StatusAnswer ready(std::string why) { return {0, std::move(why)}; }
    static StatusAnswer notReady(std::string why) { return {-1, std::move(why)}; }
};

}  // namespace zt7310::line

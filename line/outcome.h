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
    // A job that failed, every byte the line took gone on: see unconfirmed().
    static JobOutcome failed(std::size_t taken, std::string why) {
        return {unconfirmed(taken, 0), std::move(why)};
    }

    // The one rule of a job that was not confirmed. Of the bytes the line took, heldBack
    // are known never to have gone on (still queued in the computer, or never acknowledged
    // by the printer); -1 when the line cannot tell. When none went on, nothing of the job
    // can reach paper: not printed; else unknown.
    static Delivery unconfirmed(std::size_t taken, long heldBack) {
        if (taken == 0 || (heldBack >= 0 && static_cast<std::size_t>(heldBack) >= taken)) return Delivery::notPrinted;
        return Delivery::unknown;
    }
};

// Who holds back the bytes of a job that was cut short, for the words of its reason.
enum class HeldBy {
    computer,  // the system's output queue: bytes that never left the computer
    printer,   // the printer's acknowledgements: bytes it never acknowledged
};

// A job cut short: its delivery by JobOutcome::unconfirmed(), its reason why followed by
// what became of the taken bytes.
JobOutcome cutShort(std::size_t taken, long heldBack, HeldBy by, const std::string& why);

// The answer to a status question, as the driver reads it: 0 ready, -1 not ready. The
// explanation says what was asked and what the device said, or that it cannot tell.
struct StatusAnswer {
    int answer = 0;
    std::string explanation;

    static StatusAnswer ready(std::string why) { return {0, std::move(why)}; }
    static StatusAnswer notReady(std::string why) { return {-1, std::move(why)}; }
};

}  // namespace zt7310::line

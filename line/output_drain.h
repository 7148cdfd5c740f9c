// How a serial line ends a job, on every system: it waits while the driver's output queue
// empties, for as long as the queue keeps going down, and gives up once it has not for the
// write timeout. The caller drops what is left when this fails.
#pragma once

#include <string>

#include "deadline.h"
#include "outcome.h"
#include "status_mapping.h"

namespace zt7310::line {

// Waiter is the backend's: pause(millis, deadline) answers Waiter::Wake.
template <typename Waiter>
Outcome awaitEmptyOutputQueue(DeviceQueries& queries, Waiter& waiter, int timeoutMillis) {
    // How often the queue is looked at.
    constexpr int kPollMillis = 10;
    Deadline stall(timeoutMillis);
    long before = -1;
    for (;;) {
        const DeviceAnswer queue = queries.outputQueue();
        if (queue.kind == DeviceAnswer::Kind::failed) {
            return Outcome::failure("cannot tell whether the line sent everything: " + queue.why);
        }
        // A device that cannot tell (a pseudo-terminal) has no queue to wait for.
        const long queued = queue.kind == DeviceAnswer::Kind::answered ? static_cast<long>(queue.value) : 0;
        if (queued <= 0) return Outcome::success();
        if (before < 0 || queued < before) stall.restart();
        before = queued;
        const typename Waiter::Wake wake = waiter.pause(kPollMillis, stall);
        if (wake == Waiter::Wake::ready) continue;
        const std::string left = std::to_string(queued) + " bytes had not gone out";
        if (wake == Waiter::Wake::interrupted) return Outcome::failure("cancelled while " + left + "; dropped");
        return Outcome::failure(left + " after " + std::to_string(timeoutMillis) +
                                " ms without progress (write timeout); dropped");
    }
}

}  // namespace zt7310::line

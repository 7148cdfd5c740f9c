#include "output_drain.h"

#include "reasons.h"

namespace zt7310::line {

long queuedOutput(DeviceQueries& queries) {
    const DeviceAnswer queue = queries.outputQueue();
    if (queue.kind == DeviceAnswer::Kind::failed) return -1;
    // A device that cannot tell (a pseudo-terminal) holds nothing back.
    return queue.kind == DeviceAnswer::Kind::answered ? static_cast<long>(queue.value) : 0;
}

Outcome awaitEmptyOutputQueue(DeviceQueries& queries, Waiter& waiter, int timeoutMillis, long* left) {
    *left = -1;
    // How often the queue is looked at.
    constexpr int kPollMillis = 10;
    Deadline stall(timeoutMillis);
    long before = -1;
    for (;;) {
        const DeviceAnswer queue = queries.outputQueue();
        if (queue.kind == DeviceAnswer::Kind::failed) return Outcome::failure(reason::cannotTellIfSent(queue.why));
        // A device that cannot tell (a pseudo-terminal) has no queue to wait for.
        const long queued = queue.kind == DeviceAnswer::Kind::answered ? static_cast<long>(queue.value) : 0;
        if (queued <= 0) return Outcome::success();
        *left = queued;
        if (before < 0 || queued < before) stall.restart();
        before = queued;
        const Waiter::Wake wake = waiter.pause(kPollMillis, stall);
        if (wake == Waiter::Wake::ready) continue;
        if (wake == Waiter::Wake::interrupted) return Outcome::failure(reason::cancelledUnsent(queued));
        return Outcome::failure(reason::unsentAfter(queued, timeoutMillis));
    }
}

}  // namespace zt7310::line

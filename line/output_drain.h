// How a serial line ends a job, on every system: it waits while the driver's output queue
// empties, for as long as the queue keeps going down, and gives up once it has not for the
// write timeout. The caller drops what is left when this fails.
#pragma once

#include <cstddef>
#include <string>

#include "outcome.h"
#include "status_mapping.h"
#include "waiter.h"

namespace zt7310::line {

// left gets how many bytes the queue still held when it failed, -1 when it cannot tell.
Outcome awaitEmptyOutputQueue(DeviceQueries& queries, Waiter& waiter, int timeoutMillis, long* left);

// How many bytes the driver's output queue holds; -1 when it cannot tell.
long queuedOutput(DeviceQueries& queries);

// A job whose last taken bytes were still queued (left of them, -1 when not known) when
// it was dropped: not printed when none had left the computer, else unknown.
JobOutcome droppedWith(std::size_t taken, long left, const std::string& why);

}  // namespace zt7310::line

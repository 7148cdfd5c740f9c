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


}  // namespace zt7310::line

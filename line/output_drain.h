// How a serial line ends a job, on every system: it waits while the driver's output queue
// empties, for as long as the queue keeps going down, and gives up once it has not for the
// write timeout. The caller drops what is left when this fails.
#pragma once

#include "outcome.h"
#include "status_mapping.h"
#include "waiter.h"

namespace zt7310::line {

Outcome awaitEmptyOutputQueue(DeviceQueries& queries, Waiter& waiter, int timeoutMillis);

}  // namespace zt7310::line

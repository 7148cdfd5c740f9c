// The one way the driver waits. The library sleeps for real; unit tests link a
// fake that only records the time asked for.
#pragma once

namespace zt7310 {

void sleepMillis(unsigned milliseconds);

}  // namespace zt7310

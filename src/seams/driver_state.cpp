#include "driver_state.h"

namespace zt7310 {

// Zero-initialised at load: no sequences, no currency code, every counter 0.
DriverState g_driver;

}  // namespace zt7310

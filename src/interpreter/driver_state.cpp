#include "zt7310/driver_state.h"

#include <cstring>

namespace zt7310 {

// Zero-initialised at load: no sequences, no currency code, every counter 0.
DriverState g_driver;

int sequenceLength(int slot) {
    const unsigned char* sequence = g_driver.sequences[slot];
    return static_cast<int>(strnlen(reinterpret_cast<const char*>(sequence), kMaxSequenceLength));
}

void clearStateWords() {
    std::memset(g_driver.stateWords, 0, sizeof g_driver.stateWords);
}

}  // namespace zt7310

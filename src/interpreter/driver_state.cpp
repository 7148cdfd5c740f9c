#include "zt7310/driver_state.h"

#include <cstring>

namespace zt7310 {

// Zero-initialised at load: no sequences, no currency code, every counter 0.
DriverState g_driver;

int sequenceLength(int slot) {
    // Measured on every send and only a few bytes long: counted in place.
    const unsigned char* sequence = g_driver.sequences[slot];
    int length = 0;
    while (length < kMaxSequenceLength && sequence[length] != 0) ++length;
    return length;
}

void clearStateWords() {
    std::memset(g_driver.stateWords, 0, sizeof g_driver.stateWords);
}

}  // namespace zt7310

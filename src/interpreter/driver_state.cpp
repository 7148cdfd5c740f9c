#include "zt7310/driver_state.h"

#include <cstring>

namespace zt7310 {

// Zero-initialised at load: no sequences, no currency code, every counter 0.
DriverState g_driver;

void clearStateWords() {
    // Done on every request: in pieces of 64 bytes the compiler clears with a few vector
    // stores, where one memset of the whole becomes a string instruction slow to start.
    constexpr std::size_t kPiece = 64;
    static_assert(sizeof g_driver.stateWords % kPiece == 0, "the state words clear in whole pieces");
    unsigned char* words = reinterpret_cast<unsigned char*>(g_driver.stateWords);
    for (std::size_t offset = 0; offset < sizeof g_driver.stateWords; offset += kPiece) {
        std::memset(words + offset, 0, kPiece);
    }
}

}  // namespace zt7310

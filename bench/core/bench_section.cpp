/*
 * Writes fixed byte strings straight into the global driver state. loadBenchSection fills the
 * first kLoadedSlots sequence slots in order and then sets the yuan currency; either currency
 * function may be called afterwards to switch it.
 */
#include "bench_section.h"

#include <cstring>

#include "zt7310/driver_state.h"

namespace zt7310::bench {

namespace {

// Zeroing the whole slot first means a shorter string leaves no byte of the one before it. The
// string, without its ending 00, must fit in kSequenceSize bytes, and it cannot contain a 00.
void put(unsigned char (&destination)[kSequenceSize], const char* bytes) {
    std::memset(destination, 0, sizeof destination);
    std::memcpy(destination, bytes, std::strlen(bytes));
}

}  // namespace

void loadBenchSection() {
    static const char* const kSequences[kLoadedSlots] = {
        "\r", "\n", "\x0C", "\x1Bw1", "\x1B" "E", "\x1B" "F\x1B" "H\x1BP", "\x1B\x20\x30", "\x1B" "3",
        "\x1B(c", "\x1B" "C", "\x1B(V", "\x1B(v", "\x1B$", "\x1B\\", "\x13", "\x11", "\x1B" "9", "\x1B" "8",
        "\x1BW1", "\x1BW0", "\x1Bw0", "\x1Bw1\x1BW1", "\x1Bw0\x1BW0", "\x1B" "F", "\x1B@", "\x1B\x19" "4",
        "\x1C&", "\x07", "\x1CW\x03", "\x1CW0", "\x1B-1", "\x1B-0", "\x1B@\x1B" "2", "\x1B\x19" "1", "\x1B!\x04",
    };
    // Slot i gets the i-th string; slots from kLoadedSlots on keep what they held.
    for (int slot = 0; slot < kLoadedSlots; ++slot) put(g_driver.sequences[slot], kSequences[slot]);
    useYuanCurrency();
}

void useYuanCurrency() { put(g_driver.currency, "\xA3\xA4"); }
void useDollarCurrency() { put(g_driver.currency, "$"); }

}  // namespace zt7310::bench

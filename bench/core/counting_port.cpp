#include "counting_port.h"

#include "zt7310/clock.h"
#include "zt7310/port.h"

namespace zt7310 {

namespace bench {
PortCounts& portCounts() {
    static PortCounts counts{};
    return counts;
}
}  // namespace bench

int portOpen() { return 0; }
int portClose() { return 0; }
int portStatus(int) { return 0; }

int portSend(const unsigned char*, int length) {
    if (length <= 0) return 0;
    bench::PortCounts& counts = bench::portCounts();
    ++counts.writes;
    counts.bytes += length;
    return length;
}

bool portBound() { return true; }
bool portFaulted() { return false; }

// None of the measured requests waits; a wait would measure the clock, not the driver.
void sleepMillis(unsigned) {}

}  // namespace zt7310

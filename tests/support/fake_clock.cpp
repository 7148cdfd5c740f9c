/*
 * Replaces real sleeping in tests: each requested wait is appended to a list that totalSleptMillis
 * sums.
 */
#include "fake_clock.h"

#include "clock.h"

namespace zt7310 {

namespace testing {
std::vector<unsigned>& sleeps() {
    static std::vector<unsigned> recorded;
    return recorded;
}
unsigned totalSleptMillis() {
    unsigned total = 0;
    for (unsigned wait : sleeps()) total += wait;
    return total;
}
}  // namespace testing

// Returns at once, without waiting.
void sleepMillis(unsigned milliseconds) { testing::sleeps().push_back(milliseconds); }

}  // namespace zt7310

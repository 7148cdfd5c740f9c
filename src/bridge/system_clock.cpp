#include "clock.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <time.h>
#endif

namespace zt7310 {

void sleepMillis(unsigned milliseconds) {
#ifdef _WIN32
    Sleep(milliseconds);
#else
    timespec remaining{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    // A signal cuts the sleep short; sleep on for what is left.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
#endif
}

}  // namespace zt7310

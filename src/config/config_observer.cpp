/*
 * Keeps the process's single observer pointer, null until set; setting it replaces the pointer
 * without deleting the old observer.
 */
#include "config_observer.h"

namespace zt7310 {

namespace {
ConfigObserver* g_observer = nullptr;
}

ConfigObserver* configObserver() {
    return g_observer;
}

void setConfigObserver(ConfigObserver* observer) {
    g_observer = observer;
}

}  // namespace zt7310

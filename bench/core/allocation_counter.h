// Counts the heap allocations of this process: malloc, calloc and realloc are replaced by
// counting versions, and operator new allocates through malloc.
#pragma once

namespace zt7310::bench {

unsigned long allocationCount();

}  // namespace zt7310::bench

// Calls a function with 32-bit argument words and measures what it did to the stack.
#pragma once

#include <cstdint>
#include <vector>

namespace smoke {

struct MeasuredCall {
    std::int32_t result;
    // Stack pointer after the call minus before the arguments were pushed: 0 when the
    // callee removed exactly its arguments (standard call), minus their size when it left
    // them (C call).
    std::int32_t stackDelta;
};

// Pushes words (the first one last, as for any 32-bit x86 call), calls function, and
// restores the stack pointer itself, so a callee of the wrong convention is measured
// rather than crashing the caller.
MeasuredCall callMeasured(const void* function, const std::vector<std::uint32_t>& words);

}  // namespace smoke

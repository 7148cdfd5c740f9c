// Calls a function with 32-bit argument words and measures what it did to the stack.
// Only 32-bit x86 has calling conventions that differ in who removes the arguments, so
// this, and the check that it tells them apart, are built for that target alone.
#pragma once

#include <cstdint>
#include <vector>

#include "checks.h"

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

// Checks that the measurement sees a C call leave its arguments and a standard call take
// them off; without that, its zeros for the DLL's methods would prove nothing.
void checkStackMeasurement(Checks& checks);

}  // namespace smoke

/*
 * Calibrates the stack measurement: two local adders of opposite conventions are called with the
 * words 2 and 3, and both must return 5 while only the C call leaves its arguments behind.
 */
#include "measured_call.h"

#include <string>

namespace smoke {

namespace {

int __cdecl addLeavingArguments(int a, int b) { return a + b; }
int __stdcall addRemovingArguments(int a, int b) { return a + b; }

}  // namespace

void checkStackMeasurement(Checks& checks) {
    const MeasuredCall cdeclCall = callMeasured(reinterpret_cast<const void*>(&addLeavingArguments), {2, 3});
    const MeasuredCall stdcallCall = callMeasured(reinterpret_cast<const void*>(&addRemovingArguments), {2, 3});
    // Two 4-byte words make the C call's delta -8.
    checks.expect(cdeclCall.result == 5 && cdeclCall.stackDelta == -8 && stdcallCall.result == 5 &&
                      stdcallCall.stackDelta == 0,
                  "the stack measurement sees a C call leave 8 bytes (" + std::to_string(cdeclCall.stackDelta) +
                      ") and a standard call leave none (" + std::to_string(stdcallCall.stackDelta) + ")");
}

}  // namespace smoke

// A command compiled into steps: each keyword of it with its argument already read.
// Compiling touches neither the driver nor the port, so the steps of a command can be
// made before any of them runs, and kept for a later request with the same command.
#pragma once

#include <cstdint>

#include "tokens.h"

namespace zt7310 {

struct Step {
    std::int16_t code;    // the keyword's code, or kNoKeyword
    std::int16_t status;  // a keyword with an argument: kOk, kMissingArgument or kBadArgument
    std::int32_t value;   // that argument, when status is kOk
};

class StepCompiler {
public:
    explicit StepCompiler(const unsigned char* command) : tokens_(command) {}

    // Compiles the next steps of the command, at most capacity; their number, 0 at its end.
    int compile(Step* steps, int capacity);

private:
    TokenScanner tokens_;
};

// Runs the steps in order until one fails; kOk, or the failing keyword's result.
int runSteps(const Step* steps, int count);

}  // namespace zt7310

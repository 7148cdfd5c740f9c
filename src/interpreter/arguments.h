// The numeric arguments of keywords.
#pragma once

#include <cstdint>

#include "tokens.h"

namespace zt7310 {

// A keyword's numeric argument: the token after it, whatever that token is.
struct Argument {
    int status;          // kOk, kMissingArgument (no token left) or kBadArgument
    std::int32_t value;  // with kOk
};

// Reads token as a decimal argument: kOk with the value accumulated in 32 bits with
// wrap-around, or kBadArgument when a byte lies outside '0'..'9' (so no sign is ever
// accepted).
Argument numericArgument(const Token& token);

// Range tests compare as unsigned 32-bit numbers, so a wrapped negative value lies
// above every upper bound.
inline bool aboveUnsigned(std::int32_t value, std::uint32_t bound) {
    return static_cast<std::uint32_t>(value) > bound;
}

}  // namespace zt7310

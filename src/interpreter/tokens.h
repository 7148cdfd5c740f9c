// Reading a command: its tokens and the numbers that keywords take.
#pragma once

#include <cstdint>

namespace zt7310 {

struct Token {
    const unsigned char* bytes;
    int length;
};

// Moves cursor past the next token of a 00-terminated command and returns it in token;
// false at the end. Only the space byte separates tokens; a run of spaces is one separator.
bool nextToken(const unsigned char*& cursor, Token& token);

// A keyword's numeric argument: the token after it, whatever that token is.
struct Argument {
    int status;          // kOk, kMissingArgument (no token left) or kBadArgument
    std::int32_t value;  // with kOk
};

// The argument read from the command at cursor, which is moved past it: kOk with the
// decimal value accumulated in 32 bits with wrap-around, kMissingArgument when no token is
// left, or kBadArgument when a byte lies outside '0'..'9' (so no sign is ever accepted).
Argument nextArgument(const unsigned char*& cursor);

// Range tests compare as unsigned 32-bit numbers, so a wrapped negative value lies above
// every upper bound.
inline bool aboveUnsigned(std::int32_t value, std::uint32_t bound) {
    return static_cast<std::uint32_t>(value) > bound;
}

}  // namespace zt7310

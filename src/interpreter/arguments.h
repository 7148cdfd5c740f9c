// Splitting a command string into tokens and reading numeric arguments.
#pragma once

#include <cstdint>

namespace zt7310 {

struct Token {
    const unsigned char* bytes;
    int length;
};

// Walks a 00-terminated command string. Only the space byte separates tokens;
// runs of spaces count as one separator.
struct CommandCursor {
    const unsigned char* next;
};

// Moves to the next token; false at the end of the command. Inline: the interpreter's
// loop takes every token of every request through it.
inline bool nextToken(CommandCursor& cursor, Token& token) {
    constexpr unsigned char kSpace = 0x20;
    const unsigned char* p = cursor.next;
    while (*p == kSpace) ++p;
    if (*p == 0) {
        cursor.next = p;
        return false;
    }
    const unsigned char* start = p;
    while (*p != 0 && *p != kSpace) ++p;
    token.bytes = start;
    token.length = static_cast<int>(p - start);
    cursor.next = p;
    return true;
}

// Consumes the next token, whatever it is, as a decimal argument. Returns kOk with the
// value accumulated in 32 bits with wrap-around, kMissingArgument when no token is left,
// or kBadArgument when a byte lies outside '0'..'9' (so no sign is ever accepted).
int takeNumericArgument(CommandCursor& cursor, std::int32_t& value);

// Range tests compare as unsigned 32-bit numbers, so a wrapped negative value lies
// above every upper bound.
inline bool aboveUnsigned(std::int32_t value, std::uint32_t bound) {
    return static_cast<std::uint32_t>(value) > bound;
}

}  // namespace zt7310

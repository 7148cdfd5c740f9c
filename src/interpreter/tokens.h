// Reading a command: its tokens, the keywords they name and the numbers that keywords take.
// The interpreter runs what it reads here step by step; the tool shows the same reading.
#pragma once

#include <cstdint>

namespace zt7310 {

struct KeywordEntry;

struct Token {
    const unsigned char* bytes;
    int length;
};

// A keyword's numeric argument.
struct Argument {
    int status;          // kOk, kMissingArgument (no token left) or kBadArgument
    std::int32_t value;  // with kOk
};

// One step of a command: a token, the keyword it names (nullptr: none, and the
// interpreter passes over it) and, for a keyword that takes one, its argument: the token
// after it, whatever that token is. The argument is kOk with the decimal value accumulated
// in 32 bits with wrap-around, kMissingArgument when no token is left, or kBadArgument
// when a byte lies outside '0'..'9' (so no sign is ever accepted).
struct Step {
    Token token;
    const KeywordEntry* keyword;
    Token argumentToken;  // bytes null when there is none
    Argument argument;    // kOk and 0 for a keyword that takes none
};

// Moves cursor past the next step of a 00-terminated command; false at the end. Only the
// space byte separates tokens; a run of spaces is one separator.
bool nextStep(const unsigned char*& cursor, Step& step);

// Range tests compare as unsigned 32-bit numbers, so a wrapped negative value lies above
// every upper bound.
inline bool aboveUnsigned(std::int32_t value, std::uint32_t bound) {
    return static_cast<std::uint32_t>(value) > bound;
}

}  // namespace zt7310

#include "tokens.h"

#include "keywords.h"
#include "result.h"

namespace zt7310 {

namespace {

constexpr unsigned char kSeparator = 0x20;

// Moves cursor past the next token and returns it in token; false, token untouched, at the end.
bool nextToken(const unsigned char*& cursor, Token& token) {
    while (*cursor == kSeparator) ++cursor;
    if (*cursor == 0) return false;
    token.bytes = cursor;
    while (*cursor != kSeparator && *cursor != 0) ++cursor;
    token.length = static_cast<int>(cursor - token.bytes);
    return true;
}

Argument readNumber(const Token& token) {
    std::uint32_t accumulated = 0;  // unsigned, so the wrap-around is well defined
    for (int i = 0; i < token.length; ++i) {
        const unsigned char digit = token.bytes[i];
        if (digit < '0' || digit > '9') return {kBadArgument, 0};
        accumulated = accumulated * 10u + static_cast<std::uint32_t>(digit - '0');
    }
    return {kOk, static_cast<std::int32_t>(accumulated)};
}

}  // namespace

bool nextStep(const unsigned char*& cursor, Step& step) {
    if (!nextToken(cursor, step.token)) return false;
    step.keyword = findKeyword(step.token.bytes, step.token.length);
    step.argumentToken = {nullptr, 0};
    step.argument = {kOk, 0};
    if (step.keyword == nullptr || !step.keyword->argument.taken) return true;
    step.argument = nextToken(cursor, step.argumentToken) ? readNumber(step.argumentToken) : Argument{kMissingArgument, 0};
    return true;
}

}  // namespace zt7310

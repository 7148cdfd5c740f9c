#include "tokens.h"

#include "result.h"

namespace zt7310 {

namespace {
constexpr unsigned char kSeparator = 0x20;
}  // namespace

bool nextToken(const unsigned char*& cursor, Token& token) {
    while (*cursor == kSeparator) ++cursor;
    if (*cursor == 0) return false;
    token.bytes = cursor;
    while (*cursor != kSeparator && *cursor != 0) ++cursor;
    token.length = static_cast<int>(cursor - token.bytes);
    return true;
}

Argument nextArgument(const unsigned char*& cursor) {
    Token token;
    if (!nextToken(cursor, token)) return {kMissingArgument, 0};
    std::uint32_t accumulated = 0;  // unsigned, so the wrap-around is well defined
    for (int i = 0; i < token.length; ++i) {
        const unsigned char digit = token.bytes[i];
        if (digit < '0' || digit > '9') return {kBadArgument, 0};
        accumulated = accumulated * 10u + static_cast<std::uint32_t>(digit - '0');
    }
    return {kOk, static_cast<std::int32_t>(accumulated)};
}

}  // namespace zt7310

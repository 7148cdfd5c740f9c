#include "arguments.h"

#include "zt7310/result.h"

namespace zt7310 {

namespace {
constexpr unsigned char kSpace = 0x20;
}

bool nextToken(CommandCursor& cursor, Token& token) {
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

int takeNumericArgument(CommandCursor& cursor, std::int32_t& value) {
    Token token;
    if (!nextToken(cursor, token)) return kMissingArgument;
    std::uint32_t accumulated = 0;  // unsigned, so the wrap-around is well defined
    for (int i = 0; i < token.length; ++i) {
        const unsigned char digit = token.bytes[i];
        if (digit < '0' || digit > '9') return kBadArgument;
        accumulated = accumulated * 10u + static_cast<std::uint32_t>(digit - '0');
    }
    value = static_cast<std::int32_t>(accumulated);
    return kOk;
}

}  // namespace zt7310

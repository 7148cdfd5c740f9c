#include "arguments.h"

#include "zt7310/result.h"

namespace zt7310 {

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

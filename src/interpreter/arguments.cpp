/*
 * Turns a keyword's token into its numeric argument by accumulating decimal digits one byte at a
 * time.
 */
#include "arguments.h"

#include "zt7310/result.h"

namespace zt7310 {

Argument numericArgument(const Token& token) {
    std::uint32_t accumulated = 0;  // unsigned, so the wrap-around is well defined
    for (int i = 0; i < token.length; ++i) {
        const unsigned char digit = token.bytes[i];
        // An empty token skips this loop and yields kOk with value 0.
        if (digit < '0' || digit > '9') return {kBadArgument, 0};
        accumulated = accumulated * 10u + static_cast<std::uint32_t>(digit - '0');
    }
    return {kOk, static_cast<std::int32_t>(accumulated)};
}

}  // namespace zt7310

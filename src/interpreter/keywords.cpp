#include <cstring>

#include "keyword_lookup.h"
#include "zt7310/interpreter.h"

namespace zt7310 {

// The token may end anywhere: it is looked up from a padded copy.
int keywordCode(const unsigned char* token, int length) {
    if (length <= 0 || static_cast<std::size_t>(length) > keyword_lookup::kLongestName) return kNoKeyword;
    unsigned char padded[2 * sizeof(std::uint64_t)] = {};
    std::memcpy(padded, token, static_cast<std::size_t>(length));
    return lookUpKeyword(padded, length);
}

}  // namespace zt7310

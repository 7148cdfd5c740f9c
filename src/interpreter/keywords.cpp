/*
 * Finds the keyword entry whose name equals the whole token, case included, by scanning the
 * entries in order; nullptr when none does.
 */
#include "keywords.h"

namespace zt7310 {

const KeywordEntry* findKeyword(const unsigned char* token, int length) {
    const std::string_view wanted(reinterpret_cast<const char*>(token), static_cast<std::size_t>(length));
    for (const KeywordEntry& keyword : kKeywords) {
        // Equality needs equal lengths too, so a token that only begins with a name, such as
        // "CRX", matches nothing.
        if (keyword.name == wanted) return &keyword;
    }
    return nullptr;
}

}  // namespace zt7310

#include "keywords.h"

#include "interpreter.h"

namespace zt7310 {

bool takesArgument(int code) {
    return code >= kCPI && code <= kRltCol;
}

// The whole token must equal a name, case included.
int keywordCode(const unsigned char* token, int length) {
    const std::string_view wanted(reinterpret_cast<const char*>(token), static_cast<std::size_t>(length));
    for (const KeywordName& keyword : kKeywordNames) {
        if (keyword.name == wanted) return keyword.code;
    }
    return kNoKeyword;
}

}  // namespace zt7310

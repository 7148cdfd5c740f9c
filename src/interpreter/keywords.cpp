#include "keyword_lookup.h"
#include "zt7310/interpreter.h"

namespace zt7310 {

int keywordCode(const unsigned char* token, int length) {
    return lookUpKeyword(token, length);
}

}  // namespace zt7310

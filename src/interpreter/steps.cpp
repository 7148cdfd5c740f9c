#include "steps.h"

#include "arguments.h"
#include "keyword_lookup.h"
#include "keywords.h"
#include "zt7310/result.h"

namespace zt7310 {

int StepCompiler::compile(Step* steps, int capacity) {
    TokenScanner tokens = tokens_;  // in registers while the loop runs
    int count = 0;
    Token token;
    while (count < capacity && tokens.next(token)) {
        const int code = lookUpKeyword(token.bytes, token.length);
        Argument argument{kOk, 0};
        // The token after such a keyword is its argument, whatever that token is.
        if (takesArgument(code)) argument = tokens.next(token) ? numericArgument(token) : Argument{kMissingArgument, 0};
        steps[count++] = {static_cast<std::int16_t>(code), static_cast<std::int16_t>(argument.status), argument.value};
    }
    tokens_ = tokens;
    return count;
}

}  // namespace zt7310

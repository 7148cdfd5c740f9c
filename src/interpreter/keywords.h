// The command keywords: their codes and names.
#pragma once

#include <string_view>

namespace zt7310 {

// Each code is also the slot that a plain sequence keyword sends.
enum Keyword : int {
    kNoKeyword = -1,
    kCR = 0, kLF = 1, kFF = 2, kDuHeight = 3, kBoldFont = 4, kNormFont = 5,
    kCPI = 6, kLPI = 7, kTopMargin = 8, kPageLen = 9, kAbsRow = 10, kRltRow = 11,
    kAbsCol = 12, kRltCol = 13, kPause = 14, kNoPause = 15, kPagDetect = 16,
    kNoPagDetect = 17, kDuWidth = 18, kNoDuWidth = 19, kNoDuHeight = 20,
    kDuHeightWidth = 21, kNoDuHeightWidth = 22, kNoBoldFont = 23, kReset = 24,
    // 25..27: slots loaded from the configuration that no keyword sends.
    kTriWidth = 28, kNoTriWidth = 29, kUnderline = 30, kNoUnderline = 31,
    kInit = 32, kInp = 33, kCompress = 34, kNoGbk = 35,
};

struct KeywordName {
    std::string_view name;
    int code;
};

// Every keyword, in the order of their codes.
extern const KeywordName kKeywordNames[];
extern const int kKeywordNameCount;

// Keywords that take the next token as their argument: CPI, LPI, TOPMARGIN, PAGELEN,
// ABSROW, RLTROW, ABSCOL and RLTCOL.
bool takesArgument(int code);

}  // namespace zt7310

// Keyword codes: each code is also the slot that a plain sequence keyword sends.
#pragma once

namespace zt7310 {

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

// Keywords that take the next token as their argument: CPI, LPI, TOPMARGIN, PAGELEN,
// ABSROW, RLTROW, ABSCOL and RLTCOL, whose codes are contiguous.
constexpr bool takesArgument(int code) {
    static_assert(kCPI == 6 && kLPI == 7 && kTopMargin == 8 && kRltCol == 13, "argument keywords are 6..13");
    return static_cast<unsigned>(code - kCPI) <= static_cast<unsigned>(kRltCol - kCPI);
}

}  // namespace zt7310

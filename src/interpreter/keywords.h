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
inline constexpr KeywordName kKeywordNames[] = {
    {"CR", kCR},
    {"LF", kLF},
    {"FF", kFF},
    {"DUHEIGHT", kDuHeight},
    {"BOLDFONT", kBoldFont},
    {"NORMFONT", kNormFont},
    {"CPI", kCPI},
    {"LPI", kLPI},
    {"TOPMARGIN", kTopMargin},
    {"PAGELEN", kPageLen},
    {"ABSROW", kAbsRow},
    {"RLTROW", kRltRow},
    {"ABSCOL", kAbsCol},
    {"RLTCOL", kRltCol},
    {"PAUSE", kPause},
    {"NOPAUSE", kNoPause},
    {"PAGDETECT", kPagDetect},
    {"NOPAGDETECT", kNoPagDetect},
    {"DUWIDTH", kDuWidth},
    {"NODUWIDTH", kNoDuWidth},
    {"NODUHEIGHT", kNoDuHeight},
    {"DUHEIGHTWIDTH", kDuHeightWidth},
    {"NODUHEIGHTWIDTH", kNoDuHeightWidth},
    {"NOBOLDFONT", kNoBoldFont},
    {"RESET", kReset},
    {"TRIWIDTH", kTriWidth},
    {"NOTRIWIDTH", kNoTriWidth},
    {"UNDERLINE", kUnderline},
    {"NOUNDERLINE", kNoUnderline},
    {"INIT", kInit},
    {"INP", kInp},
    {"COMPRESS", kCompress},
    {"NOGBK", kNoGbk},
};
inline constexpr int kKeywordNameCount = sizeof kKeywordNames / sizeof kKeywordNames[0];

// Keywords that take the next token as their argument: CPI, LPI, TOPMARGIN, PAGELEN,
// ABSROW, RLTROW, ABSCOL and RLTCOL.
bool takesArgument(int code);

// The code of a command token, found among the names of the same length: the interpreter's
// lookup, equal in its results to keywordCode (interpreter.h), which reads the whole table
// (keyword_index.cpp).
int indexedKeywordCode(const unsigned char* token, int length);

}  // namespace zt7310

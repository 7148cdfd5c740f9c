#include "keywords.h"

#include <cstring>

#include "zt7310/interpreter.h"

namespace zt7310 {

const KeywordName kKeywordNames[] = {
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

const int kKeywordNameCount = sizeof kKeywordNames / sizeof kKeywordNames[0];

bool takesArgument(int code) {
    return code >= kCPI && code <= kRltCol;
}

// The whole token must equal a name, case included.
int keywordCode(const unsigned char* token, int length) {
    for (const KeywordName& keyword : kKeywordNames) {
        if (std::strlen(keyword.name) == static_cast<std::size_t>(length) &&
            std::memcmp(keyword.name, token, static_cast<std::size_t>(length)) == 0) {
            return keyword.code;
        }
    }
    return kNoKeyword;
}

}  // namespace zt7310

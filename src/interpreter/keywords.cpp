#include "keywords.h"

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
    const std::string_view wanted(reinterpret_cast<const char*>(token), static_cast<std::size_t>(length));
    // Length and first byte first: they tell most tokens from most names without a call
    // into the C library.
    for (const KeywordName& keyword : kKeywordNames) {
        const std::string_view name = keyword.name;
        if (name.size() == wanted.size() && name[0] == wanted[0] && name == wanted) return keyword.code;
    }
    return kNoKeyword;
}

}  // namespace zt7310

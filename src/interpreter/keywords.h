// The command keywords: their names and codes, whether they take an argument, and which
// slots of the configuration they send. The interpreter reads and runs commands by this
// table; the tool describes the slots by it.
#pragma once

#include <string_view>

#include "driver_state.h"
#include "fixed_bytes.h"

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

constexpr int kNoSlot = -1;

// A slot that a keyword sends, and how or when, in words that follow the keyword's name
// (empty: always, as loaded).
struct SlotSend {
    constexpr SlotSend(int sent = kNoSlot, std::string_view words = {}) : slot(sent), how(words) {}
    int slot;
    std::string_view how;
};

struct KeywordEntry {
    std::string_view name;
    int code;
    bool takesArgument;  // the token after it is its argument, whatever that token is
    // Every slot it sends. A keyword without an action of its own sends the first as loaded.
    SlotSend sends[2];
};

static_assert(kColumnSpacingPrefix == 3 && kCompressLength == 4, "CPI's and COMPRESS's entries name these lengths");

// Every keyword, in the order of their codes.
inline constexpr KeywordEntry kKeywords[] = {
    {"CR", kCR, false, {kSlotCarriageReturn}},
    {"LF", kLF, false, {kSlotLineFeed, {kSlotEject, " at the page end"}}},
    {"FF", kFF, false, {kSlotLineFeed, {kSlotEject, " at the page end"}}},
    {"DUHEIGHT", kDuHeight, false, {kDuHeight}},
    {"BOLDFONT", kBoldFont, false, {kBoldFont}},
    {"NORMFONT", kNormFont, false, {kNormFont}},
    {"CPI", kCPI, true, {{kSlotColumnSpacing, " n: 3 bytes, then n in digits"}}},
    {"LPI", kLPI, true, {{kSlotLineSpacing, " n: then the byte n"}}},
    {"TOPMARGIN", kTopMargin, true, {}},
    {"PAGELEN", kPageLen, true, {}},
    {"ABSROW", kAbsRow, true, {kSlotCarriageReturn, {kSlotEject, " beyond it"}}},
    {"RLTROW", kRltRow, true, {kSlotCarriageReturn}},
    {"ABSCOL", kAbsCol, true, {}},
    {"RLTCOL", kRltCol, true, {}},
    {"PAUSE", kPause, false, {}},
    {"NOPAUSE", kNoPause, false, {}},
    {"PAGDETECT", kPagDetect, false, {}},
    {"NOPAGDETECT", kNoPagDetect, false, {}},
    {"DUWIDTH", kDuWidth, false, {kDuWidth}},
    {"NODUWIDTH", kNoDuWidth, false, {kNoDuWidth}},
    {"NODUHEIGHT", kNoDuHeight, false, {kNoDuHeight}},
    {"DUHEIGHTWIDTH", kDuHeightWidth, false, {}},
    {"NODUHEIGHTWIDTH", kNoDuHeightWidth, false, {}},
    {"NOBOLDFONT", kNoBoldFont, false, {kNoBoldFont}},
    {"RESET", kReset, false, {kSlotReset}},
    {"TRIWIDTH", kTriWidth, false, {}},
    {"NOTRIWIDTH", kNoTriWidth, false, {}},
    {"UNDERLINE", kUnderline, false, {}},
    {"NOUNDERLINE", kNoUnderline, false, {}},
    {"INIT", kInit, false, {kSlotReset}},
    {"INP", kInp, false, {}},
    {"COMPRESS", kCompress, false, {{kSlotCompress, ": always 4 bytes"}}},
    {"NOGBK", kNoGbk, false, {}},
};

// The keyword a token names (the whole token, case included), or nullptr.
const KeywordEntry* findKeyword(const unsigned char* token, int length);

}  // namespace zt7310

// The command keywords: their names and codes, what the interpreter does for each, the
// arguments they take and the slots of the configuration they send. The interpreter reads
// and runs commands by this table; the tool describes keywords and slots by it.
#pragma once

#include <cstdint>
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

enum class Action : unsigned char {
    kNothing,   // sends nothing and changes nothing; an argument is only checked
    kSendSlot,  // sends its first slot as loaded
    kOwn,       // steps of its own (interpreter.cpp, position.cpp)
};

// Whether a keyword takes the token after it as its argument, whatever that token is, and
// the values it accepts, compared as unsigned 32-bit numbers: a wrapped negative value
// lies above every upper bound.
struct ArgumentRange {
    bool taken;
    std::uint32_t lowest;
    std::uint32_t highest;
};
constexpr ArgumentRange kNoArgument{false, 0, 0};
constexpr ArgumentRange kAnyNumber{true, 0, 0xFFFFFFFF};

struct KeywordEntry {
    std::string_view name;
    int code;
    Action action;
    ArgumentRange argument;
    SlotSend sends[2];  // every slot it sends
};

static_assert(kColumnSpacingPrefix == 3 && kCompressLength == 4, "CPI's and COMPRESS's entries name these lengths");

// Every keyword, in the order of their codes.
inline constexpr KeywordEntry kKeywords[] = {
    {"CR", kCR, Action::kOwn, kNoArgument, {kSlotCarriageReturn}},
    {"LF", kLF, Action::kOwn, kNoArgument, {kSlotLineFeed, {kSlotEject, " at the page end"}}},
    {"FF", kFF, Action::kOwn, kNoArgument, {kSlotLineFeed, {kSlotEject, " at the page end"}}},
    {"DUHEIGHT", kDuHeight, Action::kSendSlot, kNoArgument, {kDuHeight}},
    {"BOLDFONT", kBoldFont, Action::kSendSlot, kNoArgument, {kBoldFont}},
    {"NORMFONT", kNormFont, Action::kSendSlot, kNoArgument, {kNormFont}},
    {"CPI", kCPI, Action::kOwn, {true, 0, 127}, {{kSlotColumnSpacing, " n: 3 bytes, then n in digits"}}},
    {"LPI", kLPI, Action::kOwn, {true, 0, 255}, {{kSlotLineSpacing, " n: then the byte n"}}},
    {"TOPMARGIN", kTopMargin, Action::kNothing, {true, 70, 999}, {}},
    {"PAGELEN", kPageLen, Action::kOwn, kAnyNumber, {}},
    {"ABSROW", kAbsRow, Action::kOwn, kAnyNumber, {kSlotCarriageReturn, {kSlotEject, " beyond it"}}},
    {"RLTROW", kRltRow, Action::kOwn, kAnyNumber, {kSlotCarriageReturn}},
    {"ABSCOL", kAbsCol, Action::kOwn, {true, 0, 0x7FFFFFFF}, {}},  // not a wrapped negative column
    {"RLTCOL", kRltCol, Action::kNothing, kAnyNumber, {}},
    {"PAUSE", kPause, Action::kOwn, kNoArgument, {}},
    {"NOPAUSE", kNoPause, Action::kNothing, kNoArgument, {}},
    {"PAGDETECT", kPagDetect, Action::kNothing, kNoArgument, {}},
    {"NOPAGDETECT", kNoPagDetect, Action::kNothing, kNoArgument, {}},
    {"DUWIDTH", kDuWidth, Action::kSendSlot, kNoArgument, {kDuWidth}},
    {"NODUWIDTH", kNoDuWidth, Action::kSendSlot, kNoArgument, {kNoDuWidth}},
    {"NODUHEIGHT", kNoDuHeight, Action::kSendSlot, kNoArgument, {kNoDuHeight}},
    {"DUHEIGHTWIDTH", kDuHeightWidth, Action::kNothing, kNoArgument, {}},
    {"NODUHEIGHTWIDTH", kNoDuHeightWidth, Action::kNothing, kNoArgument, {}},
    {"NOBOLDFONT", kNoBoldFont, Action::kSendSlot, kNoArgument, {kNoBoldFont}},
    {"RESET", kReset, Action::kOwn, kNoArgument, {kSlotReset}},
    {"TRIWIDTH", kTriWidth, Action::kNothing, kNoArgument, {}},
    {"NOTRIWIDTH", kNoTriWidth, Action::kNothing, kNoArgument, {}},
    {"UNDERLINE", kUnderline, Action::kNothing, kNoArgument, {}},
    {"NOUNDERLINE", kNoUnderline, Action::kNothing, kNoArgument, {}},
    {"INIT", kInit, Action::kOwn, kNoArgument, {kSlotReset}},
    {"INP", kInp, Action::kOwn, kNoArgument, {}},
    {"COMPRESS", kCompress, Action::kOwn, kNoArgument, {{kSlotCompress, ": always 4 bytes"}}},
    {"NOGBK", kNoGbk, Action::kNothing, kNoArgument, {}},
};

// The keyword a token names (the whole token, case included), or nullptr.
const KeywordEntry* findKeyword(const unsigned char* token, int length);

}  // namespace zt7310

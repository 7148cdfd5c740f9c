// Looking a token up among the keywords: kept in a header so that the interpreter's loop,
// which looks up every token of every request, has it inline.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "block_scan.h"
#include "keywords.h"

namespace zt7310 {

namespace keyword_lookup {

struct KeywordName {
    const char* name;
    Keyword code;
};

inline constexpr KeywordName kKeywords[] = {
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

inline constexpr std::size_t kLongestName = 15;  // NODUHEIGHTWIDTH

// Every token of every request is looked up, between calls into Java that push the
// driver's data out of the nearer caches; so a lookup reads one 32-byte entry and no more.
// A token is read as two little-endian words, its first eight bytes and the next eight,
// with the bytes after its end masked off; a multiplicative hash of the two picks the only
// name the token can be, and the entry holds that name in the same form, its length and
// its code. Neither the hash nor the comparison loops or branches on the token's bytes.
inline constexpr std::size_t kSlots = 64;
inline constexpr int kSlotBits = 6;
// Chosen among random odd numbers as one under which the names take 33 different slots;
// the build fails if a change of the names ever makes two share one.
inline constexpr std::uint64_t kHashMultiplier = 0xe75056b053963f6fu;

constexpr std::size_t slotOf(std::uint64_t low, std::uint64_t high) {
    return static_cast<std::size_t>(((low ^ high) * kHashMultiplier) >> (64 - kSlotBits));
}

// The bits of the two words that belong to a token of the given length; longer tokens
// than any name share the last entry.
struct TokenMasks {
    std::uint64_t low;
    std::uint64_t high;
};

inline constexpr std::size_t kLongToken = 2 * sizeof(std::uint64_t);

constexpr std::uint64_t maskOfBytes(std::size_t bytes) {
    return bytes >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * bytes)) - 1;
}

struct MaskTable {
    TokenMasks byLength[kLongToken + 1];
};

constexpr MaskTable buildMaskTable() {
    MaskTable table{};
    for (std::size_t length = 0; length <= kLongToken; ++length) {
        table.byLength[length] = {maskOfBytes(length), maskOfBytes(length > 8 ? length - 8 : 0)};
    }
    return table;
}

inline constexpr MaskTable kMasks = buildMaskTable();

struct alignas(32) NameSlot {
    std::uint64_t low;   // bytes 0..7, 00 after the name
    std::uint64_t high;  // bytes 8..15, 00 after the name
    std::size_t length;  // 0: no name hashes here
    int code;
};

struct NameTable {
    NameSlot slots[kSlots];
    bool perfect;
};

constexpr std::uint64_t wordOf(const char* name, std::size_t length, std::size_t from) {
    std::uint64_t word = 0;
    for (std::size_t i = from; i < length && i < from + 8; ++i) {
        word |= static_cast<std::uint64_t>(static_cast<unsigned char>(name[i])) << (8 * (i - from));
    }
    return word;
}

constexpr NameTable buildNameTable() {
    NameTable table{};
    table.perfect = true;
    for (const KeywordName& keyword : kKeywords) {
        const std::size_t length = std::char_traits<char>::length(keyword.name);
        const std::uint64_t low = wordOf(keyword.name, length, 0);
        const std::uint64_t high = wordOf(keyword.name, length, 8);
        NameSlot& slot = table.slots[slotOf(low, high)];
        if (length > kLongestName || slot.length != 0) {
            table.perfect = false;
            continue;
        }
        slot = {low, high, length, keyword.code};
    }
    return table;
}

inline constexpr NameTable kNameTable = buildNameTable();
static_assert(kNameTable.perfect, "two keywords share a slot of the hash, or one is longer than kLongestName");

// The code of the token of length >= 1 whose first 16 bytes are readable, whatever
// follows its end, or kNoKeyword.
inline int lookUpPadded(const unsigned char* token, std::size_t length) {
    const TokenMasks& masks = kMasks.byLength[length < kLongToken ? length : kLongToken];
    const std::uint64_t low = block_scan::load(token) & masks.low;
    const std::uint64_t high = block_scan::load(token + 8) & masks.high;
    const NameSlot& slot = kNameTable.slots[slotOf(low, high)];
    const bool same = (low == slot.low) & (high == slot.high) & (slot.length == length);
    return same ? slot.code : kNoKeyword;
}

}  // namespace keyword_lookup

// The code of a token of the command (exact, case-sensitive), or kNoKeyword for any other
// token. The command's padding (interpreter.h) keeps 16 bytes from the token's start readable.
inline int lookUpKeyword(const unsigned char* token, int length) {
    return keyword_lookup::lookUpPadded(token, static_cast<std::size_t>(length));
}

}  // namespace zt7310

// Looking a token up among the keywords: kept in a header so that the interpreter's loop,
// which looks up every token of every request, has it inline.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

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

inline constexpr std::size_t kKeywordCount = sizeof kKeywords / sizeof kKeywords[0];
inline constexpr std::size_t kLongestName = 15;  // NODUHEIGHTWIDTH

// Every token of every request is looked up, between calls into Java that push the
// driver's data out of the nearer caches; so a lookup reads one 32-byte entry and no more.
// A hash of the token's length and three of its bytes picks the only name it can be; the
// entry holds that name, its length and its code. The hash is perfect for these names:
// the table is built at compile time and the build fails if two names ever share a slot.
inline constexpr std::size_t kSlots = 64;

template <typename Byte>
constexpr std::size_t slotOf(const Byte* token, std::size_t length) {
    const auto byte = [token](std::size_t i) { return static_cast<std::size_t>(static_cast<unsigned char>(token[i])); };
    return (3 * length + 9 * byte(0) + 7 * byte(length - 1) + 14 * byte(length / 2)) % kSlots;
}

struct alignas(32) NameSlot {
    std::size_t length;  // 0: no name hashes here
    int code;
    char name[kLongestName];
};

struct NameTable {
    NameSlot slots[kSlots];
    bool perfect;
};

constexpr NameTable buildNameTable() {
    NameTable table{};
    table.perfect = true;
    for (const KeywordName& keyword : kKeywords) {
        const std::size_t length = std::char_traits<char>::length(keyword.name);
        NameSlot& slot = table.slots[slotOf(keyword.name, length)];
        if (length > kLongestName || slot.length != 0) {
            table.perfect = false;
            continue;
        }
        slot.length = length;
        slot.code = keyword.code;
        for (std::size_t i = 0; i < length; ++i) slot.name[i] = keyword.name[i];
    }
    return table;
}

inline constexpr NameTable kNameTable = buildNameTable();
static_assert(kNameTable.perfect, "two keywords share a slot of the hash, or one is longer than kLongestName");

template <typename Word>
inline Word load(const void* bytes) {
    Word word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Whether the size bytes of name and token are equal, compared as two words that overlap
// in the middle: no loop whose end the processor would have to guess anew for each token.
template <typename Word>
inline bool sameWords(const char* name, const unsigned char* token, std::size_t size) {
    return load<Word>(name) == load<Word>(token) &&
           load<Word>(name + size - sizeof(Word)) == load<Word>(token + size - sizeof(Word));
}

inline bool sameName(const char* name, const unsigned char* token, std::size_t size) {
    if (size >= 8) return sameWords<std::uint64_t>(name, token, size);
    if (size >= 4) return sameWords<std::uint32_t>(name, token, size);
    if (size >= 2) return sameWords<std::uint16_t>(name, token, size);
    return static_cast<unsigned char>(name[0]) == token[0];
}

}  // namespace keyword_lookup

// The code of a keyword (exact, case-sensitive), or kNoKeyword for any other token.
inline int lookUpKeyword(const unsigned char* token, int length) {
    if (length <= 0 || static_cast<std::size_t>(length) > keyword_lookup::kLongestName) return kNoKeyword;
    const std::size_t size = static_cast<std::size_t>(length);
    const keyword_lookup::NameSlot& slot = keyword_lookup::kNameTable.slots[keyword_lookup::slotOf(token, size)];
    if (slot.length != size || !keyword_lookup::sameName(slot.name, token, size)) return kNoKeyword;
    return slot.code;
}

}  // namespace zt7310

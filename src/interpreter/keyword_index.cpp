// Keywords looked up among the names of the token's length: at most five, where the plain
// keywordCode reads all 33. A request of many keywords spends most of its own time in the
// lookup (the benchmark's 30-keyword request missed its target with the plain one).
#include <cstring>

#include "keywords.h"

namespace zt7310 {

namespace {

constexpr std::size_t kLongestName = 15;  // NODUHEIGHTWIDTH
constexpr int kBucketSize = 8;

// For each length, the keywords of that length, as indexes into kKeywordNames.
struct LengthIndex {
    int counts[kLongestName + 1];
    int entries[kLongestName + 1][kBucketSize];
    bool complete;  // every name found its place
};

constexpr LengthIndex buildIndex() {
    LengthIndex index{};
    index.complete = true;
    for (int i = 0; i < kKeywordNameCount; ++i) {
        const std::size_t length = kKeywordNames[i].name.size();
        if (length > kLongestName || index.counts[length] == kBucketSize) {
            index.complete = false;
            continue;
        }
        index.entries[length][index.counts[length]++] = i;
    }
    return index;
}

constexpr LengthIndex kIndex = buildIndex();
static_assert(kIndex.complete, "a keyword is longer than kLongestName, or too many share a length");

}  // namespace

int indexedKeywordCode(const unsigned char* token, int length) {
    if (length <= 0 || static_cast<std::size_t>(length) > kLongestName) return kNoKeyword;
    const int* entries = kIndex.entries[length];
    for (int i = 0; i < kIndex.counts[length]; ++i) {
        const KeywordName& keyword = kKeywordNames[entries[i]];
        if (keyword.name[0] == static_cast<char>(token[0]) &&
            std::memcmp(keyword.name.data(), token, static_cast<std::size_t>(length)) == 0) {
            return keyword.code;
        }
    }
    return kNoKeyword;
}

}  // namespace zt7310

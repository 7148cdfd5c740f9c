#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "keywords.h"

namespace zt7310::testing {
namespace {

// The code of the keyword a token names, or -1.
int codeOf(const std::string& token) {
    const KeywordEntry* keyword =
        findKeyword(reinterpret_cast<const unsigned char*>(token.data()), static_cast<int>(token.size()));
    return keyword == nullptr ? kNoKeyword : keyword->code;
}

// The keyword codes as applications know them, written out independently of the lookup.
const std::vector<std::pair<std::string, int>> kKnownKeywords = {
    {"CR", 0}, {"LF", 1}, {"FF", 2}, {"DUHEIGHT", 3}, {"BOLDFONT", 4}, {"NORMFONT", 5},
    {"CPI", 6}, {"LPI", 7}, {"TOPMARGIN", 8}, {"PAGELEN", 9}, {"ABSROW", 10}, {"RLTROW", 11},
    {"ABSCOL", 12}, {"RLTCOL", 13}, {"PAUSE", 14}, {"NOPAUSE", 15}, {"PAGDETECT", 16},
    {"NOPAGDETECT", 17}, {"DUWIDTH", 18}, {"NODUWIDTH", 19}, {"NODUHEIGHT", 20},
    {"DUHEIGHTWIDTH", 21}, {"NODUHEIGHTWIDTH", 22}, {"NOBOLDFONT", 23}, {"RESET", 24},
    {"TRIWIDTH", 28}, {"NOTRIWIDTH", 29}, {"UNDERLINE", 30}, {"NOUNDERLINE", 31},
    {"INIT", 32}, {"INP", 33}, {"COMPRESS", 34}, {"NOGBK", 35},
};

TEST(KeywordTest, EveryKeywordHasItsCode) {
    for (const auto& [name, code] : kKnownKeywords) EXPECT_EQ(codeOf(name), code) << name;
    EXPECT_EQ(std::size(kKeywords), kKnownKeywords.size());
}

// Tokens one edit away from a keyword are no keyword: the lookup compares whole tokens.
TEST(KeywordTest, NearMissesAreNoKeywords) {
    for (const auto& [name, code] : kKnownKeywords) {
        SCOPED_TRACE(name);
        std::vector<std::string> misses = {name + "X", name + std::string(1, '\0'), name.substr(1),
                                           name.substr(0, name.size() - 1), "X" + name};
        for (std::size_t i = 0; i < name.size(); ++i) {
            std::string lowered = name;
            lowered[i] = static_cast<char>(lowered[i] | 0x20);
            misses.push_back(lowered);
            std::string high = name;
            high[i] = static_cast<char>(high[i] | 0x80);
            misses.push_back(high);
        }
        for (const std::string& miss : misses) {
            const int found = codeOf(miss);
            // A near miss may happen to be another keyword (LPI and CPI, INP and INIT's prefix).
            bool isOther = false;
            for (const auto& known : kKnownKeywords) isOther |= known.first == miss;
            if (!isOther) {
                EXPECT_EQ(found, -1) << "token of " << miss.size() << " bytes";
            }
        }
    }
    EXPECT_EQ(codeOf(""), -1);
    EXPECT_EQ(codeOf(std::string(64, 'A')), -1);
}

}  // namespace
}  // namespace zt7310::testing

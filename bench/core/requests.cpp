/*
 * Builds the lists of requests to measure: the fixed representative ones, and text-only ones of
 * 16, 256 and 1024 bytes in three mixes of '$'. keywordCount gives the keyword count used for the
 * per-keyword column.
 */
#include "requests.h"

#include <cctype>
#include <cstdio>
#include <sstream>

namespace zt7310::bench {

namespace {

constexpr std::size_t kAllocationFreeTextSize = 1024;

// A page of statement lines, each amount after currency, cut to exactly size bytes.
std::string pageText(std::size_t size, const char* currency) {
    std::string page;
    // Whole lines are appended until the page reaches size, then resize cuts the last one; size 0
    // gives an empty string, and an empty currency puts no '$' in any line.
    for (int line = 1; page.size() < size; ++line) {
        char text[128];
        std::snprintf(text, sizeof text, "%04d  2026-12-%02d  TRANSFER TO ACCOUNT %06d   %s%8d.%02d\r\n", line,
                      1 + line % 28, 100000 + line * 37, currency, line * 113 % 100000, line % 100);
        page += text;
    }
    page.resize(size);
    return page;
}

std::string repeated(char byte, std::size_t size) { return std::string(size, byte); }

// Amounts of 16 bytes each, "AMOUNT $1234.56 ", cut to exactly size bytes.
std::string amounts(std::size_t size) {
    std::string text;
    while (text.size() < size) text += "AMOUNT $1234.56 ";
    text.resize(size);
    return text;
}

}  // namespace

std::vector<BenchRequest> representativeRequests() {
    const char* const thirtyKeywords =
        "CR BOLDFONT DUWIDTH DUHEIGHT CPI 12 LPI 30 ABSCOL 5 NOBOLDFONT NODUWIDTH NODUHEIGHT NORMFONT "
        "COMPRESS NOGBK UNDERLINE NOUNDERLINE TRIWIDTH NOTRIWIDTH PAGDETECT NOPAGDETECT NOPAUSE "
        "TOPMARGIN 70 PAGELEN 66 RLTCOL 2 DUHEIGHTWIDTH NODUHEIGHTWIDTH LF CR BOLDFONT NOBOLDFONT LF";
    return {
        {"short styled line with '$'", "CR BOLDFONT DUWIDTH", "TOTAL DUE $1,234.56"},
        {"CPI, LPI, ABSCOL, 40-byte text", "CR CPI 12 LPI 30 ABSCOL 10", "Acct 6222 0012 3456 7890  Amt 500.00 OK."},
        {"ABSROW feeding 60 lines", "PAGELEN 66 ABSROW 127", ""},
        {"30 keywords", thirtyKeywords, ""},
        {"30 keywords, read anew each time", std::string(thirtyKeywords) + std::string(250, ' '), ""},
        {"4 KiB text", "CR", pageText(4096, "")},
        {"4 KiB text, a '$' in each of its 64 lines", "CR", pageText(4096, "$")},
    };
}

std::vector<BenchRequest> textRequests() {
    std::vector<BenchRequest> requests;
    for (std::size_t size : {16, 256, 1024}) {
        const std::string bytes = std::to_string(size) + " B";
        requests.push_back({"text " + bytes + ", no '$'", "", repeated('A', size)});
        requests.push_back({"text " + bytes + ", one '$' in 16, as yuan", "", amounts(size)});
        // Only the all-'$' text uses the dollar currency; the others keep the default yuan.
        requests.push_back({"text " + bytes + ", all '$' as dollar glyph", "", repeated('$', size), Currency::kDollar});
    }
    // Every size here is at most 1024, so all nine requests get a target. The representative
    // requests keep allocationTarget false, whatever their size.
    for (BenchRequest& request : requests) request.allocationTarget = request.text.size() <= kAllocationFreeTextSize;
    return requests;
}

int keywordCount(const std::string& command) {
    // Tokens split on whitespace, and one starting with a digit counts as a number: "CPI 12 LPI
    // 30" gives 2, and an empty command gives 0.
    std::istringstream tokens(command);
    std::string token;
    int keywords = 0;
    while (tokens >> token) keywords += std::isdigit(static_cast<unsigned char>(token[0])) ? 0 : 1;
    return keywords;
}

}  // namespace zt7310::bench

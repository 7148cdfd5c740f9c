// The text of a request, with each '$' replaced by the configured currency symbol.
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "actions.h"
#include "block_scan.h"
#include "zt7310/driver_state.h"
#include "zt7310/result.h"

namespace zt7310 {

namespace {

constexpr unsigned char kDollar = 0x24;
// Codes of up to eight bytes are taken in one word.
constexpr std::size_t kSymbolSize = 8;
// A currency code of "$" sends the dollar sign wrapped so that the printer leaves its
// Chinese character mode for it (1C 2E ... 1C 26). Any other code, "￥" (A3 A4) among
// them, is sent as it stands.
constexpr unsigned char kDollarGlyph[kSymbolSize] = {0x1C, 0x2E, 0x1B, 0x5B, 0x24, 0x1C, 0x26};
constexpr std::size_t kDollarGlyphLength = 7;
// Expanded texts are built on the stack when they surely fit: a 4 KiB text whatever its
// '$' become as the two-byte yuan sign, a 1 KiB text even of nothing but '$' as the
// seven-byte dollar glyph. Only longer ones are counted and built on the heap.
constexpr std::size_t kInlineTextSize = 8192;

// One write carries a Java array, whose length is a Java int.
constexpr std::size_t kMaxWrite = static_cast<std::size_t>(std::numeric_limits<int>::max());

// Word copies write up to seven bytes past what they copy: every output buffer has room.
constexpr std::size_t kCopySlack = 8;

// What each '$' becomes, followed by zeros so that it is copied a word at a time.
struct Replacement {
    std::size_t length;
    unsigned char bytes[kSequenceSize + kCopySlack];
};

Replacement currencyReplacement() {
    Replacement replacement{};
    const unsigned char* code = g_driver.currency;
    std::size_t length = static_cast<std::size_t>(storedLength(code));
    if (length == 1 && code[0] == kDollar) {
        code = kDollarGlyph;
        length = kDollarGlyphLength;
    }
    // The usual few bytes in one word, without a call into the C library.
    if (length <= kSymbolSize) {
        std::memcpy(replacement.bytes, code, kSymbolSize);
    } else {
        std::memcpy(replacement.bytes, code, length);
    }
    replacement.length = length;
    return replacement;
}

unsigned char* appendCurrency(unsigned char* output, const Replacement& currency) {
    return block_scan::copyWords(output, currency.bytes, currency.length);
}

// The '$' among the first inBlock bytes of the 64 at block.
std::uint64_t dollarBits(const block_scan::BlockBits& bits, std::size_t inBlock) {
    const int kept = inBlock < static_cast<std::size_t>(block_scan::kBlockSize) ? static_cast<int>(inBlock)
                                                                               : block_scan::kBlockSize;
    return bits.matches & block_scan::bitsBelow(kept);
}

// Copies the length bytes of text into output, each '$' replaced by the currency bytes;
// the end of the output. The '$' are found 64 bytes at a time (those of the first block
// are given) and the runs between them copied in words, both reading into the text's
// padding, with no call into the C library.
unsigned char* expandDollars(const unsigned char* text, std::size_t length, std::uint64_t firstDollars,
                             const Replacement& currency, unsigned char* output) {
    std::size_t from = 0;  // the first byte not yet copied
    for (std::size_t block = 0; block < length; block += block_scan::kBlockSize) {
        std::uint64_t dollars =
            block == 0 ? firstDollars : dollarBits(block_scan::blockBits(text + block, kDollar), length - block);
        for (; dollars != 0; dollars &= dollars - 1) {
            const std::size_t dollar = block + static_cast<std::size_t>(block_scan::lowestBit(dollars));
            output = block_scan::copyWords(output, text + from, dollar - from);
            output = appendCurrency(output, currency);
            from = dollar + 1;
        }
    }
    return block_scan::copyWords(output, text + from, length - from);
}

std::size_t countDollars(const unsigned char* text, const unsigned char* end) {
    std::size_t dollars = 0;
    while (const void* dollar = std::memchr(text, kDollar, static_cast<std::size_t>(end - text))) {
        ++dollars;
        text = static_cast<const unsigned char*>(dollar) + 1;
    }
    return dollars;
}

// One write of the output, counted on the column counter (16 bits, wrapping).
int sendOutput(const unsigned char* output, std::size_t outputLength) {
    const int length = static_cast<int>(outputLength);
    const int result = sendBytes(output, length);
    if (result != kOk) return result;
    g_driver.column = static_cast<std::int16_t>(
        static_cast<std::uint16_t>(static_cast<std::uint32_t>(g_driver.column) + static_cast<std::uint32_t>(length)));
    return kOk;
}

// The first '$' of text or, when it holds none, its terminating 00. With the GNU C
// library this is one pass over the text; elsewhere a second one finds the end.
const unsigned char* firstDollarOrEnd(const unsigned char* text) {
    const char* bytes = reinterpret_cast<const char*>(text);
#if defined(__GLIBC__)
    return reinterpret_cast<const unsigned char*>(::strchrnul(bytes, kDollar));
#else
    const char* dollar = std::strchr(bytes, kDollar);
    return reinterpret_cast<const unsigned char*>(dollar != nullptr ? dollar : bytes + std::strlen(bytes));
#endif
}

}  // namespace

int printText(const PaddedBytes& padded) {
    const unsigned char* text = padded.bytes;
    const block_scan::BlockBits first = block_scan::blockBits(text, kDollar);
    std::size_t textLength = 0;
    bool hasDollar = false;
    if (padded.size < static_cast<std::size_t>(block_scan::kBlockSize)) {
        // Its 00 lies in the first block, as for the lines of a page: one scan finds both.
        textLength = static_cast<std::size_t>(block_scan::lowestBit(first.zeros));
        hasDollar = dollarBits(first, textLength) != 0;
    } else {
        const unsigned char* firstDollar = firstDollarOrEnd(text);
        hasDollar = *firstDollar != 0;
        textLength = static_cast<std::size_t>(firstDollar - text);
        if (hasDollar) textLength += std::strlen(reinterpret_cast<const char*>(firstDollar));
    }
    // A text without '$' is its own output: it goes out as it stands, uncopied.
    if (!hasDollar) {
        if (textLength > kMaxWrite) return kBadArgument;
        return sendOutput(text, textLength);
    }

    const Replacement currency = currencyReplacement();
    unsigned char inlineBuffer[kInlineTextSize + kCopySlack];
    std::unique_ptr<unsigned char[]> heapBuffer;
    unsigned char* output = inlineBuffer;
    // A text of the first block fits however long the currency code: 63 x 127 < 8192.
    const std::size_t growth = currency.length > 1 ? currency.length : 1;
    if (textLength >= static_cast<std::size_t>(block_scan::kBlockSize) && textLength > kInlineTextSize / growth) {
        const std::size_t dollars = countDollars(text, text + textLength);
        const std::size_t outputLength = textLength - dollars + dollars * currency.length;
        if (outputLength > kMaxWrite) return kBadArgument;
        if (outputLength > kInlineTextSize) {
            heapBuffer.reset(new (std::nothrow) unsigned char[outputLength + kCopySlack]);
            if (!heapBuffer) return kStatusFailed;
            output = heapBuffer.get();
        }
    }
    const unsigned char* outputEnd = expandDollars(text, textLength, dollarBits(first, textLength), currency, output);
    // Nothing to send when every byte was a '$' and the currency code is empty.
    if (outputEnd == output) return kOk;
    return sendOutput(output, static_cast<std::size_t>(outputEnd - output));
}

}  // namespace zt7310

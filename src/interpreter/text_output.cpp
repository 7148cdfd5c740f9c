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
// Both symbols are kept in eight bytes, so that each is taken in one word.
constexpr std::size_t kSymbolSize = 8;
// "￥" in GBK: sent as it stands.
constexpr unsigned char kYuanSign[kSymbolSize] = {0xA3, 0xA4};
constexpr std::size_t kYuanSignLength = 2;
// A currency code of "$" sends the dollar sign wrapped so that the printer leaves its
// Chinese character mode for it (1C 2E ... 1C 26).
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
    // A few bytes long: counted in place rather than by a library call.
    const unsigned char* code = g_driver.currency;
    std::size_t length = 0;
    while (length < kMaxSequenceLength && code[length] != 0) ++length;
    if (length == kYuanSignLength && code[0] == kYuanSign[0] && code[1] == kYuanSign[1]) {
        code = kYuanSign;
    } else if (length == 1 && code[0] == kDollar) {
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

// Copies the bytes from text to end into output, each '$' replaced by the currency bytes;
// the end of the output. Runs without '$' are found and copied by the C library, whole;
// the last few bytes, byte by byte, which costs less than calling it.
unsigned char* expandDollars(const unsigned char* text, const unsigned char* end, const Replacement& currency,
                             unsigned char* output) {
    constexpr std::ptrdiff_t kFewBytes = 32;
    while (text != end) {
        if (end - text < kFewBytes) {
            for (; text != end; ++text) {
                if (*text != kDollar) {
                    *output++ = *text;
                    continue;
                }
                output = appendCurrency(output, currency);
            }
            return output;
        }
        if (*text == kDollar) {
            output = appendCurrency(output, currency);
            ++text;
            continue;
        }
        const void* dollar = std::memchr(text, kDollar, static_cast<std::size_t>(end - text));
        const unsigned char* runEnd = dollar != nullptr ? static_cast<const unsigned char*>(dollar) : end;
        std::memcpy(output, text, static_cast<std::size_t>(runEnd - text));
        output += runEnd - text;
        text = runEnd;
    }
    return output;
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

// A text that ends within its first block, as the lines of a page do: scanned, expanded
// and copied in words, with no call into the C library.
int printShortText(const unsigned char* text) {
    const block_scan::BlockBits bits = block_scan::blockBits(text, kDollar);
    const int length = block_scan::lowestBit(bits.zeros);
    std::uint64_t dollars = bits.matches & block_scan::bitsBelow(length);
    if (dollars == 0) return sendOutput(text, static_cast<std::size_t>(length));
    const Replacement currency = currencyReplacement();
    // Each of up to 63 bytes may be a '$' that becomes a currency code of up to 127 bytes.
    unsigned char output[(block_scan::kBlockSize - 1) * kMaxSequenceLength + kCopySlack];
    unsigned char* end = output;
    std::size_t from = 0;
    while (dollars != 0) {
        const std::size_t dollar = static_cast<std::size_t>(block_scan::lowestBit(dollars));
        end = block_scan::copyWords(end, text + from, dollar - from);
        end = appendCurrency(end, currency);
        from = dollar + 1;
        dollars &= dollars - 1;
    }
    end = block_scan::copyWords(end, text + from, static_cast<std::size_t>(length) - from);
    return sendOutput(output, static_cast<std::size_t>(end - output));
}

}  // namespace

int printText(const PaddedBytes& padded) {
    const unsigned char* text = padded.bytes;
    // Its 00 lies in the first block: where is told by the scan.
    if (padded.size < static_cast<std::size_t>(block_scan::kBlockSize)) return printShortText(text);
    const unsigned char* firstDollar = firstDollarOrEnd(text);
    // A text without '$' is its own output: it goes out as it stands, uncopied.
    if (*firstDollar == 0) {
        const std::size_t textLength = static_cast<std::size_t>(firstDollar - text);
        if (textLength > kMaxWrite) return kBadArgument;
        return sendOutput(text, textLength);
    }
    const std::size_t textLength =
        static_cast<std::size_t>(firstDollar - text) + std::strlen(reinterpret_cast<const char*>(firstDollar));
    const unsigned char* end = text + textLength;

    const Replacement currency = currencyReplacement();
    unsigned char inlineBuffer[kInlineTextSize + kCopySlack];
    std::unique_ptr<unsigned char[]> heapBuffer;
    unsigned char* output = inlineBuffer;
    const std::size_t growth = currency.length > 1 ? currency.length : 1;
    if (textLength > kInlineTextSize / growth) {
        const std::size_t dollars = countDollars(text, end);
        const std::size_t outputLength = textLength - dollars + dollars * currency.length;
        if (outputLength > kMaxWrite) return kBadArgument;
        if (outputLength > kInlineTextSize) {
            heapBuffer.reset(new (std::nothrow) unsigned char[outputLength + kCopySlack]);
            if (!heapBuffer) return kStatusFailed;
            output = heapBuffer.get();
        }
    }
    const unsigned char* outputEnd = expandDollars(text, end, currency, output);
    return sendOutput(output, static_cast<std::size_t>(outputEnd - output));
}

}  // namespace zt7310

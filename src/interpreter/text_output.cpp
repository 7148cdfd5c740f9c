// The text of a request, with each '$' replaced by the configured currency symbol.
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "actions.h"
#include "driver_state.h"
#include "fixed_bytes.h"
#include "result.h"

namespace zt7310 {

namespace {

constexpr unsigned char kDollar = 0x24;
// Expanded texts of up to this size are built on the stack: a 1 KiB text even of nothing
// but '$' as the seven-byte dollar glyph, so that a request needs no heap.
constexpr std::size_t kStackOutputSize = 8192;
// One write carries a Java array, whose length is a Java int.
constexpr std::size_t kMaxWrite = static_cast<std::size_t>(std::numeric_limits<int>::max());

struct Replacement {
    const unsigned char* bytes;  // never null, also for an empty code: memcpy may take it as is
    std::size_t length;
};

Replacement currencyReplacement() {
    const std::size_t length = static_cast<std::size_t>(storedLength(g_driver.currency));
    if (length == 1 && g_driver.currency[0] == kDollar) return {kDollarGlyph, sizeof kDollarGlyph};
    return {g_driver.currency, length};
}

std::size_t countDollars(const unsigned char* text, std::size_t length) {
    std::size_t dollars = 0;
    const unsigned char* end = text + length;
    while (const void* dollar = std::memchr(text, kDollar, static_cast<std::size_t>(end - text))) {
        ++dollars;
        text = static_cast<const unsigned char*>(dollar) + 1;
    }
    return dollars;
}

// Copies text into output with each '$' replaced.
void expandDollars(const unsigned char* text, std::size_t length, const Replacement& currency, unsigned char* output) {
    const unsigned char* end = text + length;
    while (const void* found = std::memchr(text, kDollar, static_cast<std::size_t>(end - text))) {
        const unsigned char* dollar = static_cast<const unsigned char*>(found);
        const std::size_t run = static_cast<std::size_t>(dollar - text);
        std::memcpy(output, text, run);
        output += run;
        std::memcpy(output, currency.bytes, currency.length);
        output += currency.length;
        text = dollar + 1;
    }
    const std::size_t rest = static_cast<std::size_t>(end - text);
    std::memcpy(output, text, rest);
}

// One write of the output, counted on the column counter (16 bits, wrapping).
int sendOutput(const unsigned char* output, std::size_t length) {
    if (length > kMaxWrite) return kBadArgument;
    const int result = sendBytes(output, static_cast<int>(length));
    if (result != kOk) return result;
    g_driver.column = static_cast<std::int16_t>(static_cast<std::uint16_t>(
        static_cast<std::uint32_t>(g_driver.column) + static_cast<std::uint32_t>(length)));
    return kOk;
}

}  // namespace

int printText(const unsigned char* text) {
    const std::size_t length = std::strlen(reinterpret_cast<const char*>(text));
    const std::size_t dollars = countDollars(text, length);
    // A text without '$' is its own output: it goes out as it stands, uncopied.
    if (dollars == 0) return sendOutput(text, length);

    const Replacement currency = currencyReplacement();
    const std::size_t kept = length - dollars;
    if (currency.length != 0 && dollars > (kMaxWrite - kept) / currency.length) return kBadArgument;
    // Empty when every byte was a '$' and the currency code is empty: the port writes
    // nothing for it, and the column stays.
    const std::size_t outputLength = kept + dollars * currency.length;

    unsigned char stackOutput[kStackOutputSize];
    std::unique_ptr<unsigned char[]> heapOutput;
    unsigned char* output = stackOutput;
    if (outputLength > sizeof stackOutput) {
        heapOutput.reset(new (std::nothrow) unsigned char[outputLength]);
        if (!heapOutput) return kStatusFailed;
        output = heapOutput.get();
    }
    expandDollars(text, length, currency, output);
    return sendOutput(output, outputLength);
}

}  // namespace zt7310

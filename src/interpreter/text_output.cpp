// The text of a request, with each '$' replaced by the configured currency symbol.
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "actions.h"
#include "zt7310/driver_state.h"
#include "zt7310/result.h"

namespace zt7310 {

namespace {

constexpr unsigned char kDollar = 0x24;
// "￥" in GBK: sent as it stands.
constexpr unsigned char kYuanSign[] = {0xA3, 0xA4};
// A currency code of "$" sends the dollar sign wrapped so that the printer leaves its
// Chinese character mode for it (1C 2E ... 1C 26).
constexpr unsigned char kDollarGlyph[] = {0x1C, 0x2E, 0x1B, 0x5B, 0x24, 0x1C, 0x26};
// Expanded texts up to this size are built on the stack; longer ones on the heap.
constexpr std::size_t kInlineTextSize = 4096;

struct Replacement {
    const unsigned char* bytes;
    std::size_t length;
};

Replacement currencyReplacement() {
    const unsigned char* code = g_driver.currency;
    const std::size_t length = strnlen(reinterpret_cast<const char*>(code), kMaxSequenceLength);
    if (length == sizeof kYuanSign && std::memcmp(code, kYuanSign, length) == 0) {
        return {kYuanSign, sizeof kYuanSign};
    }
    if (length == 1 && code[0] == kDollar) return {kDollarGlyph, sizeof kDollarGlyph};
    return {code, length};
}

}  // namespace

int printText(const unsigned char* text) {
    const std::size_t textLength = std::strlen(reinterpret_cast<const char*>(text));
    const Replacement currency = currencyReplacement();
    std::size_t dollars = 0;
    for (std::size_t i = 0; i < textLength; ++i) dollars += text[i] == kDollar;
    const std::size_t outputLength = textLength - dollars + dollars * currency.length;
    // One write carries a Java array, whose length is a Java int.
    if (outputLength > static_cast<std::size_t>(std::numeric_limits<int>::max())) return kBadArgument;

    unsigned char inlineBuffer[kInlineTextSize];
    std::unique_ptr<unsigned char[]> heapBuffer;
    unsigned char* output = inlineBuffer;
    if (outputLength > sizeof inlineBuffer) {
        heapBuffer.reset(new (std::nothrow) unsigned char[outputLength]);
        if (!heapBuffer) return kStatusFailed;
        output = heapBuffer.get();
    }
    if (dollars == 0) {
        std::memcpy(output, text, textLength);
    } else {
        unsigned char* out = output;
        for (std::size_t i = 0; i < textLength; ++i) {
            if (text[i] == kDollar) {
                std::memcpy(out, currency.bytes, currency.length);
                out += currency.length;
            } else {
                *out++ = text[i];
            }
        }
    }
    const int length = static_cast<int>(outputLength);
    const int result = sendBytes(output, length);
    if (result != kOk) return result;
    g_driver.column = static_cast<std::int16_t>(
        static_cast<std::uint16_t>(static_cast<std::uint32_t>(g_driver.column) + static_cast<std::uint32_t>(length)));
    return kOk;
}

}  // namespace zt7310

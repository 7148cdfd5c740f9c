// Process-wide driver state: the printer sequences loaded from the configuration,
// the currency code, the pause request and the print position. It lives from library
// load to unload; the parts named below own the fields they write.
#pragma once

#include <cstdint>

namespace zt7310 {

constexpr int kBufferedSlots = 36;      // slots 0..35 own a sequence buffer
constexpr int kLoadedSlots = 35;        // slots 0..34 are filled from the configuration
constexpr int kSequenceSize = 128;      // a sequence holds at most 127 bytes and a 00
constexpr int kMaxSequenceLength = kSequenceSize - 1;

// Slots with a fixed meaning outside their own keyword.
constexpr int kSlotCarriageReturn = 0;
constexpr int kSlotLineFeed = 1;
constexpr int kSlotEject = 2;
constexpr int kSlotColumnSpacing = 6;   // CPI: three-byte prefix, then decimal digits
constexpr int kSlotLineSpacing = 7;     // LPI: the argument byte is appended when sent
constexpr int kSlotReset = 24;          // RESET and INIT
constexpr int kSlotCompress = 34;       // COMPRESS sends exactly four bytes

struct DriverState {
    // Each sequence is 00-terminated; slot 35 is never filled.
    unsigned char sequences[kBufferedSlots][kSequenceSize];
    // Set by PAUSE: the request's text goes to the console and the port closes. Cleared
    // by deviceOpen and at the start of every request.
    bool pauseRequested;
    // Replaces each '$' of a text; 00-terminated.
    unsigned char currency[kSequenceSize];
    // Print position, each a signed 16-bit counter that wraps.
    std::int16_t line;
    std::int16_t column;
    std::int16_t pageLength;  // 0: no paging, otherwise 1..127
};

extern DriverState g_driver;

}  // namespace zt7310

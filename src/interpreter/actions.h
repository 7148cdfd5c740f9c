// What the interpreter's keyword groups share.
#pragma once

#include <cstdint>
#include <cstring>

#include "driver_state.h"
#include "tokens.h"

namespace zt7310 {

// Length of a sequence held in a buffer of kSequenceSize bytes (a slot, or the currency
// code): up to its 00 byte, at most kMaxSequenceLength.
inline int storedLength(const unsigned char* sequence) {
    return static_cast<int>(strnlen(reinterpret_cast<const char*>(sequence), kMaxSequenceLength));
}

// One port write; kOk, or kPortException when the port raised an exception.
int sendBytes(const unsigned char* bytes, int length);
// One port write of a slot's sequence up to its 00 byte (nothing when it is empty).
int sendSlot(int slot);

// The positioning keywords: CR, LF, FF, and with their argument n, one within the
// keyword's range, PAGELEN, ABSROW, RLTROW and ABSCOL.
int runPositionKeyword(int code, std::int32_t n);

// Expands '$' by the currency code, sends the result in one write and counts it on the
// column counter. text is 00-terminated.
int printText(const unsigned char* text);

}  // namespace zt7310

// Decoding the backslash escapes of a configuration value into a printer sequence.
#pragma once

#include "driver_state.h"

namespace zt7310 {

// Decodes value (00-terminated) into destination and ends it with a 00 byte.
// An unknown escape leaves its output position as it is, so the caller decides what
// such a position holds (00 after clearing, or what an earlier value put there).
// Output beyond kMaxSequenceLength bytes is dropped: the slot is never overrun.
void decodeEscapes(const unsigned char* value, unsigned char (&destination)[kSequenceSize]);

}  // namespace zt7310

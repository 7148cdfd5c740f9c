// The configuration keys, as GBK bytes, and the slots they fill.
#pragma once

#include "driver_state.h"

namespace zt7310 {

// kSequenceKeys[n] names the sequence of slot n; slots are loaded in this order.
extern const char* const kSequenceKeys[kLoadedSlots];

// Names the currency code, loaded after the sequences.
extern const char kCurrencyKey[];

}  // namespace zt7310

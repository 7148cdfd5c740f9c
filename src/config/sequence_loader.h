// Filling a sequence slot from the entries of a section.
#pragma once

#include "driver_state.h"
#include "section_reader.h"

namespace zt7310 {

// Clears destination, then decodes the value of every entry whose key equals key
// (00-terminated, byte for byte) into it, in file order: the last equal key decides,
// and a missing key leaves destination empty.
void lookupKey(const EntryTable& table, const char* key, unsigned char (&destination)[kSequenceSize]);

}  // namespace zt7310

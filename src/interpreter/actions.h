// The pieces of the interpreter that its keyword groups share.
#pragma once

#include "arguments.h"

namespace zt7310 {

// One port write; kOk, or kPortException when the port raised an exception.
int sendBytes(const unsigned char* bytes, int length);
// One port write of a slot's sequence up to its 00 byte (nothing when it is empty).
int sendSlot(int slot);

// The positioning keywords CR, LF, FF, TOPMARGIN, PAGELEN, ABSROW, RLTROW, ABSCOL, RLTCOL.
int runPositionKeyword(int code, CommandCursor& cursor);

// Expands '$' by the currency code, sends the result in one write and counts it on the
// column counter.
int printText(const unsigned char* text);

}  // namespace zt7310

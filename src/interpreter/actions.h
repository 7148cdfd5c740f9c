// The pieces of the interpreter that its keyword groups share.
#pragma once

#include "arguments.h"
#include "block_scan.h"
#include "zt7310/driver_state.h"
#include "zt7310/interpreter.h"

namespace zt7310 {

// Length of a sequence held in a buffer of kSequenceSize bytes (a slot, or the currency
// code): up to its 00 byte, at most kMaxSequenceLength. Measured on every send; sequences
// are a few bytes long, and the buffer is read eight bytes at a time, so one read usually
// finds the 00.
inline int storedLength(const unsigned char* sequence) {
    static_assert(kSequenceSize % 8 == 0, "a sequence buffer is read in whole words");
    for (int offset = 0; offset < kSequenceSize; offset += 8) {
        const std::uint64_t zeros = block_scan::zeroByteBits(block_scan::load(sequence + offset));
        if (zeros != 0) {
            const int length = offset + block_scan::lowestBit(zeros);
            return length < kMaxSequenceLength ? length : kMaxSequenceLength;
        }
    }
    return kMaxSequenceLength;
}

inline int sequenceLength(int slot) { return storedLength(g_driver.sequences[slot]); }

// One port write; kOk, or kPortException when the port raised an exception.
int sendBytes(const unsigned char* bytes, int length);
// One port write of a slot's sequence up to its 00 byte (nothing when it is empty).
int sendSlot(int slot);

// The positioning keywords without an argument: CR, LF and FF.
int runPositionKeyword(int code);
// The positioning keywords with one: TOPMARGIN, PAGELEN, ABSROW, RLTROW, ABSCOL, RLTCOL.
int runPositionKeyword(int code, const Argument& argument);

// Expands '$' by the currency code, sends the result in one write and counts it on the
// column counter.
int printText(const PaddedBytes& text);

}  // namespace zt7310

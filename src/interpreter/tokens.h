// Splitting a command string into tokens.
#pragma once

#include <cstdint>

#include "block_scan.h"

namespace zt7310 {

struct Token {
    const unsigned char* bytes;
    int length;
};

// Reads a 00-terminated command that is followed by at least kPadding readable
// bytes (interpreter.h). Only the space byte separates tokens; runs of spaces count as one
// separator. The command is scanned 64 bytes at a time into a mask of its separators, and
// each token is taken from the mask with a few bit operations: finding one does not wait
// for the bytes of the one before it to be read. Kept inline, and never passed by
// reference, so that its three fields stay in registers in the interpreter's loop.
class TokenScanner {
public:
    explicit TokenScanner(const unsigned char* command) : block_(command) { readBlock(); }

    // Moves to the next token; false at the end of the command.
    __attribute__((always_inline)) bool next(Token& token) {
        using block_scan::lowestBit;
        while (taken_ == ~std::uint64_t{0}) {
            if (last_) return false;
            nextBlock();
        }
        const int startBit = lowestBit(~taken_);
        const unsigned char* start = block_ + startBit;
        // The separators from the token's start on. A token may run on into later blocks,
        // never past the 00, whose block has every bit from it on set.
        std::uint64_t after = taken_ & (~std::uint64_t{0} << startBit);
        while (after == 0) {
            nextBlock();
            after = taken_;
        }
        taken_ |= after - 1;  // every byte before the token's end
        token.bytes = start;
        token.length = static_cast<int>(block_ + lowestBit(after) - start);
        return true;
    }

private:
    void readBlock() {
        constexpr unsigned char kSpace = 0x20;
        const block_scan::BlockBits bits = block_scan::blockBits(block_, kSpace);
        taken_ = bits.matches | bits.zeros;
        if (bits.zeros != 0) {
            // The command ends in this block: the bytes after its 00 are padding.
            taken_ |= ~std::uint64_t{0} << block_scan::lowestBit(bits.zeros);
            last_ = true;
        }
    }
    void nextBlock() {
        block_ += block_scan::kBlockSize;
        readBlock();
    }

    const unsigned char* block_;  // the 64 bytes being read
    std::uint64_t taken_ = 0;     // bit i: byte i of the block separates tokens or was read
    bool last_ = false;           // the block holds the command's 00
};

}  // namespace zt7310

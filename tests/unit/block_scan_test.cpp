// The block scan's two forms, SSE2 and eight bytes at a time, against a plain loop over
// the bytes: every byte value, at every position of a block.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "block_scan.h"

namespace zt7310::testing {
namespace {

using block_scan::BlockBits;
using block_scan::kBlockSize;

BlockBits byBytes(const unsigned char* block, unsigned char byte) {
    BlockBits bits{0, 0};
    for (int i = 0; i < kBlockSize; ++i) {
        if (block[i] == byte) bits.matches |= std::uint64_t{1} << i;
        if (block[i] == 0) bits.zeros |= std::uint64_t{1} << i;
    }
    return bits;
}

void expectSame(const BlockBits& found, const BlockBits& expected) {
    EXPECT_EQ(found.matches, expected.matches);
    EXPECT_EQ(found.zeros, expected.zeros);
}

TEST(BlockScanTest, BothFormsFlagExactlyTheBytesAPlainLoopFlags) {
    std::mt19937 random(7310);
    unsigned char block[kBlockSize];
    for (int round = 0; round < 2000; ++round) {
        // Mostly the bytes that matter, their neighbours and bytes with the high bit set,
        // which carries and borrows would confuse; now and then any byte at all.
        const unsigned char likely[] = {0x00, 0x01, 0x20, 0x21, 0x24, 0x25, 0x7F, 0x80, 0xA0, 0xA4, 0xFF};
        for (unsigned char& byte : block) {
            byte = round % 4 == 0 ? static_cast<unsigned char>(random()) : likely[random() % sizeof likely];
        }
        for (unsigned char wanted : {0x20, 0x24, 0x00, 0xFF}) {
            SCOPED_TRACE(round);
            const BlockBits expected = byBytes(block, wanted);
            expectSame(block_scan::blockBitsByWords(block, wanted), expected);
#if defined(__SSE2__)
            expectSame(block_scan::blockBitsBySse2(block, wanted), expected);
#endif
        }
    }
}

TEST(BlockScanTest, EveryByteValueAtEveryPosition) {
    for (int value = 0; value < 256; ++value) {
        for (int at = 0; at < kBlockSize; ++at) {
            unsigned char block[kBlockSize];
            for (unsigned char& byte : block) byte = 'x';
            block[at] = static_cast<unsigned char>(value);
            const BlockBits expected = byBytes(block, 0x20);
            expectSame(block_scan::blockBitsByWords(block, 0x20), expected);
#if defined(__SSE2__)
            expectSame(block_scan::blockBitsBySse2(block, 0x20), expected);
#endif
        }
    }
}

}  // namespace
}  // namespace zt7310::testing

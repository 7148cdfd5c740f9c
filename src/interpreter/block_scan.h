// Reading strings 64 bytes at a time: where a byte value and the 00 occur in a block, as
// one bit per byte, found without a loop or a branch on the bytes themselves. The strings
// of a request are short; scanning them inline costs less than a call into the C library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the scans take the first byte in memory as the lowest of a word"
#endif

namespace zt7310::block_scan {

constexpr int kBlockSize = 64;

inline std::uint64_t load(const unsigned char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

inline int lowestBit(std::uint64_t bits) { return __builtin_ctzll(bits); }

// The bits below bit n, 0 <= n <= 64.
inline std::uint64_t bitsBelow(int n) { return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1; }

// Bit i set for each byte i of word that is 00. Exact for every byte: no carry crosses
// from one byte into the next.
inline std::uint64_t zeroByteBits(std::uint64_t word) {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
    const std::uint64_t highBits = ~(((word & kLow7) + kLow7) | word | kLow7);
    // Gathers the high bits (7, 15, ... 63) into the top byte, byte i's to bit 56 + i; the
    // multiplier's terms never meet, so no carry disturbs them.
    return ((highBits >> 7) * 0x0102040810204080u) >> 56;
}

// The bits of one block for one byte value: the bytes equal to it, and the 00 bytes.
struct BlockBits {
    std::uint64_t matches;
    std::uint64_t zeros;
};

// Eight bytes at a time; for processors without SSE2, and to check the other form.
inline BlockBits blockBitsByWords(const unsigned char* block, unsigned char byte) {
    const std::uint64_t pattern = 0x0101010101010101u * byte;
    BlockBits bits{0, 0};
    for (int i = 0; i < kBlockSize / 8; ++i) {
        const std::uint64_t word = load(block + 8 * i);
        bits.matches |= zeroByteBits(word ^ pattern) << (8 * i);
        bits.zeros |= zeroByteBits(word) << (8 * i);
    }
    return bits;
}

#if defined(__SSE2__)
inline BlockBits blockBitsBySse2(const unsigned char* block, unsigned char byte) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i pattern = _mm_set1_epi8(static_cast<char>(byte));
    // Written out for the four pieces of 16 bytes: compilers keep a loop here otherwise.
    const auto piece = [&](int i, BlockBits& bits) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i));
        const auto bitsOf = [](__m128i equal) {
            return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(equal)));
        };
        bits.matches |= bitsOf(_mm_cmpeq_epi8(bytes, pattern)) << (16 * i);
        bits.zeros |= bitsOf(_mm_cmpeq_epi8(bytes, zero)) << (16 * i);
    };
    BlockBits bits{0, 0};
    piece(0, bits);
    piece(1, bits);
    piece(2, bits);
    piece(3, bits);
    return bits;
}
#endif

// The bits of the 64 bytes at block, all of which must be readable.
inline BlockBits blockBits(const unsigned char* block, unsigned char byte) {
#if defined(__SSE2__)
    return blockBitsBySse2(block, byte);
#else
    return blockBitsByWords(block, byte);
#endif
}

// Whether the length bytes at a and b are equal; both are read in whole words, up to
// eight bytes past length.
inline bool samePaddedBytes(const unsigned char* a, const unsigned char* b, std::size_t length) {
    std::size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        if (load(a + i) != load(b + i)) return false;
    }
    return ((load(a + i) ^ load(b + i)) & bitsBelow(static_cast<int>(8 * (length - i)))) == 0;
}

// Copies count bytes in whole words: reads and writes up to seven bytes past count.
inline unsigned char* copyWords(unsigned char* output, const unsigned char* from, std::size_t count) {
    for (std::size_t i = 0; i < count; i += 8) std::memcpy(output + i, from + i, 8);
    return output + count;
}

}  // namespace zt7310::block_scan

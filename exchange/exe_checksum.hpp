// The MZ header checksum: the 16-bit wrapping sum of the file's little-endian
// words, the checksum word at offsets 18 and 19 taken as 0 and an odd last
// byte as a word whose high byte is 0; the checksum is that sum inverted, so
// that all words of the finished file sum to 0xFFFF.
#pragma once
#include <cstdint>

inline constexpr long exe_checksum_offset = 18;

struct WordSum {
    std::uint16_t sum;
    long offset;  // file offset of the next byte to be added
};

// Adds `count` bytes that lie in the file from sum.offset on.
void word_sum_add(WordSum& sum, const unsigned char* bytes, unsigned count);
std::uint16_t word_sum_checksum(const WordSum& sum);

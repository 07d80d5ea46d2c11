// The MZ header checksum over a file's bytes as they go past.
#include "exchange/exe_checksum.hpp"

void word_sum_add(WordSum& sum, const unsigned char* bytes, unsigned count) {
    std::uint16_t total = sum.sum;
    long offset = sum.offset;
    for (unsigned i = 0; i < count; ++i, ++offset) {
        if (offset == exe_checksum_offset || offset == exe_checksum_offset + 1) continue;
        // A byte at an even offset is a word's low byte, at an odd one its high byte.
        total = static_cast<std::uint16_t>(total + (offset & 1 ? bytes[i] << 8 : bytes[i]));
    }
    sum.sum = total;
    sum.offset = offset;
}

std::uint16_t word_sum_checksum(const WordSum& sum) { return static_cast<std::uint16_t>(~sum.sum); }

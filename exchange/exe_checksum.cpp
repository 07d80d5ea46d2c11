// The MZ header checksum over a file's bytes as they go past.
#include "exchange/exe_checksum.hpp"

#include <bit>
#include <cstddef>
#include <cstring>

namespace {

// Four 32-bit lanes, each holding one pair of 16-bit words; two of them make
// a 32-byte block.
using WordPairs = std::uint32_t __attribute__((vector_size(16)));
constexpr std::size_t block_bytes = 2 * sizeof(WordPairs);

// The sum of the 16-bit little-endian words of whole 32-byte blocks: the low
// and the high word of each lane are summed apart, and a lane cannot overflow
// within 65536 blocks. The lanes are the processor's vector registers.
std::uint64_t sum_word_blocks(const unsigned char* bytes, std::size_t blocks) {
    std::uint64_t total = 0;
    while (blocks > 0) {
        std::size_t run = blocks < 65536 ? blocks : 65536;
        WordPairs low_a = {}, high_a = {}, low_b = {}, high_b = {};
        for (std::size_t k = 0; k < run; ++k) {
            WordPairs a, b;
            std::memcpy(&a, bytes + block_bytes * k, sizeof a);
            std::memcpy(&b, bytes + block_bytes * k + sizeof a, sizeof b);
            low_a += a & 0xFFFFu;
            high_a += a >> 16;
            low_b += b & 0xFFFFu;
            high_b += b >> 16;
        }
        for (std::size_t lane = 0; lane < sizeof(WordPairs) / 4; ++lane)
            total += static_cast<std::uint64_t>(low_a[lane]) + high_a[lane] + low_b[lane] + high_b[lane];
        bytes += block_bytes * run;
        blocks -= run;
    }
    return total;
}

// Adds bytes that hold no part of the checksum word.
void add_plain(WordSum& sum, const unsigned char* bytes, unsigned count) {
    std::uint64_t total = sum.sum;
    if ((sum.offset & 1) != 0 && count > 0) {  // the high byte of a word begun before
        total += static_cast<std::uint64_t>(bytes[0]) << 8;
        ++bytes;
        --count;
        ++sum.offset;
    }
    sum.offset += count;
    if constexpr (std::endian::native == std::endian::little) {
        std::size_t blocks = count / block_bytes;
        total += sum_word_blocks(bytes, blocks);
        bytes += block_bytes * blocks;
        count -= static_cast<unsigned>(block_bytes * blocks);
    }
    for (; count >= 2; bytes += 2, count -= 2) total += static_cast<std::uint64_t>(bytes[0] | bytes[1] << 8);
    if (count == 1) total += bytes[0];  // a low byte whose high byte comes later, or never
    sum.sum = static_cast<std::uint16_t>(total);
}

}  // namespace

void word_sum_add(WordSum& sum, const unsigned char* bytes, unsigned count) {
    long start = sum.offset;
    long end = start + static_cast<long>(count);
    long word_end = exe_checksum_offset + 2;
    if (end <= exe_checksum_offset || start >= word_end) {
        add_plain(sum, bytes, count);
        return;
    }
    // The run holds part of the checksum word, which counts as 0.
    long before = exe_checksum_offset > start ? exe_checksum_offset - start : 0;
    long skipped = (end < word_end ? end : word_end) - (start + before);
    add_plain(sum, bytes, static_cast<unsigned>(before));
    sum.offset += skipped;
    add_plain(sum, bytes + before + skipped, static_cast<unsigned>(end - sum.offset));
}

std::uint16_t word_sum_checksum(const WordSum& sum) { return static_cast<std::uint16_t>(~sum.sum); }

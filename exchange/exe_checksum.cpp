// The MZ header checksum over a file's bytes as they go past.
#include "exchange/exe_checksum.hpp"

#include <bit>
#include <cstddef>
#include <cstring>

namespace {

// The sum of the 16-bit little-endian words of whole 8-byte groups: four words
// at a time, in two pairs of 32-bit lanes that cannot overflow within 65536
// groups.
std::uint64_t sum_word_groups(const unsigned char* bytes, unsigned groups) {
    std::uint64_t total = 0;
    while (groups > 0) {
        unsigned run = groups < 65536 ? groups : 65536;
        std::uint64_t lanes_a = 0, lanes_b = 0;
        for (unsigned k = 0; k < run; ++k) {
            std::uint64_t x;
            std::memcpy(&x, bytes + 8 * static_cast<std::size_t>(k), sizeof x);
            lanes_a += x & 0x0000FFFF0000FFFFu;
            lanes_b += (x >> 16) & 0x0000FFFF0000FFFFu;
        }
        total += (lanes_a & 0xFFFFFFFFu) + (lanes_a >> 32) + (lanes_b & 0xFFFFFFFFu) + (lanes_b >> 32);
        bytes += 8 * static_cast<std::size_t>(run);
        groups -= run;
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
        unsigned groups = count / 8;
        total += sum_word_groups(bytes, groups);
        bytes += 8 * static_cast<std::size_t>(groups);
        count -= 8 * groups;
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

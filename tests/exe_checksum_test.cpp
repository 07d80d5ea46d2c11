// The word sum behind the MZ checksum, fed in runs of every length and
// starting offset: the same sum as one plain pass over the words.
#include <gtest/gtest.h>

#include <string>

#include "exchange/exe_checksum.hpp"
#include "tools/sample_exe_image.hpp"

namespace {

// Feeds the same bytes to word_sum_add in different splits and compares the result with
// sample_exe_word_sum, which gets the file whole. WordSum carries offset and sum from call to
// call, so a run may end in the middle of a word. The last test goes on from the sum to the
// checksum stored in bytes 18 and 19.
std::string some_bytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(0xFF - (i * 37 + (i >> 3)) % 251);
    return bytes;
}

std::uint16_t sum_in_runs(const std::string& bytes, std::size_t first_run, std::size_t run) {
    WordSum sum{0, 0};
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t at = 0;
    // A first_run of 0 makes one call with no bytes, which must change nothing. run itself has to
    // be above 0 or the loop never ends.
    for (std::size_t length = first_run; at < bytes.size(); length = run) {
        std::size_t take = std::min(length, bytes.size() - at);
        word_sum_add(sum, data + at, static_cast<unsigned>(take));
        at += take;
    }
    EXPECT_EQ(sum.offset, static_cast<long>(bytes.size()));
    return sum.sum;
}

TEST(WordSum, AnySplitOfTheFileGivesTheSameSum) {
    // Sizes 18 to 20 end before, inside and just after the checksum field; odd sizes end in half a
    // word.
    for (std::size_t size : {0u, 1u, 18u, 19u, 20u, 21u, 64u, 65u, 1001u}) {
        std::string bytes = some_bytes(size);
        std::uint16_t expected = sample_exe_word_sum(bytes);
        for (std::size_t first = 0; first <= std::min<std::size_t>(size, 40); ++first)
            for (std::size_t run : {1u, 2u, 3u, 7u, 8u, 9u, 17u, 4096u})
                ASSERT_EQ(sum_in_runs(bytes, first, run), expected) << size << " " << first << " " << run;
    }
}

TEST(WordSum, LongRunsKeepEveryCarry) {
    std::string bytes(600000, '\xFF');  // the largest words, more groups than one lane run
    bytes[7] = 1;
    EXPECT_EQ(sum_in_runs(bytes, bytes.size(), bytes.size()), sample_exe_word_sum(bytes));
    EXPECT_EQ(sum_in_runs(bytes, 5, 65536 * 8 + 3), sample_exe_word_sum(bytes));
}

TEST(WordSum, TheChecksumMakesTheWholeSumFFFF) {
    // Bytes 18 and 19 are not zero here, so the total below only comes out if the sum leaves their
    // old content out.
    std::string bytes = some_bytes(301);
    WordSum sum{0, 0};
    word_sum_add(sum, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned>(bytes.size()));
    std::uint16_t checksum = word_sum_checksum(sum);
    bytes[18] = static_cast<char>(checksum & 0xFF);
    bytes[19] = static_cast<char>(checksum >> 8);
    unsigned all = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        all = (all + (i & 1 ? static_cast<unsigned char>(bytes[i]) << 8 : static_cast<unsigned char>(bytes[i]))) & 0xFFFF;
    EXPECT_EQ(all, 0xFFFFu);
}

}  // namespace

// The built-in option record, byte for byte as it is stored and exchanged.
#include <gtest/gtest.h>

#include <cstring>

#include "app/option_block.hpp"

namespace {

TEST(OptionBlock, BuiltInRecordBytes) {
    // The 35 option words, little-endian, in record order.
    const std::uint16_t words[35] = {136, 100, 0, 2, 0, 0, 0, 4, 1, 0, 0, 0, 0, 0, 0, 0,  10, 0,
                                     0,   5,   5, 5, 15, 0, 1, 0, 0, 0, 1, 264, 100, 100, 100, 100, 100};
    unsigned char expected[422] = {};
    for (int i = 0; i < 35; ++i) {
        expected[2 * i] = static_cast<unsigned char>(words[i] & 0xFF);
        expected[2 * i + 1] = static_cast<unsigned char>(words[i] >> 8);
    }
    expected[70] = 3;   // heading 1: position left, extra 3
    expected[72] = 3;
    std::memcpy(expected + 74, " Date %D Time %d ", 17);
    expected[114] = 1;  // heading 2: position right, extra 3
    expected[116] = 3;
    std::memcpy(expected + 118, " File Name %N  Page %P ", 23);
    EXPECT_EQ(0, std::memcmp(&builtin_options, expected, sizeof expected));
}

TEST(OptionBlock, CurrentOptionsLiveInConventionalMemory) {
    EXPECT_EQ(sizeof current_options, 422u);
    EXPECT_EQ(sizeof presets, 2110u);
}

}  // namespace

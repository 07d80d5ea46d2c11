// The utility's own reader over the print program we build: F1 finds the
// version and the built-in record in build/QXW.EXE, and the tag and the
// marker each occur once, the tag first.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "tests/support/exe_fixture.hpp"

namespace {

std::string built_program() {
    std::ifstream in(QXW_EXE, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::size_t occurrences(const std::string& image, const std::string& text) {
    std::size_t count = 0;
    for (std::size_t at = image.find(text); at != std::string::npos; at = image.find(text, at + 1)) ++count;
    return count;
}

TEST_F(ExeFixture, TheBuiltPrintProgramHoldsTheTagAndTheMarkerOnceTagFirst) {
    std::string image = built_program();
    ASSERT_FALSE(image.empty());
    EXPECT_EQ(occurrences(image, "Version"), 1u);
    EXPECT_EQ(occurrences(image, "QXW FLAGS"), 1u);
    EXPECT_LT(image.find("Version"), image.find("QXW FLAGS"));
}

TEST_F(ExeFixture, F1ReadsTheVersionAndTheBuiltInRecordOutOfTheBuiltPrintProgram) {
    put_exe(built_program());
    current_options = odd_record();
    check_version("D:\\QXW.EXE");
    EXPECT_EQ(version_mismatch, 0);
    EXPECT_STREQ(target_version, "1.40");
    read_embedded_block("D:\\QXW.EXE");
    EXPECT_EQ(std::memcmp(&current_options, &builtin_options, sizeof(OptionBlock)), 0);
    EXPECT_EQ(sim::keys_left(), 0u);
}

}  // namespace

// put_text, fill_chars, beep and trim_blanks: the bytes they send.
#include <gtest/gtest.h>

#include <cstring>

#include "console/sjis_text.hpp"
#include "console/text_out.hpp"
#include "platform/sim/sim.hpp"

namespace {

// Output calls are checked at two levels: the exact escape sequences sent, and the cells and
// cursor the simulated screen ends up with. Coordinates are passed column first and counted from
// 0, while the sequences carry the row first and count from 1, so (2, 24) becomes "25;3H".
struct PutTextCase {
    int colour, reverse, blink;
    const char* prefix;  // everything between ESC[s and the CUP
};

class PutTextAttributes : public ::testing::TestWithParam<PutTextCase> {};

TEST_P(PutTextAttributes, WritesTheAttributePrefix) {
    sim::reset();
    const PutTextCase& c = GetParam();
    put_text(2, 24, c.colour, "ab", c.reverse, c.blink);
    EXPECT_EQ(sim::output(), std::string("\x1b[s") + c.prefix + "\x1b[25;3Hab\x1b[u");
}

// Reverse sends black, reverse video and the colour as a background: 37 becomes 47. A colour
// already in the background range, 42, is treated so even with reverse 0. Blink also underlines,
// but reverse drops the blink code and keeps the underline. Only the value 1 switches either on; 2
// counts as off.
INSTANTIATE_TEST_SUITE_P(Cases, PutTextAttributes,
                         ::testing::Values(PutTextCase{37, 1, 0, "\x1b[0m\x1b[30m\x1b[7m\x1b[47m"},
                                           PutTextCase{42, 0, 0, "\x1b[0m\x1b[30m\x1b[7m\x1b[42m"},
                                           PutTextCase{33, 1, 0, "\x1b[0m\x1b[30m\x1b[7m\x1b[43m"},
                                           PutTextCase{36, 0, 1, "\x1b[0m\x1b[5m\x1b[4m\x1b[36m"},
                                           PutTextCase{36, 1, 1, "\x1b[0m\x1b[30m\x1b[7m\x1b[4m\x1b[46m"},
                                           PutTextCase{37, 0, 0, "\x1b[0m\x1b[37m"},
                                           PutTextCase{37, 2, 2, "\x1b[0m\x1b[37m"}));

TEST(PutText, KeepsPercentSignsAndTheCursor) {
    sim::reset();
    move_cursor(5, 7);
    // Percent signs must come out as they are, which fails if the text is ever used as a format
    // string.
    put_text(0, 3, 37, "50% %N", 0, 0);
    EXPECT_EQ(sim::text_at(0, 3, 6), "50% %N");
    EXPECT_EQ(sim::screen().cursor_row, 7);
    EXPECT_EQ(sim::screen().cursor_column, 5);
}

TEST(PutText, ShowsDoubleByteTextAndReverseColour) {
    sim::reset();
    put_text(2, 24, 37, " 読込 "_sj, 1, 0);
    EXPECT_EQ(sim::text_at(2, 24, 6), std::string(" 読込 "_sj));
    // The leading blank takes column 2, so the first double-byte character fills columns 3 and 4.
    const Cell& lead = sim::cell(3, 24);
    EXPECT_EQ(lead.part, cell_lead);
    EXPECT_EQ(sim::cell(4, 24).part, cell_trail);
    EXPECT_TRUE(lead.reverse);
    EXPECT_EQ(lead.colour, 7);
}

TEST(FillChars, PositionsAndSetsColourEvenForNoCharacters) {
    sim::reset();
    fill_chars(0, 21, ' ', 37, 0);
    EXPECT_EQ(sim::output(), "\x1b[22;1H\x1b[0m\x1b[37m");
    sim::clear_output();
    // Only the low byte of the character is sent: 0x141 prints as 0x41, "A".
    fill_chars(3, 2, 0x141, 31, 3);
    EXPECT_EQ(sim::output(), "\x1b[3;4H\x1b[0m\x1b[31mAAA");
}

TEST(Beep, WritesOneBellPerCount) {
    sim::reset();
    beep(0);
    EXPECT_EQ(sim::output(), "");
    beep(2);
    EXPECT_EQ(sim::output(), "\a\a");
}

TEST(TrimBlanks, CutsOnlySingleByteSpaces) {
    struct {
        const char* in;
        const char* out;
    } cases[] = {{"   ", ""}, {"", ""}, {"ab\t", "ab\t"}, {"ab  ", "ab"}, {" a b ", " a b"}};
    for (auto& c : cases) {
        char buffer[16];
        // Trimming is done in place, so each literal is copied to a writable buffer first.
        std::strcpy(buffer, c.in);
        trim_blanks(buffer);
        EXPECT_STREQ(buffer, c.out) << "from '" << c.in << "'";
    }
    char wide[16];
    // A full-width space is two bytes in Shift_JIS, 0x81 0x40, neither of them 0x20, so it must
    // stay.
    std::strcpy(wide, "a　"_sj);
    trim_blanks(wide);
    EXPECT_STREQ(wide, "a　"_sj);
}

}  // namespace

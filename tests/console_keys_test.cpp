// read_key / peek_key: BIOS key words into KeyCodes, modes, shift rule; show_number.
#include <gtest/gtest.h>

#include <cstring>

#include "console/keyboard.hpp"
#include "console/number_field.hpp"
#include "platform/sim/sim.hpp"

namespace {

// Key words and their shift flags are queued in the simulated platform and read back as KeyCodes,
// then numbers are drawn and checked in its screen cells. The simulator is shared by all the
// tests, so each one resets it before doing anything else.
struct KeyCase {
    std::uint16_t word;
    std::uint8_t shift;
    int mode;
    KeyCode expected;
};

class KeyTranslation : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTranslation, GivesTheKeyCode) {
    const KeyCase& c = GetParam();
    sim::reset();
    sim::push_key(c.word, c.shift);
    EXPECT_EQ(read_key(c.mode), c.expected);
}

// Shift adds 16 to a function key's code and Ctrl adds 32: F1 is 256, 272 or 288. Ctrl wins when
// both are held, and Alt changes nothing. Words that are already shifted keep their own codes,
// such as 84. Mode picks the form of the result: Enter is 13 in mode 0, 28 in mode 1 and 28 * 256
// + 13 = 7181 in mode 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyTranslation,
    ::testing::Values(KeyCase{key_f(1), 0, 0, 256}, KeyCase{key_f(10), 0, 0, 265},
                      KeyCase{key_f(1), shift_ctrl, 0, 288}, KeyCase{key_f(1), shift_left, 0, 272},
                      KeyCase{key_f(1), shift_right, 0, 272}, KeyCase{key_f(1), shift_ctrl | shift_left, 0, 288},
                      KeyCase{key_f(3), shift_alt, 0, 258}, KeyCase{key_shift_f(1), shift_left, 0, 84},
                      KeyCase{key_ctrl_f(10), shift_ctrl, 0, 103}, KeyCase{key_home, 0, 0, 11},
                      KeyCase{key_up, 0, 0, 30}, KeyCase{key_down, 0, 0, 31}, KeyCase{key_left, 0, 0, 29},
                      KeyCase{key_right, 0, 0, 28}, KeyCase{key_page_up, 0, 0, 248},
                      KeyCase{key_page_down, 0, 0, 249}, KeyCase{key_insert, 0, 0, 253},
                      KeyCase{key_delete, 0, 0, 127}, KeyCase{key_end, 0, 0, 79},
                      KeyCase{key_word(0x4A, 0), 0, 0, 0x4A}, KeyCase{key_word(0, 0xF8), 0, 0, 248},
                      KeyCase{key_enter, 0, 0, 13}, KeyCase{key_enter, 0, 1, 28},
                      KeyCase{key_enter, 0, 2, 28 * 256 + 13}, KeyCase{key_word_for_char('O'), 0, 0, 'O'}));

TEST(Keyboard, PeekLeavesTheKeyAndEmptyGivesMinusOne) {
    sim::reset();
    EXPECT_EQ(read_key(0), key_none);
    EXPECT_EQ(peek_key(0), key_none);
    sim::push_keys({key_f(2), key_esc});
    // Peeking twice proves that the first peek did not take the key from the queue.
    EXPECT_EQ(peek_key(0), 257);
    EXPECT_EQ(peek_key(0), 257);
    EXPECT_EQ(read_key(0), 257);
    EXPECT_EQ(read_key(0), 27);
    sim::push_keys({key_f(2), key_esc});
    flush_keys();
    EXPECT_EQ(read_key(0), key_none);
    // Flushing a queue that is already empty has to return as well.
    flush_keys();
}

// Flags belong to the queued key: the plain F1 in the middle must give 256, untouched by the Shift
// before it or the Ctrl after it. The last is 257 + 32 = 289.
TEST(Keyboard, LookingAtAKeyAndTakingItReadTheSameShiftFlags) {
    sim::reset();
    sim::push_key(key_f(1), shift_left);
    sim::push_key(key_f(1));
    sim::push_key(key_f(2), shift_ctrl);
    for (KeyCode expected : {272, 256, 289}) {
        EXPECT_EQ(peek_key(0), expected);
        EXPECT_EQ(read_key(0), expected);
    }
}

struct NumberCase {
    int width;
    std::int32_t value;
    int sign_cell;
    const char* box;
};

class NumberField : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberField, RightAlignsInTheBox) {
    const NumberCase& c = GetParam();
    sim::reset();
    show_number(10, 5, c.width, c.value, 0, '.', 37, c.sign_cell);
    // Reads one cell more than the box, which must still be blank, so a number drawn too wide is
    // caught.
    EXPECT_EQ(sim::text_at(10, 5, static_cast<int>(std::strlen(c.box)) + 1), std::string(c.box) + " ");
}

// With sign_cell 1 the box is one cell wider than width: width 4 shows 123 as "..123". With 0 the
// minus sign takes one of the width's cells, as in ".-5".
INSTANTIATE_TEST_SUITE_P(Cases, NumberField,
                         ::testing::Values(NumberCase{3, 0, 0, "..0"}, NumberCase{4, 123, 1, "..123"},
                                           NumberCase{3, -5, 0, ".-5"}, NumberCase{4, 1234, 0, "1234"},
                                           NumberCase{1, 7, 0, "7"}));

TEST(NumberField, CursorFlagPlacesAndShowsTheCursorElseHidesIt) {
    sim::reset();
    show_number(26, 4, 3, 42, 1, ' ', 37, 0);
    // The box covers columns 26 to 28, so the cursor stands on the last digit.
    EXPECT_EQ(sim::screen().cursor_column, 28);
    EXPECT_EQ(sim::screen().cursor_row, 4);
    EXPECT_TRUE(sim::screen().cursor_visible);
    show_number(0, 0, 3, 42, 0, ' ', 37, 0);
    EXPECT_FALSE(sim::screen().cursor_visible);
    EXPECT_EQ(sim::screen().cursor_column, 28);
    // The returned text is the number alone, without the padding drawn in the box.
    EXPECT_STREQ(show_number(0, 0, 4, -12, 0, ' ', 37, 1), "-12");
}

}  // namespace

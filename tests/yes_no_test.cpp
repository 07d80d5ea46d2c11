// ask_yes_no: the answer it returns and the letter it shows for scripts of keys.
#include <gtest/gtest.h>

#include "console/yes_no.hpp"
#include "platform/sim/sim.hpp"

namespace {

struct YesNoCase {
    const char* name;
    // 1 starts at yes; 0 starts at no, and so does the 2 tried below.
    int initial;
    std::vector<std::uint16_t> keys;  // Enter is added at the end
    int answer;
};

class YesNoAnswers : public ::testing::TestWithParam<YesNoCase> {};

TEST_P(YesNoAnswers, ReturnsAndShowsTheAnswer) {
    const YesNoCase& c = GetParam();
    sim::reset();
    for (std::uint16_t k : c.keys) sim::push_key(k);
    // The prompt is called directly here, not through sim::run, so this queued Enter is what has
    // to end it.
    sim::push_key(key_enter);
    EXPECT_EQ(ask_yes_no(46, 12, c.initial), c.answer);
    EXPECT_EQ(sim::text_at(46, 12, 1), c.answer ? "Y" : "N");
    const Cell& letter = sim::cell(46, 12);
    EXPECT_TRUE(letter.reverse);
    EXPECT_EQ(letter.colour, 3);
    // Ignored keys must be consumed too, and nothing may be read beyond the Enter.
    EXPECT_EQ(sim::keys_left(), 0u);
    EXPECT_FALSE(sim::screen().cursor_visible);
}

// YThenN starts at 1, Y keeps it, N turns it to 0, and Enter returns 0 with "N" on the cell. The
// lambda turns each case's name into the test's suffix, so names must be unique and plain
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, YesNoAnswers,
    ::testing::Values(YesNoCase{"EnterKeepsYes", 1, {}, 1}, YesNoCase{"EnterKeepsNo", 0, {}, 0},
                      YesNoCase{"OtherInitialIsNo", 2, {}, 0},
                      YesNoCase{"YThenN", 1, {key_word(0x15, 'Y'), key_word(0x31, 'N')}, 0},
                      YesNoCase{"NThenLowerY", 1, {key_word(0x31, 'N'), key_word(0x15, 'y')}, 1},
                      YesNoCase{"LowerN", 1, {key_word(0x31, 'n')}, 0},
                      YesNoCase{"OtherKeysIgnored", 1, {key_esc, key_f(1), key_f(10), key_word(0x2D, 'x'), key_space, key_up}, 1}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(YesNo, PutsTheVisibleCursorOnTheCellWhileWaiting) {
    sim::reset();
    sim::push_key(key_esc);
    // With Esc alone the script runs out while the prompt still waits, so the checks below see the
    // cursor in mid-wait, not after the return that hides it.
    bool ran_dry = sim::run([] { ask_yes_no(44, 12, 1); });
    EXPECT_TRUE(ran_dry);  // Esc does not end the prompt
    EXPECT_EQ(sim::screen().cursor_column, 44);
    EXPECT_EQ(sim::screen().cursor_row, 12);
    EXPECT_TRUE(sim::screen().cursor_visible);
}

TEST(YesNo, IgnoredKeysWriteNothing) {
    sim::reset();
    sim::push_keys({key_esc, key_f(2), key_word(0x10, 'q')});
    // The first run sets the baseline with three ignored keys and the second has two, so a fixed
    // write for each ignored key would make the outputs differ in length.
    sim::run([] { ask_yes_no(46, 12, 1); });
    std::string before = sim::output();
    sim::clear_output();
    sim::push_keys({key_esc, key_delete});
    sim::run([] { ask_yes_no(46, 12, 1); });
    // The same start-up bytes only: nothing for the ignored keys.
    EXPECT_EQ(sim::output(), before);
}

}  // namespace

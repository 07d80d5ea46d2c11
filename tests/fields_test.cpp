// dsp_pos cell by cell: numbers, choices with their labels, heading texts,
// values a loaded record can hold beyond the lists and the boxes.
#include <gtest/gtest.h>

#include <cstring>

#include "app/lifecycle.hpp"
#include "app/option_block.hpp"
#include "console/sjis_text.hpp"
#include "editor/fields.hpp"
#include "editor/help_texts.hpp"
#include "platform/sim/sim.hpp"

namespace {

// Calls dsp_pos for single fields and checks the cells it draws on the simulated screen. The
// function takes its values from the global current_options, which the tests change directly, so
// SetUp restores the program state as well as the screen. With both flags 1 the value is
// highlighted and its help appears in rows 21 and 22; with both 0 it is drawn plain and the help
// stays. Fields of the form count from 0, while headings start at 100, with position and text
// taking turns.
class FieldDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        sim::reset();
        reset_program_state();
    }
};

// Counts screen cells, not characters: a double-width character takes two, so the four-character
// label in the next test is checked over 8.
void expect_colour(int column, int row, int count, int colour, bool reverse) {
    for (int c = column; c < column + count; ++c) {
        EXPECT_EQ(sim::cell(c, row).colour, colour) << "column " << c;
        EXPECT_EQ(sim::cell(c, row).reverse, reverse) << "column " << c;
    }
}

TEST_F(FieldDisplay, ChoiceShowsValueHighlightedAndItsLabelPlain) {
    current_options.kinsoku = 2;
    dsp_pos(1, 1, 1);
    EXPECT_EQ(sim::text_at(66, 4, 1), "2");
    expect_colour(66, 4, 1, 2, true);
    EXPECT_EQ(sim::text_at(69, 4, 8), std::string("行末のみ"_sj));
    expect_colour(69, 4, 8, 7, false);
    EXPECT_EQ(sim::text_at(0, 21, 72), form_help[1][0]);
    EXPECT_EQ(sim::text_at(0, 22, 72), form_help[1][1]);
}

TEST_F(FieldDisplay, PlainRedrawLeavesTheHelpRowsAlone) {
    dsp_pos(0, 1, 1);
    // Draws the same field again with both flags 0, which takes the highlight off but must not
    // blank or replace the help.
    dsp_pos(0, 0, 0);
    expect_colour(26, 4, 3, 7, false);
    EXPECT_EQ(sim::text_at(0, 21, 72), form_help[0][0]);
}

struct ValueCase {
    int field;
    // An offset instead of a member lets one table reach words of the record and of the headings
    // inside it.
    std::size_t offset;      // of the word in the record
    std::uint16_t value;
    int column, row;
    const char* shown;       // the value box, then the label where there is one
};

class FieldValues : public FieldDisplay, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(FieldValues, ShowTheStoredWord) {
    const ValueCase& c = GetParam();
    std::memcpy(reinterpret_cast<char*>(&current_options) + c.offset, &c.value, 2);
    dsp_pos(c.field, 0, 0);
    EXPECT_EQ(sim::text_at(c.column, c.row, static_cast<int>(std::strlen(c.shown))), c.shown);
}

// A number too wide for its box is shown as stars: 65535 in three cells, 10 in one. A value that
// fits but has no label, such as typeface 9, is followed by blanks, which also wipe the label
// shown before. Heading n has its position in field 100 + 2n, so headings[7] is field 114.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldValues,
    ::testing::Values(ValueCase{0, offsetof(OptionBlock, chars_per_line), 5, 26, 4, "  5"},
                      ValueCase{0, offsetof(OptionBlock, chars_per_line), 65535, 26, 4, "***"},
                      ValueCase{4, offsetof(OptionBlock, typeface), 0, 26, 8, "0  角ゴシック体"_sj},
                      ValueCase{4, offsetof(OptionBlock, typeface), 9, 26, 8, "9               "},
                      ValueCase{15, offsetof(OptionBlock, columns), 0, 66, 18, "0  袋綴じ"_sj},
                      ValueCase{11, offsetof(OptionBlock, heading_print), 1, 66, 14, "1  しない"_sj},
                      ValueCase{10, offsetof(OptionBlock, control_code_mode), 1, 26, 14, "1  する  "_sj},
                      ValueCase{1, offsetof(OptionBlock, kinsoku), 10, 66, 4, "*          "},
                      ValueCase{21, offsetof(OptionBlock, end_beep_length), 9999, 66, 8, "9999"},
                      ValueCase{27, offsetof(OptionBlock, symbol_attribute), 264, 66, 14, "264"},
                      ValueCase{28, offsetof(OptionBlock, char_width_pct), 50, 26, 16, " 50"},
                      ValueCase{100, offsetof(OptionBlock, headings[0].position), 2, 22, 4, "2   中 "_sj},
                      ValueCase{114, offsetof(OptionBlock, headings[7].position), 4, 22, 18, "4      "}));

TEST_F(FieldDisplay, HeadingTextsFillTheirBoxWithBlanks) {
    std::memset(current_options.headings[2].text, 0, 40);
    // Field 105 is the text of headings[2], as 101 + 2 * 2 = 105. The box has 39 cells, one less
    // than the 40 bytes stored, which include the closing NUL.
    dsp_pos(105, 0, 0);
    EXPECT_EQ(sim::text_at(36, 8, 39), std::string(39, ' '));

    std::memset(current_options.headings[3].text, 'x', 39);
    current_options.headings[3].text[39] = '\0';
    dsp_pos(107, 1, 1);
    EXPECT_EQ(sim::text_at(36, 10, 39), std::string(39, 'x'));
    expect_colour(36, 10, 39, 2, true);
    EXPECT_EQ(sim::text_at(0, 21, 72), heading_help[7][0]);
}

TEST_F(FieldDisplay, AFieldOutsideTheTablesPrintsTheErrorAndNothingElse) {
    // These numbers lie just outside the two ranges: below 0, between the form's fields and the
    // headings, and behind the last heading.
    for (int field : {-1, 32, 99, 116}) {
        // Cleared for each field, so the exact comparison also shows that nothing was drawn
        // besides the error.
        sim::clear_output();
        dsp_pos(field, 1, 1);
        EXPECT_EQ(sim::output(), "dsp_pos pos value error!\n") << field;
    }
}

// A help line has to fill its 72 cells, or the end of a longer line shown before would stay
// visible.
TEST(HelpTexts, EveryLineIs72Bytes) {
    for (auto& entry : form_help)
        for (const char* line : entry) EXPECT_EQ(std::strlen(line), 72u);
    for (auto& entry : heading_help)
        for (const char* line : entry) EXPECT_EQ(std::strlen(line), 72u);
    // Index 9 belongs to field 109, the text of headings[4]. The two blanks at the end pad the
    // line to 72 bytes.
    EXPECT_EQ(std::string(heading_help[9][0]),
              std::string("フッタ１の内容を設定します。設定内容は任意ですが、%Nﾌｧｲﾙ名 %Pﾍﾟｰｼﾞ番号"_sj) + "  ");
}

}  // namespace

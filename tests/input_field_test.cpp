// The text input fields: ending keys and masks, insert and overwrite, texts
// longer than the field, the low-byte rule, and the bytes drawn.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/input_field.hpp"
#include "console/sjis_text.hpp"
#include "platform/sim/sim.hpp"
#include "tests/support/key_script.hpp"

namespace {

// Runs the text, digit, yes/no and decimal fields against scripted keys and compares the edited
// buffer, the returned number and the bytes sent to the simulated screen. A script is pushed into
// the simulator, the field consumes it while editing the caller's buffer in place, and the checks
// then read the buffer, the result, the insert word and the screen. The simulator's state is
// shared, so each test that uses it resets it before pushing keys. Two tables feed one
// parameterized test for the general field, the other fields have their own tests, and the last
// test calls the byte helpers directly.
struct FieldCase {
    const char* name;
    const char* text;  // buffer on entry
    // Limit in bytes on how far typing may lengthen the text, not on what the buffer may hold on
    // entry: a longer text is accepted and can still be overwritten or shortened.
    int max_length;
    // Bit n lets a key end the field with result n + 1: bits 0 to 9 are F1 to F10, bit 10 is Up,
    // 11 Down, 12 Right, 13 Left and 14 Esc. So 0x4000 is Esc alone with result 15. Enter needs no
    // bit and gives 0.
    unsigned mask;
    int insert_mode;   // on entry
    Script keys;
    const char* expected_text;
    int expected_result;
    int expected_insert_mode;
};

class InputFieldCases : public ::testing::TestWithParam<FieldCase> {};

TEST_P(InputFieldCases, EditsTheBufferAndReportsTheEndingKey) {
    const FieldCase& c = GetParam();
    sim::reset();
    push_script(c.keys);
    char buffer[64] = {};
    std::strcpy(buffer, c.text);
    int insert_mode = c.insert_mode;
    // No case expects -99, so a call that never assigned its result would show up in the
    // comparison.
    int result = -99;
    // A true value from sim::run means the field was still waiting for a key. The fatal check then
    // stops the case before half-edited values are compared.
    ASSERT_FALSE(sim::run([&] { result = input_field(13, 22, buffer, c.max_length, c.mask, 36, &insert_mode, ' '); }))
        << "the field did not end";
    EXPECT_EQ(result, c.expected_result);
    EXPECT_STREQ(buffer, c.expected_text);
    EXPECT_EQ(insert_mode, c.expected_insert_mode);
    // An empty queue shows that the last scripted key was the one that ended the field, not an
    // earlier one.
    EXPECT_EQ(sim::keys_left(), 0u);
}

// The cursor starts behind the text. In RightAndLeftMoveWhenNotEnding two Lefts put it at 1, X
// gives "aXbc", three Rights stop at the end, 4, and Y gives "aXbcY". In the long-text case g is
// refused at 6, two Lefts reach e, X makes "abcdXf", Y is refused because inserting would lengthen
// the text, and Backspace removes X, leaving "abcdf".
const FieldCase field_cases[] = {
    {"EnterEndsWithMaskZeroEscIgnored", "", 20, 0, 1, typed("ab") + Script{key_esc, key_f(1), key_enter}, "ab", 0, 1},
    {"EscEndsWithItsBit", "dir", 20, 0x4000, 1, typed("x") + Script{key_esc}, "dirx", 15, 1},
    {"FunctionAndUpDownIgnoredUnderEscMask", "", 20, 0x4000, 1,
     Script{key_f(1), key_f(10), key_up, key_down} + typed("a") + Script{key_esc}, "a", 15, 1},
    {"RightAndLeftMoveWhenNotEnding", "abc", 20, 0x4000, 1, Script{key_left, key_left} + typed("X") +
     Script{key_right, key_right, key_right} + typed("Y") + Script{key_enter}, "aXbcY", 0, 1},
    {"RightAndLeftEndUnderTheirBits", "abc", 20, 0x3000, 1, Script{key_left}, "abc", 14, 1},
    {"RightEndsWithBit12", "abc", 20, 0x1000, 1, Script{key_right}, "abc", 13, 1},
    {"EveryTableRowGivesItsNumber", "", 20, 0x7FFF, 1, Script{key_f(9)}, "", 9, 1},
    {"BitFifteenMeansNothing", "", 20, 0x8000, 1, Script{key_esc, key_enter}, "", 0, 1},
    {"OverwriteReplacesInsideTheText", "abcd", 20, 0, 0,
     Script{key_left, key_left, key_left} + typed("XY") + Script{key_enter}, "aXYd", 0, 0},
    {"OverwriteAtTheEndAppends", "ab", 20, 0, 0, typed("cd") + Script{key_enter}, "abcd", 0, 0},
    {"OverwriteAtTheEndOfAFullTextIsIgnored", "abcd", 4, 0, 0, typed("e") + Script{key_enter}, "abcd", 0, 0},
    {"InsertIsRefusedWhenFull", "abcd", 4, 0, 1, Script{key_left, key_left} + typed("Z") + Script{key_enter},
     "abcd", 0, 1},
    {"FullTextBackspaceDeletesTheLastByte", "abcd", 4, 0, 1, Script{key_backspace, key_enter}, "abc", 0, 1},
    {"BackspaceAtTheStartAndDelAtTheEndDoNothing", "ab", 20, 0, 1,
     Script{key_delete, key_left, key_left, key_backspace, key_enter}, "ab", 0, 1},
    {"DelRemovesTheByteUnderTheCursor", "abc", 20, 0, 1, Script{key_left, key_left, key_delete, key_enter}, "ac", 0, 1},
    {"LongTextNeverGrowsButCanBeOverwrittenAndDeleted", "abcdef", 4, 0, 0,
     typed("g") + Script{key_left, key_left} + typed("X") + Script{key_insert} + typed("Y") +
         Script{key_backspace, key_enter},
     "abcdf", 0, 1},
    {"InsFlipsTheCallersWord", "", 20, 0, 1, Script{key_insert, key_insert, key_insert, key_enter}, "", 0, 0},
    {"DoubleByteAndKatakanaTyped", "", 20, 0, 1, typed("ア"_sj) + typed("ｱ"_sj) + Script{key_enter},
     "アｱ"_sj, 0, 1},
    {"LowByteRuleTypesCtrlF1AsSpaceAndShiftF1ScanAsT", "", 20, 0, 1,
     Script{ScriptKey(key_f(1), shift_ctrl), key_shift_f(1), key_end, key_enter}, " TO", 0, 1},
};

// The generator uses the name field as the test's suffix, so names must be unique within a table
// and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, InputFieldCases, ::testing::ValuesIn(field_cases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A double-byte character is one unit; ソ's second byte is 0x5C, a backslash
// when taken alone.
const FieldCase double_byte_cases[] = {
    {"TypedWholeTrailByteNoBackslash", "", 20, 0x4000, 1, typed("D:\\ソ\\"_sj) + Script{key_enter},
     "D:\\ソ\\"_sj, 0, 1},
    {"BackspaceRemovesBothBytes", "", 20, 0, 1, typed("aソ"_sj) + Script{key_backspace, key_enter}, "a", 0, 1},
    {"LeftAndRightMoveOverBothBytes", "ソa"_sj, 20, 0, 1,
     Script{key_left, key_left} + typed("x") + Script{key_right} + typed("y") + Script{key_enter}, "xソya"_sj, 0, 1},
    {"DelOnTheLeadRemovesBoth", "aソb"_sj, 20, 0, 1, Script{key_left, key_left, key_delete, key_enter}, "ab", 0, 1},
    {"RefusedWhenOneByteIsLeftTrailNotTyped", "abc", 4, 0, 1, typed("ソd"_sj) + Script{key_enter}, "abcd", 0, 1},
    {"OverwriteReplacesTheCharactersItCovers", "abc", 20, 0, 0,
     Script{key_left, key_left, key_left} + typed("ソ"_sj) + Script{key_enter}, "ソc"_sj, 0, 0},
    {"OverwriteOfADoubleByteByASingleByte", "ソc"_sj, 20, 0, 0,
     Script{key_left, key_left} + typed("x") + Script{key_enter}, "xc", 0, 0},
    {"OverwriteOnTheLastByteOfAFullTextRefused", "abcd", 4, 0, 0,
     Script{key_left} + typed("ソ"_sj) + Script{key_enter}, "abcd", 0, 0},
    {"LeadWithoutTrailDroppedNextKeyTaken", "", 20, 0, 1, typed("\x83") + typed("1") + Script{key_enter}, "1", 0, 1},
    {"LeadBeforeEnterDroppedEnterEnds", "ab", 20, 0, 1, typed("\x83") + Script{key_enter}, "ab", 0, 1},
};

// The limit counts bytes while edits and cursor moves take whole characters. With three of four
// bytes used, ソ is refused as a pair and the d after it still fits, giving "abcd". Overwriting
// "ソc" with x removes both bytes and gives "xc", so an overwrite can shorten the text. A lead byte
// 0x83 waits for the next key: 1 is no valid second byte, so the lead is dropped and 1 is typed.
INSTANTIATE_TEST_SUITE_P(DoubleByte, InputFieldCases, ::testing::ValuesIn(double_byte_cases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The 987 in the buffer is discarded on entry, and the letter, point and minus are skipped without
// ending the field.
TEST(InputDigits, StartsEmptyTakesDigitsOnlyAndKeepsThemOnUp) {
    sim::reset();
    push_script(typed("1a.-2") + Script{key_up});
    char buffer[8] = "987";
    int insert_mode = 1;
    // 0x0E03 has bits 0, 1, 9, 10 and 11 set: F1, F2, F10, Up and Down. Up is bit 10, hence the
    // result 11.
    int result = input_digits(26, 4, buffer, 3, 0x0E03, 36, &insert_mode, ' ');
    EXPECT_EQ(result, 11);
    EXPECT_STREQ(buffer, "12");
}

TEST(InputDigits, StopsAtTheWidthAndEndsOnTheMaskedKeys) {
    struct {
        std::uint16_t ending;
        int result;
    } cases[] = {{key_enter, 0}, {key_f(1), 1}, {key_f(2), 2}, {key_f(10), 10}, {key_up, 11}, {key_down, 12}};
    for (auto& c : cases) {
        sim::reset();
        // The fifth digit exceeds the width of four and is dropped. Esc, F3 and F9 have no bit in
        // 0x0E03, so they are swallowed and the field runs on to the case's own key.
        push_script(typed("12345") + Script{key_esc, key_f(3), key_f(9)} + Script{c.ending});
        char buffer[8] = {};
        int insert_mode = 1;
        int result = -99;
        ASSERT_FALSE(sim::run([&] { result = input_digits(66, 8, buffer, 4, 0x0E03, 36, &insert_mode, ' '); }));
        EXPECT_EQ(result, c.result);
        EXPECT_STREQ(buffer, "1234");
    }
}

TEST(InputField, DrawsTheFieldWithItsFillAndPlacesTheCursor) {
    sim::reset();
    push_script(typed("c") + Script{key_enter});
    char buffer[8] = "ab";
    int insert_mode = 1;
    // Column and row count from 0 but the escape sequences from 1, so 13, 22 becomes 23;14. "ab"
    // leaves columns 16 and 17 to fill; after c just 17 remains.
    input_field(13, 22, buffer, 4, 0, 36, &insert_mode, '_');
    // Each drawing saves the cursor, sets the colour, writes, and restores the cursor, so the
    // position sent beforehand stays in force.
    const std::string put_ab = "\x1b[s\x1b[0m\x1b[36m\x1b[23;14Hab\x1b[u";
    const std::string fill_15 = "\x1b[s\x1b[0m\x1b[36m\x1b[23;16H_\x1b[u";
    const std::string fill_16 = "\x1b[s\x1b[0m\x1b[36m\x1b[23;17H_\x1b[u";
    const std::string put_abc = "\x1b[s\x1b[0m\x1b[36m\x1b[23;14Habc\x1b[u";
    EXPECT_EQ(sim::output(), "\x1b[>5l\x1b[23;16H" + put_ab + fill_15 + fill_16 + "\x1b[23;17H" + put_abc +
                                 fill_16 + "\x1b[>5h");
    EXPECT_EQ(sim::text_at(13, 22, 4), "abc_");
    // The colour argument 36 is the ANSI foreground code, which the simulator holds as 36 - 30 =
    // 6.
    EXPECT_EQ(sim::cell(13, 22).colour, 6);
    EXPECT_FALSE(sim::screen().cursor_visible);
    EXPECT_EQ(sim::cursor_shapes().back(), (std::pair<int, int>{6, 7}));
}

TEST(InputField, CursorMovesRedrawNothingAndInsSetsTheShapeAtOnce) {
    sim::reset();
    push_script(Script{key_left, key_insert, key_insert, key_insert, key_enter});
    char buffer[8] = "ab";
    int insert_mode = 1;
    input_field(0, 5, buffer, 4, 0, 37, &insert_mode, ' ');
    // The first pair is the insert shape set on entry. Three presses of Ins then take the mode
    // from 1 to 0, 1 and 0, with one shape each; Left adds none.
    std::vector<std::pair<int, int>> shapes = {{6, 7}, {0, 7}, {6, 7}, {0, 7}};
    EXPECT_EQ(sim::cursor_shapes(), shapes);
    EXPECT_EQ(insert_mode, 0);
    // One drawing of the text (on entry) however often the cursor moved.
    std::string out = sim::output();
    std::size_t draws = 0;
    // The search string includes the start position, so cursor moves and fill are not counted.
    for (std::size_t at = out.find("\x1b[6;1Hab"); at != std::string::npos; at = out.find("\x1b[6;1Hab", at + 1))
        ++draws;
    EXPECT_EQ(draws, 1u);
}

TEST(InputField, ALongTextIsDrawnWholeWithNoFill) {
    sim::reset();
    push_script(Script{key_enter});
    char buffer[8] = "abcdef";
    int insert_mode = 1;
    input_field(0, 1, buffer, 4, 0, 37, &insert_mode, '.');
    // Six characters in a field of four leave nothing to fill, and the blank seventh cell shows
    // that drawing stops with the text.
    EXPECT_EQ(sim::text_at(0, 1, 7), "abcdef ");
    EXPECT_EQ(sim::output().find('.'), std::string::npos);
}

TEST(InputYesNoField, TakesOneAnswerAndEndsOnlyWithOne) {
    struct {
        const char* name;
        Script keys;
        int result;
        int answer;
    } cases[] = {
        {"EnterWithNoAnswerWaits", Script{key_enter} + typed("y") + Script{key_enter}, 0, 1},
        {"SecondLetterIgnoredAtCursorOne", typed("nY") + Script{key_enter}, 0, 0},
        {"BackspaceEmptiesThenNewAnswer", typed("n") + Script{key_backspace} + typed("Y") + Script{key_enter}, 0, 1},
        {"DelAtCursorZeroEmpties", typed("N") + Script{key_left, key_delete, key_enter} + typed("y") +
                                       Script{key_enter}, 0, 1},
        {"RightOnEmptyThenLetterIgnored", Script{key_right} + typed("Y") + Script{key_left} + typed("N") +
                                              Script{key_enter}, 0, 0},
        {"EndingKeyLeavesTheAnswerZero", typed("Y") + Script{key_esc}, 15, 0},
        {"InsIgnored", Script{key_insert} + typed("Y") + Script{key_enter}, 0, 1},
    };
    for (auto& c : cases) {
        sim::reset();
        push_script(c.keys);
        // 7 is neither yes nor no, so a field that left the caller's variable alone would be
        // noticed. Esc has to store 0 even after Y was typed.
        int answer = 7, result = -99;
        ASSERT_FALSE(sim::run([&] { result = input_yes_no_field(40, 12, &answer, 0x4000, 33, ' '); })) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(answer, c.answer) << c.name;
        EXPECT_EQ(sim::keys_left(), 0u) << c.name;
        EXPECT_EQ(sim::cursor_shapes().front(), (std::pair<int, int>{0, 7})) << c.name;
    }
}

// Refusal depends on the text as it stands, not on keys typed earlier: after "1.2", Left and
// Backspace leave "12" with the cursor at 1, so a new point is taken. An ending key comes back as
// its own code, Down as 31 and not 12, while Enter still gives 0.
TEST(InputDecimal, TakesOneLeadingMinusAndOnePoint) {
    struct {
        const char* name;
        Script keys;
        int minus_allowed;
        const char* text;
        int result;
    } cases[] = {
        {"SignedFraction", typed("-1.5") + Script{key_enter}, 1, "-1.5", 0},
        {"MinusOnlyAtTheStart", typed("1-2") + Script{key_enter}, 1, "12", 0},
        {"MinusNotAllowed", typed("-3") + Script{key_enter}, 0, "3", 0},
        {"SecondPointRefused", typed("1.2.3") + Script{key_enter}, 0, "1.23", 0},
        {"DeletedPointAllowsANewOne", typed("1.2") + Script{key_left, key_backspace} + typed(".") +
                                          Script{key_enter}, 0, "1.2", 0},
        {"ReturnsTheEndingKeyCode", typed("4") + Script{key_down}, 0, "4", 31},
        {"ReturnsF10AsItsCode", Script{key_f(10)}, 0, "", 265},
    };
    for (auto& c : cases) {
        sim::reset();
        push_script(c.keys);
        char buffer[16] = "99";
        int insert_mode = 1, result = -99;
        ASSERT_FALSE(sim::run([&] {
            result = input_decimal(0, 0, buffer, 8, c.minus_allowed, 0x0E03, 36, &insert_mode, ' ');
        })) << c.name;
        EXPECT_STREQ(buffer, c.text) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
    }
}

TEST(InsertAndDeleteChar, MoveTheTerminatorWithTheText) {
    char text[8] = "abc";
    insert_char(1, text, 'X');
    EXPECT_STREQ(text, "aXbc");
    // Index 4 is where the terminator stands, so inserting there appends.
    insert_char(4, text, 'Y');
    EXPECT_STREQ(text, "aXbcY");
    delete_char(0, text);
    EXPECT_STREQ(text, "XbcY");
    delete_char(3, text);
    EXPECT_STREQ(text, "Xbc");
    char empty[4] = {0, 'q', 0, 0};
    // At the terminator there is nothing to delete. Shifting anyway would pull q down from index 1
    // and turn bytes behind the end into text.
    delete_char(0, empty);
    EXPECT_EQ(empty[1], 'q');
}

}  // namespace

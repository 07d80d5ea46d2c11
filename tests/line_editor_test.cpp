// The Shift-JIS line editor: cursor moves over whole characters, deletion,
// insert and overwrite, refusals, ending keys, the bytes it draws, and random
// edits that must keep the text whole.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "console/line_editor.hpp"
#include "console/sjis_text.hpp"
#include "platform/sim/sim.hpp"
#include "tests/support/key_script.hpp"

namespace {

// Column and row count from 0, while the cursor sequences count from 1: this field starts at row
// 7, column 37 on the wire.
constexpr int field_column = 36;
constexpr int field_row = 6;

// One run of the editor. Text lengths and the cursor are counted in bytes, so a double-byte
// character takes two. mask selects which special keys may end the edit, and result is the code
// edit_line then returns.
struct EditCase {
    const char* name;
    std::string text;  // caller's text on entry
    int maxlen;
    int home_flag;
    unsigned mask;
    Script keys;
    int result;
    std::string expected;  // caller's text afterwards
    int cursor;            // cursor offset when the edit ended
    int bells;
};

std::string bytes(const char* s, std::size_t n) { return std::string(s, n); }
std::string repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

// Each row of edit_cases becomes a test of its own, so one failing row does not hide the others.
class EditLineCases : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditLineCases, EndsWithTheTextAndCursorExpected) {
    const EditCase& c = GetParam();
    sim::reset();
    push_script(c.keys);
    char buffer[80];
    // The text is copied without a terminator, so the zeros laid down here end it. They also let a
    // row put bytes of its own behind a NUL, as the junk case does.
    std::memset(buffer, 0, sizeof buffer);
    std::memcpy(buffer, c.text.data(), c.text.size());
    int result = -99;
    // sim::run returns true when the keys run out while the editor still waits, so a missed ending
    // key fails here instead of hanging the test.
    ASSERT_FALSE(sim::run([&] { result = edit_line(field_column, field_row, buffer, c.home_flag, c.maxlen, c.mask, 36); }))
        << "the editor did not end";
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(std::string(buffer), c.expected);
    // After Enter every byte from the end of the text up to and including buffer[maxlen] must be
    // zero. The caller's buffer thus needs maxlen + 1 bytes. Other endings leave the caller's
    // text, so the check does not apply to them.
    if (result == 13) {
        for (int i = static_cast<int>(c.expected.size()); i <= c.maxlen; ++i) EXPECT_EQ(buffer[i], 0) << "byte " << i;
    }
    EXPECT_EQ(sim::screen().cursor_column - field_column, c.cursor);
    EXPECT_EQ(static_cast<int>(sim::screen().bells), c.bells);
    // A key left over means that the edit ended too early, even if text and result happen to
    // match.
    EXPECT_EQ(sim::keys_left(), 0u);
    EXPECT_FALSE(sim::screen().cursor_visible);
    EXPECT_EQ(sim::cursor_shapes().back(), (std::pair<int, int>{0, 7}));
}

const std::string kan = "漢"_sj;
const std::string ji = "字"_sj;
const std::string so = "ソ"_sj;  // trail byte 0x5C

// Mask 0x1000 lets Esc end with 27, 0x0001 lets F1 end with 256 and 0x0800 lets Down end with 31.
// A full field has no cell after its text, so "ab" plus a double-byte character in 4 bytes starts
// at offset 2, on the lead byte. One refusal rings two bells, and the trail byte of a refused
// character adds none. Esc keeps the cursor of the abandoned edit: "abcxyz" less one character
// gives 5, though the caller still has "abc". The End key's word types a capital O, hence "abO".
const EditCase edit_cases[] = {
    {"CursorStartsAfterTheText", "abc", 39, 0, 0x1000, {key_esc}, 27, "abc", 3, 0},
    {"HomeFlagStartsAtZero", "abc", 39, 1, 0x1000, {key_esc}, 27, "abc", 0, 0},
    {"FullFieldEndingInDoubleByteStartsOnItsLead", "ab" + kan, 4, 0, 0x1000, {key_esc}, 27, "ab" + kan, 2, 0},
    {"FullFieldEndingInSingleByteStartsOnIt", "abcd", 4, 0, 0x1000, {key_esc}, 27, "abcd", 3, 0},
    {"RightOverDoubleByteMovesTwo", "a" + kan + "b", 39, 1, 0x1000, {key_right, key_right, key_esc}, 27,
     "a" + kan + "b", 3, 0},
    {"LeftBackOverDoubleByteMovesTwo", "a" + kan + "b", 39, 0, 0x1000, {key_left, key_left, key_esc}, 27,
     "a" + kan + "b", 1, 0},
    {"RightStopsAfterTheLastCharacter", "ab", 39, 1, 0x1000, {key_right, key_right, key_right, key_right, key_esc},
     27, "ab", 2, 0},
    {"RightNeverPassesTheLastCell", "abcd", 4, 1, 0x1000, {key_right, key_right, key_right, key_right, key_esc}, 27,
     "abcd", 3, 0},
    {"RightStopsInFrontOfATab", "a\tb", 39, 1, 0x1000, {key_right, key_right, key_right, key_esc}, 27, "a\tb", 1, 0},
    {"LeftAtZeroDoesNothing", "ab", 39, 1, 0x1000, {key_left, key_esc}, 27, "ab", 0, 0},
    {"ShiftRightGoesToTheEnd", kan + "abc", 39, 1, 0x1000, {{key_right, shift_left}, key_esc}, 27, kan + "abc", 5, 0},
    {"ShiftLeftGoesToZero", kan + "abc", 39, 0, 0x1000, {{key_left, shift_right}, key_esc}, 27, kan + "abc", 0, 0},
    {"BackspaceAfterDoubleByteRemovesBoth", "a" + kan + "b", 39, 0, 0x1000, {key_left, key_backspace, key_enter}, 13,
     "ab", 1, 0},
    {"DelOnLeadRemovesBoth", "a" + kan + "b", 39, 1, 0x1000, {key_right, key_delete, key_enter}, 13, "ab", 1, 0},
    {"BackspaceOnSingleByte", "abc", 39, 0, 0x1000, {key_backspace, key_enter}, 13, "ab", 2, 0},
    {"HomeKeyErasesToTheEnd", "abcdef", 39, 1, 0x1000, {key_right, key_right, key_home, key_enter}, 13, "ab", 2, 0},
    {"EscAfterChangesKeepsTheCallersText", "abc", 39, 0, 0x1000, typed("xyz") + Script{key_backspace, key_esc}, 27,
     "abc", 5, 0},
    {"EnterStoresTheEditedText", "abc", 39, 0, 0x1000, typed("de") + Script{key_enter}, 13, "abcde", 5, 0},
    {"InsertTypesInsideTheText", "ac", 39, 0, 0x1000, Script{key_insert, key_left} + typed("b") + Script{key_enter},
     13, "abc", 2, 0},
    {"InsertFullFieldRefusesSingleByte", "abcd", 4, 1, 0x1000, Script{key_insert} + typed("x") + Script{key_enter},
     13, "abcd", 0, 2},
    {"InsertFullFieldRefusesDoubleByteAndItsTrail", "abcd", 4, 1, 0x1000,
     Script{key_insert} + typed(kan.c_str()) + Script{key_enter}, 13, "abcd", 0, 2},
    {"InsertOneFreeByteRefusesDoubleByte", "abc", 4, 1, 0x1000,
     Script{key_insert} + typed(kan.c_str()) + Script{key_enter}, 13, "abc", 0, 2},
    {"InsertOneFreeByteTakesSingleInsideText", "abc", 4, 1, 0x1000,
     Script{key_insert} + typed("x") + Script{key_enter}, 13, "xabc", 1, 0},
    {"InsertOneFreeByteRefusesSingleAtTheEnd", "abc", 4, 0, 0x1000,
     Script{key_insert} + typed("x") + Script{key_enter}, 13, "abc", 3, 2},
    {"InsertDoubleByteIntoTheText", "ab", 39, 1, 0x1000,
     Script{key_insert, key_right} + typed(so.c_str()) + Script{key_enter}, 13, "a" + so + "b", 3, 0},
    {"InsertDoubleByteIntoTheLastTwoCellsRestsOnIt", "ab", 4, 0, 0x1000,
     Script{key_insert} + typed(kan.c_str()) + typed("x") + Script{key_enter}, 13, "ab" + kan, 2, 2},
    {"OverwriteLastCellKeepsReplacingIt", "abcd", 4, 0, 0x1000, typed("xy") + Script{key_enter}, 13, "abcy", 3, 0},
    {"OverwriteDoubleByteOnTheLastTwoCells", "abcd", 4, 1, 0x1000,
     Script{key_right, key_right} + typed(kan.c_str()) + Script{key_enter}, 13, "ab" + kan, 2, 0},
    {"OverwriteDoubleByteOnTheLastCellRefused", "abcd", 4, 0, 0x1000, typed(kan.c_str()) + Script{key_enter}, 13,
     "abcd", 3, 2},
    {"OverwriteSingleByteReplacesAWholeDoubleByte", kan + ji, 39, 1, 0x1000, typed("a") + Script{key_enter}, 13,
     "a" + ji, 1, 0},
    {"OverwriteSingleBytesOverDoubleBytes", kan + ji + "z", 39, 1, 0x1000, typed("ab") + Script{key_enter}, 13,
     "abz", 2, 0},
    {"OverwriteDoubleByteOverSingleAndLead", "a" + ji + "b", 39, 1, 0x1000, typed(kan.c_str()) + Script{key_enter},
     13, kan + "b", 2, 0},
    {"OverwriteDoubleByteOverTwoSingles", "abc", 39, 1, 0x1000, typed(kan.c_str()) + Script{key_enter}, 13,
     kan + "c", 2, 0},
    {"KeyBytesEcToFcAreIgnored", "ab", 39, 0, 0x1000, Script{key_word(0, 0xEC), key_word(0, 0xFC), key_enter}, 13,
     "ab", 2, 0},
    {"PageKeysAndControlCharactersAreIgnored", "ab", 39, 0, 0x1000, Script{key_page_up, key_tab, key_end} +
     Script{key_enter}, 13, "abO", 3, 0},
    {"LeadByteWithoutTrailIsDroppedAndTheKeyActs", "ab", 39, 0, 0x1000, Script{key_word(0, 0x88), key_enter}, 13,
     "ab", 2, 0},
    {"FunctionKeysAndUpDownIgnoredWithEscMask", "ab", 39, 0, 0x1000,
     Script{key_f(1), key_f(10), key_up, key_down, key_enter}, 13, "ab", 2, 0},
    {"F1EndsWithItsBitAndLeavesTheText", "ab", 39, 0, 0x0001, typed("cd") + Script{key_f(1)}, 256, "ab", 4, 0},
    {"DownEndsWithItsBit", "ab", 39, 0, 0x0800, Script{key_up, key_down}, 31, "ab", 2, 0},
    {"JunkAfterTheCallersNulIsNotKept", bytes("ab\0zz", 5), 4, 0, 0x1000, Script{key_insert} + typed("c") +
     Script{key_enter}, 13, "abc", 3, 0},
    {"DanglingLeadAtTheFieldEndIsDropped", "abc\x88", 4, 0, 0x1000, Script{key_enter}, 13, "abc", 3, 0},
};

// The name becomes part of the test's name, so it must be unique and made of letters and digits;
// googletest rejects spaces and dashes.
INSTANTIATE_TEST_SUITE_P(Cases, EditLineCases, ::testing::ValuesIn(edit_cases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The bytes of put_text drawing `text` at byte `offset` of the field in colour 36.
std::string put_at(int offset, const std::string& text) {
    // Drawing saves the cursor, sets the colour, moves, writes and restores the cursor, so it
    // leaves the cursor where it was. The row is written out as 7, so it must follow field_row if
    // that changes. Offset 0 gives column 37.
    return "\x1b[s\x1b[0m\x1b[36m\x1b[7;" + std::to_string(field_column + offset + 1) + "H" + text + "\x1b[u";
}
// A bare cursor move without save or restore: cup(2) goes to column 39.
std::string cup(int offset) { return "\x1b[7;" + std::to_string(field_column + offset + 1) + "H"; }

// drawn is the exact output expected for key alone, after the keys in before have set the scene.
struct DrawCase {
    const char* name;
    std::string text;
    int maxlen;
    Script before;  // keys up to the one under test
    Script key;     // the key (or the two bytes of a character) under test
    std::string drawn;
};

// Everything the editor writes for `keys` followed by Esc.
std::string output_of(const DrawCase& c, const Script& keys) {
    // The reset empties the output, so what is returned belongs to this run. The home flag is 0,
    // which puts the cursor after the text; cases that need offset 0 get there by keys.
    sim::reset();
    push_script(keys + Script{key_esc});
    char buffer[80] = {};
    std::memcpy(buffer, c.text.data(), c.text.size());
    edit_line(field_column, field_row, buffer, 0, c.maxlen, 0x1000, 36);
    return sim::output();
}

// Each case runs twice, without and with the key under test, and the difference between the two
// outputs is what that key drew.
TEST(EditLine, DrawsOnlyWhatAKeyChanged) {
    // Shift with Left jumps to offset 0 in a single step, whatever the length of the text.
    const Script to_start = {{key_left, shift_left}};
    // The order of the pieces matters as much as the pieces: a single-byte character shows the
    // cursor before placing it, a double-byte one after. When "a" replaces a double-byte character
    // the "b" behind it closes up by one cell, so the field is drawn to its end to blank the cell
    // set free.
    const DrawCase cases[] = {
        {"OverwriteDrawsTheCharacterAlone", "abc", 8, to_start, typed("X"), put_at(0, "X") + "\x1b[>5l" + cup(1)},
        {"InsertDrawsTheRestOfTheLine", "abc", 8, to_start + Script{key_insert}, typed("X"),
         put_at(0, "Xabc") + "\x1b[>5l" + cup(1)},
        {"DoubleByteInsertDrawsTheRestOfTheLine", "ab", 8, to_start + Script{key_insert}, typed(kan.c_str()),
         put_at(0, kan + "ab") + cup(2) + "\x1b[>5l"},
        {"DoubleByteOverwriteDrawsItsTwoBytes", "abc", 8, to_start, typed(kan.c_str()),
         put_at(0, kan) + cup(2) + "\x1b[>5l"},
        {"OverwriteClosingUpDrawsToTheFieldEnd", kan + "b", 6, to_start, typed("a"),
         put_at(0, "ab    ") + "\x1b[>5l" + cup(1)},
        {"DeletionRedrawsTheWholeField", "abc", 6, {}, {key_backspace},
         "\x1b[>5h" + put_at(0, "ab    ") + cup(2) + "\x1b[>5l"},
        {"HomeRedrawsTheWholeField", "abc", 6, {key_left, key_left}, {key_home},
         put_at(0, "a     ").insert(0, "\x1b[>5h") + cup(1) + "\x1b[>5l"},
        {"CursorMovesOnlyPlaceTheCursor", "abc", 6, {}, {key_left}, cup(2) + "\x1b[>5l"},
        {"InsertRefusalRingsTwice", "abcdef", 6, {key_insert}, typed("x"), "\a\a"},
        {"DoubleByteRefusalRingsTwice", "abcde", 6, {}, typed(kan.c_str()), "\a\a"},
        {"DelAtTheEndDrawsNothing", "abc", 6, {}, {key_delete}, ""},
        {"BackspaceAtZeroDrawsNothing", "abc", 6, to_start, {key_backspace}, ""},
        {"InsTogglesTheShapeOnly", "abc", 6, {}, {key_insert}, ""},
    };
    for (const DrawCase& c : cases) {
        std::string without = output_of(c, c.before);
        std::string with = output_of(c, c.before + c.key);
        // Esc redraws the caller's text padded to the full width: "abc" in a field of 6 gets three
        // blanks.
        std::string padded = c.text + repeat(' ', c.maxlen - static_cast<int>(c.text.size()));
        // Both runs end with this same redraw. It is checked and then cut off, as it says nothing
        // about the key under test.
        std::string esc = "\x1b[>5h" + put_at(0, padded) + "\x1b[>5h";
        ASSERT_GE(without.size(), esc.size()) << c.name;
        ASSERT_EQ(without.substr(without.size() - esc.size()), esc) << c.name;
        // Length of the output shared by both runs, from the start up to the point where the key
        // under test is read.
        std::size_t common = without.size() - esc.size();
        ASSERT_EQ(with.substr(0, common), without.substr(0, common)) << c.name;
        ASSERT_EQ(with.substr(with.size() - esc.size()), esc) << c.name;
        // The longer run is common + drawn + esc and the shorter one common + esc, so the
        // difference of their sizes is the length of the drawn part.
        EXPECT_EQ(with.substr(common, with.size() - without.size()), c.drawn) << c.name;
    }
}

TEST(EditLine, StartsWithABlockCursorOnTheEndAndDrawsNothing) {
    sim::reset();
    push_script({key_esc});
    char buffer[40] = "abc";
    edit_line(field_column, field_row, buffer, 0, 39, 0x1000, 36);
    std::string out = sim::output();
    // The 5 is the length of the show-cursor sequence. The editor places the cursor without
    // writing the text, which the caller must already have on the screen.
    EXPECT_EQ(out.substr(0, cup(3).size() + 5), cup(3) + "\x1b[>5l");
    EXPECT_EQ(sim::cursor_shapes().front(), (std::pair<int, int>{0, 7}));
}

TEST(EditLine, InsSwitchesTheShapeAndTheEndLeavesABlock) {
    sim::reset();
    // Three presses leave insert on, so the block at the end has to come from the editor's exit
    // and not from the mode it was in.
    push_script({key_insert, key_insert, key_insert, key_enter});
    char buffer[40] = "abc";
    edit_line(field_column, field_row, buffer, 0, 39, 0x1000, 36);
    // Start, three switches, end: {0, 7} is the block of overwrite mode and {6, 7} the low cursor
    // of insert mode.
    std::vector<std::pair<int, int>> shapes = {{0, 7}, {6, 7}, {0, 7}, {6, 7}, {0, 7}};
    EXPECT_EQ(sim::cursor_shapes(), shapes);
    EXPECT_FALSE(sim::screen().cursor_visible);
}

TEST(EditLine, EnterRedrawsTheStoredTextAndEscTheOldOne) {
    for (std::uint16_t ending : {key_enter, key_esc}) {
        sim::reset();
        push_script(typed("xy") + Script{ending});
        char buffer[40] = {};
        std::memcpy(buffer, kan.data(), kan.size());
        edit_line(field_column, field_row, buffer, 0, 39, 0x1000, 36);
        std::string shown = ending == key_enter ? kan + "xy" : kan;
        // The whole field is compared, so letters left over from the abandoned edit would show:
        // after Esc the two bytes of the old text are followed by 37 blanks.
        EXPECT_EQ(sim::text_at(field_column, field_row, 39), shown + repeat(' ', 39 - static_cast<int>(shown.size())));
        // Colour 36 is the ANSI foreground code 30 + 6, and the simulated cell holds the 6.
        EXPECT_EQ(sim::cell(field_column, field_row).colour, 6);
    }
}

TEST(EditLine, ALeadByteWhoseTrailIsNotWaitingChangesNothing) {
    sim::reset();
    // With no second byte queued the editor is still waiting when the keys run out. edit_line
    // never returns, and the half character must not have reached buffer or screen.
    push_script({key_word(0, 0x88)});
    char buffer[40] = "ab";
    bool ran_dry = sim::run([&] { edit_line(field_column, field_row, buffer, 0, 39, 0x1000, 36); });
    EXPECT_TRUE(ran_dry);
    EXPECT_STREQ(buffer, "ab");
    EXPECT_EQ(sim::screen().bells, 0u);
    EXPECT_EQ(sim::text_at(field_column, field_row, 4), "    ");  // nothing drawn
}

// Random edits: after every key the text fits the field, holds whole
// characters only and ends in zeros; Esc leaves the caller's buffer as it was.
struct Generator {
    // The standard fixes the numbers mt19937 yields for a seed, but not those of its
    // distributions. Taking the remainder keeps a failing seed repeatable with any library.
    std::mt19937 rng;
    explicit Generator(unsigned seed) : rng(seed) {}
    // Gives 0 to n - 1; n must be above zero.
    int below(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
};

// Several trail bytes here are ASCII codes too, such as 0x5C and 0x40, and the last character has
// the same byte twice. A lead or trail can thus not be told from its value alone. random_text
// draws from nine entries by number, so that number must follow this table.
const char* const double_chars[] = {"漢"_sj, "ソ"_sj, "表"_sj, "ア"_sj, "　"_sj, "亜"_sj, "\xE0\x40", "\xEA\xA4",
                                    "\xFC\xFC"};

Script random_key(Generator& g) {
    // Cases 0 to 10 take one draw each and default the other three of the 14, so about one key in
    // five is an ordinary typed character.
    switch (g.below(14)) {
    case 0: return {key_left};
    case 1: return {key_right};
    case 2: return {{key_left, shift_left}};
    case 3: return {{key_right, shift_right}};
    case 4: return {key_backspace};
    case 5: return {key_delete};
    case 6: return {key_insert};
    // Home erases to the end of the text, so it is kept to a quarter of these draws; more would
    // leave the texts short. The function keys do not end the edit under mask 0x1000.
    case 7: return {g.below(4) == 0 ? key_home : key_f(1 + g.below(10))};
    // 0xA1 to 0xDF, the single-byte katakana, which have the high bit set but are whole
    // characters.
    case 8: return {key_word(0, static_cast<std::uint8_t>(0xA1 + g.below(0x3F)))};
    // 0xEC to 0xFC, the key bytes the editor ignores when they come as a first byte.
    case 9: return {key_word(0, static_cast<std::uint8_t>(0xEC + g.below(0x11)))};
    // 0x81 to 0x9F. Whatever key is drawn next decides whether this byte finds a trail or is
    // dropped.
    case 10: return {key_word(0, static_cast<std::uint8_t>(0x81 + g.below(0x1F)))};  // a lead byte alone
    default: {
        // 0x20 to 0x7E, the printable ASCII characters.
        if (g.below(2) == 0) return {key_word_for_char(static_cast<std::uint8_t>(0x20 + g.below(0x5F)))};
        return typed(double_chars[g.below(static_cast<int>(sizeof double_chars / sizeof double_chars[0]))]);
    }
    }
}

// The text handed to the editor: whole characters, at most maxlen bytes.
std::string random_text(Generator& g, int maxlen) {
    std::string text;
    // From 0 to maxlen inclusive, so empty and completely full fields both occur.
    int wanted = g.below(maxlen + 1);
    while (static_cast<int>(text.size()) < wanted) {
        std::string c = g.below(3) == 0 ? std::string(double_chars[g.below(9)])
                                        : std::string(1, static_cast<char>(0x21 + g.below(0x5E)));
        // Stops before a character that would not fit, so the text may end a byte short: with 3 of
        // 4 bytes filled, a double-byte character ends the loop at 3.
        if (static_cast<int>(text.size() + c.size()) > maxlen) break;
        text += c;
    }
    return text;
}

void expect_whole_text(const char* buffer, int maxlen, const std::string& context) {
    // The bound makes a missing terminator show as maxlen + 1, which the next check refuses,
    // without reading further.
    int length = static_cast<int>(strnlen(buffer, static_cast<std::size_t>(maxlen) + 1));
    ASSERT_LE(length, maxlen) << context;
    for (int i = length; i <= maxlen; ++i) ASSERT_EQ(buffer[i], 0) << context << " byte " << i;
    for (int i = 0; i < length;) {
        // The walk starts at offset 0 because a byte's kind depends on those before it. Kind 1 is
        // a lead and 2 a trail. For "a" plus a double-byte character it visits 0 and 1 and ends at
        // 3.
        int kind = sjis_byte_kind(buffer, i, maxlen);
        ASSERT_NE(kind, 2) << context << " a trail byte where a character starts, at " << i;
        if (kind == 1) {
            ASSERT_LT(i + 1, length) << context << " half a character at the end";
            ASSERT_EQ(sjis_byte_kind(buffer, i + 1, maxlen), 2) << context << " lead without trail at " << i;
            i += 2;
        } else {
            ++i;
        }
    }
}

TEST(EditLine, RandomEditsKeepTheTextWhole) {
    // 2 is the smallest field that can hold a double-byte character; the odd sizes leave a last
    // cell where such a character cannot fit.
    const int sizes[] = {2, 3, 4, 5, 8, 39, 63};
    for (unsigned seed = 1; seed <= 120; ++seed) {
        Generator g(seed);
        int maxlen = sizes[g.below(7)];
        std::string original = random_text(g, maxlen);
        Script keys;
        for (int k = 0; k < 30; ++k) keys = keys + random_key(g);
        // Each prefix is replayed from a fresh start, the empty one included, so the first step
        // that fails points at the key that broke the text. The step counts key words, and a
        // double-byte character has two of them.
        for (std::size_t step = 0; step <= keys.size(); ++step) {
            Script prefix(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(step));
            for (std::uint16_t ending : {key_enter, key_esc}) {
                std::string context = "seed " + std::to_string(seed) + " step " + std::to_string(step);
                sim::reset();
                push_script(prefix + Script{ending});
                char buffer[80];
                // A non-zero filling makes missing zeros after the text and writes beyond the
                // field visible. The copy that follows includes the terminator, for the editor
                // needs it to find the end of the text.
                std::memset(buffer, 0x5A, sizeof buffer);
                std::memcpy(buffer, original.c_str(), original.size() + 1);
                char before[80];
                std::memcpy(before, buffer, sizeof buffer);
                int result = -99;
                bool dry = sim::run([&] { result = edit_line(10, 3, buffer, 0, maxlen, 0x1000, 36); });
                // A lead byte at the very end of the prefix swallows the ending key.
                if (dry) continue;
                ASSERT_TRUE(result == 13 || result == 27) << context;
                int column = sim::screen().cursor_column - 10;
                ASSERT_GE(column, 0) << context;
                // The cursor must rest on a cell of the field, even when the text fills it.
                ASSERT_LT(column, maxlen) << context << " cursor outside the field";
                if (result == 27) {
                    // Esc must leave all 80 bytes alone, not just the text.
                    ASSERT_EQ(std::memcmp(buffer, before, sizeof buffer), 0) << context << " buffer touched on Esc";
                } else {
                    expect_whole_text(buffer, maxlen, context);
                    // buffer[maxlen] belongs to the field as its terminator, so the untouched part
                    // starts one byte later: for maxlen 39 bytes 40 to 79 are compared.
                    ASSERT_EQ(std::memcmp(buffer + maxlen + 1, before + maxlen + 1,
                                          sizeof buffer - static_cast<std::size_t>(maxlen) - 1), 0)
                        << context << " written past the field";
                }
            }
        }
    }
}

}  // namespace

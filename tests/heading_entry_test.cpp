// Heading page entry: print positions typed as a digit, heading texts edited
// with the line editor and stored only after Enter.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/option_block.hpp"
#include "console/sjis_text.hpp"
#include "editor/heading_entry.hpp"
#include "platform/sim/sim.hpp"
#include "tests/support/key_script.hpp"

namespace {

// Plays scripted keys into the heading entry on the simulated console, then looks at the returned
// key code, the stored heading line and the screen cells. An even field number is a print position
// and the odd one after it is the text of the same line, so line k has fields 2k and 2k + 1 and is
// drawn on row 4 + 2k. run_heading is for scripts that finish the entry; tests that look at the
// open editor call sim::run themselves and let the keys run out.
std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// The whole field is cleared first, so nothing of an earlier text stays behind the new one. The
// text must be at most 39 bytes to keep its closing NUL.
void set_text(int k, const char* text) {
    std::memset(current_options.headings[k].text, 0, sizeof current_options.headings[k].text);
    std::memcpy(current_options.headings[k].text, text, std::strlen(text));
}

KeyCode run_heading(int field, const Script& keys) {
    sim::reset();
    push_script(keys);
    // Holds a value the tests do not expect from the entry, so one that never returns is not
    // mistaken for a result of 0.
    KeyCode result = -99;
    EXPECT_FALSE(sim::run([&] { result = enter_heading(field); })) << "the entry did not end";
    // Keys left over would mean the entry ended earlier than the script intended.
    EXPECT_EQ(sim::keys_left(), 0u);
    return result;
}

class HeadingEntry : public ::testing::Test {
protected:
    // The options are global and the tests write to them, so each test starts from a fresh copy.
    void SetUp() override { current_options = builtin_options; }
};

TEST_F(HeadingEntry, PrintPositionRules) {
    struct {
        const char* name;
        int field;
        Script keys;
        std::uint16_t after;
        KeyCode result;
    } cases[] = {
        {"TwoStoredOnEnter", 4, typed("2") + Script{key_enter}, 2, 0},
        {"FiveRejected", 4, typed("5") + Script{key_enter}, 1, 0},
        {"UpDropsTheValue", 2, typed("1") + Script{key_up}, 1, 30},
        {"ZeroStored", 14, typed("0") + Script{key_enter}, 0, 0},
        {"OneDigitOnly", 0, typed("23") + Script{key_enter}, 2, 0},
        {"F10DropsTheValue", 6, typed("3") + Script{key_f(10)}, 1, 265},
        {"DownDropsTheValue", 6, typed("3") + Script{key_down}, 1, 31},
    };
    for (auto& c : cases) {
        // The position starts at 1, so a dropped or refused digit shows as 1 and cannot be
        // confused with a stored 0. For "23" the result is 2: the second digit does not replace
        // the first.
        current_options.headings[c.field / 2].position = 1;
        KeyCode result = run_heading(c.field, c.keys);
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(current_options.headings[c.field / 2].position, c.after) << c.name;
    }
}

TEST_F(HeadingEntry, StoredPositionShowsItsLabelAndTheFieldStaysHighlighted) {
    current_options.headings[2].position = 0;
    run_heading(4, typed("2") + Script{key_enter});
    EXPECT_EQ(sim::text_at(22, 8, 1), "2");
    EXPECT_EQ(sim::text_at(25, 8, 4), std::string(" 中 "_sj));
    EXPECT_TRUE(sim::cell(22, 8).reverse);
    EXPECT_EQ(sim::cell(22, 8).colour, 2);
}

TEST_F(HeadingEntry, EnterStoresTheEditedTextAndMovesOn) {
    set_text(0, "Page");
    // The editor opens with the cursor behind the stored text, so typing appends: 4 bytes of Page,
    // 4 of " %P " and 2 of the kanji make 10.
    KeyCode result = run_heading(1, typed(" %P ") + typed("頁"_sj) + Script{key_enter});
    EXPECT_EQ(result, key_code_right);
    std::string expected = std::string("Page %P 頁"_sj);
    EXPECT_EQ(std::string(current_options.headings[0].text), expected);
    for (std::size_t i = expected.size(); i < 40; ++i) EXPECT_EQ(current_options.headings[0].text[i], 0) << i;
    EXPECT_EQ(sim::text_at(36, 4, 39), expected + blanks(39 - static_cast<int>(expected.size())));
    EXPECT_EQ(sim::cell(36, 4).colour, 2);  // highlighted again
}

TEST_F(HeadingEntry, EscKeepsTheStoredTextAndTheCursor) {
    set_text(3, "abc");
    // The whole line is copied, so the comparison covers its position as well as any bytes behind
    // the text.
    HeadingLine before = current_options.headings[3];
    KeyCode result = run_heading(7, typed("xyz") + Script{key_esc});
    EXPECT_EQ(result, key_none);
    EXPECT_EQ(std::memcmp(&current_options.headings[3], &before, sizeof before), 0);
    EXPECT_EQ(sim::text_at(36, 10, 39), "abc" + blanks(36));
}

TEST_F(HeadingEntry, TextEditedToNothingIsStoredAsZeros) {
    set_text(7, "ab");
    // The third backspace meets an already empty text and must do nothing.
    run_heading(15, Script{key_backspace, key_backspace, key_backspace, key_enter});
    for (int i = 0; i < 40; ++i) EXPECT_EQ(current_options.headings[7].text[i], 0) << i;
    EXPECT_EQ(sim::text_at(36, 18, 39), blanks(39));
}

TEST_F(HeadingEntry, EditorOpensOnTheStoredTextInTheEditingColour) {
    set_text(1, "ab");
    sim::reset();
    push_script(typed("c"));
    // With no Enter in the script the run stops while the editor is still open, so the screen
    // shows the new text and the options still hold the old one.
    sim::run([] { enter_heading(3); });  // runs dry inside the editor
    EXPECT_EQ(sim::text_at(36, 6, 39), "abc" + blanks(36));
    EXPECT_EQ(sim::cell(36, 6).colour, 6);
    // Column 74 is the last of the 39 columns that start at 36, so the colour covers the whole box
    // and not just the text.
    EXPECT_EQ(sim::cell(74, 6).colour, 6);
    EXPECT_EQ(sim::screen().cursor_column, 39);
    EXPECT_STREQ(current_options.headings[1].text, "ab");
}

TEST_F(HeadingEntry, CursorAndFunctionKeysDoNotEndTheEditor) {
    set_text(0, "ab");
    // The c typed after these keys must land behind ab, which shows that none of them moved the
    // cursor or changed the text.
    KeyCode result = run_heading(1, Script{key_up, key_down, key_f(1), key_f(2), key_f(10)} + typed("c") +
                                        Script{key_enter});
    EXPECT_EQ(result, key_code_right);
    EXPECT_STREQ(current_options.headings[0].text, "abc");
}

TEST_F(HeadingEntry, AFullTextKeepsWithinItsFortyBytes) {
    std::string full;
    for (int i = 0; i < 19; ++i) full += "漢"_sj;
    // 19 double-byte characters and one single byte make 39, which leaves only the last of the 40
    // bytes for the NUL.
    full += "x";  // 39 bytes
    set_text(4, full.c_str());
    run_heading(9, Script{key_insert} + typed("y") + typed("字"_sj) + Script{key_enter});
    EXPECT_EQ(std::string(current_options.headings[4].text), full);
    EXPECT_EQ(current_options.headings[4].text[39], 0);
    EXPECT_EQ(sim::screen().bells, 4u);
}

TEST_F(HeadingEntry, BytesBehindTheStoredNulAreClearedOnEnter) {
    HeadingLine& line = current_options.headings[5];
    std::memset(line.text, 'Z', sizeof line.text);
    // The text reads as ZZ with 37 more Z bytes behind the NUL. If Enter stored only the typed
    // byte, it would overwrite the NUL and join those bytes to the text.
    line.text[2] = 0;
    run_heading(11, typed("!") + Script{key_enter});
    EXPECT_EQ(std::string(line.text, 3), "ZZ!");
    for (int i = 3; i < 40; ++i) EXPECT_EQ(line.text[i], 0) << i;
}

TEST_F(HeadingEntry, AStoredTextWithNoNulIsShownAndEditedWithinTheBox) {
    HeadingLine& line = current_options.headings[6];
    std::memset(line.text, 'Q', sizeof line.text);
    run_heading(13, Script{key_backspace, key_enter});
    // Only 39 of the 40 bytes are taken into the editor, so one backspace leaves 38.
    EXPECT_EQ(std::string(line.text), std::string(38, 'Q'));
    // Reading 40 columns includes the one just past the box, which must stay blank.
    EXPECT_EQ(sim::text_at(36, 16, 40), std::string(38, 'Q') + "  ");
}

TEST_F(HeadingEntry, AControlByteInALoadedTextTakesOneColumnAndStaysStored) {
    // Loaded from a file: a tab, a carriage return and an escape sequence inside the text.
    const char loaded[] = "a\tb\r\x1b[2Jc";
    set_text(0, loaded);
    sim::reset();
    push_script(typed("x"));
    sim::run([] { enter_heading(1); });  // runs dry inside the editor
    // The loaded text is 9 bytes, and each control byte is shown as one question mark. With the x
    // that makes 10 columns, leaving 29 blanks and the cursor at 36 + 10.
    EXPECT_EQ(sim::text_at(36, 4, 39), "a?b??[2Jcx" + blanks(29));
    EXPECT_EQ(sim::screen().cursor_column, 36 + 10);
    EXPECT_EQ(sim::screen().cursor_row, 4);
    // A clear would mean the escape sequence had been carried out instead of shown.
    EXPECT_EQ(sim::screen().clears, 0u);
    EXPECT_STREQ(current_options.headings[0].text, loaded);

    // Esc draws the stored text again, so the x disappears from the screen while the control bytes
    // stay in the options.
    run_heading(1, typed("x") + Script{key_esc});
    EXPECT_EQ(sim::text_at(36, 4, 39), "a?b??[2Jc" + blanks(30));
    EXPECT_EQ(sim::cell(75, 4).byte, ' ');
    EXPECT_STREQ(current_options.headings[0].text, loaded);
}

}  // namespace

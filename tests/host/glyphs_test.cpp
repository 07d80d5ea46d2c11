// Screen cells to terminal columns: every double-byte glyph covers two
// columns, wide or narrow; narrow box pieces continue their line in the filler
// column; the display decoding agrees with the typed-text encoding.
#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <random>
#include <string>

#include "platform/cp932_table.hpp"
#include "platform/host/terminal/glyphs.hpp"
#include "platform/host/terminal/key_decoder.hpp"

namespace {

// Feeds CP932 bytes to a screen model and checks which glyph, filler and width each cell gives for
// the terminal. cell_glyph is handed a width function, and the small ones here stand for the
// current locale, a terminal that draws everything narrow and one that cannot show a character.
// Tests that use the locale's widths run in a fixture that sets a UTF-8 locale first, because
// wcwidth depends on it. The last tests check the conversions between CP932 and Unicode.
int locale_width(char32_t c) { return wcwidth(static_cast<wchar_t>(c)); }
int always_narrow(char32_t) { return 1; }
int never_shown(char32_t) { return -1; }

struct GlyphsInUtf8 : ::testing::Test {
    void SetUp() override {
        if (!std::setlocale(LC_ALL, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
    }
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

ScreenModel screen_with(const std::string& cp932) {
    ScreenModel s;
    screen_reset(s);
    screen_feed(s, cp932.data(), cp932.size());
    return s;
}

// The column counts bytes, so the second double-byte piece of a row is at 2. In the expected glyph
// a filler of 0 means the glyph itself covers its cells, and a blank or a line piece fills the
// second column of a narrow one.
struct GlyphCase {
    const char* name;
    std::string bytes;
    int column;
    CellGlyph expected;
};

TEST_F(GlyphsInUtf8, CellsMapToGlyphsAndFillers) {
    const GlyphCase cases[] = {
        {"heavy top-left corner continues its line", "\x84\xac\x84\xaa\x84\xad", 0, {0x250F, 0x2501, 2}},
        {"heavy horizontal continues", "\x84\xac\x84\xaa\x84\xad", 2, {0x2501, 0x2501, 2}},
        {"heavy top-right corner ends it", "\x84\xac\x84\xaa\x84\xad", 4, {0x2513, ' ', 2}},
        {"light tee continues with a light line", "\x84\xa5", 0, {0x251C, 0x2500, 2}},
        {"vertical line gets a blank", "\x84\xab", 0, {0x2503, ' ', 2}},
        {"degree sign is narrow here", "\x81\x8b", 0, {0x00B0, ' ', 2}},
        {"kanji is wide", "\x8a\xbf", 0, {0x6F22, 0, 2}},
        {"wave dash decodes to the full-width tilde", "\x81\x60", 0, {0xFF5E, 0, 2}},
        {"a code with no character shows the geta mark", "\x85\x40", 0, {0x3013, 0, 2}},
        {"box bytes are single cells", "\x01\x06\x05", 1, {0x2500, 0, 1}},
        {"half-width katakana", "\xb1", 0, {0xFF71, 0, 1}},
        {"ASCII", "A", 0, {'A', 0, 1}},
        {"a lone lead byte shows a question mark", "\x88 ", 0, {'?', 0, 1}},
    };
    for (const GlyphCase& c : cases) {
        ScreenModel s = screen_with(c.bytes);
        CellGlyph g = cell_glyph(s.cells[0], c.column, locale_width);
        EXPECT_EQ(g.glyph, c.expected.glyph) << c.name;
        EXPECT_EQ(g.filler, c.expected.filler) << c.name;
        EXPECT_EQ(g.cells, c.expected.cells) << c.name;
    }
}

TEST_F(GlyphsInUtf8, TerminalWidthDecidesTheFiller) {
    ScreenModel s = screen_with("\x8a\xbf");
    CellGlyph narrow = cell_glyph(s.cells[0], 0, always_narrow);
    EXPECT_EQ(narrow.glyph, 0x6F22u);
    EXPECT_EQ(narrow.filler, U' ');
    CellGlyph unshown = cell_glyph(s.cells[0], 0, never_shown);
    // A width of -1 means the character cannot be shown. The question mark and a blank still take
    // both columns, so the cells after it stay in place.
    EXPECT_EQ(unshown.glyph, U'?');
    EXPECT_EQ(unshown.filler, U' ');
    EXPECT_EQ(unshown.cells, 2);
}

// Whatever a row holds, its glyphs and fillers take exactly 80 columns and
// each cell starts where its byte column says.
TEST_F(GlyphsInUtf8, RowsNeverShiftColumns) {
    // Lone lead bytes are among the pieces on purpose: one may pair with the first byte of the
    // next piece and change where the following characters begin.
    static const std::string pieces[] = {"A", " ", "\x84\xac", "\x84\xaa", "\x81\x8b", "\x81\x60", "\x8a\xbf", "\xb1",
                                         "\x01", "\x06", "\x82\xa0", "\x81\x40", "\x88", "\xfd", "\x85\x40"};
    // The fixed seed repeats the same rows on each run, so a reported round can be reproduced.
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        // At least 100 bytes fill the 80 columns of the first row and run on into the second, so
        // the row end is covered too, including a double-byte character that falls on it.
        std::string text;
        while (text.size() < 100) text += pieces[random() % (sizeof pieces / sizeof pieces[0])];
        ScreenModel s = screen_with(text);
        for (int row = 0; row < 2; ++row) {
            int terminal_column = 0;
            for (int column = 0; column < screen_columns;) {
                // Checked before each cell, so a failure names the first place where the terminal
                // and the byte columns part.
                ASSERT_EQ(terminal_column, column) << "round " << round;
                CellGlyph g = cell_glyph(s.cells[row], column, locale_width);
                int width = locale_width(g.glyph);
                if (g.filler) width += locale_width(g.filler);
                ASSERT_EQ(width, g.cells) << "round " << round << " column " << column;
                terminal_column += width;
                column += g.cells;
            }
            ASSERT_EQ(terminal_column, screen_columns);
        }
    }
}

TEST(Glyphs, ShownCodesTypeBackAsThemselves) {
    for (const Cp932Pair& p : cp932_table) {
        // Codes below 0x100 are single bytes, and this test is about the double-byte ones.
        if (p.cp932 < 0x100) continue;
        char32_t shown = cp932_to_unicode(p.cp932);
        ASSERT_NE(shown, 0u) << std::hex << p.cp932;
        // The test goes from code to character and back to the code. It does not compare with the
        // table's own Unicode value, since what matters is that typing the shown character gives
        // the same bytes.
        EXPECT_EQ(unicode_to_cp932(shown), p.cp932) << std::hex << p.cp932 << " shown as " << static_cast<unsigned>(shown);
    }
}

TEST_F(GlyphsInUtf8, PlainTextKeepsALeadByteAcrossWrites) {
    // -1 means no lead byte is waiting. The caller keeps this value between calls, so a character
    // split over two writes can be joined.
    int lead = -1;
    char32_t out[8];
    const unsigned char first[] = {'A', 0x93};
    // Only A comes out; 0x93 starts a double-byte character and is held back.
    ASSERT_EQ(cp932_text_to_unicode(first, 2, &lead, out), 1);
    EXPECT_EQ(out[0], U'A');
    EXPECT_EQ(lead, 0x93);
    const unsigned char second[] = {0xFA, '\n', 0x01};
    // The held 0x93 joins 0xFA into one character, the newline passes unchanged and 0x01 becomes a
    // box corner, so three bytes give three characters and nothing is left waiting.
    ASSERT_EQ(cp932_text_to_unicode(second, 3, &lead, out), 3);
    EXPECT_EQ(out[0], U'日');
    EXPECT_EQ(out[1], U'\n');
    EXPECT_EQ(out[2], 0x250Cu);
    EXPECT_EQ(lead, -1);
}

}  // namespace

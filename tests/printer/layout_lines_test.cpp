// Setting text into lines: wrapping, kinsoku, tabs, control codes, form
// feeds, the line-end mark, line ends and bad bytes, each read back as the
// lines of the pages.
#include <gtest/gtest.h>

#include <functional>

#include "tests/printer/layout_support.hpp"

namespace {

using namespace layout_test;
using Lines = std::vector<std::string>;

// `set` changes the small grid before the text is laid out. In `expected`, an entry "--" stands
// between the lines of two pages.
struct LineCase {
    const char* name;
    // A std::string and not a char pointer, because NulAsCaret holds a NUL inside its text and
    // gives its length.
    std::string text;  // UTF-8, set as a UTF-8 file
    std::function<void(OptionBlock&)> set;
    Lines expected;
};

void none(OptionBlock&) {}
// The mode is captured by value, so the returned function stays valid in the table after this call
// has ended.
auto kinsoku(int mode) {
    return [mode](OptionBlock& o) { o.kinsoku = static_cast<std::uint16_t>(mode); };
}
// The count is of copies, not cells: ten of "あ" fill the 20 cells of a line, as twenty of "a" do.
std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// One cell short of a full line, and exactly full. Both have to be defined before the tables that
// use them, since objects of one file are initialized in order of definition.
const std::string a19 = repeat("a", 19), a20 = repeat("a", 20);

class Lines_ : public ::testing::TestWithParam<LineCase> {};

TEST_P(Lines_, SetAsExpected) {
    const LineCase& c = GetParam();
    OptionBlock o = small_grid();
    c.set(o);
    EXPECT_EQ(all_lines(utf8_text(c.text), o), c.expected);
}

// Worked cases on 20 cells. In Kinsoku1ClosingBracketThenFullStop the full line ends in 九」 and 。
// may not start the next; taking down 」 alone would start it with 」, so 九 goes too.
// KinsokuTakesDownEightAtMost moves 三 and seven 」, eight characters; with one more 」 it would take
// nine, so the line breaks where it is full. Tab stops are every 4 cells: after "ab" a tab fills
// 2, at a stop it fills 4. The line-end mark needs no free cell, so it stays on a full line.
const LineCase line_cases[] = {
    {"WrapsAtCharsPerLine", "abcdefghijklmnopqrstuvwxyz", none, {"abcdefghijklmnopqrst", "uvwxyz"}},
    {"DoubleByteNeverSplit", "a" + repeat("あ", 10), none, {"a" + repeat("あ", 9), "あ"}},
    {"FullLineThenLineEndMakesNoEmptyLine", a20 + "\nb", none, {a20, "b"}},
    {"EmptyLinesKept", "a\n\n\nb\n", none, {"a", "", "", "b"}},
    {"OddWidthLeavesLastCellEmpty", "x" + repeat("字", 10),
     [](OptionBlock& o) { o.chars_per_line = 21; }, {"x" + repeat("字", 10)}},
    // A full stop after a full line: with the line-start rule, the last
    // character of the full line goes down with it.
    {"Kinsoku0AllowsFullStopAtStart", "一二三四五六七八九二。あいう", kinsoku(0), {"一二三四五六七八九二", "。あいう"}},
    {"Kinsoku1PushesLastCharacterDown", "一二三四五六七八九二。あいう", kinsoku(1), {"一二三四五六七八九", "二。あいう"}},
    {"Kinsoku2IgnoresLineStart", "一二三四五六七八九二。あいう", kinsoku(2), {"一二三四五六七八九二", "。あいう"}},
    {"Kinsoku3PushesLastCharacterDown", "一二三四五六七八九二。あいう", kinsoku(3), {"一二三四五六七八九", "二。あいう"}},
    {"Kinsoku0AllowsOpeningAtEnd", "一二三四五六七八九「あいう」", kinsoku(0), {"一二三四五六七八九「", "あいう」"}},
    {"Kinsoku1AllowsOpeningAtEnd", "一二三四五六七八九「あいう」", kinsoku(1), {"一二三四五六七八九「", "あいう」"}},
    {"Kinsoku2MovesOpeningDown", "一二三四五六七八九「あいう」", kinsoku(2), {"一二三四五六七八九", "「あいう」"}},
    {"Kinsoku3MovesOpeningDown", "一二三四五六七八九「あいう」", kinsoku(3), {"一二三四五六七八九", "「あいう」"}},
    {"Kinsoku1ClosingBracketThenFullStop", "一二三四五六七八九」。", kinsoku(1), {"一二三四五六七八", "九」。"}},
    {"Kinsoku1ProlongedSoundMark", "アイウエオカキクケコー", kinsoku(1), {"アイウエオカキクケ", "コー"}},
    {"Kinsoku1SmallKana", "あいうえおかきくけがっこう", kinsoku(1), {"あいうえおかきくけ", "がっこう"}},
    {"Kinsoku1IterationMark", "一二三四五六七八九人々", kinsoku(1), {"一二三四五六七八九", "人々"}},
    {"Kinsoku1HalfWidthSmallKana", repeat("ｱ", 19) + "ｶｯﾀ", kinsoku(1), {repeat("ｱ", 19), "ｶｯﾀ"}},
    {"Kinsoku1HalfWidthFullStop", repeat("ｱ", 20) + "｡", kinsoku(1), {repeat("ｱ", 19), "ｱ｡"}},
    {"Kinsoku1AsciiCloser", a19 + "b)", kinsoku(1), {a19, "b)"}},
    {"Kinsoku1AsciiComma", a20 + ",", kinsoku(1), {a19, "a,"}},
    {"Kinsoku2AsciiOpener", a19 + "(b)", kinsoku(2), {a19, "(b)"}},
    {"Kinsoku3BothAtOnce", "一二三四五六七八「九」", kinsoku(3), {"一二三四五六七八", "「九」"}},
    {"KinsokuGivesUpOnAllForbidden", repeat("ー", 11), kinsoku(3), {repeat("ー", 10), "ー"}},
    {"KinsokuTakesDownEightAtMost", "一二三" + repeat("」", 7) + "。", kinsoku(1), {"一二", "三" + repeat("」", 7) + "。"}},
    {"KinsokuBeyondEightBreaksWhenFull", "一二" + repeat("」", 8) + "。", kinsoku(1),
     {"一二" + repeat("」", 8), "。"}},
    {"KinsokuOnlyAtWraps", "あ「\n」い", kinsoku(3), {"あ「", "」い"}},
    {"TabToNextStop", "ab\tc", none, {"ab  c"}},
    {"TabAtLineStart", "\tx", none, {"    x"}},
    {"TabAfterDoubleByte", "あ\tb", none, {"あ  b"}},
    {"TabAfterDoubleByteAtStop", "ああ\tb", none, {"ああ    b"}},
    {"TabWidthEight", "abc\tx", [](OptionBlock& o) { o.tab_width = 8; }, {"abc     x"}},
    {"TabStopsAtLineEnd", repeat("a", 18) + "\tx", none, {repeat("a", 18) + "  ", "x"}},
    {"TabOnFullLineGoesDown", a20 + "\tx", none, {a20, "    x"}},
    // 22 cells and stops every 4: the last stop (24) lies past the line, so
    // a tab in the partial stop after 20 fills the line to its end.
    {"TabInLastPartialStop", repeat("a", 20) + "\tx", [](OptionBlock& o) { o.chars_per_line = 22; },
     {repeat("a", 20) + "  ", "x"}},
    {"TabInLastPartialStopOneLeft", repeat("a", 21) + "\tx", [](OptionBlock& o) { o.chars_per_line = 22; },
     {repeat("a", 21) + " ", "x"}},
    {"TabAfterDoubleByteInLastPartialStop", repeat("あ", 10) + "a\tx", [](OptionBlock& o) { o.chars_per_line = 22; },
     {repeat("あ", 10) + "a ", "x"}},
    {"TabOnFullOddLineGoesDown", repeat("a", 22) + "\tx", [](OptionBlock& o) { o.chars_per_line = 22; },
     {repeat("a", 22), "    x"}},
    {"ControlCodeAsCaret", "a\x01" "b\x1b" "c\x7f" "d", none, {"a^Ab^[c^?d"}},
    {"NulAsCaret", std::string("a\0b", 3), none, {"a^@b"}},
    {"ControlCodeAsSpace", "a\x01" "b", [](OptionBlock& o) { o.control_code_mode = 1; }, {"a b"}},
    {"CaretPairNeverSplit", a19 + "\x01", none, {a19, "^A"}},
    {"FormFeedIgnored", "ab\fcd", none, {"abcd"}},
    {"FormFeedStartsPage", "ab\fcd", [](OptionBlock& o) { o.form_feed_mode = 1; }, {"ab", "--", "cd"}},
    {"FormFeedOnItsOwnLine", "a\n\f\nb", [](OptionBlock& o) { o.form_feed_mode = 1; }, {"a", "--", "b"}},
    {"FormFeedFirstMakesNoBlankPage", "\fa", [](OptionBlock& o) { o.form_feed_mode = 1; }, {"a"}},
    {"FormFeedLastMakesNoBlankPage", "a\n\f", [](OptionBlock& o) { o.form_feed_mode = 1; }, {"a"}},
    {"FormFeedOnFullLine", a20 + "\fb", [](OptionBlock& o) { o.form_feed_mode = 1; }, {a20, "--", "b"}},
    {"FormFeedBeforeLineEnd", "ab\f\ncd", [](OptionBlock& o) { o.form_feed_mode = 1; }, {"ab", "--", "cd"}},
    {"FormFeedCrLf", "ab\r\n\f\r\ncd", [](OptionBlock& o) { o.form_feed_mode = 1; }, {"ab", "--", "cd"}},
    {"TwoFormFeedsOneBreak", "ab\n\f\f\ncd", [](OptionBlock& o) { o.form_feed_mode = 1; }, {"ab", "--", "cd"}},
    // Blanks past a full line with nothing after them make no empty line.
    {"BlanksAfterFullLineMakeNoEmptyLine", a20 + "   \nb", none, {a20, "b"}},
    {"TabAfterFullLineMakesNoEmptyLine", a20 + "\t \r\nb", none, {a20, "b"}},
    {"BlanksAfterFullDoubleByteLine", repeat("あ", 10) + "  \nb", none, {repeat("あ", 10), "b"}},
    {"BlanksAfterFullLineAtTheEnd", a20 + "  ", none, {a20}},
    {"BlanksThenTextStillWrap", a20 + "  b", none, {a20, "  b"}},
    {"BlanksAfterFullLineThenFormFeed", a20 + "  \fb", [](OptionBlock& o) { o.form_feed_mode = 1; },
     {a20, "--", "b"}},
    {"BlanksAfterFullLineThenDelimiter", a20 + "  \nb", [](OptionBlock& o) { o.delimiter_print = 1; },
     {a20 + "↓", "b"}},
    {"DelimiterAtLineEnds", "ab\n\ncd", [](OptionBlock& o) { o.delimiter_print = 1; }, {"ab↓", "↓", "cd"}},
    {"DelimiterOnlyAfterWrappedLinesEnd", a20 + "bb\n", [](OptionBlock& o) { o.delimiter_print = 1; },
     {a20, "bb↓"}},
    {"DelimiterOnFullLine", a20 + "\n", [](OptionBlock& o) { o.delimiter_print = 1; }, {a20 + "↓"}},
    {"LineEndsLfCrLfCr", "a\nb\r\nc\rd", none, {"a", "b", "c", "d"}},
    {"CrLfTwiceIsOneEmptyLine", "a\r\n\r\nb", none, {"a", "", "b"}},
    {"BomSkipped", "\xEF\xBB\xBF" "abc", none, {"abc"}},
    {"DosEndMarkDropped", "abc\n\x1a", none, {"abc"}},
    {"BoxDrawing", "┌─┐\n└─┘", none, {"┌─┐", "└─┘"}},
    {"WideOutsideCp932", "😀😀😀😀😀😀😀😀😀😀😀", none, {repeat("😀", 10), "😀"}},
    {"EmptyFile", "", none, {}},
};

// The case names become part of the test names, so they have to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Layout, Lines_, ::testing::ValuesIn(line_cases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// Line numbers: off, on, across form feeds (a wrapped line taking the next
// number or none: golden/numbers_wrap_*).
struct NumberCase {
    const char* name;
    // print is on at 0 and off at 1. With update 0 a continued line takes the next number, with 1
    // it has none. form_feed 1 makes a form feed start a page.
    std::uint16_t print, update, form_feed;
    std::string text;
    // Each line is written as its number, a colon and its text; a line without a number starts
    // with the colon.
    Lines expected;
};

class LineNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(LineNumbers, AsExpected) {
    const NumberCase& c = GetParam();
    OptionBlock o = small_grid();
    o.line_number_print = c.print;
    o.line_number_update = c.update;
    o.form_feed_mode = c.form_feed;
    // The last argument asks all_lines to put the number in front of each line.
    EXPECT_EQ(all_lines(utf8_text(c.text), o, true), c.expected);
}

const NumberCase number_cases[] = {
    {"Off", 1, 0, 0, a20 + "bb\nc", {":" + a20, ":bb", ":c"}},
    {"EmptyLinesNumbered", 0, 1, 0, "a\n\nb", {"1:a", "2:", "3:b"}},
    {"FormFeedLineKeepsItsNumber", 0, 1, 1, "a\n\f\nb", {"1:a", "--", "3:b"}},
    {"FormFeedInLineContinues", 0, 1, 1, "ab\fcd\ne", {"1:ab", "--", ":cd", "2:e"}},
    {"FormFeedInLineNextNumber", 0, 0, 1, "ab\fcd\ne", {"1:ab", "--", "2:cd", "3:e"}},
    {"FormFeedAtLineEnd", 0, 1, 1, "ab\f\ncd", {"1:ab", "--", "2:cd"}},
    {"BlanksAfterFullLineTakeNoNumber", 0, 0, 0, a20 + "  \nb", {"1:" + a20, "2:b"}},
};

INSTANTIATE_TEST_SUITE_P(Layout, LineNumbers, ::testing::ValuesIn(number_cases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

// Bytes that decode to nothing show as the substitute mark and never stop
// the file; the file is CP932 because it is not UTF-8.
struct BadBytesCase {
    const char* name;
    std::string bytes;
    Lines expected;
};

class BadBytes : public ::testing::TestWithParam<BadBytesCase> {};

TEST_P(BadBytes, ShownAsSubstitute) {
    const BadBytesCase& c = GetParam();
    // raw_text leaves the encoding to be settled from the bytes, where utf8_text would fix it as
    // UTF-8.
    EXPECT_EQ(all_lines(raw_text(c.bytes), small_grid()), c.expected);
}

// A lead byte takes the next byte only if that can be a trail byte: in "\x81\x39" the lead becomes
// the mark and 9 is read again as itself, and before a line end the line still ends. A complete
// pair with no character, "\xF0\x40", gives one mark, not two. The last two cases hold two codes
// for the same character, and both decode to it.
const BadBytesCase bad_cases[] = {
    {"LeadByteBeforeLineEnd", "a\x81\nb", {"a〓", "b"}},
    {"LeadByteAtEnd", "a\x81", {"a〓"}},
    {"LeadByteWithoutTrail", "\x81\x39", {"〓9"}},
    {"SingleBytesWithNoCharacter", "\x80\xA0\xFD\xFE\xFF", {"〓〓〓〓〓"}},
    {"UserDefinedArea", "\xF0\x40x", {"〓x"}},
    {"GoodCp932AroundBad", "\x82\xA0\xFF\x82\xA2", {"あ〓い"}},
    {"HalfWidthKatakana", "\xB1\xB2\xDF", {"ｱｲﾟ"}},
    {"IbmExtensionKanji", "\xFA\x5C\xED\x40", {"纊纊"}},
    {"NecDuplicate", "\x87\x90\x81\xE0", {"≒≒"}},
};

INSTANTIATE_TEST_SUITE_P(Layout, BadBytes, ::testing::ValuesIn(bad_cases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(Layout, InvalidUtf8MarkedAsUtf8StillSets) {
    // 0xC3 lacks its second byte, so it gives one mark and the parenthesis after it is kept. The
    // cut-off sequence 0xE3 0x81 gives a mark for each byte, and the line feed behind it still
    // ends the line.
    SourceText t = utf8_text("a\xC3(\xE3\x81\n\xF8" "b");
    EXPECT_EQ(all_lines(t, small_grid()), (Lines{"a〓(〓〓", "〓b"}));
}

TEST(Layout, Utf8AndCp932CopiesGiveTheSamePages) {
    // The text mixes what could differ between the two encodings: full and half width kana, box
    // drawing, circled digits, a tab, a control code and both kinds of line end.
    const std::string text =
        "「吾輩は猫である。」名前はまだ無い。\tどこで生れたかとんと見当がつかぬ。\r\n"
        "ｱｲｳｴｵ ABC ┌──┐ ①② \x01 ～\n\n"
        "何でも薄暗いじめじめした所でニャーニャー泣いていた事だけは記憶している。";
    OptionBlock o = small_grid();
    o.kinsoku = 3;
    o.line_number_print = 0;
    o.delimiter_print = 1;
    SourceText u = utf8_text(text), s = cp932_text(text);
    settle_encoding(s);
    // Without this the test could compare two UTF-8 readings and prove nothing about CP932.
    ASSERT_FALSE(s.utf8);
    EXPECT_EQ(all_lines(u, o, true), all_lines(s, o, true));
    // and cell widths agree glyph by glyph
    std::vector<PageMark> mu, ms;
    // Each copy gets its own marks, and a mark is used with the text it was made from.
    paginate(u, check_options(o), mu);
    paginate(s, check_options(o), ms);
    // A fatal check, because the loop below uses one index for both lists of marks.
    ASSERT_EQ(mu.size(), ms.size());
    for (std::size_t p = 0; p < mu.size(); ++p) {
        LogicalPage pu, ps;
        typeset_page(u, check_options(o), mu[p], pu);
        typeset_page(s, check_options(o), ms[p], ps);
        for (std::size_t l = 0; l < pu.columns[0].size(); ++l) {
            const auto& gu = pu.columns[0][l].glyphs;
            const auto& gs = ps.columns[0][l].glyphs;
            ASSERT_EQ(gu.size(), gs.size());
            for (std::size_t g = 0; g < gu.size(); ++g) {
                // Equal lines of text do not show this: the strings compared above carry neither
                // the cells nor the kind of a glyph.
                EXPECT_EQ(gu[g].cells, gs[g].cells);
                EXPECT_EQ(gu[g].kind, gs[g].kind);
            }
        }
    }
}

TEST(Layout, GlyphKinds) {
    OptionBlock o = small_grid();
    o.delimiter_print = 1;
    LogicalPage page;
    std::vector<PageMark> marks;
    // Four characters and a line end make six glyphs: a, then ^ and A for the control code, the
    // box drawing line, the GETA MARK and the line-end mark.
    SourceText t = raw_text("a\x01\xE2\x94\x80\xE3\x80\x93\n");
    paginate(t, check_options(o), marks);
    typeset_page(t, check_options(o), marks[0], page);
    ASSERT_EQ(page.columns.size(), 1u);
    // This refers into `page`, so it is good only until typeset_page fills the page again below.
    const auto& g = page.columns[0].at(0).glyphs;
    ASSERT_EQ(g.size(), 6u);
    EXPECT_EQ(g[0].kind, glyph_text);
    EXPECT_EQ(g[1].kind, glyph_control);
    // Both halves of "^A" have the control kind, not just the caret.
    EXPECT_EQ(g[2].kind, glyph_control);
    EXPECT_EQ(g[3].kind, glyph_rule);
    EXPECT_EQ(g[3].cells, 2);  // box drawing is double-byte in CP932
    EXPECT_EQ(g[4].kind, glyph_text);  // a real GETA MARK in the text is text
    EXPECT_EQ(g[5].kind, glyph_delimiter);
    // These bytes are not UTF-8 and are read as CP932: 0xFF is a single byte and 0xF0 0x40 a pair.
    // Each gives one mark, as wide as the bytes it replaces, 1 cell and 2.
    SourceText bad = raw_text("\xFF\xF0\x40");
    paginate(bad, check_options(o), marks);
    typeset_page(bad, check_options(o), marks[0], page);
    const auto& b = page.columns[0].at(0).glyphs;
    // Two glyphs, though the page held six before: typeset_page replaces what is there and does
    // not add to it.
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].kind, glyph_substitute);
    EXPECT_EQ(b[0].cells, 1);
    EXPECT_EQ(b[1].kind, glyph_substitute);
    EXPECT_EQ(b[1].cells, 2);
}

// These widths decide where a line is full: ten 😀 of 2 cells fill the 20 of the small grid, and
// the eleventh wraps. A character with a CP932 form takes its width from that form; one without
// goes by whether it is wide or narrow.
TEST(Layout, CellWidths) {
    EXPECT_EQ(cells_of(U'a'), 1u);
    EXPECT_EQ(cells_of(U'ｱ'), 1u);
    EXPECT_EQ(cells_of(U'あ'), 2u);
    EXPECT_EQ(cells_of(U'α'), 2u);   // double-byte in CP932, though narrow elsewhere
    EXPECT_EQ(cells_of(U'─'), 2u);
    EXPECT_EQ(cells_of(U'é'), 1u);   // no CP932 form, narrow
    EXPECT_EQ(cells_of(U'한'), 2u);  // no CP932 form, wide
    EXPECT_EQ(cells_of(U'😀'), 2u);
}

}  // namespace

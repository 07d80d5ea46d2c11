// Characters as clusters on the grid: composing to NFC, marks and variation
// selectors kept with their base, default-ignorable characters taking no
// cell, the cells of ambiguous-width characters, and page marks that never
// fall inside a cluster.
#include <gtest/gtest.h>

#include "tests/printer/layout_support.hpp"

namespace {

using namespace layout_test;

struct ClusterCase {
    const char* name;
    std::string text;      // UTF-8, set as a UTF-8 file on one line
    std::string clusters;  // the line's glyphs, "|" between them
    std::string cells;     // the cells of each glyph
};

class Clusters : public ::testing::TestWithParam<ClusterCase> {};

TEST_P(Clusters, SetAsOneGlyphEach) {
    const ClusterCase& c = GetParam();
    SourceText t = utf8_text(c.text);
    std::vector<PageMark> marks;
    paginate(t, check_options(small_grid()), marks);
    LogicalPage page;
    typeset_page(t, check_options(small_grid()), marks.at(0), page);
    ASSERT_EQ(page.columns.at(0).size(), 1u);
    const GridLine& line = page.columns[0][0];
    EXPECT_EQ(line_clusters(line), c.clusters);
    EXPECT_EQ(line_cells(line), c.cells);
}

const ClusterCase cluster_cases[] = {
    // Composed to NFC where a precomposed character exists.
    {"DecomposedKanaComposes", "か\u3099キ\u309A", "が|キ\u309A", "22"},
    {"DecomposedAcuteComposes", "cafe\u0301", "c|a|f|é", "1111"},
    {"MarksReorderAndCompose", "a\u0323\u0302", "ậ", "1"},
    // Marks with no precomposed form stay with their base, in its cells.
    {"MarkWithoutPrecomposedForm", "q\u0301あ\u3099", "q\u0301|あ\u3099", "12"},
    {"IdeographicVariationSelector", "葛\U000E0100城", "葛\U000E0100|城", "22"},
    {"EmojiPresentationTakesTwo", "\u2764\uFE0F\u2764", "\u2764\uFE0F|\u2764", "21"},
    {"TextPresentationKeepsWidth", "\u2764\uFE0E", "\u2764\uFE0E", "1"},
    {"EmojiZwjSequence", "\U0001F468\u200D\U0001F469\u200D\U0001F467!",
     "\U0001F468\u200D\U0001F469\u200D\U0001F467|!", "21"},
    {"SkinToneModifier", "\U0001F44D\U0001F3FD", "\U0001F44D\U0001F3FD", "2"},
    {"Flag", "\U0001F1EF\U0001F1F5\U0001F1EF", "\U0001F1EF\U0001F1F5|\U0001F1EF", "21"},
    {"HangulJamoCompose", "\u1100\u1161\u11A8", "각", "2"},
    // The half-width voiced sound mark takes its own cell, as in CP932.
    {"HalfWidthVoicedMarkOwnCell", "ｶﾞﾊﾟ", "ｶ|ﾞ|ﾊ|ﾟ", "1111"},
    // Kept as written: NFC would replace them one for one.
    {"CompatibilityIdeographKept", "\uF929\u212B", "\uF929|\u212B", "21"},
    // Default ignorables: no cell, no glyph.
    {"ZeroWidthSpace", "a\u200Bb", "a|b", "11"},
    {"ByteOrderMarkInMidFile", "a\uFEFFb", "a|b", "11"},
    {"SoftHyphen", "hy\u00ADphen", "h|y|p|h|e|n", "111111"},
    {"WordJoinerAndBidiMarks", "a\u2060\u200E\u202Ab", "a|b", "11"},
    {"VariationSelectorAlone", "\uFE0Fa", "a", "1"},
    {"ZeroWidthJoinerAlone", "\u200D\u200Ca", "a", "1"},
    {"VariationSelectorAfterTab", "\t\uFE00x", " | | | |x", "11111"},
    // A mark with no base before it (after a tab) is a cluster of its own.
    {"MarkAfterTab", "\t\u0301", " | | | |\u0301", "11111"},
    // Widths of ambiguous characters: Japanese punctuation and symbols two,
    // letters one.
    {"EmDashes", "——", "—|—", "22"},
    {"HorizontalBars", "――", "―|―", "22"},
    {"Ellipses", "……‥", "…|…|‥", "222"},
    {"ReferenceMarkAndCircles", "※○●◎", "※|○|●|◎", "2222"},
    {"ArithmeticSigns", "±×÷", "±|×|÷", "222"},
    {"QuotesAndDagger", "“”‘’†", "“|”|‘|’|†", "22222"},
    {"ArrowsAndCircledNumbers", "→①Ⅻ", "→|①|Ⅻ", "222"},
    {"AccentedLatin", "naïve", "n|a|ï|v|e", "11111"},
    {"Greek", "αβΩ", "α|β|Ω", "111"},
    {"Cyrillic", "Яблоко", "Я|б|л|о|к|о", "111111"},
    {"LatinOneSigns", "¢£¬µ", "¢|£|¬|µ", "1111"},
    // The backslash is a backslash and the yen sign a yen sign.
    {"BackslashAndYen", "C:\\¥", "C|:|\\|¥", "1111"},
};

INSTANTIATE_TEST_SUITE_P(Layout, Clusters, ::testing::ValuesIn(cluster_cases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(Layout, Cp932BackslashIsBackslash) {
    // 0x5C of a CP932 file is the backslash, as in UTF-8 text; the yen sign
    // is the double-byte 0x818F.
    SourceText t = raw_text("\x83\x41 C:\x5C\x81\x8F");
    settle_encoding(t);
    ASSERT_FALSE(t.utf8);
    EXPECT_EQ(all_lines(t, small_grid()), (std::vector<std::string>{"ア C:\\￥"}));
}

TEST(Layout, ClusterNeverSplitAtWrap) {
    // The accent goes down with its letter; a page mark points at the letter.
    const std::string a19(19, 'a');
    OptionBlock o = small_grid();  // 20 lines a page
    SourceText t = utf8_text(std::string(19, '\n') + a19 + "xe\u0301\u0301z");
    std::vector<PageMark> marks;
    paginate(t, check_options(o), marks);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[1].offset, 19u + 20u);  // at the 'e'
    LogicalPage page;
    typeset_page(t, check_options(o), marks[1], page);
    EXPECT_EQ(line_clusters(page.columns[0].at(0)), "é\u0301|z");
}

TEST(Layout, ClusterCompletedAtLineEnd) {
    // The letter fills the line and its mark follows: the mark stays with
    // it; an emoji that becomes two cells wide with its selector no longer
    // fits and goes down whole.
    const std::string a19(19, 'a');
    using Lines = std::vector<std::string>;
    EXPECT_EQ(all_lines(utf8_text(a19 + "x\u0301y"), small_grid()), (Lines{a19 + "x\u0301", "y"}));
    EXPECT_EQ(all_lines(utf8_text(a19 + "\u2764\uFE0Fy"), small_grid()), (Lines{a19, "\u2764\uFE0Fy"}));
    EXPECT_EQ(all_lines(utf8_text(a19 + "\u1100\u1161y"), small_grid()), (Lines{a19, "가y"}));
    // A mark after a zero width space has no base to join.
    EXPECT_EQ(all_lines(utf8_text("a\u200B\u0301"), small_grid()), (Lines{"a\u0301"}));
    SourceText t = utf8_text("a\u200B\u0301");
    std::vector<PageMark> marks;
    paginate(t, check_options(small_grid()), marks);
    LogicalPage page;
    typeset_page(t, check_options(small_grid()), marks[0], page);
    EXPECT_EQ(line_clusters(page.columns[0].at(0)), "a|\u0301");
}

TEST(Layout, IgnorableAfterFullLineMakesNoEmptyLine) {
    const std::string a20(20, 'a');
    EXPECT_EQ(all_lines(utf8_text(a20 + "\u200B\nb"), small_grid()), (std::vector<std::string>{a20, "b"}));
    EXPECT_EQ(all_lines(utf8_text(a20 + "\uFEFFb"), small_grid()), (std::vector<std::string>{a20, "b"}));
}

TEST(Layout, LongClusterKeepsItsFirstMarks) {
    // A base with more marks than a glyph keeps: the first ones stay, the
    // rest are read with it and dropped; nothing spills into cells.
    std::string text = "x";
    for (int i = 0; i < 100; ++i) text += "\u0301";
    text += "y";
    SourceText t = utf8_text(text);
    std::vector<PageMark> marks;
    paginate(t, check_options(small_grid()), marks);
    LogicalPage page;
    typeset_page(t, check_options(small_grid()), marks[0], page);
    const GridLine& line = page.columns[0].at(0);
    ASSERT_EQ(line.glyphs.size(), 2u);
    EXPECT_EQ(line.glyphs[0].extra_count, 31u);
    EXPECT_EQ(line.glyphs[1].cp, U'y');
}

TEST(Layout, KinsokuReadsClusterBase) {
    // A small kana with a variation selector is still a small kana.
    OptionBlock o = small_grid();
    o.kinsoku = 1;
    EXPECT_EQ(all_lines(utf8_text("あいうえおかきくけこっ\uFE00た"), o),
              (std::vector<std::string>{"あいうえおかきくけ", "こっ\uFE00た"}));
}

}  // namespace

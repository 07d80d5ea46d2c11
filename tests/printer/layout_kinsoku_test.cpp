// Kinsoku class by class, each at the end of a full line: a character no
// line starts with is taken down with the character before it, one no line
// ends with goes down to the next line, an inseparable pair stays together;
// and the manual page lists every class with its characters.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string_view>

#include "printer/layout/kinsoku.hpp"
#include "tests/printer/layout_support.hpp"

namespace {

using namespace layout_test;
using Lines = std::vector<std::string>;

enum Place { starts_next_line, ends_full_line, pair_across_line_end };

struct KinsokuCase {
    const char* name;
    std::string ch;  // the character (or cluster) under test; a pair: its second half
    Place place;
    std::string first = "";  // a pair's first half
};

class KinsokuClasses : public ::testing::TestWithParam<KinsokuCase> {};

// A line of 18 cells of kanji, then the character: on the 20-cell grid it
// would start the next line, or end this one.
TEST_P(KinsokuClasses, KeptOffTheLineEnd) {
    const KinsokuCase& c = GetParam();
    const std::string kanji = "一二三四五六七八九";  // 18 cells
    OptionBlock o = small_grid();
    SourceText probe = utf8_text(c.ch);
    std::vector<PageMark> marks;
    paginate(probe, check_options(o), marks);
    LogicalPage page;
    typeset_page(probe, check_options(o), marks[0], page);
    const unsigned cells = page.columns[0].at(0).glyphs.at(0).cells;
    const std::string fill = cells == 2 ? "" : "a";  // a one-cell character ends the line one cell later
    std::string text;
    Lines with_rule, without_rule;
    int mode = 1;
    switch (c.place) {
    case starts_next_line:
        // The full line is kanji + 二, the character would start the next.
        text = kanji + "二" + c.ch + "あ";
        with_rule = {kanji, "二" + c.ch + "あ"};
        without_rule = {kanji + "二", c.ch + "あ"};
        break;
    case ends_full_line:
        text = kanji + fill + c.ch + "あ";
        with_rule = {kanji + fill, c.ch + "あ"};
        without_rule = {kanji + fill + c.ch, "あ"};
        mode = 2;
        break;
    case pair_across_line_end:
        text = kanji + c.first + c.ch;
        with_rule = {kanji, c.first + c.ch};
        without_rule = {kanji + c.first, c.ch};
        break;
    }
    o.kinsoku = static_cast<std::uint16_t>(mode);
    EXPECT_EQ(all_lines(utf8_text(text), o), with_rule);
    o.kinsoku = 0;
    EXPECT_EQ(all_lines(utf8_text(text), o), without_rule);
    if (c.place == pair_across_line_end) {
        o.kinsoku = 2;  // either rule keeps a pair together
        EXPECT_EQ(all_lines(utf8_text(text), o), with_rule);
    }
}

const KinsokuCase kinsoku_cases[] = {
    {"Cl01OpeningBracket", "「", ends_full_line},
    {"Cl01WhiteParenthesis", "⦅", ends_full_line},
    {"Cl01FullWidthWhiteParenthesis", "｟", ends_full_line},
    {"Cl01OpeningQuote", "“", ends_full_line},
    {"Cl01Guillemet", "«", ends_full_line},
    {"Cl02ClosingBracket", "』", starts_next_line},
    {"Cl02WhiteParenthesis", "⦆", starts_next_line},
    {"Cl02ClosingQuote", "”", starts_next_line},
    {"Cl03Hyphen", "‐", starts_next_line},
    {"Cl03WaveDash", "〜", starts_next_line},
    {"Cl03FullWidthTilde", "～", starts_next_line},
    {"Cl03DoubleHyphen", "゠", starts_next_line},
    {"Cl03EnDash", "–", starts_next_line},
    {"Cl04Question", "？", starts_next_line},
    {"Cl04DoubleExclamation", "‼", starts_next_line},
    {"Cl05MiddleDot", "・", starts_next_line},
    {"Cl05Colon", "：", starts_next_line},
    {"Cl06FullStop", "。", starts_next_line},
    {"Cl07Comma", "、", starts_next_line},
    {"Cl08Ellipses", "…", pair_across_line_end, "…"},
    {"Cl08TwoDotLeaders", "‥", pair_across_line_end, "‥"},
    {"Cl08EmDashes", "—", pair_across_line_end, "—"},
    {"Cl08HorizontalBars", "―", pair_across_line_end, "―"},
    {"Cl08RepeatMark", "〵", pair_across_line_end, "〳"},
    {"Cl08VoicedRepeatMark", "〵", pair_across_line_end, "〴"},
    {"Cl09IterationMark", "ゝ", starts_next_line},
    {"Cl10ProlongedSoundMark", "ー", starts_next_line},
    {"Cl11SmallKana", "ゃ", starts_next_line},
    {"Cl11SmallKatakanaKe", "ヶ", starts_next_line},
    {"Cl11AinuSmallKana", "ㇰ", starts_next_line},
    {"Cl11AinuSmallKanaWithMark", "ㇷ\u309A", starts_next_line},
    {"DittoMark", "〃", starts_next_line},
    {"HalfWidthClosingBracket", "｣", starts_next_line},
    {"HalfWidthOpeningBracket", "｢", ends_full_line},
    {"AsciiClosingParenthesis", ")", starts_next_line},
    {"AsciiOpeningBracket", "[", ends_full_line},
};

INSTANTIATE_TEST_SUITE_P(Layout, KinsokuClasses, ::testing::ValuesIn(kinsoku_cases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(Layout, Cp932WaveDashStartsNoLine) {
    // 0x8160 reads as U+FF5E, a hyphen of cl-03; 0x815C as U+2015, a dash
    // of cl-08.
    OptionBlock o = small_grid();
    o.kinsoku = 1;
    SourceText wave = cp932_text("一二三四五六七八九二～い");
    settle_encoding(wave);
    ASSERT_FALSE(wave.utf8);
    EXPECT_EQ(all_lines(wave, o), (Lines{"一二三四五六七八九", "二～い"}));
    SourceText dashes = cp932_text("一二三四五六七八九――い");
    settle_encoding(dashes);
    EXPECT_EQ(all_lines(dashes, o), (Lines{"一二三四五六七八九", "――い"}));
}

TEST(Layout, InseparableOnlyWhenBothOfTheClass) {
    // An ellipsis after a kanji may start a line when the line-start rule
    // is off; the pair rule does not hold it.
    OptionBlock o = small_grid();
    o.kinsoku = 2;
    EXPECT_EQ(all_lines(utf8_text("一二三四五六七八九十…"), o), (Lines{"一二三四五六七八九十", "…"}));
}

TEST(Layout, InseparablePairsTakeDownAtMostEight) {
    // A full line of dashes: nowhere to break by the rules, so it breaks
    // where it is full.
    OptionBlock o = small_grid();
    o.kinsoku = 3;
    std::string dashes;
    for (int i = 0; i < 11; ++i) dashes += "―";
    EXPECT_EQ(all_lines(utf8_text(dashes), o), (Lines{dashes.substr(0, 30), "―"}));
}

std::string code_points(std::u32string_view chars) {
    std::string out;
    char buffer[16];
    for (char32_t cp : chars) {
        std::snprintf(buffer, sizeof buffer, "%sU+%04X", out.empty() ? "" : " ", static_cast<unsigned>(cp));
        out += buffer;
    }
    return out;
}

TEST(Layout, ManualListsEveryKinsokuClass) {
    std::ifstream in(QXSET_SOURCE_DIR "/man/QXW.EXE.1");
    std::stringstream page;
    page << in.rdbuf();
    const std::string text = page.str();
    for (std::size_t i = 0; i < kinsoku_class_count; ++i) {
        const KinsokuClass& c = kinsoku_classes[i];
        // Each class has a string of its characters, written as code points
        // where the page is typeset (and as the characters on a terminal).
        std::string line = std::string(".el .ds kin-") + c.id + " " + code_points(c.chars) + "\n";
        EXPECT_NE(text.find(line), std::string::npos) << line;
        EXPECT_NE(text.find(std::string("\\*[kin-") + c.id + "]"), std::string::npos) << c.id;
    }
}

}  // namespace

// Pages: how many a text makes per lines_per_page and columns, marks that
// typeset a page again exactly as in sequence, records holding any values,
// and the order of pages on the sheets.
#include <gtest/gtest.h>

#include "tests/printer/layout_support.hpp"

namespace {

using namespace layout_test;

std::string numbered_lines(int count, const char* end = "\n") {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + end;
    return text;
}

struct PageCountCase {
    int lines;
    std::uint16_t lines_per_page, columns;
    // The lines divided by lines_per_page times columns, rounded up, and at least 1: 101 lines at
    // 25 by 2 need 3 pages, and an empty text still makes one. A columns value of 0 counts as one
    // column here, so 41 lines at 20 make 3 pages, not 2.
    std::size_t pages;
};

class PageCount : public ::testing::TestWithParam<PageCountCase> {};

TEST_P(PageCount, PerLinesPerPageAndColumns) {
    const PageCountCase& c = GetParam();
    OptionBlock o = small_grid();
    o.lines_per_page = c.lines_per_page;
    o.columns = c.columns;
    std::vector<PageMark> marks;
    paginate(utf8_text(numbered_lines(c.lines)), check_options(o), marks);
    EXPECT_EQ(marks.size(), c.pages);
    // without a line end after the last line, the same count
    paginate(utf8_text(numbered_lines(c.lines).substr(0, numbered_lines(c.lines).size() - (c.lines ? 1 : 0))), check_options(o),
             marks);
    // marks still holds the result of the first call, so this also fails if paginate appends to
    // the vector instead of replacing what is in it.
    EXPECT_EQ(marks.size(), c.pages);
}

INSTANTIATE_TEST_SUITE_P(Layout, PageCount,
                         ::testing::Values(PageCountCase{0, 20, 1, 1}, PageCountCase{1, 20, 1, 1},
                                           PageCountCase{20, 20, 1, 1}, PageCountCase{21, 20, 1, 2},
                                           PageCountCase{100, 20, 1, 5}, PageCountCase{101, 20, 1, 6},
                                           PageCountCase{100, 50, 1, 2}, PageCountCase{100, 25, 2, 2},
                                           PageCountCase{101, 25, 2, 3}, PageCountCase{300, 20, 5, 3},
                                           PageCountCase{41, 20, 0, 3}));

// Every page typeset from its mark is the page the sequence makes: the
// chain of next marks from the first is the list paginate gives, page for
// page, with wraps, kinsoku pulls and form feeds across page boundaries.
TEST(Layout, PageFromItsMarkEqualsPageInSequence) {
    std::string text;
    // The wide characters alone take 56 cells, so each of these lines wraps over at least three
    // rows of 20 and page ends fall inside lines as well as between them.
    for (int i = 0; i < 60; ++i) {
        text += "一二三四五六七八九二。あいう「えお」\tかきくけこさしすせそ" + std::to_string(i);
        text += i % 7 == 3 ? "\f" : "\n";
        // At i = 38 both conditions hold (38 % 7 is 3, 38 % 11 is 5), which puts two form feeds
        // directly after each other.
        if (i % 11 == 5) text += "\f\n";
    }
    for (std::uint16_t update : {0, 1}) {
        OptionBlock o = small_grid();
        o.kinsoku = 3;
        o.line_number_print = 0;
        o.line_number_update = update;
        o.form_feed_mode = 1;
        o.columns = 2;
        SourceText t = utf8_text(text);
        std::vector<PageMark> marks;
        paginate(t, check_options(o), marks);
        ASSERT_GT(marks.size(), 3u);
        PageMark at = marks[0];
        // Declared outside the page loop, so the first number on a page is compared with the last
        // one of the page before.
        std::uint32_t last_number = 0;
        for (std::size_t p = 0; p < marks.size(); ++p) {
            EXPECT_EQ(at.offset, marks[p].offset) << "page " << p;
            EXPECT_EQ(at.line_number, marks[p].line_number) << "page " << p;
            EXPECT_EQ(at.continuation, marks[p].continuation) << "page " << p;
            EXPECT_EQ(at.skip_cells, marks[p].skip_cells) << "page " << p;
            LogicalPage in_sequence, again;
            PageMark next;
            typeset_page(t, check_options(o), at, in_sequence, next);
            // The longer call above starts from the chained mark and hands back the next one; this
            // one starts from the stored mark alone. Equal rows show that a mark carries all the
            // state a page needs from those before it.
            typeset_page(t, check_options(o), marks[p], again);
            EXPECT_EQ(page_lines(in_sequence, true), page_lines(again, true)) << "page " << p;
            // line numbers go on from page to page
            for (const auto& column : again.columns)
                for (const GridLine& line : column)
                    if (line.number) {
                        EXPECT_GT(line.number, last_number);
                        last_number = line.number;
                    }
            at = next;
        }
        // After the last page the chain has to stand at the end of the text, with nothing left
        // over. The text itself ends in a form feed, since 59 % 7 is 3.
        EXPECT_EQ(at.offset, t.bytes.size());
    }
}

TEST(Layout, MarkInsideWrappedLine) {
    OptionBlock o = small_grid();
    o.line_number_print = 0;
    o.line_number_update = 1;
    std::string text = numbered_lines(19) + std::string(50, 'x') + "\nend\n";
    SourceText t = utf8_text(text);
    std::vector<PageMark> marks;
    paginate(t, check_options(o), marks);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_TRUE(marks[1].continuation);
    // The cells of the source line already set on earlier pages: one full row of 20.
    EXPECT_EQ(marks[1].skip_cells, 20u);
    EXPECT_EQ(marks[1].line_number, 20u);
    LogicalPage page;
    typeset_page(t, check_options(o), marks[1], page);
    EXPECT_EQ(page_lines(page, true), (std::vector<std::string>{":" + std::string(20, 'x'), ":" + std::string(10, 'x'),
                                                                 "21:end"}));
}

// A record from a file may hold any word: checked, it keeps to the form's
// rules and the layout never runs without bound.
TEST(Layout, AnyRecordValuesClamped) {
    // 700 characters are more than the widest line allowed, 500, so this line wraps whatever
    // chars_per_line is clamped to.
    SourceText t = utf8_text(numbered_lines(30) + std::string(700, 'y') + "\t\x01" "z\n");
    struct Words {
        std::uint16_t chars, lines, columns, tab, kinsoku, numbers, update;
    };
    // In order: zeros with values too large, the largest word everywhere, values just outside a
    // limit (19 below 20, 6 above 5, 4 above 3), and 501 just above 500 beside values that are
    // kept.
    const Words cases[] = {{0, 0, 9, 0, 7, 9, 9},
                           {65535, 65535, 65535, 65535, 65535, 65535, 65535},
                           {19, 19, 6, 1, 4, 2, 2},
                           {501, 501, 5, 65, 3, 0, 0}};
    for (const Words& w : cases) {
        OptionBlock o = small_grid();
        o.chars_per_line = w.chars;
        o.lines_per_page = w.lines;
        o.columns = w.columns;
        o.tab_width = w.tab;
        o.kinsoku = w.kinsoku;
        o.line_number_print = w.numbers;
        o.line_number_update = w.update;
        // The limits below are taken from the checked record, not from o, whose raw words may be 0
        // or 65535.
        OptionBlock c = check_options(o).record();
        std::vector<PageMark> marks;
        paginate(t, check_options(o), marks);
        ASSERT_FALSE(marks.empty());
        for (const PageMark& mark : marks) {
            LogicalPage page;
            typeset_page(t, check_options(o), mark, page);
            // A columns value of 0 passes the check unchanged, and its pages still have one
            // column.
            EXPECT_EQ(page.columns.size(), c.columns ? c.columns : 1u);
            for (const auto& column : page.columns) {
                EXPECT_LE(column.size(), c.lines_per_page);
                for (const GridLine& line : column) {
                    unsigned cells = 0;
                    for (const GridGlyph& g : line.glyphs) cells += g.cells;
                    EXPECT_LE(cells, c.chars_per_line);
                }
            }
        }
    }
    OptionBlock o = small_grid();
    o.chars_per_line = 0;
    o.lines_per_page = 0;
    o.columns = 9;
    o.tab_width = 0;
    o.kinsoku = 7;
    OptionBlock c = check_options(o).record();
    EXPECT_EQ(c.chars_per_line, 20);
    EXPECT_EQ(c.lines_per_page, 20);
    EXPECT_EQ(c.columns, 5);
    EXPECT_EQ(c.tab_width, 2);
    EXPECT_EQ(c.kinsoku, 3);
    o.chars_per_line = 65535;
    o.slant_angle = 80;
    o.first_page_number = 0;
    o.headings[2].position = 9;
    c = check_options(o).record();
    EXPECT_EQ(c.chars_per_line, 500);
    EXPECT_EQ(c.slant_angle, 60);
    // The angle goes to the nearest multiple of 60, halves upward, and no higher than 360: 250
    // gives 240, 270 gives 300, and 400 would round to 420 but stops at 360.
    for (auto [given, read] : {std::pair{100, 120}, {90, 120}, {250, 240}, {270, 300}, {280, 300}, {400, 360}, {300, 300}, {0, 0}}) {
        o.slant_angle = static_cast<std::uint16_t>(given);
        EXPECT_EQ(check_options(o)->slant_angle, read) << given;
    }
    // c was taken before the loop changed o.slant_angle, and still holds the record with first
    // page number 0 and position 9 checked.
    EXPECT_EQ(c.first_page_number, 1);
    EXPECT_EQ(c.headings[2].position, 3);
    o.paper_size = 7;
    EXPECT_EQ(check_options(o)->paper_size, 3);  // A3, for the grid and the spooler alike
}

// The order of pages on the sheets.
struct OrderCase {
    const char* name;
    std::size_t pages;
    std::uint16_t columns, odd_even;
    unsigned copies;
    // Page indexes count from 0, and -1 is an empty place. With one page to a face, right is
    // always -1.
    std::vector<SheetFace> faces;
    // Index in faces where the second pass begins; equal to the number of faces when there is only
    // one pass.
    std::size_t second_pass;
};

class PageOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(PageOrder, AsExpected) {
    const OrderCase& c = GetParam();
    OptionBlock o = small_grid();
    o.columns = c.columns;
    o.odd_even_split = c.odd_even;
    PrintOrder order;
    order_pages(c.pages, check_options(o), c.copies, order);
    // Has to stop the test on a mismatch, because the loop indexes order.faces by the expected
    // count.
    ASSERT_EQ(order.faces.size(), c.faces.size());
    for (std::size_t i = 0; i < c.faces.size(); ++i) {
        EXPECT_EQ(order.faces[i].left, c.faces[i].left) << "face " << i;
        EXPECT_EQ(order.faces[i].right, c.faces[i].right) << "face " << i;
    }
    EXPECT_EQ(order.second_pass, c.second_pass);
}

// With odd_even set, all copies of the fronts come before all copies of the backs: 3 pages twice
// give 0, 2, 0, 2, then 1, blank, 1, blank, split at 4. The blank keeps both passes equally long.
// Columns 0 pairs pages on a face and takes no notice of odd_even. Copies are held to 1 through
// 16.
const OrderCase order_cases[] = {
    {"Plain", 3, 1, 0, 1, {{0, -1}, {1, -1}, {2, -1}}, 3},
    {"CopiesCollated", 2, 1, 0, 3, {{0, -1}, {1, -1}, {0, -1}, {1, -1}, {0, -1}, {1, -1}}, 6},
    {"CopiesClamped", 1, 1, 0, 40, std::vector<SheetFace>(16, SheetFace{0, -1}), 16},
    {"NoCopiesIsOne", 1, 1, 0, 0, {{0, -1}}, 1},
    {"OddEvenEven", 4, 1, 1, 1, {{0, -1}, {2, -1}, {1, -1}, {3, -1}}, 2},
    {"OddEvenOddCountBlankBack", 5, 1, 1, 1, {{0, -1}, {2, -1}, {4, -1}, {1, -1}, {3, -1}, {-1, -1}}, 3},
    {"OddEvenCopies", 3, 1, 1, 2, {{0, -1}, {2, -1}, {0, -1}, {2, -1}, {1, -1}, {-1, -1}, {1, -1}, {-1, -1}}, 4},
    {"OddEvenSinglePageOnePass", 1, 1, 1, 1, {{0, -1}}, 1},
    {"BookletEven", 4, 0, 0, 1, {{0, 1}, {2, 3}}, 2},
    {"BookletOddBlankSlot", 5, 0, 0, 1, {{0, 1}, {2, 3}, {4, -1}}, 3},
    {"BookletCopies", 2, 0, 0, 2, {{0, 1}, {0, 1}}, 2},
    {"BookletIgnoresOddEven", 3, 0, 1, 1, {{0, 1}, {2, -1}}, 2},
    {"NoPages", 0, 1, 1, 1, {}, 0},
};

// The case name becomes part of the test name, so it must be unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Layout, PageOrder, ::testing::ValuesIn(order_cases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

}  // namespace

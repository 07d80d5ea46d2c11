// The renderer over hand-made logical pages, read back with poppler: the
// sheet size per paper and orientation, the typeface embedded as a subset,
// the text extracted as it was drawn, headings at their positions, line
// numbers, booklet halves, and no half-written file when the disk fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/fault_seam.hpp"
#include "printer/render/pdf_sheets.hpp"
#include "tests/printer/command_output.hpp"
#include "tests/printer/pdf_readback.hpp"
#include "tests/printer/page_fixture.hpp"

namespace {

struct Face {
    const LogicalPage* first;
    const LogicalPage* second;
};

bool write_pdf(const std::string& path, const OptionBlock& options, const std::vector<Face>& faces,
               std::string& error) {
    PdfSheets sheets;
    FontSet fonts;
    const CheckedOptions checked = check_options(options);
    bool ok = sheets_open(sheets, fonts, checked, path.c_str(), error);
    for (std::size_t i = 0; ok && i < faces.size(); ++i) {
        ok = sheets_face(sheets, checked, faces[i].first, faces[i].second, error);
        if (!ok) sheets_abandon(sheets);
    }
    if (ok) ok = sheets_close(sheets, error);
    fonts_close(fonts);
    return ok;
}

// With QXW_KEEP_PAGES=DIR a test copies its PDF there to be looked at.
void keep(const std::string& path, const std::string& name) {
    const char* dir = std::getenv("QXW_KEEP_PAGES");
    if (dir != nullptr) command_output("cp " + shell_quoted(path) + " " + shell_quoted(std::string(dir) + "/" + name));
}

const std::vector<std::string> sample = {
    "日本語の文章を印字します。漢字、かな、カナ。",
    "ASCII text: The quick brown fox 0123456789 illicit",
    "半角ｶﾀｶﾅと全角ＡＢＣ",
    "┌─┬─┐┏━┳━┓",
    "│表│罫│┃線┃表┃",
    "├─┼─┤┣━╋━┫",
    "│線│枠│┃表┃罫┃",
    "└─┴─┘┗━┻━┛",
};

TEST(PdfSheets, SheetSizePerPaperAndOrientation) {
    struct Case {
        unsigned paper, orientation;
        const char* size;
    } cases[] = {
        {0, 0, "595.276 x 841.89 pts"},  {0, 1, "841.89 x 595.276 pts"},
        {1, 0, "419.528 x 595.276 pts"}, {1, 1, "595.276 x 419.528 pts"},
        {2, 0, "515.906 x 728.504 pts"},      {2, 1, "728.504 x 515.906 pts"},
        {3, 0, "841.89 x 1190.55 pts"},  {3, 1, "1190.55 x 841.89 pts"},
        {7, 0, "841.89 x 1190.55 pts"},  // beyond the choices: the last, A3
    };
    ScratchDir dir;
    LogicalPage page = page_of(sample);
    for (const Case& c : cases) {
        OptionBlock options = plain_options();
        options.paper_size = static_cast<std::uint16_t>(c.paper);
        options.orientation = static_cast<std::uint16_t>(c.orientation);
        std::string pdf = dir.file("out.pdf"), error;
        ASSERT_TRUE(write_pdf(pdf, options, {{&page, nullptr}}, error)) << error;
        std::string info = command_output("pdfinfo " + shell_quoted(pdf));
        EXPECT_NE(info.find(c.size), std::string::npos)
            << "paper " << c.paper << " orientation " << c.orientation << "\n" << info;
    }
}

TEST(PdfSheets, EachTypefaceEmbeddedAsSubsetAndTextExtracts) {
    struct Case {
        unsigned typeface;
        const char* font;  // as pdffonts names it, after the subset tag
    } cases[] = {
        {0, "IPAexGothic"}, {1, "MotoyaLMaru"}, {2, "IPAexMincho"}, {3, "KleeOne"}, {4, "+KouzanBrushFont "}, {5, "+KouzanBrushFontGyousyo "},
    };
    ScratchDir dir;
    LogicalPage page = page_of(sample);
    for (const Case& c : cases) {
        OptionBlock options = plain_options();
        options.typeface = static_cast<std::uint16_t>(c.typeface);
        options.chars_per_line = 60;
        options.lines_per_page = 30;
        std::string pdf = dir.file("out.pdf"), error;
        ASSERT_TRUE(write_pdf(pdf, options, {{&page, nullptr}}, error)) << error;
        keep(pdf, "typeface" + std::to_string(c.typeface) + ".pdf");
        std::string fonts = fonts_of(pdf);
        // Named after a subset tag, embedded, a subset, with a Unicode map.
        std::size_t at = fonts.find(c.font);
        ASSERT_NE(at, std::string::npos) << c.typeface << "\n" << fonts;
        std::string line = fonts.substr(at, fonts.find('\n', at) - at);
        EXPECT_NE(line.find(" yes yes yes "), std::string::npos) << line;
        std::string text = text_of(pdf);
        EXPECT_NE(text.find(sample[0]), std::string::npos) << c.typeface << "\n" << text;
        // Latin words read back whole: their letters share one pitch, so no
        // narrow letter leaves a gap that reads as a space.
        EXPECT_NE(text.find(sample[1]), std::string::npos) << c.typeface << "\n" << text;
    }
}

TEST(PdfSheets, HeadingsAndFootingsAtTheirPositions) {
    OptionBlock options = plain_options();
    options.heading_print = 0;
    options.chars_per_line = 80;
    options.lines_per_page = 40;
    options.left_margin = 20;
    options.right_margin = 10;
    set_heading(options, 0, 3, "LEFTHEAD");
    set_heading(options, 1, 2, "CENTREHEAD");
    set_heading(options, 2, 1, "RIGHTHEAD");
    set_heading(options, 3, 0, "NOTSHOWN");
    set_heading(options, 5, 1, "FOOTRIGHT");
    LogicalPage page = page_of({"FIRSTLINE", "", "LASTLINE"});
    for (int i : {0, 1, 2, 3, 5}) page.headings[i] = utf32_of(options.headings[i].text);
    for (int i = 0; i < 40 - 3; ++i) page.columns[0].push_back(GridLine{});
    page.columns[0].push_back(page.columns[0][2]);
    ScratchDir dir;
    std::string pdf = dir.file("out.pdf"), error;
    ASSERT_TRUE(write_pdf(pdf, options, {{&page, nullptr}}, error)) << error;
    keep(pdf, "headings.pdf");
    std::vector<Word> words = words_of(pdf);
    const Word* left = find_word(words, "LEFTHEAD");
    const Word* centre = find_word(words, "CENTREHEAD");
    const Word* right = find_word(words, "RIGHTHEAD");
    const Word* foot = find_word(words, "FOOTRIGHT");
    const Word* first = find_word(words, "FIRSTLINE");
    ASSERT_TRUE(left && centre && right && foot && first) << text_of(pdf);
    EXPECT_EQ(find_word(words, "NOTSHOWN"), nullptr);
    double area_left = 20 * mm, area_right = (210 - 10) * mm;
    double cell = (area_right - area_left) / (80 + 7);
    EXPECT_NEAR(left->x0, area_left, cell);
    EXPECT_NEAR(right->x1, area_right, cell);
    EXPECT_NEAR(foot->x1, area_right, cell);
    EXPECT_NEAR((centre->x0 + centre->x1) / 2, (area_left + area_right) / 2, cell);
    // One row each, in entry order, above the text; the footing below it.
    EXPECT_LT(left->y1, centre->y0 + 1);
    EXPECT_LT(centre->y1, right->y0 + 1);
    EXPECT_LT(right->y1, first->y0);
    const Word* last = nullptr;
    for (const Word& w : words)
        if (w.text == "LASTLINE") last = &w;
    ASSERT_NE(last, nullptr);
    EXPECT_GT(foot->y0, last->y1);
    EXPECT_LT(foot->y1, (297 - 5) * mm + 1);
}

// A heading wider than the area (a long name on a grid of few, wide cells)
// is set on narrower cells and printed whole, inside the area, at its
// position.
TEST(PdfSheets, AHeadingWiderThanTheAreaIsPrintedWhole) {
    OptionBlock options = plain_options();
    options.heading_print = 0;
    options.line_number_print = 1;
    options.chars_per_line = 20;
    options.lines_per_page = 20;
    set_heading(options, 0, 1, "x");
    set_heading(options, 1, 3, "x");
    set_heading(options, 2, 2, "x");
    LogicalPage page = page_of({"TEXT"});
    page.headings[0] = utf32_of(" File Name reports/2026/notes.txt  Page 12 ");
    page.headings[1] = utf32_of("LEFT 見出しの長い文字列がここまで続くEND");
    page.headings[2] = utf32_of("short");
    ScratchDir dir;
    std::string pdf = dir.file("out.pdf"), error;
    ASSERT_TRUE(write_pdf(pdf, options, {{&page, nullptr}}, error)) << error;
    keep(pdf, "long_heading.pdf");
    std::vector<Word> words = words_of(pdf);
    double area_left = 10 * mm, area_right = 205 * mm, cell = (area_right - area_left) / 20;
    const Word* page_number = find_word(words, "12");
    const Word* end = find_word(words, "見出しの長い文字列がここまで続くEND");
    const Word* left = find_word(words, "LEFT");
    const Word* file = find_word(words, "File");
    const Word* shorter = find_word(words, "short");
    ASSERT_TRUE(page_number && end && left && file && shorter) << text_of(pdf);
    EXPECT_LT(page_number->x1, area_right + 1);
    EXPECT_GT(file->x0, area_left - 1);
    EXPECT_NEAR(left->x0, area_left, 1);
    EXPECT_LT(end->x1, area_right + 1);
    // A heading that fits keeps the cells of the text.
    EXPECT_NEAR(shorter->x1 - shorter->x0, 5 * cell, cell);
}

TEST(PdfSheets, LineNumbersInTheirGutterOrNone) {
    struct Case {
        unsigned line_number_print;
        bool numbers;
    } cases[] = {{0, true}, {1, false}};
    for (const Case& c : cases) {
        OptionBlock options = plain_options();
        options.line_number_print = static_cast<std::uint16_t>(c.line_number_print);
        options.chars_per_line = 40;
        options.lines_per_page = 20;
        LogicalPage page = page_of({"alpha", "beta", "gamma"}, 98);
        page.columns[0][1].number = 0;  // a wrapped line carries no number
        ScratchDir dir;
        std::string pdf = dir.file("out.pdf"), error;
        ASSERT_TRUE(write_pdf(pdf, options, {{&page, nullptr}}, error)) << error;
        std::vector<Word> words = words_of(pdf);
        const Word* alpha = find_word(words, "alpha");
        ASSERT_NE(alpha, nullptr);
        double area_left = 10 * mm, cell = (205 - 10) * mm / (40 + (c.numbers ? 7 : 0));
        EXPECT_NEAR(alpha->x0, area_left + (c.numbers ? 7 : 0) * cell, cell / 2);
        const Word* n98 = find_word(words, "98");
        EXPECT_EQ(n98 != nullptr, c.numbers);
        EXPECT_EQ(find_word(words, "99"), nullptr);
        if (c.numbers && n98 != nullptr) {
            EXPECT_LT(n98->x1, alpha->x0);
            EXPECT_NE(find_word(words, "100"), nullptr);
        }
    }
}

TEST(PdfSheets, BookletPutsTwoPagesSideBySideOrOneAboveTheOther) {
    struct Case {
        unsigned orientation;
        bool stacked;
    } cases[] = {{0, false}, {1, true}};
    for (const Case& c : cases) {
        OptionBlock options = plain_options();
        options.columns = 0;
        options.orientation = static_cast<std::uint16_t>(c.orientation);
        options.chars_per_line = 40;
        options.lines_per_page = 30;
        LogicalPage a = page_of({"PAGEONE"}), b = page_of({"PAGETWO"});
        ScratchDir dir;
        std::string pdf = dir.file("out.pdf"), error;
        ASSERT_TRUE(write_pdf(pdf, options, {{&a, &b}, {nullptr, &a}}, error)) << error;
        keep(pdf, "booklet" + std::to_string(c.orientation) + ".pdf");
        EXPECT_EQ(page_count(pdf), 2);
        std::vector<Word> words = words_of(pdf);
        const Word* one = find_word(words, "PAGEONE");
        const Word* two = find_word(words, "PAGETWO");
        ASSERT_TRUE(one && two);
        // The sheet lies across the pages' own direction.
        double half_w = (c.orientation == 0 ? 297 : 210) * mm / 2, half_h = (c.orientation == 0 ? 210 : 297) * mm / 2;
        if (c.stacked) {
            EXPECT_LT(one->y1, half_h);
            EXPECT_GT(two->y0, half_h);
            EXPECT_NEAR(one->x0, two->x0, 0.5);
        } else {
            EXPECT_LT(one->x1, half_w);
            EXPECT_NEAR(two->x0 - half_w, one->x0, 0.5);
            EXPECT_NEAR(one->y0, two->y0, 0.5);
        }
        // The blank slot of the second face stays blank.
        std::vector<Word> second = words_of(pdf, 2);
        ASSERT_EQ(second.size(), 1u);
        if (c.stacked)
            EXPECT_GT(second[0].y0, half_h);
        else
            EXPECT_GT(second[0].x0, half_w);
    }
}

// Every slant and rotation a record can hold gives a page whose text still
// reads back: angles the form refuses must not collapse a glyph to nothing.
TEST(PdfSheets, SlantAndRotationKeepTheTextWhole) {
    struct Case {
        unsigned slant, rotation;
    } cases[] = {{0, 0}, {30, 0}, {60, 0}, {90, 0}, {100, 0}, {180, 0}, {270, 0}, {330, 0}, {0, 45},
                 {0, 90}, {0, 180}, {0, 360}, {15, 30}, {65535, 65535}};
    ScratchDir dir;
    LogicalPage page = page_of(sample);
    std::string expected;
    for (const std::string& line : sample) expected += without_spaces(line);
    for (const Case& c : cases) {
        OptionBlock options = plain_options();
        options.slant_angle = static_cast<std::uint16_t>(c.slant);
        options.rotation_angle = static_cast<std::uint16_t>(c.rotation);
        options.chars_per_line = 60;
        options.lines_per_page = 30;
        std::string pdf = dir.file("out.pdf"), error;
        ASSERT_TRUE(write_pdf(pdf, options, {{&page, nullptr}}, error)) << c.slant << " " << c.rotation << error;
        keep(pdf, "turn" + std::to_string(c.slant) + "_" + std::to_string(c.rotation) + ".pdf");
        EXPECT_EQ(without_spaces(text_of(pdf, "-raw")), expected) << c.slant << " " << c.rotation;
    }
}

// The headings, footings and line numbers frame the text: they stay upright
// (a word read back whole, wider than high) while the text turns.
TEST(PdfSheets, HeadingsAndLineNumbersStayUprightWhenTheTextTurns) {
    for (unsigned rotation : {0u, 90u, 180u}) {
        OptionBlock options = plain_options();
        options.slant_angle = 30;
        options.rotation_angle = static_cast<std::uint16_t>(rotation);
        options.heading_print = 0;
        options.line_number_print = 0;
        options.chars_per_line = 60;
        options.lines_per_page = 30;
        set_heading(options, 0, 3, "HEADWORD");
        set_heading(options, 4, 1, "FOOTWORD");
        LogicalPage page = page_of({"text"});
        page.headings[0] = utf32_of("HEADWORD");
        page.headings[4] = utf32_of("FOOTWORD");
        page.columns[0][0].number = 123456;
        ScratchDir dir;
        std::string pdf = dir.file("out.pdf"), error;
        ASSERT_TRUE(write_pdf(pdf, options, {{&page, nullptr}}, error)) << error;
        std::vector<Word> words = words_of(pdf);
        for (const char* upright : {"HEADWORD", "FOOTWORD", "123456"}) {
            const Word* word = find_word(words, upright);
            ASSERT_NE(word, nullptr) << rotation << ": " << upright << "\n" << text_of(pdf);
            EXPECT_GT(word->x1 - word->x0, 2 * (word->y1 - word->y0)) << rotation << ": " << upright;
        }
    }
}

TEST(PdfSheets, FullWidthFormsStillReadAsTheSingleByteCharacters) {
    OptionBlock options = plain_options();
    options.ank_font = 1;
    options.chars_per_line = 60;
    // The full-width forms of the file itself share the glyphs and still
    // read as full-width.
    LogicalPage page = page_of({"ABC xyz 123", "ｶﾀｶﾅ", "ＡＢＣ カタカナ"});
    ScratchDir dir;
    std::string pdf = dir.file("out.pdf"), error;
    ASSERT_TRUE(write_pdf(pdf, options, {{&page, nullptr}}, error)) << error;
    keep(pdf, "ank_full.pdf");
    std::vector<Word> words = words_of(pdf);
    const Word* abc = find_word(words, "ABC");
    ASSERT_NE(abc, nullptr) << text_of(pdf);
    EXPECT_NE(find_word(words, "ｶﾀｶﾅ"), nullptr) << text_of(pdf);
    EXPECT_NE(find_word(words, "ＡＢＣ"), nullptr) << text_of(pdf);
    EXPECT_NE(find_word(words, "カタカナ"), nullptr) << text_of(pdf);
    double cell = (205 - 10) * mm / (60 + 7);
    EXPECT_NEAR(abc->x1 - abc->x0, 3 * cell, cell / 2);  // each in its one cell
}

// The output is written through a seam that fails the nth write, the sync or
// the rename: every failure leaves the old file whole and no temporary file.
TEST(PdfSheets, AFailingWriteLeavesTheOldFileAndNoTemporary) {
    LogicalPage page = page_of(sample, 1);
    OptionBlock options = plain_options();
    ScratchDir dir;
    std::string pdf = dir.file("out.pdf");
    { std::ofstream(pdf) << "old contents"; }
    auto contents = [&] {
        std::ifstream in(pdf);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    // The writes one whole run makes; then the first, one in the middle and
    // the last of them fail in turn.
    std::string error;
    fault_clear();
    ASSERT_TRUE(write_pdf(dir.file("count.pdf"), options, {{&page, nullptr}, {&page, nullptr}}, error)) << error;
    const int writes = fault_calls(FaultPoint::write);
    std::filesystem::remove(dir.file("count.pdf"));
    ASSERT_GT(writes, 2);
    for (int nth : {1, writes / 2, writes}) {
        fault_arm(FaultPoint::write, nth);
        error.clear();
        bool ok = write_pdf(pdf, options, {{&page, nullptr}, {&page, nullptr}}, error);
        fault_clear();
        EXPECT_FALSE(ok) << nth;
        EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
        EXPECT_EQ(contents(), "old contents") << nth;
        EXPECT_EQ(dir.names(), std::vector<std::string>{"out.pdf"}) << nth;
    }
    ASSERT_TRUE(write_pdf(pdf, options, {{&page, nullptr}, {&page, nullptr}}, error)) << error;
    EXPECT_EQ(contents().substr(0, 5), "%PDF-");
    for (FaultPoint point : {FaultPoint::sync, FaultPoint::rename}) {
        { std::ofstream(pdf) << "old contents"; }
        fault_arm(point, 1);
        error.clear();
        EXPECT_FALSE(write_pdf(pdf, options, {{&page, nullptr}}, error));
        fault_clear();
        EXPECT_NE(error.find("out.pdf"), std::string::npos) << error;
        EXPECT_EQ(contents(), "old contents");
        EXPECT_EQ(dir.names(), std::vector<std::string>{"out.pdf"});
    }
}

TEST(PdfSheets, UnwritableDirectoryGivesTheReason) {
    LogicalPage page = page_of(sample);
    std::string error;
    EXPECT_FALSE(write_pdf("/nonexistent-dir/out.pdf", plain_options(), {{&page, nullptr}}, error));
    EXPECT_NE(error.find("/nonexistent-dir/out.pdf: cannot create: No such file or directory"), std::string::npos)
        << error;
}

// Margins the form allows can still leave no room: an A5 booklet's upright
// half is 105 mm wide.
TEST(PdfSheets, MarginsThatLeaveNoRoomAreRefused) {
    OptionBlock options = plain_options();
    options.paper_size = 1;
    options.columns = 0;
    options.left_margin = 50;
    options.right_margin = 50;
    ScratchDir dir;
    LogicalPage page = page_of(sample);
    std::string error;
    EXPECT_FALSE(write_pdf(dir.file("out.pdf"), options, {{&page, nullptr}}, error));
    EXPECT_EQ(error, "the margins leave no room on the paper");
    EXPECT_TRUE(dir.names().empty());
}

// Light pixels between the first and the last dark one along the darkest row
// (or column) of a band: 0 when the rules there join into one line.
int gaps_along(const Raster& r, int from, int to, bool rows) {
    int best = -1, best_count = -1;
    for (int i = from; i < to; ++i) {
        int count = 0;
        for (int j = 0; j < (rows ? r.w : r.h); ++j) count += rows ? r.dark(j, i) : r.dark(i, j);
        if (count > best_count) best = i, best_count = count;
    }
    int first = -1, last = -1, light = 0;
    for (int j = 0; j < (rows ? r.w : r.h); ++j)
        if (rows ? r.dark(j, best) : r.dark(best, j)) (first < 0 ? first : last) = j, last = j;
    for (int j = first; j >= 0 && j <= last; ++j) light += !(rows ? r.dark(j, best) : r.dark(best, j));
    return light;
}

// Box-drawing characters at 100 % join across and down; at 50 % they do not
// (which shows the check sees gaps where there are some).
TEST(PdfSheets, RulesJoinAtFullSize) {
    struct Case {
        unsigned width_pct, height_pct;
        bool joined_across, joined_down;
    } cases[] = {{100, 100, true, true}, {50, 100, false, true}, {100, 50, true, false}, {150, 150, true, true}};
    // The double-line forms come from another face than the single ones.
    const std::vector<std::string> tables[2] = {
        {"┌────────┐", "│　　　　　　　　│", "│　　　　　　　　│", "└────────┘"},
        {"╔════╤═══╗", "║　　　　│　　　║", "╟────┼───╢", "╚════╧═══╝"},
    };
    for (const std::vector<std::string>& table : tables) {
        for (const Case& c : cases) {
            OptionBlock options = plain_options();
            options.line_number_print = 1;
            options.chars_per_line = 40;
            options.lines_per_page = 20;
            options.rule_width_pct = static_cast<std::uint16_t>(c.width_pct);
            options.rule_height_pct = static_cast<std::uint16_t>(c.height_pct);
            ScratchDir dir;
            LogicalPage page = page_of(table);
            std::string pdf = dir.file("out.pdf"), error;
            ASSERT_TRUE(write_pdf(pdf, options, {{&page, nullptr}}, error)) << error;
            const int dpi = 300;
            Raster r = raster_of(pdf, dpi);
            ASSERT_GT(r.w, 0);
            double px = dpi / 72.0, line_h = (297 - 10) * mm / 20, cell_w = (210 - 15) * mm / 40;
            int top_line_from = static_cast<int>(5 * mm * px), top_line_to = static_cast<int>((5 * mm + line_h) * px);
            int left_from = static_cast<int>(10 * mm * px), left_to = static_cast<int>((10 * mm + 2 * cell_w) * px);
            EXPECT_EQ(gaps_along(r, top_line_from, top_line_to, true) == 0, c.joined_across)
                << table[0] << " " << c.width_pct << " " << c.height_pct;
            EXPECT_EQ(gaps_along(r, left_from, left_to, false) == 0, c.joined_down)
                << table[0] << " " << c.width_pct << " " << c.height_pct;
        }
    }
}


// Characters a face maps to a glyph without strokes (the brush faces have
// thousands: 〜, 髙 and 﨑 among them) are drawn from the fallback face, not
// left blank; a plain kanji and a full stop stand beside them.
TEST(PdfSheets, EveryTypefaceInksEveryCharacter) {
    const std::vector<std::string> lines = {"〜", "髙", "﨑", "鬱", "日", "。"};
    for (unsigned typeface = 0; typeface <= 5; ++typeface) {
        OptionBlock options = grid_options(typeface);
        ScratchDir dir;
        LogicalPage page = page_of(lines);
        std::string pdf = dir.file("out.pdf"), error;
        ASSERT_TRUE(write_pdf(pdf, options, {{&page, nullptr}}, error)) << error;
        const int dpi = 50;
        Raster r = raster_of(pdf, dpi);
        ASSERT_GT(r.w, 0);
        double line_h = (297 - 10) * mm / 20, box_w = 2 * (210 - 15) * mm / 20;
        for (std::size_t l = 0; l < lines.size(); ++l) {
            double top = 5 * mm + static_cast<double>(l) * line_h;
            EXPECT_GT(ink_in(r, dpi, 10 * mm, top, 10 * mm + box_w, top + line_h), 0)
                << "typeface " << typeface << " draws nothing for " << lines[l];
        }
    }
}

// The summation sign of CP932's NEC row, which the IPAex faces lack, is
// drawn from a face that has it, or else as the capital sigma it looks like;
// never as the geta mark. It reads back as itself.
TEST(PdfSheets, ACharacterTheFacesLackIsNotTheGetaMark) {
    for (unsigned typeface : {0u, 2u}) {
        OptionBlock options = grid_options(typeface);
        ScratchDir dir;
        std::string pixels[2];
        const char* shown[2] = {"∑", "〓"};
        for (int i = 0; i < 2; ++i) {
            LogicalPage page = page_of({shown[i]});
            std::string pdf = dir.file("out.pdf"), error;
            ASSERT_TRUE(write_pdf(pdf, options, {{&page, nullptr}}, error)) << error;
            if (i == 0) {
                EXPECT_NE(text_of(pdf).find("∑"), std::string::npos);
            }
            pixels[i] = raster_of(pdf, 50).pixels;
        }
        EXPECT_NE(pixels[0], pixels[1]) << typeface;
    }
}

// A slanted glyph turned on its side stays in its own row: the lines above
// and below it get no ink.
TEST(PdfSheets, TurnedGlyphsStayInTheirRow) {
    struct Case {
        unsigned slant, rotation;
    } cases[] = {{0, 90}, {30, 90}, {330, 90}, {60, 90}, {30, 45}, {150, 270}, {60, 0}};
    for (const Case& c : cases) {
        OptionBlock options = grid_options(0);
        options.slant_angle = static_cast<std::uint16_t>(c.slant);
        options.rotation_angle = static_cast<std::uint16_t>(c.rotation);
        ScratchDir dir;
        LogicalPage page = page_of({"", "■■■■■", ""});
        std::string pdf = dir.file("out.pdf"), error;
        ASSERT_TRUE(write_pdf(pdf, options, {{&page, nullptr}}, error)) << error;
        const int dpi = 100;
        Raster r = raster_of(pdf, dpi);
        ASSERT_GT(r.w, 0);
        double line_h = (297 - 10) * mm / 20, top = 5 * mm;
        EXPECT_GT(ink_in(r, dpi, 0, top + line_h, 210 * mm, top + 2 * line_h), 0) << c.slant << " " << c.rotation;
        EXPECT_EQ(ink_in(r, dpi, 0, 0, 210 * mm, top + line_h), 0) << c.slant << " " << c.rotation;
        EXPECT_EQ(ink_in(r, dpi, 0, top + 2 * line_h, 210 * mm, 297 * mm), 0) << c.slant << " " << c.rotation;
    }
}

// The line-end mark, a full-width arrow in one half-width cell, keeps its
// shape: drawn at the height of a tall row it would be a thin bar.
TEST(PdfSheets, LineEndMarkKeepsItsShape) {
    OptionBlock options = plain_options();
    options.line_number_print = 1;
    options.delimiter_print = 1;
    options.chars_per_line = 80;
    options.lines_per_page = 40;
    LogicalPage page;
    page.columns.resize(1);
    page.columns[0].push_back(GridLine{0, {GridGlyph{0x2193, 1, glyph_delimiter}}, {}});
    ScratchDir dir;
    std::string pdf = dir.file("out.pdf"), error;
    ASSERT_TRUE(write_pdf(pdf, options, {{&page, nullptr}}, error)) << error;
    const int dpi = 300;
    Raster r = raster_of(pdf, dpi);
    ASSERT_GT(r.w, 0);
    double px = dpi / 72.0, line_h = (297 - 10) * mm / 40, cell = (205 - 10) * mm / 81;
    int rows = 0;
    for (int y = static_cast<int>(5 * mm * px); y < static_cast<int>((5 * mm + line_h) * px); ++y)
        rows += ink_in(r, dpi, 10 * mm, y / px, 10 * mm + cell, (y + 1) / px) > 0;
    EXPECT_GT(rows, 0);
    EXPECT_LT(rows, line_h * px / 2) << "the mark stands " << rows << " pixels high in a row of " << line_h * px;
}

// The line-end mark after a full line of the last column is printed inside
// the right margin's edge, in a cell the grid keeps for it.
TEST(PdfSheets, LineEndMarkOfAFullLineStaysInsideTheMargins) {
    for (unsigned right_margin : {5u, 0u}) {
        OptionBlock options = plain_options();
        options.line_number_print = 1;
        options.delimiter_print = 1;
        options.right_margin = static_cast<std::uint16_t>(right_margin);
        options.chars_per_line = 20;
        options.lines_per_page = 20;
        LogicalPage page = page_of({"■■■■■■■■■■"});
        page.columns[0][0].glyphs.push_back(GridGlyph{0x2193, 1, glyph_delimiter});
        ScratchDir dir;
        std::string pdf = dir.file("out.pdf"), error;
        ASSERT_TRUE(write_pdf(pdf, options, {{&page, nullptr}}, error)) << error;
        const int dpi = 100;
        Raster r = raster_of(pdf, dpi);
        ASSERT_GT(r.w, 0);
        double area_right = (210 - right_margin) * mm, cell = (area_right - 10 * mm) / 21, top = 5 * mm;
        double line_h = (297 - 10) * mm / 20;
        EXPECT_GT(ink_in(r, dpi, area_right - cell, top, area_right, top + line_h), 0) << right_margin;
        EXPECT_EQ(ink_in(r, dpi, area_right, 0, 210 * mm, 297 * mm), 0) << right_margin;
        EXPECT_NE(text_of(pdf).find("↓"), std::string::npos) << right_margin;
    }
}

}  // namespace

// Every character of a cluster drawn as the text means it, read back from
// the PDF: marks over their base within its cells, variation selectors
// choosing the glyph, characters the typeface lacks from the face that has
// them (pdffonts names it), the substitute mark only where no face has one,
// the backslash as a backslash, and the text of each cluster copied out as
// its own characters.
#include <gtest/gtest.h>

#include <regex>

#include <cmath>
#include <cstdlib>

#include "printer/render/glyph_choice.hpp"
#include "printer/render/pdf_sheets.hpp"
#include "tests/printer/command_output.hpp"
#include "tests/printer/page_fixture.hpp"
#include "tests/printer/pdf_readback.hpp"

namespace {

// One page of one typeface to a PDF; the faces are closed after it, their
// tally of undrawn characters handed back.
bool write_page(const std::string& path, const OptionBlock& record, const LogicalPage& page, std::string& undrawn) {
    PdfSheets sheets;
    const CheckedOptions options = check_options(record);
    FontSet fonts;
    std::string error;
    bool ok = sheets_open(sheets, fonts, options, path.c_str(), error) &&
              sheets_face(sheets, options, &page, nullptr, error) && sheets_close(sheets, error);
    EXPECT_TRUE(ok) << error;
    undrawn = fonts.undrawn.empty() ? "" : std::to_string(fonts.undrawn.size()) + ": " + undrawn_codes(fonts);
    fonts_close(fonts);
    return ok;
}

void keep(const std::string& path, const std::string& name) {
    const char* dir = std::getenv("QXW_KEEP_PAGES");
    if (dir != nullptr) command_output("cp " + shell_quoted(path) + " " + shell_quoted(std::string(dir) + "/" + name));
}

constexpr double cell_w = (210 - 15) * mm / 20, line_h = (297 - 10) * mm / 20, left = 10 * mm, top = 5 * mm;

struct Case {
    const char* name;
    const char* line;
    unsigned typeface;
    const char* face;     // the face pdffonts names for it, or null
    const char* unlike;   // a line whose first cluster must be drawn otherwise, or null
};

const Case cases[] = {
    // Decomposed kana as a Mac writes them: each voiced kana in its two cells.
    {"nfd_kana", "か\u3099き\u3099", 0, nullptr, "か"},
    // A mark with no precomposed form: over its letter, in the letter's cell.
    {"combining_acute", "q\u0301x", 0, nullptr, "qx"},
    // A mark the letter's face lacks comes from another face.
    {"mark_of_another_face", "a\u20DD", 0, "NotoSansCJK", "a"},
    {"ivs", "葛\U000E0100", 2, nullptr, "葛"},
    {"ivs_gothic", "葛\U000E0100", 0, nullptr, "葛"},
    {"vs16", "\u2764\uFE0F", 0, nullptr, nullptr},
    {"double_line", "╔═╦═╗", 0, nullptr, nullptr},
    {"rare_kanji", "𠮷野家", 0, "NotoSansCJK", "吉野家"},
    {"emoji", "😀", 0, nullptr, nullptr},
    {"brush_rare_kanji", "𠮷", 4, "NotoSerifCJK", nullptr},
};

class Characters : public ::testing::TestWithParam<Case> {};

TEST_P(Characters, DrawnFromAFaceThatHasThemAndReadBackAsTheText) {
    const Case& c = GetParam();
    OptionBlock options = grid_options(c.typeface);
    ScratchDir dir;
    LogicalPage page = page_of({c.line});
    std::string pdf = dir.file("out.pdf"), undrawn;
    ASSERT_TRUE(write_page(pdf, options, page, undrawn));
    keep(pdf, std::string("chars_") + c.name + ".pdf");
    EXPECT_EQ(undrawn, "") << c.name;
    EXPECT_EQ(without_spaces(text_of(pdf)), c.line) << c.name;
    std::vector<Word> words = words_of(pdf);
    ASSERT_FALSE(words.empty()) << c.name;
    // The whole line takes the cells of its clusters, no more.
    unsigned line_cells = 0;
    for (const GridGlyph& glyph : page.columns[0][0].glyphs) line_cells += glyph.cells;
    EXPECT_NEAR(words.back().x1 - words.front().x0, line_cells * cell_w, cell_w / 2) << c.name;
    // Its first cluster is not the substitute mark set in the same cells.
    LogicalPage geta = page;
    const unsigned cells = page.columns[0][0].glyphs[0].cells;
    geta.columns[0][0].glyphs[0] = GridGlyph{0x3013, static_cast<std::uint8_t>(cells), glyph_text};
    std::string geta_pdf = dir.file("geta.pdf");
    ASSERT_TRUE(write_page(geta_pdf, options, geta, undrawn));
    double x1 = left + cells * cell_w;
    EXPECT_NE(crop_of(raster_of(pdf, 100), left, top, x1, top + line_h),
              crop_of(raster_of(geta_pdf, 100), left, top, x1, top + line_h))
        << c.name;
    if (c.unlike != nullptr) {
        LogicalPage other = page_of({c.unlike});
        std::string other_pdf = dir.file("other.pdf");
        ASSERT_TRUE(write_page(other_pdf, options, other, undrawn));
        EXPECT_NE(crop_of(raster_of(pdf, 100), left, top, x1, top + line_h),
                  crop_of(raster_of(other_pdf, 100), left, top, x1, top + line_h))
            << c.name;
    }
    if (c.face != nullptr) {
        EXPECT_NE(fonts_of(pdf).find(c.face), std::string::npos) << c.name << "\n" << fonts_of(pdf);
    }
}

INSTANTIATE_TEST_SUITE_P(Render, Characters, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// Where a cluster's ink lies in its box: the box split into 64 strips
// across, and whether each holds ink.
std::string ink_strips(const Raster& r, double x0, unsigned cells) {
    std::string strips;
    double w = cells * cell_w / 64;
    for (int i = 0; i < 64; ++i) strips += ink_in(r, r.dpi, x0 + i * w, top, x0 + (i + 1) * w, top + line_h) > 0 ? '#' : '.';
    return strips;
}

// Sequences no face draws as one picture, doubled dashes, a mark over a
// space: drawn so that what the text holds shows.
TEST(Characters, SequencesDashesAndMarksOverSpacesShowWhatTheTextHolds) {
    struct Seen {
        const char* name;
        const char* line;
        const char* ink;  // a pattern of the first cluster's ink, 64 strips across its box
    };
    const Seen seen[] = {
        // The thumb and its skin tone, the flag's two letters: side by side,
        // with light between them, not one over the other.
        {"skin_tone", "👍🏽", "^\\.*#{8}.*\\.{3}.*#{8}"},
        {"flag", "🇯🇵", "^\\.*#.*\\.{5}.*#"},
        // A dash followed by a dash: its ink reaches both ends of its box.
        {"doubled_dash", "——", "^#{64}$"},
        // A mark over a space is drawn in the space's cell.
        {"mark_over_space", " \u0308", "#"},
    };
    for (const Seen& c : seen) {
        ScratchDir dir;
        LogicalPage page = page_of({c.line});
        ASSERT_FALSE(page.columns[0][0].glyphs.empty()) << c.name;
        std::string pdf = dir.file("out.pdf"), undrawn;
        ASSERT_TRUE(write_page(pdf, grid_options(0), page, undrawn)) << c.name;
        EXPECT_EQ(undrawn, "") << c.name;
        EXPECT_NE(text_of(pdf, "-raw").find(c.line), std::string::npos) << c.name << ": " << text_of(pdf, "-raw");
        std::string strips = ink_strips(raster_of(pdf, 300), left, page.columns[0][0].glyphs[0].cells);
        EXPECT_TRUE(std::regex_search(strips, std::regex(c.ink))) << c.name << ": " << strips;
    }
}

// U+005C is a backslash and U+00A5 a yen sign in every typeface, although
// the half-width faces of several draw U+005C as a yen sign.
TEST(Characters, TheBackslashIsABackslashAndTheYenSignAYenSign) {
    for (unsigned typeface = 0; typeface <= 5; ++typeface) {
        OptionBlock options = grid_options(typeface);
        ScratchDir dir;
        std::string pdf = dir.file("out.pdf"), undrawn;
        ASSERT_TRUE(write_page(pdf, options, page_of({"C:\\Users", "¥"}), undrawn));
        keep(pdf, "backslash" + std::to_string(typeface) + ".pdf");
        EXPECT_EQ(without_spaces(text_of(pdf)), "C:\\Users¥") << typeface;
        Raster r = raster_of(pdf, 200);
        double backslash = ink_lean(r, left + 2 * cell_w, top, left + 3 * cell_w, top + line_h);
        double yen = ink_lean(r, left, top + line_h, left + cell_w, top + 2 * line_h);
        EXPECT_GT(backslash, 0.6) << "typeface " << typeface;
        EXPECT_LT(std::abs(yen), 0.3) << "typeface " << typeface;
        EXPECT_GT(ink_in(r, 200, left, top + line_h, left + cell_w, top + 2 * line_h), 0) << typeface;
    }
}

// A character no installed face has is the substitute mark, drawn as a real
// one is, and tallied once however often it comes.
// Greek and Cyrillic letters set in one cell (as in UTF-8 text) come from a
// face that draws them half width, not as the Japanese face's full-width
// forms squeezed to half their width; in two cells (CP932 text) they stay
// the Japanese face's.
TEST(Characters, OneCellGreekAndCyrillicAreHalfWidthGlyphs) {
    ScratchDir dir;
    for (std::uint8_t cells : {1, 2}) {
        LogicalPage page = page_of({"αβЖи"});
        for (GridGlyph& glyph : page.columns[0][0].glyphs) glyph.cells = cells;
        std::string pdf = dir.file("greek.pdf"), undrawn;
        ASSERT_TRUE(write_page(pdf, grid_options(0), page, undrawn));
        EXPECT_EQ(fonts_of(pdf).find("DejaVu") != std::string::npos, cells == 1) << int(cells) << fonts_of(pdf);
        EXPECT_EQ(without_spaces(text_of(pdf)), "αβЖи");
    }
}

TEST(Characters, OnlyACharacterNoFaceHasIsTheSubstituteMarkAndIsTallied) {
    OptionBlock options = grid_options(0);
    ScratchDir dir;
    std::string pdf = dir.file("out.pdf"), geta_pdf = dir.file("geta.pdf"), undrawn, none;
    // Unassigned code points, which no face can have.
    LogicalPage page = page_of({"\U0002FFFD\U0002FFFD\U0003FFFD"}), geta = page;
    for (GridGlyph& glyph : geta.columns[0][0].glyphs) glyph.cp = 0x3013;
    ASSERT_TRUE(write_page(pdf, options, page, undrawn));
    ASSERT_TRUE(write_page(geta_pdf, options, geta, none));
    EXPECT_EQ(undrawn, "2: U+2FFFD U+3FFFD");
    EXPECT_EQ(none, "");
    EXPECT_EQ(crop_of(raster_of(pdf, 100), left, top, left + 6 * cell_w, top + line_h),
              crop_of(raster_of(geta_pdf, 100), left, top, left + 6 * cell_w, top + line_h));
    EXPECT_EQ(without_spaces(text_of(pdf)), "\U0002FFFD\U0002FFFD\U0003FFFD");
}



// A heading sets its clusters as the text does: the mark over its letter,
// in no cell of its own, and the whole cluster read back.
TEST(Characters, AHeadingSetsItsClusters) {
    OptionBlock options = grid_options(0);
    options.heading_print = 0;
    set_heading(options, 0, 3, "x");
    LogicalPage page = page_of({"text"});
    page.headings[0] = utf32_of("q\u0301x");
    ScratchDir dir;
    std::string pdf = dir.file("out.pdf"), undrawn;
    ASSERT_TRUE(write_page(pdf, options, page, undrawn));
    keep(pdf, "heading_cluster.pdf");
    std::vector<Word> words = words_of(pdf);
    const Word* word = find_word(words, "q\u0301x");
    ASSERT_NE(word, nullptr) << text_of(pdf);
    EXPECT_NEAR(word->x1 - word->x0, 2 * cell_w, cell_w / 2);
}
}  // namespace

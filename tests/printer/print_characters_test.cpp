// Characters on paper, through the real print program: each fixture printed
// with QXW.EXE and read back with pdftotext -bbox, so that the text layer
// gives the text's own characters and each cluster takes the cells it
// should; and page numbers past 9999 in the headings.
#include <gtest/gtest.h>

#include <cmath>

#include "app/option_block.hpp"
#include "tests/printer/page_fixture.hpp"
#include "tests/printer/pdf_readback.hpp"
#include "tests/printer/qxw_run.hpp"

namespace {

struct PrintedCase {
    const char* name;
    std::string text;      // the fixture, UTF-8, between 'a' and 'z'
    std::string readback;  // what the text layer gives between them
    int cells;             // cells the fixture takes
};

class PrintedCharacters : public ::testing::TestWithParam<PrintedCase> {};

// The fixture printed as "a<fixture>z" on a line below the reference word
// "az": its width in cells is the span from the a to the z over the width
// of one cell (full-width symbols, narrower than their cells, read back as
// words of their own).
TEST_P(PrintedCharacters, TextAndCellsReadBack) {
    const PrintedCase& c = GetParam();
    ScratchDir dir;
    write_file(dir.file("in.txt"), "az\na" + c.text + "z\n");
    QxwRun run = run_qxw({"-o", dir.file("out.pdf"), "/H1", "/N1", dir.file("in.txt")});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<Word> words = words_of(dir.file("out.pdf"));
    ASSERT_GE(words.size(), 2u);
    const Word& reference = words[0];
    ASSERT_EQ(reference.text, "az");
    std::string line;
    for (std::size_t i = 1; i < words.size(); ++i) line += words[i].text;
    EXPECT_EQ(line, "a" + c.readback + "z");
    double cell = (reference.x1 - reference.x0) / 2;
    double cells = (words.back().x1 - words[1].x0) / cell - 2;
    EXPECT_EQ(std::lround(cells), c.cells) << cells;
}

const PrintedCase printed_cases[] = {
    {"DecomposedKanaComposes", "か\u3099", "が", 2},
    {"DecomposedAcuteComposes", "cafe\u0301", "café", 4},
    {"ZeroWidthSpaceTakesNoCell", "b\u200Bc", "bc", 2},
    {"ByteOrderMarkInMidFile", "b\uFEFFc", "bc", 2},
    {"EmDashesTakeFourCells", "——", "——", 4},
    {"EllipsesTakeFourCells", "……", "……", 4},
    {"GreekOneCellEach", "αβγ", "αβγ", 3},
    {"ArithmeticSignsTwoCellsEach", "±×÷", "±×÷", 6},
    {"Backslashes", "C:\\Users\\", "C:\\Users\\", 9},
};

INSTANTIATE_TEST_SUITE_P(Print, PrintedCharacters, ::testing::ValuesIn(printed_cases),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(Print, PageNumbersPast9999) {
    // first_page_number 9999 and two pages: the second is page 10000.
    OptionBlock block = builtin_options;
    block.first_page_number = 9999;
    block.form_feed_mode = 1;
    set_heading(block, 0, 1, "Page %P");
    ScratchDir dir;
    std::string settings;
    for (int slot = 0; slot < 6; ++slot) settings.append(reinterpret_cast<const char*>(&block), sizeof block);
    write_file(dir.file("QXSET.ENV"), settings);
    write_file(dir.file("in.txt"), "one\ftwo\n");
    QxwRun run = run_qxw({"--options", dir.file("QXSET.ENV"), "-o", dir.file("out.pdf"), dir.file("in.txt")});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(page_count(dir.file("out.pdf")), 2);
    EXPECT_NE(find_word(words_of(dir.file("out.pdf"), 1), "9999"), nullptr);
    EXPECT_NE(find_word(words_of(dir.file("out.pdf"), 2), "10000"), nullptr);
}

}  // namespace

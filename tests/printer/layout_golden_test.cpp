// Layout cases as pairs of files in tests/printer/golden: NAME.txt is the
// text file as it would be printed (its encoding settled from its bytes, as
// the print program does), NAME.grid the pages it gives. The first line of
// NAME.grid holds the option words, "options: name=value ...", set on the
// small grid of layout_support (20 x 20, one column, no line numbers, no
// headings, kinsoku off); the lines after it are the pages as grid_text
// below writes them. With QXW_GOLDEN_UPDATE=1 the test writes the pages it
// gets into NAME.grid (the options line kept) instead of comparing: a new
// case is a NAME.txt and a NAME.grid holding only its options line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/form_rules.hpp"
#include "tests/printer/layout_support.hpp"

namespace {

using namespace layout_test;

const std::string golden_dir = std::string(QXSET_SOURCE_DIR) + "/tests/printer/golden";

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The option words of an options line set on `o`; false with the word that
// is not one of the form's.
bool set_words(const std::string& line, OptionBlock& o, std::string& bad) {
    std::istringstream words(line.substr(line.find(':') + 1));
    std::string word;
    while (words >> word) {
        std::size_t equals = word.find('=');
        const FormRule* rule = nullptr;
        for (int field = 0; field < form_field_count && equals != std::string::npos; ++field)
            if (word.compare(0, equals, form_rule(field).member) == 0 && form_rule(field).member[equals] == '\0')
                rule = &form_rule(field);
        if (rule == nullptr || equals + 1 == word.size()) {
            bad = word;
            return false;
        }
        set_record_word(o, rule->offset, static_cast<std::uint16_t>(std::stoul(word.substr(equals + 1))));
    }
    return true;
}

// One line of a column: its characters (a cluster whole, "^A" for a control
// code, "↓" for the line-end mark) between bars, padded with blanks to
// chars_per_line cells; with line numbers, the gutter in front: the number
// right-aligned in six places and a blank.
std::string column_line(const GridLine* line, const OptionBlock& o) {
    std::string out;
    if (o.line_number_print == 0) {
        std::string number = line != nullptr && line->number != 0 ? std::to_string(line->number) : "";
        out += std::string(number.size() < 6 ? 6 - number.size() : 0, ' ') + number + " ";
    }
    if (line == nullptr) return out + std::string(o.chars_per_line + 2u, ' ');
    unsigned cells = 0;
    out += "|";
    for (const GridGlyph& g : line->glyphs) {
        out += to_utf8(g.cp);
        for (unsigned i = 0; i < g.extra_count; ++i) out += to_utf8(line->extra[g.extra_at + i]);
        cells += g.cells;
    }
    if (cells < o.chars_per_line) out += std::string(o.chars_per_line - cells, ' ');
    return out + "|";
}

// The pages as text: row by row, the columns side by side (a column past its
// last line shows no bars), each page after the first under "-- page N".
std::string grid_text(const SourceText& text, const OptionBlock& o) {
    const CheckedOptions checked = check_options(o);
    std::vector<PageMark> marks;
    paginate(text, checked, marks);
    std::string out;
    for (std::size_t p = 0; p < marks.size(); ++p) {
        if (p > 0) out += "-- page " + std::to_string(p + 1) + "\n";
        LogicalPage page;
        typeset_page(text, checked, marks[p], page);
        std::size_t rows = 0;
        for (const auto& column : page.columns) rows = std::max(rows, column.size());
        for (std::size_t r = 0; r < rows; ++r) {
            std::string row;
            for (std::size_t c = 0; c < page.columns.size(); ++c) {
                if (c > 0) row += " ";
                const auto& column = page.columns[c];
                row += column_line(r < column.size() ? &column[r] : nullptr, checked.record());
            }
            row.erase(row.find_last_not_of(' ') + 1);
            out += row + "\n";
        }
    }
    return out;
}

std::vector<std::string> golden_cases() {
    std::vector<std::string> names;
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(golden_dir, missing))
        if (entry.path().extension() == ".txt") names.push_back(entry.path().stem());
    std::sort(names.begin(), names.end());
    return names;
}

class Golden : public ::testing::TestWithParam<std::string> {};

TEST_P(Golden, PagesAsInTheGridFile) {
    const std::string base = golden_dir + "/" + GetParam();
    const std::string grid = read_all(base + ".grid");
    std::size_t header_end = grid.find('\n');
    ASSERT_NE(header_end, std::string::npos) << base << ".grid: no options line";
    const std::string header = grid.substr(0, header_end);
    ASSERT_EQ(header.compare(0, 8, "options:"), 0) << base << ".grid: the first line is not \"options: ...\"";
    OptionBlock o = small_grid();
    std::string bad;
    ASSERT_TRUE(set_words(header, o, bad)) << base << ".grid: \"" << bad << "\" is no name=value of the record";
    const std::string pages = grid_text(raw_text(read_all(base + ".txt")), o);
    const char* update = std::getenv("QXW_GOLDEN_UPDATE");
    if (update != nullptr && std::string(update) == "1") {
        std::ofstream(base + ".grid", std::ios::binary) << header << "\n" << pages;
        return;
    }
    EXPECT_EQ(grid.substr(header_end + 1), pages) << base << ".grid";
}

INSTANTIATE_TEST_SUITE_P(Layout, Golden, ::testing::ValuesIn(golden_cases()),
                         [](const auto& test_info) { return test_info.param; });

}  // namespace

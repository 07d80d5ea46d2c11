// Shared by the layout tests: texts made from UTF-8 literals (as UTF-8 or
// re-encoded as CP932), options for a small grid, and pages read back as
// plain strings.
#pragma once
#include <string>
#include <vector>

#include "app/option_block.hpp"
#include "printer/layout/typeset.hpp"

namespace layout_test {

// The built-in record on a 20 x 20 grid, one column, no line numbers, no
// headings, kinsoku off.
OptionBlock small_grid();

SourceText utf8_text(const std::string& utf8);
// The same text in CP932 (every character must have a CP932 form; \x escapes
// below 0x80 pass through).
SourceText cp932_text(const std::string& utf8);
// Raw bytes, the encoding settled as load_source does.
SourceText raw_text(const std::string& bytes);

// One line as UTF-8: its glyphs' characters with the rest of their clusters
// ("^A" for a control code, "↓" for the line-end mark), optionally preceded
// by "N:" for its number.
std::string line_text(const GridLine& line, bool with_number = false);

// One line's clusters, each glyph's character and the further code points
// of its cluster, glyphs separated by "|".
std::string line_clusters(const GridLine& line);
// The cells of each glyph of a line, as digits ("1121").
std::string line_cells(const GridLine& line);

// Every line of every page, column by column, pages separated by "--".
std::vector<std::string> all_lines(const SourceText& text, const OptionBlock& options, bool with_numbers = false);
// The lines of one page.
std::vector<std::string> page_lines(const LogicalPage& page, bool with_numbers = false);

std::string to_utf8(char32_t cp);

}  // namespace layout_test

// Hand-made logical pages and options for the renderer's tests.
#pragma once
#include <string>
#include <vector>

#include "app/option_block.hpp"
#include "printer/layout/typeset.hpp"
#include "tests/support/scratch_dir.hpp"

// One column of lines from UTF-8 text, line numbers from `first_number`
// (0: none); box-drawing characters marked as rules, combining marks and
// variation selectors set in the cluster of the character before them.
LogicalPage page_of(const std::vector<std::string>& lines, std::uint32_t first_number = 0);

// The built-in record with the headings switched off.
OptionBlock plain_options();
// plain_options in typeface `typeface` on a grid of 20 lines of 20 cells,
// without line numbers.
OptionBlock grid_options(unsigned typeface);

// Sets heading entry i to a position and a text.
void set_heading(OptionBlock& options, int i, unsigned position, const char* text);

std::u32string utf32_of(const std::string& utf8);

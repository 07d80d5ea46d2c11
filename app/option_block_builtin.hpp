// The built-in option record as a constant expression, for records that must
// be laid down in a program's file at build time (the print program's own).
#pragma once
#include "app/option_block.hpp"

constexpr OptionBlock make_builtin_options() {
    OptionBlock b{};
    b.chars_per_line = 136;
    b.lines_per_page = 100;
    b.typeface = 2;
    b.tab_width = 4;
    b.copies = 1;
    b.left_margin = 10;
    b.right_margin = 5;
    b.top_margin = 5;
    b.bottom_margin = 5;
    b.end_beep_length = 15;
    b.columns = 1;
    b.first_page_number = 1;
    b.symbol_attribute = 264;
    b.char_height_pct = 100;
    b.char_width_pct = 100;
    b.rule_height_pct = 100;
    b.rule_width_pct = 100;
    b.reserved_68 = 100;
    b.headings[0].position = 3;
    b.headings[0].extra = 3;
    b.headings[1].position = 1;
    b.headings[1].extra = 3;
    const char date_line[] = " Date %D Time %d ";
    const char file_line[] = " File Name %N  Page %P ";
    for (unsigned i = 0; i < sizeof date_line; ++i) b.headings[0].text[i] = date_line[i];
    for (unsigned i = 0; i < sizeof file_line; ++i) b.headings[1].text[i] = file_line[i];
    return b;
}

// Bringing a record's words inside the form's rule before they are used: a
// record read from a file may hold any values, and the layout must neither
// crash nor run without bound on them.
#include <algorithm>

#include "printer/layout/typeset.hpp"

namespace {

// (Members of the packed record cannot bind to references: values in, value out.)
std::uint16_t within(std::uint16_t word, std::uint16_t low, std::uint16_t high) { return std::clamp(word, low, high); }

// The slant leaves out 61-119 and 241-299 degrees: the nearest allowed angle.
std::uint16_t allowed_slant(std::uint16_t angle) {
    if (angle > 360) return 360;
    if (angle > 60 && angle < 120) return angle < 90 ? 60 : 120;
    if (angle > 240 && angle < 300) return angle < 270 ? 240 : 300;
    return angle;
}

}  // namespace

OptionBlock clamp_to_form(const OptionBlock& options) {
    OptionBlock o = options;
    o.chars_per_line = within(o.chars_per_line, 20, 500);
    o.lines_per_page = within(o.lines_per_page, 20, 500);
    o.orientation = within(o.orientation, 0, 1);
    o.typeface = within(o.typeface, 0, 5);
    o.slant_angle = allowed_slant(o.slant_angle);
    o.rotation_angle = within(o.rotation_angle, 0, 360);
    o.tab_width = within(o.tab_width, 2, 64);
    o.copies = within(o.copies, 1, 16);
    o.line_number_print = within(o.line_number_print, 0, 1);
    o.form_feed_mode = within(o.form_feed_mode, 0, 1);
    o.control_code_mode = within(o.control_code_mode, 0, 1);
    o.line_number_update = within(o.line_number_update, 0, 1);
    o.delimiter_print = within(o.delimiter_print, 0, 1);
    o.heading_print = within(o.heading_print, 0, 1);
    o.left_margin = within(o.left_margin, 0, 50);
    o.date_separator = within(o.date_separator, 0, 1);
    o.kinsoku = within(o.kinsoku, 0, 3);
    o.right_margin = within(o.right_margin, 0, 50);
    o.top_margin = within(o.top_margin, 0, 50);
    o.bottom_margin = within(o.bottom_margin, 0, 50);
    o.paper_size = within(o.paper_size, 0, 3);
    o.columns = within(o.columns, 0, 5);
    o.ank_font = within(o.ank_font, 0, 1);
    o.odd_even_split = within(o.odd_even_split, 0, 1);
    o.continuous_print = within(o.continuous_print, 0, 1);
    o.first_page_number = within(o.first_page_number, 1, 9999);
    o.char_height_pct = within(o.char_height_pct, 50, 150);
    o.char_width_pct = within(o.char_width_pct, 50, 150);
    o.rule_height_pct = within(o.rule_height_pct, 50, 150);
    o.rule_width_pct = within(o.rule_width_pct, 50, 150);
    for (HeadingLine& h : o.headings) h.position = within(h.position, 0, 3);
    return o;
}

// Where everything sits on a sheet face: the sheet from paper_size and
// orientation, the area inside the margins, the text columns with their
// line-number gutters, the heading and footing rows, and the pitch of the
// half-width cell. All lengths in PDF points, y downwards from the top.
#pragma once
#include <string>

#include "printer/layout/checked_options.hpp"

struct GridArea {
    double x = 0, y = 0, w = 0, h = 0;
};

struct PageGrid {
    double sheet_w = 0, sheet_h = 0;
    bool booklet = false;  // two logical pages on each sheet face
    bool stacked = false;  // booklet of pages on their side: one above the other on an upright sheet
    GridArea slot[2];      // the area inside the margins of each logical page
    unsigned columns = 1;          // text columns of a logical page
    unsigned chars_per_line = 1;   // half-width cells of a text line
    unsigned lines_per_page = 1;   // text lines of a column
    unsigned number_cells = 0;     // line-number gutter left of each column (0: none)
    unsigned gap_cells = 2;        // blank cells between two columns
    unsigned mark_cells = 0;       // right of the last column: room for the line-end mark of a full line
    unsigned heading_rows = 0;     // rows above the text (a blank row follows them)
    unsigned footing_rows = 0;     // rows below the text (a blank row precedes them)
    double cell_w = 0;             // half-width cell
    double line_h = 0;             // line pitch
};

// Digits of the line-number gutter (a blank cell follows them).
inline constexpr unsigned line_number_digits = 6;

// The sheet lies on its side. In the folded booklet the orientation is that
// of its pages: upright pages stand side by side on a sheet turned on its
// side, pages on their side lie one above the other on an upright sheet.
bool sheet_is_landscape(const CheckedOptions& options);

// Heading entry i (0-3 headings, 4-7 footings) takes a row on the page.
bool heading_printed(const CheckedOptions& options, int i);

// False with a message when the margins leave no room on the paper.
bool compute_grid(const CheckedOptions& options, PageGrid& grid, std::string& error);

// Left edge of the text cells of column c of a logical page, and the top of
// text line 0.
double column_text_x(const PageGrid& grid, int slot, unsigned c);
double text_top(const PageGrid& grid, int slot);

// The geometry of a sheet face, from a record inside the form's rules.
#include "printer/render/page_grid.hpp"

namespace {

constexpr double point_per_mm = 72.0 / 25.4;

}  // namespace

// Columns 0 selects the booklet and inverts the test: orientation 0 then gives a sheet on its
// side, orientation 1 an upright one.
bool sheet_is_landscape(const CheckedOptions& options) { return (options->orientation == 1) != (options->columns == 0); }

// A heading_print of 0 means printing is on; an entry whose position is 0 takes no row even then.
bool heading_printed(const CheckedOptions& options, int i) {
    return options->heading_print == 0 && options->headings[i].position != 0;
}

bool compute_grid(const CheckedOptions& checked, PageGrid& grid, std::string& error) {
    const OptionBlock& options = checked.record();
    // Width before height, upright, in millimetres; paper_size indexes this unchecked, so it must
    // be 0 to 3.
    static const double paper_mm[4][2] = {{210, 297}, {148, 210}, {182, 257}, {297, 420}};
    grid = PageGrid{};
    const double* paper = paper_mm[options.paper_size];
    grid.booklet = options.columns == 0;
    bool landscape = sheet_is_landscape(checked);
    grid.sheet_w = (landscape ? paper[1] : paper[0]) * point_per_mm;
    grid.sheet_h = (landscape ? paper[0] : paper[1]) * point_per_mm;
    grid.stacked = grid.booklet && !landscape;
    // The booklet's 0 becomes 1 here, which keeps the unsigned columns - 1 below from wrapping.
    grid.columns = grid.booklet ? 1 : options.columns;
    grid.chars_per_line = options.chars_per_line;
    grid.lines_per_page = options.lines_per_page;
    grid.number_cells = options.line_number_print == 0 ? line_number_digits + 1 : 0;
    // The line-end mark after a full line stands in the gap to the next
    // column; after the last column it gets a cell of its own, inside the
    // margins.
    grid.mark_cells = options.delimiter_print == 1 ? 1 : 0;
    for (int i = 0; i < 4; ++i) grid.heading_rows += heading_printed(checked, i) ? 1 : 0;
    for (int i = 4; i < 8; ++i) grid.footing_rows += heading_printed(checked, i) ? 1 : 0;

    // The logical page: the whole sheet, or its half in the booklet.
    double page_w = grid.sheet_w, page_h = grid.sheet_h;
    // An A4 booklet with orientation 0 has a 297 by 210 mm sheet, so each page is 148.5 by 210 mm.
    if (grid.booklet) {
        if (grid.stacked)
            page_h /= 2;
        else
            page_w /= 2;
    }
    double left = options.left_margin * point_per_mm, right = options.right_margin * point_per_mm;
    double top = options.top_margin * point_per_mm, bottom = options.bottom_margin * point_per_mm;
    double area_w = page_w - left - right, area_h = page_h - top - bottom;
    // Tested on the halved page, in both directions; on failure the slots and the cell sizes are
    // still zero.
    if (area_w < 10 * point_per_mm || area_h < 10 * point_per_mm) {
        error = "the margins leave no room on the paper";
        return false;
    }
    // Outside the booklet both slots cover the same area.
    for (int s = 0; s < 2; ++s) {
        double ox = grid.booklet && !grid.stacked && s == 1 ? page_w : 0;
        double oy = grid.stacked && s == 1 ? page_h : 0;
        grid.slot[s] = GridArea{ox + left, oy + top, area_w, area_h};
    }
    // Two columns of 40 characters with line numbers, a gap of 2 and the mark make 2 * (7 + 40) +
    // 2 + 1 = 97 cells.
    unsigned cells = grid.columns * (grid.number_cells + grid.chars_per_line) + (grid.columns - 1) * grid.gap_cells +
                     grid.mark_cells;
    unsigned rows = grid.lines_per_page + grid.heading_rows + grid.footing_rows + (grid.heading_rows > 0 ? 1 : 0) +
                    (grid.footing_rows > 0 ? 1 : 0);
    // The pitches are fitted to the area, so more characters or rows make smaller cells.
    grid.cell_w = area_w / cells;
    grid.line_h = area_h / rows;
    return true;
}

// With those 97 cells, column 1 starts its text 1 * (7 + 40 + 2) + 7 = 56 cells from the slot's
// left edge.
double column_text_x(const PageGrid& grid, int slot, unsigned c) {
    unsigned before = c * (grid.number_cells + grid.chars_per_line + grid.gap_cells) + grid.number_cells;
    return grid.slot[slot].x + before * grid.cell_w;
}

double text_top(const PageGrid& grid, int slot) {
    unsigned rows = grid.heading_rows + (grid.heading_rows > 0 ? 1 : 0);
    return grid.slot[slot].y + rows * grid.line_h;
}

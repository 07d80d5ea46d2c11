// Drawing typeset logical pages onto a sheet face: each character on its
// cells of the grid with the glyph index of its face, handed to cairo with
// its text so the page reads back as the characters it shows.
#pragma once
#include <cairo.h>

#include <string>
#include <vector>

#include "app/option_block.hpp"
#include "printer/render/fonts.hpp"
#include "printer/render/page_grid.hpp"
#include "printer/layout/typeset.hpp"

// One batch of glyphs sharing a face and a font matrix.
struct GlyphRun {
    FontFace* face = nullptr;
    cairo_matrix_t matrix{};
    std::vector<cairo_glyph_t> glyphs;
    std::string utf8;
    std::vector<cairo_text_cluster_t> clusters;
};

// How a glyph turns within its box.
struct GlyphTurn {
    cairo_matrix_t matrix{};  // slant then rotation, unit scale
    double lean = 0;          // |sin| of the slant: how far it alone leans a glyph across
};

struct PageDrawer {
    cairo_t* cr = nullptr;
    FontSet* fonts = nullptr;
    PageGrid grid;
    GlyphTurn text_turn;         // the text's, from the slant and the rotation
    GlyphTurn upright;           // headings, footings and line numbers: no turn
    double width_scale = 1;      // char_width_pct
    double height_scale = 1;     // char_height_pct
    double rule_width_scale = 1;
    double rule_height_scale = 1;
    bool ank_full_width = false;  // single-byte characters drawn with the full-width forms
    GlyphRun run;
};

// The slant and rotation (angles the form allows) as a glyph's turn within
// its cell.
cairo_matrix_t glyph_turn(unsigned slant_angle, unsigned rotation_angle);

void drawer_setup(PageDrawer& drawer, cairo_t* cr, FontSet& fonts, const PageGrid& grid,
                  const CheckedOptions& options);

// Draws one logical page into slot 0 (the whole face, or the left or upper
// half of a booklet sheet) or slot 1; heading rows from the record's positions.
void draw_logical_page(PageDrawer& drawer, const CheckedOptions& options, const LogicalPage& page, int slot);

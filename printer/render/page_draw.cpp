// The glyphs of a logical page on the grid. A character cluster is drawn in
// the box of its cells, from the first face that has it (glyph_choice.hpp): its em box scaled by the width and height percentages, centred in
// the box, turned about the box centre by the slant and the rotation. The
// box-drawing characters come from the gothic face (or the nearest face that
// has them), stretched so that their face's full cross fills the box exactly: at 100 % neighbouring rules join, across and
// down, and they stay upright so tables hold together whatever the slant.
// Headings, footings and line numbers stay upright too.
#include "printer/render/page_draw.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <unicode/uchar.h>

#include "printer/layout/utf8_out.hpp"
#include "printer/render/glyph_choice.hpp"

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double rule_overlap = 0.1;  // points, each side
constexpr double wide_tolerance = 1.04;  // advance over the box that is not narrowed

// Full-width forms of the half-width katakana U+FF61-U+FF9F.
const char16_t full_kana[63] = {
    u'。', u'「', u'」', u'、', u'・', u'ヲ', u'ァ', u'ィ', u'ゥ', u'ェ', u'ォ', u'ャ', u'ュ', u'ョ', u'ッ', u'ー',
    u'ア', u'イ', u'ウ', u'エ', u'オ', u'カ', u'キ', u'ク', u'ケ', u'コ', u'サ', u'シ', u'ス', u'セ', u'ソ', u'タ',
    u'チ', u'ツ', u'テ', u'ト', u'ナ', u'ニ', u'ヌ', u'ネ', u'ノ', u'ハ', u'ヒ', u'フ', u'ヘ', u'ホ', u'マ', u'ミ',
    u'ム', u'メ', u'モ', u'ヤ', u'ユ', u'ヨ', u'ラ', u'リ', u'ル', u'レ', u'ロ', u'ワ', u'ン', u'゛', u'゜',
};

// A character of CP932 that the Japanese faces may lack, and the one that
// looks the same and stands in for it (the text of the page keeps the
// character itself): the NEC row's summation sign as the capital sigma.
char32_t look_alike(char32_t cp) { return cp == 0x2211 ? 0x03A3 : 0; }

double pct(unsigned value) { return value / 100.0; }


bool same_matrix(const cairo_matrix_t& a, const cairo_matrix_t& b) {
    return a.xx == b.xx && a.yx == b.yx && a.xy == b.xy && a.yy == b.yy;
}

void flush_run(PageDrawer& d) {
    GlyphRun& run = d.run;
    if (run.glyphs.empty()) return;
    cairo_set_font_face(d.cr, run.face->cairo_face);
    cairo_set_font_matrix(d.cr, &run.matrix);
    cairo_show_text_glyphs(d.cr, run.utf8.data(), static_cast<int>(run.utf8.size()), run.glyphs.data(),
                           static_cast<int>(run.glyphs.size()), run.clusters.data(),
                           static_cast<int>(run.clusters.size()), static_cast<cairo_text_cluster_flags_t>(0));
    run.glyphs.clear();
    run.utf8.clear();
    run.clusters.clear();
}

// A glyph that starts a cluster: it carries the cluster's text.
void add_glyph(PageDrawer& d, FontFace* face, const cairo_matrix_t& m, double x, double y, unsigned long index,
               const char32_t* text, unsigned text_count) {
    GlyphRun& run = d.run;
    if (!run.glyphs.empty() && (run.face != face || !same_matrix(run.matrix, m))) flush_run(d);
    run.face = face;
    run.matrix = m;
    run.glyphs.push_back(cairo_glyph_t{index, x, y});
    std::size_t before = run.utf8.size();
    for (unsigned i = 0; i < text_count; ++i) append_utf8(run.utf8, text[i]);
    run.clusters.push_back(cairo_text_cluster_t{static_cast<int>(run.utf8.size() - before), 1});
}

// A further glyph of the cluster just added (a mark over its base): one more
// glyph of that cluster when it shares the run, else a glyph with no text.
void add_cluster_glyph(PageDrawer& d, FontFace* face, const cairo_matrix_t& m, double x, double y,
                       unsigned long index) {
    GlyphRun& run = d.run;
    if (!run.glyphs.empty() && run.face == face && same_matrix(run.matrix, m)) {
        run.glyphs.push_back(cairo_glyph_t{index, x, y});
        ++run.clusters.back().num_glyphs;
        return;
    }
    add_glyph(d, face, m, x, y, index, nullptr, 0);
}

// A box-drawing character stretched over its box so that the full cross of
// its face fills the box: from the rule face, else from the nearest face
// that has it (the double-line forms). False when no face has it.
bool place_rule(PageDrawer& d, char32_t cp, unsigned cells, double box_x, double box_top) {
    FontSet& f = *d.fonts;
    GlyphChoice g = choose_rule_glyph(f, cp);
    if (g.face == nullptr) return false;
    const InkBox& box = font_rule_box(*g.face);
    double box_w = cells * d.grid.cell_w;
    cairo_matrix_t m;
    // Rules that fill their box reach a hair past it, into their neighbours,
    // so no seam of light shows where two meet when the page is rasterised.
    double w = d.rule_width_scale * box_w + (d.rule_width_scale >= 1 ? 2 * rule_overlap : 0);
    double h = d.rule_height_scale * d.grid.line_h + (d.rule_height_scale >= 1 ? 2 * rule_overlap : 0);
    cairo_matrix_init_scale(&m, w / (box.x1 - box.x0), h / (box.y1 - box.y0));
    double gx = (box.x0 + box.x1) / 2, gy = -(box.y0 + box.y1) / 2;
    double cx = box_x + box_w / 2, cy = box_top + d.grid.line_h / 2;
    add_glyph(d, g.face, m, cx - m.xx * gx, cy - m.yy * gy, g.index, &cp, 1);
    return true;
}

// The glyph a cluster is drawn with: the first face that draws its
// character (its full-width form first, its look-alike last), in the variant
// its variation selector asks for. A character every face maps to an empty
// glyph is a blank (no face), one no face has at all the geta mark.
GlyphChoice glyph_of_cluster(PageDrawer& d, char32_t cp, const char32_t* extra, unsigned extra_count,
                             unsigned cells, std::uint8_t kind) {
    char32_t draw = cp;
    if (d.ank_full_width && cells == 1) {
        if (cp >= 0x21 && cp <= 0x7E) draw = cp + 0xFEE0;
        else if (cp >= 0xFF61 && cp <= 0xFF9F) draw = full_kana[cp - 0xFF61];
    }
    FontSet& f = *d.fonts;
    GlyphChoice g;
    bool blank = false;
    const char32_t wanted[3] = {draw, cp, look_alike(cp)};
    for (int w = draw != cp ? 0 : 1; w < 3 && wanted[w] != 0; ++w) {
        bool single_byte = cells == 1 && (wanted[w] < 0x100 || (wanted[w] >= 0xFF61 && wanted[w] <= 0xFF9F));
        g = choose_glyph(f, wanted[w], single_byte ? f.ank : f.text);
        if (g.face == nullptr) {
            blank = blank || g.blank;
            continue;
        }
        if (wanted[w] == cp)
            for (unsigned i = 0; i < extra_count; ++i)
                if (is_variation_selector(extra[i])) g = choose_variant(f, cp, extra[i], g);
        // A letter of one cell that its face draws full width would be
        // squeezed to half its width: a half-width glyph of it instead.
        if (cells == 1 && !single_byte && kind != glyph_delimiter && wanted[w] == cp)
            g = choose_narrow_glyph(f, cp, g);
        return g;
    }
    if (blank) return GlyphChoice{};
    if (kind != glyph_substitute) note_undrawn(f, cp);
    return choose_glyph(f, 0x3013, f.text);  // the geta mark
}

// Marks over a base drawn with matrix m from origin (ox, oy), on its
// baseline, each from the base's face where it has it: a mark with an
// advance of its own is drawn in the base's place, centred on it, as its face
// sets it there; one without (its ink reaching back from the pen, over a
// base of the width its face had in mind) has its ink centred on the base.
void place_marks(PageDrawer& d, const GlyphChoice& base, const cairo_matrix_t& m, double ox, double oy,
                 double advance, const char32_t* extra, unsigned extra_count) {
    for (unsigned i = 0; i < extra_count; ++i) {
        if (is_variation_selector(extra[i])) continue;
        GlyphChoice mark = choose_glyph(*d.fonts, extra[i], base.face);
        if (mark.face == nullptr) {
            if (!mark.blank) note_undrawn(*d.fonts, extra[i]);
            continue;
        }
        double at = mark.advance > 0.01f ? (advance - mark.advance) / 2
                                         : advance / 2 - font_ink_middle(*mark.face, mark.index);
        add_cluster_glyph(d, mark.face, m, ox + m.xx * at, oy + m.yx * at, mark.index);
    }
}

// A picture of an emoji sequence: a pictograph, a skin-tone modifier, one
// of a flag's regional indicator letters.
bool is_picture(char32_t cp) {
    UChar32 c = static_cast<UChar32>(cp);
    return u_hasBinaryProperty(c, UCHAR_EXTENDED_PICTOGRAPHIC) || u_hasBinaryProperty(c, UCHAR_EMOJI_MODIFIER) ||
           u_hasBinaryProperty(c, UCHAR_REGIONAL_INDICATOR);
}

// The pictures of an emoji sequence (a pictograph with a skin tone, people
// joined by ZWJ, a flag's two letters), at most `most` of them; 1 for any
// other cluster.
unsigned pictures_of(char32_t cp, const char32_t* extra, unsigned extra_count, char32_t* parts, unsigned most) {
    unsigned n = 0;
    parts[n++] = cp;
    if (extra_count == 0 || !is_picture(cp)) return n;
    for (unsigned i = 0; i < extra_count && n < most; ++i)
        if (is_picture(extra[i])) parts[n++] = extra[i];
    return n;
}

// The dashes of Japanese prose, drawn across their whole box so that a
// doubled dash reads as one line.
bool is_prose_dash(char32_t cp) { return cp == 0x2014 || cp == 0x2015; }

// A cluster's code points in one text, as its glyph copies out of the page.
constexpr unsigned cluster_text_most = 256;
unsigned cluster_text(char32_t cp, const char32_t* extra, unsigned extra_count, char32_t* out) {
    unsigned n = 0;
    out[n++] = cp;
    for (unsigned i = 0; i < extra_count && n < cluster_text_most; ++i) out[n++] = extra[i];
    return n;
}

// One character cluster in the box of its cells, top left at (box_x,
// box_top): its first code point and `extra_count` more (marks drawn over
// it, a variation selector choosing its glyph). `cell_w` is the width of its
// cells: the grid's unless a heading is set narrower. `text`, when given,
// makes the glyph one picture of a sequence: it keeps its shape and copies
// out as `text` (`text_count` 0: nothing, a picture after the first).
void place_char(PageDrawer& d, const GlyphTurn& turn, char32_t cp, const char32_t* extra, unsigned extra_count,
                unsigned cells, std::uint8_t kind, double box_x, double box_top, double cell_w = 0,
                const char32_t* text = nullptr, unsigned text_count = 0) {
    if (cell_w <= 0) cell_w = d.grid.cell_w;
    if (cells == 0) return;
    bool space = cp == U' ' || cp == U'\u3000';
    bool marked = false;
    for (unsigned i = 0; i < extra_count; ++i) marked = marked || !is_variation_selector(extra[i]);
    if (space && !marked) return;
    if (kind == glyph_rule && cp >= 0x2500 && cp <= 0x257F && extra_count == 0 &&
        place_rule(d, cp, cells, box_x, box_top))
        return;
    // A sequence no face here draws as one picture (none draws the
    // ligatures): its pictures side by side in its cells, as terminals show
    // them, each keeping its shape; the sequence's text goes with the first.
    char32_t parts[8];
    unsigned pictures = pictures_of(cp, extra, extra_count, parts, 8);
    if (pictures > 1 && text == nullptr) {
        char32_t whole[cluster_text_most];
        unsigned whole_count = cluster_text(cp, extra, extra_count, whole);
        double part_w = cells * cell_w / pictures;
        for (unsigned k = 0; k < pictures; ++k)
            place_char(d, turn, parts[k], nullptr, 0, 1, kind, box_x + k * part_w, box_top, part_w, whole,
                       k == 0 ? whole_count : 0);
        return;
    }
    GlyphChoice g;
    if (space) {
        // Marks over a space: the space's own (empty) glyph carries them.
        FontFace* face = cells == 1 ? d.fonts->ank : d.fonts->text;
        const GlyphInfo& blank = font_glyph(*face, cp);
        g = GlyphChoice{face, blank.index, blank.advance, false};
    } else {
        g = glyph_of_cluster(d, cp, extra, extra_count, cells, kind);
    }
    if (g.face == nullptr) return;
    double box_w = cells * cell_w;
    double advance = g.advance > 0 ? g.advance : cells * 0.5;
    // A turned glyph is made smaller where it would otherwise stand out of
    // the box it had upright: no higher than its row, no wider than the
    // slant alone leans it (a slanted glyph turned on its side would reach
    // into the lines above and below).
    double glyph_w = d.width_scale * box_w, glyph_h = d.height_scale * d.grid.line_h;
    const cairo_matrix_t& t = turn.matrix;
    double across = std::fabs(t.xx) * glyph_w + std::fabs(t.xy) * glyph_h;
    double down = std::fabs(t.yx) * glyph_w + std::fabs(t.yy) * glyph_h;
    double fit = std::min({1.0, (glyph_w + turn.lean * glyph_h) / across, glyph_h / down});
    // A glyph wider than its box is narrowed to it; one a few hundredths of
    // an em over (brush faces give many kana 1.01-1.03 em) keeps the scale
    // of the rest, so that a line stays one run of glyphs rather than a run
    // for every such kana.
    double box_em = cells * 0.5;
    double scale_x = fit * glyph_w / (advance > box_em * wide_tolerance ? advance : box_em), scale_y = fit * glyph_h;
    // The line-end mark, a full-width arrow in one cell, keeps its shape
    // (squeezed to half its width it reads as a bar), and so does each
    // picture of an emoji sequence.
    if (kind == glyph_delimiter || text != nullptr) scale_x = scale_y = std::min(scale_x, scale_y);
    double gx = advance / 2, gy = -(g.face->ascender + g.face->descender) / 2;
    if (is_prose_dash(cp) && cells == 2 && extra_count == 0) {
        // Its ink, not its em box, spans the glyph's width (a hair past it
        // at full width, as rules do), so two dashes meet.
        InkBox ink = font_ink_box(*g.face, g.index);
        if (ink.x1 > ink.x0) {
            double reach = glyph_w + (d.width_scale >= 1 ? 2 * rule_overlap : 0);
            scale_x = fit * reach / (ink.x1 - ink.x0);
            gx = (ink.x0 + ink.x1) / 2;
        }
    }
    cairo_matrix_t scale, m;
    cairo_matrix_init_scale(&scale, scale_x, scale_y);
    cairo_matrix_multiply(&m, &scale, &turn.matrix);
    double cx = box_x + box_w / 2, cy = box_top + d.grid.line_h / 2;
    double ox = cx - (m.xx * gx + m.xy * gy), oy = cy - (m.yx * gx + m.yy * gy);
    // The cluster's text goes with its first glyph.
    if (text != nullptr && text_count == 0) {
        add_cluster_glyph(d, g.face, m, ox, oy, g.index);
    } else if (text != nullptr) {
        add_glyph(d, g.face, m, ox, oy, g.index, text, text_count);
    } else {
        char32_t own[cluster_text_most];
        add_glyph(d, g.face, m, ox, oy, g.index, own, cluster_text(cp, extra, extra_count, own));
    }
    place_marks(d, g, m, ox, oy, advance, extra, extra_count);
}

// Headings, footings and line numbers stand upright whatever the slant and
// the rotation: they frame the text and are read at a glance.
void draw_line_number(PageDrawer& d, std::uint32_t number, double text_x, double top) {
    char digits[12];
    int n = std::snprintf(digits, sizeof digits, "%u", static_cast<unsigned>(number));
    double x = text_x - (d.grid.number_cells - line_number_digits + static_cast<unsigned>(n)) * d.grid.cell_w;
    for (int i = 0; i < n; ++i)
        place_char(d, d.upright, static_cast<char32_t>(digits[i]), nullptr, 0, 1, glyph_text, x + i * d.grid.cell_w, top);
}

void draw_heading(PageDrawer& d, const std::u32string& text, unsigned position, int slot, double top) {
    const GridArea& area = d.grid.slot[slot];
    unsigned width = 0;
    for (char32_t cp : text) width += cells_of(cp);
    // A text wider than the area is set on narrower cells, so that all of it
    // is printed (the page number at the end of a long file name too).
    double cell_w = d.grid.cell_w;
    if (width * cell_w > area.w) cell_w = area.w / width;
    double x = area.x;
    if (position == 1) x = area.x + area.w - width * cell_w;
    if (position == 2) x = area.x + (area.w - width * cell_w) / 2;
    // A character that takes no cell (a mark, a variation selector) belongs
    // to the cluster of the one before it.
    for (std::size_t i = 0; i < text.size();) {
        unsigned cells = cells_of(text[i]);
        std::size_t end = i + 1;
        while (end < text.size() && cells_of(text[end]) == 0) ++end;
        place_char(d, d.upright, text[i], text.data() + i + 1, static_cast<unsigned>(end - i - 1), cells, glyph_text,
                   x, top, cell_w);
        x += cells * cell_w;
        i = end;
    }
}

}  // namespace

cairo_matrix_t glyph_turn(unsigned slant_angle, unsigned rotation_angle) {
    double s = (slant_angle % 360) * pi / 180, r = (rotation_angle % 360) * pi / 180;
    // The upright axis leans by the slant while lines across stay across:
    // x' = x + h sin a, h' = h cos a for a point h above the centre line.
    cairo_matrix_t slant, rotate, turn;
    cairo_matrix_init(&slant, 1, 0, -std::sin(s), std::cos(s), 0, 0);
    // Counter-clockwise on the page (y grows downwards).
    cairo_matrix_init(&rotate, std::cos(r), -std::sin(r), std::sin(r), std::cos(r), 0, 0);
    cairo_matrix_multiply(&turn, &slant, &rotate);
    return turn;
}

void drawer_setup(PageDrawer& d, cairo_t* cr, FontSet& fonts, const PageGrid& grid, const CheckedOptions& checked) {
    const OptionBlock& options = checked.record();
    d.cr = cr;
    d.fonts = &fonts;
    d.grid = grid;
    d.text_turn.matrix = glyph_turn(options.slant_angle, options.rotation_angle);
    d.text_turn.lean = std::fabs(glyph_turn(options.slant_angle, 0).xy);
    cairo_matrix_init_identity(&d.upright.matrix);
    d.upright.lean = 0;
    d.width_scale = pct(options.char_width_pct);
    d.height_scale = pct(options.char_height_pct);
    d.rule_width_scale = pct(options.rule_width_pct);
    d.rule_height_scale = pct(options.rule_height_pct);
    d.ank_full_width = options.ank_font == 1;
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(cr, fo);
    cairo_font_options_destroy(fo);
    cairo_set_source_rgb(cr, 0, 0, 0);
}

void draw_logical_page(PageDrawer& d, const CheckedOptions& checked, const LogicalPage& page, int slot) {
    const OptionBlock& options = checked.record();
    const PageGrid& g = d.grid;
    unsigned row = 0;
    for (int i = 0; i < 4; ++i) {
        if (!heading_printed(checked, i)) continue;
        draw_heading(d, page.headings[i], options.headings[i].position, slot, g.slot[slot].y + row * g.line_h);
        ++row;
    }
    double top = text_top(g, slot);
    // The page's line numbers first, all of them: drawn between the lines
    // they would split the text into a run of glyphs per line (they come
    // from the single-byte face), and each run costs cairo a pass.
    for (unsigned c = 0; g.number_cells > 0 && c < page.columns.size() && c < g.columns; ++c) {
        const std::vector<GridLine>& lines = page.columns[c];
        for (std::size_t l = 0; l < lines.size() && l < g.lines_per_page; ++l)
            if (lines[l].number != 0) draw_line_number(d, lines[l].number, column_text_x(g, slot, c), top + l * g.line_h);
    }
    for (unsigned c = 0; c < page.columns.size() && c < g.columns; ++c) {
        double x0 = column_text_x(g, slot, c);
        const std::vector<GridLine>& lines = page.columns[c];
        for (std::size_t l = 0; l < lines.size() && l < g.lines_per_page; ++l) {
            double y = top + l * g.line_h;
            unsigned cell = 0;
            for (const GridGlyph& glyph : lines[l].glyphs) {
                // The line-end mark may stand just past a full line.
                if (cell + glyph.cells > g.chars_per_line && glyph.kind != glyph_delimiter) break;
                const std::u32string& extra = lines[l].extra;
                unsigned count = glyph.extra_at + glyph.extra_count <= extra.size() ? glyph.extra_count : 0;
                place_char(d, d.text_turn, glyph.cp, extra.data() + (count > 0 ? glyph.extra_at : 0), count,
                           glyph.cells, glyph.kind, x0 + cell * g.cell_w, y);
                cell += glyph.cells;
            }
        }
    }
    row = 0;
    double foot = top + (g.lines_per_page + 1) * g.line_h;
    for (int i = 4; i < 8; ++i) {
        if (!heading_printed(checked, i)) continue;
        draw_heading(d, page.headings[i], options.headings[i].position, slot, foot + row * g.line_h);
        ++row;
    }
    flush_run(d);
}

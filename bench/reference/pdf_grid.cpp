// The reference of the print benchmark: the least a cairo program does to set
// a UTF-8 text on the same fixed grid (A4, margins 10/5/5/5 mm, 136 half-width
// cells by 100 lines, IPAex Mincho): each line cut into rows of 136 cells,
// glyph indices from FreeType, one cairo_show_text_glyphs per row. No line
// numbers, headings, kinsoku or fallback faces. Usage: pdf_grid IN.txt OUT.pdf
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The lead byte gives the length n and its low bits start the value; each further byte shifts in
// six more, so E3 81 82 goes 3, 0xC1, 0x3042. The bounds test keeps a sequence cut off by the end
// of the line from reading past it.
char32_t next_cp(const std::string& s, std::size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += n;
    return cp;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    FcInit();
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("IPAexMincho"));
    // fontconfig wants both substitutions done before the match. The match is the nearest
    // installed font, so another face can come back where this one is missing.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* file = nullptr;
    FcPatternGetString(match, FC_FILE, 0, &file);
    FT_Library library;
    FT_Init_FreeType(&library);
    FT_Face face;
    if (FT_New_Face(library, reinterpret_cast<const char*>(file), 0, &face) != 0) return 1;
    cairo_font_face_t* cairo_face = cairo_ft_font_face_create_for_ft_face(face, 0);

    const double mm = 72.0 / 25.4, cells = 136, lines = 100;
    const double cell_w = (210 - 15) * mm / cells, line_h = (297 - 10) * mm / lines;
    cairo_surface_t* surface = cairo_pdf_surface_create(argv[2], 210 * mm, 297 * mm);
    cairo_t* cr = cairo_create(surface);
    cairo_set_font_face(cr, cairo_face);
    cairo_matrix_t m;
    // An em two cells wide and one line high, about 8.13 by 8.14 points, so that a full-width
    // glyph fills its two cells.
    cairo_matrix_init_scale(&m, 2 * cell_w, line_h);
    cairo_set_font_matrix(cr, &m);

    std::ifstream in(argv[1]);
    std::string line, utf8;
    std::vector<cairo_glyph_t> glyphs;
    std::vector<cairo_text_cluster_t> clusters;
    int row = 0;
    // Ends a row, even an empty one, so a blank line still takes its place on the page. The three
    // buffers describe the same row and are cleared together: the clusters must add up to exactly
    // its bytes and glyphs.
    auto flush = [&] {
        cairo_show_text_glyphs(cr, utf8.data(), static_cast<int>(utf8.size()), glyphs.data(),
                               static_cast<int>(glyphs.size()), clusters.data(), static_cast<int>(clusters.size()),
                               static_cast<cairo_text_cluster_flags_t>(0));
        glyphs.clear();
        clusters.clear();
        utf8.clear();
        if (++row == lines) {
            cairo_show_page(cr);
            row = 0;
        }
    };
    while (std::getline(in, line)) {
        int cell = 0;
        for (std::size_t i = 0; i < line.size();) {
            std::size_t start = i;
            char32_t cp = next_cp(line, i);
            int width = cp < 0x80 || (cp >= 0xFF61 && cp <= 0xFF9F) ? 1 : 2;
            // A full-width character at cell 135 would reach 137, so it opens the next row and the
            // last cell stays blank.
            if (cell + width > cells) {
                flush();
                cell = 0;
            }
            // y is the baseline, 0.88 of a line below the row's top.
            double x = 10 * mm + cell * cell_w, y = 5 * mm + row * line_h + 0.88 * line_h;
            glyphs.push_back(cairo_glyph_t{FT_Get_Char_Index(face, cp), x, y});
            clusters.push_back(cairo_text_cluster_t{static_cast<int>(i - start), 1});
            utf8.append(line, start, i - start);
            cell += width;
        }
        flush();
    }
    // The context holds a reference to the surface, so the PDF is finished only once both are
    // released.
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return 0;
}

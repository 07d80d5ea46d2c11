// The faces the print program draws with: the typeface of the record found
// through fontconfig (or the nearest installed one), a fallback face for the
// characters it lacks, and the gothic face the box-drawing characters come
// from. Glyph indices and advances are looked up once per character.
#pragma once
#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct GlyphInfo {
    std::uint32_t index = 0;  // 0: the face has no glyph for the character
    float advance = -1;       // in em; negative until looked up
    // The face maps the character to a glyph without a stroke: some brush
    // faces map thousands of kanji they never drew to an empty glyph.
    bool blank = false;
};

struct FontFace {
    std::string family;          // as fontconfig names the face it found
    std::string file;
    cairo_font_face_t* cairo_face = nullptr;
    void* ft_face = nullptr;     // FT_Face, owned by cairo_face
    double ascender = 0.88;      // em above the baseline
    double descender = -0.12;    // em below it (negative)
    // Looked-up characters of the Basic Multilingual Plane, in blocks of 256
    // made when a character of the block is first drawn; the rest in a map.
    std::vector<std::unique_ptr<GlyphInfo[]>> blocks;
    std::unordered_map<char32_t, GlyphInfo> astral;
};

struct FontSet {
    FontFace faces[4];
    FontFace* text = nullptr;      // the typeface of the record
    FontFace* fallback = nullptr;  // characters the typeface lacks (may be the same face)
    FontFace* rule = nullptr;      // box-drawing characters (may be the same face)
    // Single-byte characters drawn with their own glyphs: a face whose ASCII
    // has one pitch, so that a word's letters stand evenly in their cells and
    // read back as one word (usually the typeface itself).
    FontFace* ank = nullptr;
    bool text_is_wanted = true;  // false: the wanted family is not installed
    unsigned typeface = 0;       // the typeface number the faces were opened for
    // The ink box of the rule face's full cross (U+253C), em, y upwards: the
    // box that fills a cell exactly so neighbouring rules join.
    double rule_x0 = 0, rule_x1 = 1, rule_y0 = -0.12, rule_y1 = 0.88;
};

// The family wanted for each typeface number 0-5 (values above 5 take 5, as
// the layout reads the record).
const char* typeface_family(unsigned typeface);

// Opens the faces for a typeface; false with a message when no Japanese
// face at all is installed.
bool fonts_open(FontSet& fonts, unsigned typeface, std::string& error);
// True when the set holds open faces for this typeface.
bool fonts_are_open(const FontSet& fonts, unsigned typeface);
void fonts_close(FontSet& fonts);

// The glyph of a character in a face (index 0 when it has none; blank when
// the glyph it has draws nothing).
const GlyphInfo& font_glyph(FontFace& face, char32_t cp);

// The faces the print program draws with: the typeface of the record found
// through fontconfig (or the nearest installed one), the face its single-byte
// characters come from, the gothic face of the box-drawing characters, and
// the chain of faces a character the typeface lacks is taken from (our other
// Japanese faces, then every installed face in fontconfig's order of
// nearness). Each face is opened once a run; glyph indices and advances are
// looked up once per character and face.
#pragma once
#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct GlyphInfo {
    std::uint32_t index = 0;  // 0: the face has no glyph for the character
    float advance = -1;       // in em; negative until looked up
    // The face maps the character to a glyph without a stroke: some brush
    // faces map thousands of kanji they never drew to an empty glyph.
    bool blank = false;
};

// An ink box in em, y upwards.
struct InkBox {
    double x0 = 0, x1 = 1, y0 = -0.12, y1 = 0.88;
};

struct FontFace {
    std::string family;          // as fontconfig names the face it found
    std::string file;
    int file_index = 0;          // the face within a collection file
    cairo_font_face_t* cairo_face = nullptr;
    void* ft_face = nullptr;     // FT_Face, owned by cairo_face
    double ascender = 0.88;      // em above the baseline
    double descender = -0.12;    // em below it (negative)
    // The ink box of the face's full cross (U+253C): the box that fills a
    // cell exactly, so that neighbouring rules of this face join.
    InkBox rule_box;
    bool rule_box_known = false;
    // The shape the face gives U+005C: -1 not looked at yet, 0 a yen sign (a
    // face after JIS X 0201), 1 a backslash.
    int backslash = -1;
    // A TrueType face's glyph locations ('loca', with the format of 'head'):
    // a glyph whose data is empty draws nothing, told without loading it.
    std::string glyph_locations;
    bool long_locations = false;
    // Looked-up characters of the Basic Multilingual Plane, in blocks of 256
    // made when a character of the block is first drawn; the rest in a map.
    std::vector<std::unique_ptr<GlyphInfo[]>> blocks;
    std::unordered_map<char32_t, GlyphInfo> astral;
};

// A face of our lists, looked up through fontconfig and opened only when a
// character is first looked up in it.
struct FaceSlot {
    const char* wanted = nullptr;  // the family of the list
    std::string family, file;      // the face found for it
    int index = 0;
    FontFace* face = nullptr;
    bool tried = false;  // opened, or failed to open
};

// Where a character is drawn from: a face and its glyph (face null: none).
struct GlyphChoice {
    FontFace* face = nullptr;
    std::uint32_t index = 0;
    float advance = 0;   // em
    bool blank = false;  // no face draws it, but some map it to an empty glyph
};

struct FontSet {
    std::vector<std::unique_ptr<FontFace>> faces;  // every face opened this run
    FontFace* text = nullptr;  // the typeface of the record
    FontFace* rule = nullptr;  // box-drawing characters (may be the same face)
    // Single-byte characters drawn with their own glyphs: a face whose ASCII
    // has one pitch, so that a word's letters stand evenly in their cells and
    // read back as one word (usually the typeface itself).
    FontFace* ank = nullptr;
    // The faces asked after the typeface, nearest first: our Japanese faces
    // of its kind (gothic or mincho), then those of the other kind; each
    // opened when first asked.
    std::vector<FaceSlot> chain;
    // The box-drawing characters the rule face lacks come from these, the
    // gothic faces of our lists, before anything else: their rules are of
    // one weight, whatever the typeface.
    std::vector<FaceSlot> rule_chain;
    // Every installed face in fontconfig's order for the typeface, with its
    // coverage; looked at only for a character no face of the chain has.
    void* sorted = nullptr;  // FcFontSet*
    bool sorted_tried = false;
    std::unordered_map<char32_t, GlyphChoice> beyond;         // found through `sorted` (or not)
    std::unordered_map<char32_t, GlyphChoice> narrow;         // half-width glyphs of one-cell letters
    std::unordered_map<std::uint64_t, GlyphChoice> variants;  // base << 32 | selector
    // Characters no installed face draws, printed as the geta mark.
    std::unordered_set<char32_t> undrawn;
    std::vector<char32_t> undrawn_first;  // the first few, in the order met
    bool text_is_wanted = true;  // false: the wanted family is not installed
    unsigned typeface = 0;       // the typeface number the faces were opened for
};

// The family wanted for each typeface number 0-5 (values above 5 take 5, as
// the layout reads the record).
const char* typeface_family(unsigned typeface);

// Opens the faces for a typeface; false with a message naming the packages to
// install when no face for Japanese text at all is installed.
bool fonts_open(FontSet& fonts, unsigned typeface, std::string& error);
// True when the set holds open faces for this typeface.
bool fonts_are_open(const FontSet& fonts, unsigned typeface);
void fonts_close(FontSet& fonts);

// The glyph of a character in a face (index 0 when it has none; blank when
// the glyph it has draws nothing).
const GlyphInfo& font_glyph(FontFace& face, char32_t cp);
// The middle of a glyph's ink across, em from its origin.
double font_ink_middle(FontFace& face, std::uint32_t index);
// A glyph's ink box, em from its origin (x0 == x1 when it has no ink).
InkBox font_ink_box(FontFace& face, std::uint32_t index);
// The face of a slot, opened on first use; null when it cannot be read.
FontFace* font_slot_face(FontSet& fonts, FaceSlot& slot);
// The next face, from position `from` of fontconfig's sorted list on, whose
// coverage holds cp, opened on first use; `from` is left just past it. Null
// when no face further on has it. Colour bitmap faces are passed over: the
// PDF gets their glyphs as pictures, with no text to copy out of them.
FontFace* font_covering_face(FontSet& fonts, char32_t cp, std::size_t& from);
// The full cross's box of a face, looked up once.
const InkBox& font_rule_box(FontFace& face);

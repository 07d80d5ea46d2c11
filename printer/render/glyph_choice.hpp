// Which face draws a character: the face asked first (the typeface, or the
// single-byte face), then the chain of our Japanese faces, then every
// installed face in fontconfig's order whose coverage holds it. A variation
// selector picks its variant where a face has it; characters no face draws
// are tallied for the run's report.
#pragma once
#include <string>

#include "printer/render/fonts.hpp"

// The glyph of cp from the first face that draws it, `first` asked first (it
// may be null). A face whose glyph has no stroke does not count, nor one that
// draws U+005C as a yen sign. Looked up through fontconfig once per character.
GlyphChoice choose_glyph(FontSet& fonts, char32_t cp, FontFace* first);

// A letter set in one cell: `wide` when its face draws it half width, else
// (Greek and Cyrillic in the Japanese faces) a half-width glyph of it from
// the first face that has one, in the order of choose_glyph with the
// single-byte face asked first; else `wide` as it is.
GlyphChoice choose_narrow_glyph(FontSet& fonts, char32_t cp, const GlyphChoice& wide);

// The glyph of a box-drawing character: from the rule face, the other gothic
// faces of our lists, then as choose_glyph finds it.
GlyphChoice choose_rule_glyph(FontSet& fonts, char32_t cp);

// The variant a variation selector asks for after `base`: from the face of
// `plain` (the glyph chosen for the base alone) where it has the sequence,
// else from the nearest face of the chain that has it; else `plain` itself.
GlyphChoice choose_variant(FontSet& fonts, char32_t base, char32_t selector, const GlyphChoice& plain);

// U+FE00-FE0F, U+E0100-E01EF and the Mongolian free variation selectors.
bool is_variation_selector(char32_t cp);

// Counts a character that no installed face draws.
void note_undrawn(FontSet& fonts, char32_t cp);
// For the run's report: the first few characters no face draws, as
// "U+2FFFD U+3FFFD" (" ..." after them when there are more); empty when there
// were none. fonts.undrawn.size() says how many there were.
std::string undrawn_codes(const FontSet& fonts);

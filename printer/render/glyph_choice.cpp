// Choosing the face of each character: the typeface, our other Japanese
// faces, then fontconfig's coverage of everything installed.
#include "printer/render/glyph_choice.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>

namespace {

constexpr std::size_t undrawn_named = 5;
constexpr float half_width_most = 0.75f;  // em: an advance a one-cell glyph may have

// The face's U+005C is drawn as a backslash and not as the yen sign that
// faces after JIS X 0201 put there: the points of a backslash's outline run
// from top left to bottom right (x falls as y rises), a yen sign's stand
// evenly about its stem.
bool draws_backslash(FontFace& face) {
    if (face.backslash >= 0) return face.backslash == 1;
    face.backslash = 0;
    FT_Face ft = static_cast<FT_Face>(face.ft_face);
    FT_UInt index = FT_Get_Char_Index(ft, 0x5C);
    if (index == 0 || FT_Load_Glyph(ft, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        ft->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;
    const FT_Outline& outline = ft->glyph->outline;
    double n = outline.n_points, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    if (n < 3) return false;
    for (int i = 0; i < outline.n_points; ++i) {
        double x = outline.points[i].x, y = outline.points[i].y;
        sx += x, sy += y, sxx += x * x, syy += y * y, sxy += x * y;
    }
    double vx = sxx - sx * sx / n, vy = syy - sy * sy / n, cov = sxy - sx * sy / n;
    if (vx <= 0 || vy <= 0) return false;
    face.backslash = cov / std::sqrt(vx * vy) < -0.5 ? 1 : 0;
    return face.backslash == 1;
}

// The face draws cp: a glyph with strokes, of the right shape.
bool draws(FontFace& face, char32_t cp, GlyphChoice& choice) {
    const GlyphInfo& g = font_glyph(face, cp);
    if (g.index == 0) return false;
    if (g.blank) {
        choice.blank = true;
        return false;
    }
    if (cp == 0x5C && !draws_backslash(face)) return false;
    choice.face = &face;
    choice.index = g.index;
    choice.advance = g.advance;
    choice.blank = false;
    return true;
}

// Asks the faces in their order until `takes` takes one: `first` (it may be
// null), the typeface, then the faces of the chain, each face once. False
// when none does.
template <class Takes>
bool ask_chain(FontSet& fonts, FontFace* first, Takes takes) {
    if (first != nullptr && takes(*first)) return true;
    if (fonts.text != first && takes(*fonts.text)) return true;
    for (FaceSlot& slot : fonts.chain) {
        FontFace* face = font_slot_face(fonts, slot);
        if (face != nullptr && face != first && takes(*face)) return true;
    }
    return false;
}

// Then every installed face whose coverage holds cp, in fontconfig's order.
template <class Takes>
bool ask_covering(FontSet& fonts, char32_t cp, Takes takes) {
    std::size_t from = 0;
    while (FontFace* face = font_covering_face(fonts, cp, from))
        if (takes(*face)) return true;
    return false;
}

}  // namespace

GlyphChoice choose_glyph(FontSet& fonts, char32_t cp, FontFace* first) {
    GlyphChoice choice;
    if (ask_chain(fonts, first, [&](FontFace& face) { return draws(face, cp, choice); })) return choice;
    bool blank = choice.blank;
    auto found = fonts.beyond.find(cp);
    if (found == fonts.beyond.end()) {
        GlyphChoice far;
        ask_covering(fonts, cp, [&](FontFace& face) { return draws(face, cp, far); });
        found = fonts.beyond.emplace(cp, far).first;
    }
    choice = found->second;
    choice.blank = choice.blank || (choice.face == nullptr && blank);
    return choice;
}

GlyphChoice choose_narrow_glyph(FontSet& fonts, char32_t cp, const GlyphChoice& wide) {
    if (wide.advance <= half_width_most) return wide;
    auto found = fonts.narrow.find(cp);
    if (found == fonts.narrow.end()) {
        GlyphChoice narrow;
        auto fits = [&](FontFace& face) { return draws(face, cp, narrow) && narrow.advance <= half_width_most; };
        bool got = ask_chain(fonts, fonts.ank, fits) || ask_covering(fonts, cp, fits);
        found = fonts.narrow.emplace(cp, got ? narrow : GlyphChoice{}).first;
    }
    return found->second.face != nullptr ? found->second : wide;
}

GlyphChoice choose_rule_glyph(FontSet& fonts, char32_t cp) {
    GlyphChoice choice;
    if (draws(*fonts.rule, cp, choice)) return choice;
    for (FaceSlot& slot : fonts.rule_chain) {
        FontFace* face = font_slot_face(fonts, slot);
        if (face != nullptr && draws(*face, cp, choice)) return choice;
    }
    return choose_glyph(fonts, cp, fonts.rule);
}

GlyphChoice choose_variant(FontSet& fonts, char32_t base, char32_t selector, const GlyphChoice& plain) {
    std::uint64_t key = static_cast<std::uint64_t>(base) << 32 | selector;
    auto found = fonts.variants.find(key);
    if (found != fonts.variants.end()) return found->second.face != nullptr ? found->second : plain;
    GlyphChoice variant;
    ask_chain(fonts, plain.face, [&](FontFace& face) {
        FT_UInt index = FT_Face_GetCharVariantIndex(static_cast<FT_Face>(face.ft_face), base, selector);
        if (index == 0) return false;
        // The variant's advance is that of the base in the same face.
        variant = GlyphChoice{&face, index, font_glyph(face, base).advance, false};
        return true;
    });
    fonts.variants.emplace(key, variant);
    return variant.face != nullptr ? variant : plain;
}

bool is_variation_selector(char32_t cp) {
    return (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xE0100 && cp <= 0xE01EF) || (cp >= 0x180B && cp <= 0x180D) ||
           cp == 0x180F;
}

void note_undrawn(FontSet& fonts, char32_t cp) {
    if (fonts.undrawn.insert(cp).second && fonts.undrawn_first.size() < undrawn_named) fonts.undrawn_first.push_back(cp);
}

std::string undrawn_codes(const FontSet& fonts) {
    std::string line;
    for (char32_t cp : fonts.undrawn_first) {
        char code[16];
        std::snprintf(code, sizeof code, "%sU+%04X", line.empty() ? "" : " ", static_cast<unsigned>(cp));
        line += code;
    }
    if (fonts.undrawn.size() > fonts.undrawn_first.size()) line += " ...";
    return line;
}

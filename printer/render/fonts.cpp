// Typefaces through fontconfig, glyph lookups through FreeType, faces handed
// to cairo. Each typeface number has a list of families, nearest first; the
// first one installed is used.
#include "printer/render/fonts.hpp"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

FT_Library library = nullptr;
const cairo_user_data_key_t face_key = {};

// Nearest first; the first family installed is the face. No kaisho or gyosho
// face as such is packaged: the upright, stroke-by-stroke brush hand stands in
// for kaisho (the other regular brush face lacks many kanji) and the running
// brush hand for gyosho (the cursive one reads as sosho); a mincho follows,
// the face nearest a brush once no brush face is there.
const char* const families[6][4] = {
    {"IPAexGothic", "IPAGothic", "Noto Sans CJK JP", nullptr},
    {"MotoyaLMaru", "IPAexGothic", "IPAGothic", nullptr},
    {"IPAexMincho", "IPAMincho", "Noto Serif CJK JP", nullptr},
    {"Klee One", "IPAexMincho", "IPAMincho", nullptr},
    {"KouzanBrushFont", "AoyagiKouzanFontT", "IPAexMincho", nullptr},
    {"KouzanBrushFontGyousyo", "AoyagiSosekiFont2", "IPAexMincho", nullptr},
};

// The face fontconfig has for a family; false when it would only give
// another family in its place (or, with `family` null, no Japanese face).
bool find_face(const char* family, std::string& found_family, std::string& file, int& index) {
    FcPattern* pattern = FcPatternCreate();
    if (family != nullptr)
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) return false;
    bool ok = false;
    FcChar8* path = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
        int n = 0;
        FcPatternGetInteger(match, FC_INDEX, 0, &n);
        FcChar8* name = nullptr;
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
            if (family == nullptr || strcasecmp(reinterpret_cast<const char*>(name), family) == 0) {
                ok = true;
                break;
            }
        }
        if (ok) {
            FcChar8* first = nullptr;
            FcPatternGetString(match, FC_FAMILY, 0, &first);
            found_family = family != nullptr ? family : reinterpret_cast<const char*>(first);
            file = reinterpret_cast<const char*>(path);
            index = n;
        }
    }
    FcPatternDestroy(match);
    return ok;
}

// The face's ASCII letters all take one advance, as a half-width font's do
// (a proportional face's i and W differ by three times).
bool one_pitch(FontFace& face) {
    float pitch = font_glyph(face, U'n').advance;
    if (pitch <= 0) return false;
    for (char32_t cp : {U'i', U'l', U'm', U'W', U'.'}) {
        float advance = font_glyph(face, cp).advance;
        if (advance < pitch * 0.97f || advance > pitch * 1.03f) return false;
    }
    return true;
}

void release_ft_face(void* face) { FT_Done_Face(static_cast<FT_Face>(face)); }

bool load_face(FontFace& face, const std::string& family, const std::string& file, int index) {
    if (library == nullptr && FT_Init_FreeType(&library) != 0) return false;
    FT_Face ft = nullptr;
    if (FT_New_Face(library, file.c_str(), index, &ft) != 0) return false;
    face.family = family;
    face.file = file;
    face.ft_face = ft;
    double em = ft->units_per_EM > 0 ? ft->units_per_EM : 1000.0;
    if (ft->ascender > 0 || ft->descender < 0) {
        face.ascender = ft->ascender / em;
        face.descender = ft->descender / em;
        // Keep the em box centred as the designers of Japanese faces draw it.
        double span = face.ascender - face.descender;
        if (span > 1.0) {
            face.ascender -= (span - 1.0) * face.ascender / span;
            face.descender = face.ascender - 1.0;
        }
    }
    face.cairo_face = cairo_ft_font_face_create_for_ft_face(ft, 0);
    cairo_font_face_set_user_data(face.cairo_face, &face_key, ft, release_ft_face);
    face.blocks.resize(0x100);
    return true;
}

}  // namespace

const char* typeface_family(unsigned typeface) { return families[typeface <= 5 ? typeface : 5][0]; }

bool fonts_open(FontSet& fonts, unsigned typeface, std::string& error) {
    static const char* const gothic[] = {"IPAexGothic", "IPAGothic", "Noto Sans CJK JP", nullptr};
    static const char* const mincho[] = {"IPAexMincho", "IPAMincho", "Noto Serif CJK JP", nullptr};
    unsigned wanted = typeface <= 5 ? typeface : 5;
    fonts.text = fonts.fallback = fonts.rule = fonts.ank = nullptr;
    // A face already open for another use is shared, not opened twice.
    int open = 0;
    auto face_for = [&](const char* const* names) -> FontFace* {
        std::string family, file;
        int index = 0;
        for (const char* const* name = names; *name != nullptr; ++name) {
            if (!find_face(*name, family, file, index)) continue;
            for (int i = 0; i < open; ++i)
                if (fonts.faces[i].file == file) return &fonts.faces[i];
            if (load_face(fonts.faces[open], family, file, index)) return &fonts.faces[open++];
        }
        if (open == 0 && find_face(nullptr, family, file, index) && load_face(fonts.faces[0], family, file, index))
            return &fonts.faces[open++];
        return open > 0 ? &fonts.faces[0] : nullptr;
    };
    static bool initialised = false;
    if (!initialised && FcInit()) {
        // fontconfig keeps its configuration until FcFini; hand it back at
        // exit so that a leak checker sees nothing left.
        initialised = true;
        std::atexit(FcFini);
    }
    if (initialised) {
        fonts.text = face_for(families[wanted]);
        if (fonts.text != nullptr) fonts.fallback = face_for(wanted <= 1 ? gothic : mincho);
        if (fonts.fallback != nullptr) fonts.rule = face_for(gothic);
    }
    if (fonts.rule == nullptr) {
        fonts_close(fonts);
        fonts.typeface = 0;
        error = "no Japanese font is installed (fontconfig finds none for :lang=ja)";
        return false;
    }
    fonts.text_is_wanted = fonts.text->family == families[wanted][0];
    fonts.typeface = typeface;
    // A typeface with proportional Latin letters takes its single-byte
    // characters from the half-width face of its kind; without one, its own.
    fonts.ank = fonts.text;
    if (!one_pitch(*fonts.text)) {
        static const char* const half_gothic[] = {"IPAGothic", nullptr};
        static const char* const half_mincho[] = {"IPAMincho", nullptr};
        FontFace* half = face_for(wanted == 2 || wanted >= 4 ? half_mincho : half_gothic);
        if (half != nullptr && one_pitch(*half)) fonts.ank = half;
    }
    FT_Face ft = static_cast<FT_Face>(fonts.rule->ft_face);
    FT_UInt cross = FT_Get_Char_Index(ft, 0x253C);
    if (cross != 0 && FT_Load_Glyph(ft, cross, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0) {
        double em = ft->units_per_EM > 0 ? ft->units_per_EM : 1000.0;
        const FT_Glyph_Metrics& m = ft->glyph->metrics;
        if (m.width > 0 && m.height > 0) {
            fonts.rule_x0 = m.horiBearingX / em;
            fonts.rule_x1 = (m.horiBearingX + m.width) / em;
            fonts.rule_y1 = m.horiBearingY / em;
            fonts.rule_y0 = (m.horiBearingY - m.height) / em;
        }
    }
    return true;
}

void fonts_close(FontSet& fonts) {
    for (FontFace& face : fonts.faces) {
        if (face.cairo_face != nullptr) cairo_font_face_destroy(face.cairo_face);
        face = FontFace{};
    }
    fonts.text = fonts.fallback = fonts.rule = fonts.ank = nullptr;
}

bool fonts_are_open(const FontSet& fonts, unsigned typeface) {
    return fonts.rule != nullptr && fonts.typeface == typeface;
}

const GlyphInfo& font_glyph(FontFace& face, char32_t cp) {
    GlyphInfo* slot;
    if (cp < 0x10000) {
        std::unique_ptr<GlyphInfo[]>& block = face.blocks[cp >> 8];
        if (!block) block = std::make_unique<GlyphInfo[]>(0x100);
        slot = &block[cp & 0xFF];
    } else {
        slot = &face.astral[cp];
    }
    GlyphInfo& info = *slot;
    if (info.advance >= 0) return info;
    FT_Face ft = static_cast<FT_Face>(face.ft_face);
    info.index = FT_Get_Char_Index(ft, cp);
    info.advance = 0;
    if (info.index != 0 && FT_Load_Glyph(ft, info.index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
        const FT_GlyphSlot glyph = ft->glyph;
        info.advance = static_cast<float>(glyph->metrics.horiAdvance) / (ft->units_per_EM > 0 ? ft->units_per_EM : 1000.0f);
        info.blank = glyph->format == FT_GLYPH_FORMAT_OUTLINE && glyph->outline.n_contours == 0;
    }
    return info;
}

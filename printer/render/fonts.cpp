// Typefaces through fontconfig, glyph lookups through FreeType, faces handed
// to cairo. Each typeface number has a list of families, nearest first; the
// first one installed is used. Every face is opened once and kept in the set
// until fonts_close.
#include "printer/render/fonts.hpp"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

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
// Our gothic and mincho faces, nearest first: the lists of typefaces 0 and 2.
const char* const* const gothic = families[0];
const char* const* const mincho = families[2];

// A face's em in its font units.
double em_of(FT_Face ft) { return ft->units_per_EM > 0 ? ft->units_per_EM : 1000.0; }

// What to install when no face for Japanese text is there.
const char* const no_japanese_face =
    "no font for Japanese text is installed; install the IPAex fonts (apt-get install "
    "fonts-ipaexfont-gothic fonts-ipaexfont-mincho) or Noto CJK (fonts-noto-cjk)";

FcPattern* japanese_pattern(const char* family) {
    FcPattern* pattern = FcPatternCreate();
    if (family != nullptr) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

// The face fontconfig has for a family; false when it would only give
// another family in its place (or, with `family` null, no face that covers
// Japanese).
bool match_face(const char* family, std::string& found_family, std::string& file, int& index) {
    FcPattern* pattern = japanese_pattern(family);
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
        if (family != nullptr) {
            for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch && !ok; ++i)
                ok = strcasecmp(reinterpret_cast<const char*>(name), family) == 0;
        } else {
            // Any face will do, so long as it has the characters of Japanese.
            FcLangSet* langs = nullptr;
            ok = FcPatternGetLangSet(match, FC_LANG, 0, &langs) == FcResultMatch &&
                 FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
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

// What match_face found for each family since fonts_open began: the lists
// name most families more than once, and each match runs the whole
// configuration's substitutions. Emptied by each fonts_open, so that a
// configuration loaded anew is asked again.
struct Found {
    bool ok = false;
    std::string family, file;
    int index = 0;
};
std::unordered_map<std::string, Found> found;

// match_face, once for each family (until the next fonts_open).
bool find_face(const char* family, std::string& found_family, std::string& file, int& index) {
    auto [at, fresh] = found.try_emplace(family != nullptr ? family : std::string(1, '\0'));
    Found& f = at->second;
    if (fresh) f.ok = match_face(family, f.family, f.file, f.index);
    if (f.ok) {
        found_family = f.family;
        file = f.file;
        index = f.index;
    }
    return f.ok;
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

// The face of a file, opened once a run: null when FreeType cannot read it.
FontFace* face_of(FontSet& fonts, const std::string& family, const std::string& file, int index) {
    for (const std::unique_ptr<FontFace>& open : fonts.faces)
        if (open->file == file && open->file_index == index) return open.get();
    if (library == nullptr && FT_Init_FreeType(&library) != 0) return nullptr;
    FT_Face ft = nullptr;
    if (FT_New_Face(library, file.c_str(), index, &ft) != 0) return nullptr;
    auto face = std::make_unique<FontFace>();
    face->family = family;
    face->file = file;
    face->file_index = index;
    face->ft_face = ft;
    double em = em_of(ft);
    if (ft->ascender > 0 || ft->descender < 0) {
        face->ascender = ft->ascender / em;
        face->descender = ft->descender / em;
        // Keep the em box centred as the designers of Japanese faces draw it.
        double span = face->ascender - face->descender;
        if (span > 1.0) {
            face->ascender -= (span - 1.0) * face->ascender / span;
            face->descender = face->ascender - 1.0;
        }
    }
    face->cairo_face = cairo_ft_font_face_create_for_ft_face(ft, 0);
    cairo_font_face_set_user_data(face->cairo_face, &face_key, ft, release_ft_face);
    face->blocks.resize(0x100);
    FT_ULong length = 0;
    if (FT_IS_SFNT(ft) && FT_Load_Sfnt_Table(ft, TTAG_loca, 0, nullptr, &length) == 0 && length > 0) {
        unsigned char head[54];
        FT_ULong head_length = sizeof head;
        if (FT_Load_Sfnt_Table(ft, TTAG_head, 0, head, &head_length) == 0 && head_length >= 54) {
            face->long_locations = head[51] != 0;  // indexToLocFormat
            face->glyph_locations.resize(length);
            if (FT_Load_Sfnt_Table(ft, TTAG_loca, 0, reinterpret_cast<FT_Byte*>(face->glyph_locations.data()),
                                   &length) != 0)
                face->glyph_locations.clear();
        }
    }
    fonts.faces.push_back(std::move(face));
    return fonts.faces.back().get();
}

// The first installed family of a list, opened; null when none is.
FontFace* first_installed(FontSet& fonts, const char* const* names) {
    std::string family, file;
    int index = 0;
    for (const char* const* name = names; *name != nullptr; ++name)
        if (find_face(*name, family, file, index)) {
            FontFace* face = face_of(fonts, family, file, index);
            if (face != nullptr) return face;
        }
    return nullptr;
}

}  // namespace

const char* typeface_family(unsigned typeface) { return families[typeface <= 5 ? typeface : 5][0]; }

bool fonts_open(FontSet& fonts, unsigned typeface, std::string& error) {
    unsigned wanted = typeface <= 5 ? typeface : 5;
    fonts_close(fonts);
    static bool initialised = false;
    if (!initialised && FcInit()) {
        // fontconfig keeps its configuration until FcFini; hand it back at
        // exit so that a leak checker sees nothing left.
        initialised = true;
        std::atexit(FcFini);
    }
    found.clear();
    if (initialised) {
        fonts.text = first_installed(fonts, families[wanted]);
        if (fonts.text == nullptr) {
            std::string family, file;
            int index = 0;
            if (find_face(nullptr, family, file, index)) fonts.text = face_of(fonts, family, file, index);
        }
    }
    if (fonts.text == nullptr) {
        fonts_close(fonts);
        error = no_japanese_face;
        return false;
    }
    fonts.text_is_wanted = fonts.text->family == families[wanted][0];
    fonts.typeface = typeface;
    // Our other Japanese faces, of the typeface's kind first; each looked up
    // when first asked (most texts never need one).
    auto add_slots = [&](std::vector<FaceSlot>& slots, const char* const* names) {
        for (const char* const* name = names; *name != nullptr; ++name)
            slots.push_back(FaceSlot{*name, {}, {}, 0, nullptr, false});
    };
    add_slots(fonts.chain, wanted <= 1 ? gothic : mincho);
    add_slots(fonts.chain, wanted <= 1 ? mincho : gothic);
    fonts.rule = first_installed(fonts, gothic);
    if (fonts.rule == nullptr) fonts.rule = fonts.text;
    add_slots(fonts.rule_chain, gothic);
    // A typeface with proportional Latin letters takes its single-byte
    // characters from the half-width face of its kind; without one, its own.
    fonts.ank = fonts.text;
    if (!one_pitch(*fonts.text)) {
        static const char* const half_gothic[] = {"IPAGothic", nullptr};
        static const char* const half_mincho[] = {"IPAMincho", nullptr};
        FontFace* half = first_installed(fonts, wanted == 2 || wanted >= 4 ? half_mincho : half_gothic);
        if (half != nullptr && one_pitch(*half)) fonts.ank = half;
    }
    return true;
}

void fonts_close(FontSet& fonts) {
    for (std::unique_ptr<FontFace>& face : fonts.faces) cairo_font_face_destroy(face->cairo_face);
    if (fonts.sorted != nullptr) FcFontSetDestroy(static_cast<FcFontSet*>(fonts.sorted));
    fonts = FontSet{};
}

bool fonts_are_open(const FontSet& fonts, unsigned typeface) {
    return fonts.text != nullptr && fonts.typeface == typeface;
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
    float em = static_cast<float>(em_of(ft));
    info.index = FT_Get_Char_Index(ft, cp);
    info.advance = 0;
    if (info.index == 0) return info;
    // A TrueType face tells its advances and empty glyphs from its tables;
    // loading each glyph for them costs the brush faces, whose outlines are
    // large, as much as drawing it.
    const std::string& locations = face.glyph_locations;
    std::size_t step = face.long_locations ? 4 : 2, at = info.index * step;
    FT_Fixed advance = 0;
    if (at + 2 * step <= locations.size() && FT_Get_Advance(ft, info.index, FT_LOAD_NO_SCALE, &advance) == 0) {
        auto location = [&](std::size_t i) {
            std::uint32_t value = 0;
            for (std::size_t k = 0; k < step; ++k) value = value << 8 | static_cast<unsigned char>(locations[i + k]);
            return value;
        };
        info.advance = static_cast<float>(advance) / em;
        info.blank = location(at) == location(at + step);
        return info;
    }
    if (FT_Load_Glyph(ft, info.index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
        const FT_GlyphSlot glyph = ft->glyph;
        info.advance = static_cast<float>(glyph->metrics.horiAdvance) / em;
        info.blank = glyph->format == FT_GLYPH_FORMAT_OUTLINE && glyph->outline.n_contours == 0;
    }
    return info;
}

double font_ink_middle(FontFace& face, std::uint32_t index) {
    InkBox ink = font_ink_box(face, index);
    return (ink.x0 + ink.x1) / 2;
}

InkBox font_ink_box(FontFace& face, std::uint32_t index) {
    InkBox box;
    box.x0 = box.x1 = 0;
    FT_Face ft = static_cast<FT_Face>(face.ft_face);
    if (FT_Load_Glyph(ft, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return box;
    const FT_Glyph_Metrics& m = ft->glyph->metrics;
    double em = em_of(ft);
    box.x0 = m.horiBearingX / em;
    box.x1 = (m.horiBearingX + m.width) / em;
    box.y1 = m.horiBearingY / em;
    box.y0 = (m.horiBearingY - m.height) / em;
    return box;
}

FontFace* font_slot_face(FontSet& fonts, FaceSlot& slot) {
    if (!slot.tried) {
        slot.tried = true;
        // A family that is not installed, or that is the typeface's own
        // face, or one an earlier slot of its list found, adds nothing.
        if (!find_face(slot.wanted, slot.family, slot.file, slot.index)) return nullptr;
        bool listed = slot.file == fonts.text->file && slot.index == fonts.text->file_index;
        for (const std::vector<FaceSlot>* slots : {&fonts.chain, &fonts.rule_chain}) {
            bool found_before = false;
            for (const FaceSlot& other : *slots) {
                if (&other == &slot) {
                    listed = listed || found_before;
                    break;
                }
                found_before = found_before || (other.face != nullptr && other.file == slot.file && other.index == slot.index);
            }
        }
        if (!listed) slot.face = face_of(fonts, slot.family, slot.file, slot.index);
    }
    return slot.face;
}

FontFace* font_covering_face(FontSet& fonts, char32_t cp, std::size_t& from) {
    if (!fonts.sorted_tried) {
        fonts.sorted_tried = true;
        FcPattern* pattern = japanese_pattern(fonts.text->family.c_str());
        FcResult result = FcResultNoMatch;
        fonts.sorted = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
        FcPatternDestroy(pattern);
    }
    const FcFontSet* set = static_cast<const FcFontSet*>(fonts.sorted);
    for (; set != nullptr && from < static_cast<std::size_t>(set->nfont); ++from) {
        FcPattern* font = set->fonts[from];
        FcCharSet* coverage = nullptr;
        FcBool colour = FcFalse;
        FcChar8* path = nullptr;
        FcChar8* family = nullptr;
        int index = 0;
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &coverage) != FcResultMatch ||
            !FcCharSetHasChar(coverage, cp) || FcPatternGetString(font, FC_FILE, 0, &path) != FcResultMatch)
            continue;
        // A colour bitmap face's glyphs reach the PDF as pictures: the page
        // would no longer read back as its text.
        if (FcPatternGetBool(font, FC_COLOR, 0, &colour) == FcResultMatch && colour) continue;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        FcPatternGetString(font, FC_FAMILY, 0, &family);
        FontFace* face = face_of(fonts, family != nullptr ? reinterpret_cast<const char*>(family) : "",
                                 reinterpret_cast<const char*>(path), index);
        if (face != nullptr) return ++from, face;
    }
    return nullptr;
}

const InkBox& font_rule_box(FontFace& face) {
    if (face.rule_box_known) return face.rule_box;
    face.rule_box_known = true;
    FT_Face ft = static_cast<FT_Face>(face.ft_face);
    FT_UInt cross = FT_Get_Char_Index(ft, 0x253C);
    if (cross != 0) {
        InkBox ink = font_ink_box(face, cross);
        if (ink.x1 > ink.x0 && ink.y1 > ink.y0) face.rule_box = ink;
    }
    return face.rule_box;
}

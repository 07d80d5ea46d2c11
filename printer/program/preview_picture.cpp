// Choosing and feeding libchafa, opened when the run first previews: the
// terminal database read from the environment, a canvas the size of the
// picture's cells, its output.
#include "printer/program/preview_picture.hpp"

#include <chafa.h>
#include <unistd.h>

#include <cstring>

#include "printer/program/messages.hpp"
#include "platform/shared_library.hpp"

namespace {

// Debian's libchafa0. A run that does not preview never loads it, nor GLib,
// which it loads in turn.
constexpr const char* chafa_soname = "libchafa.so.0";

// Every function of libchafa the preview calls, typed from its header, and
// the one of GLib its answer needs, found through libchafa.
#define CHAFA_FUNCTIONS(F)                                                                             \
    F(chafa_canvas_config_new) F(chafa_canvas_config_set_canvas_mode)                                  \
    F(chafa_canvas_config_set_cell_geometry) F(chafa_canvas_config_set_dither_mode)                    \
    F(chafa_canvas_config_set_geometry) F(chafa_canvas_config_set_pixel_mode)                          \
    F(chafa_canvas_config_set_symbol_map) F(chafa_canvas_config_unref) F(chafa_canvas_draw_all_pixels) \
    F(chafa_canvas_new) F(chafa_canvas_print) F(chafa_canvas_unref) F(chafa_symbol_map_add_by_tags)    \
    F(chafa_symbol_map_new) F(chafa_symbol_map_unref) F(chafa_term_db_detect)                          \
    F(chafa_term_db_get_default) F(chafa_term_db_get_fallback_info) F(chafa_term_info_have_seq)        \
    F(chafa_term_info_set_seq) F(chafa_term_info_supplement) F(chafa_term_info_unref) F(g_string_free)

struct ChafaFunctions {
#define CHAFA_SLOT(name) decltype(&::name) name = nullptr;
    CHAFA_FUNCTIONS(CHAFA_SLOT)
#undef CHAFA_SLOT
};
ChafaFunctions libchafa;

struct ModeName {
    const char* name;
    PictureMode mode;
};
const ModeName mode_names[] = {{"symbols", PictureMode::symbols},
                               {"sixel", PictureMode::sixel},
                               {"kitty", PictureMode::kitty},
                               {"iterm2", PictureMode::iterm2}};

ChafaTermInfo* info_of(const Picture& p) { return static_cast<ChafaTermInfo*>(p.term_info); }

// Sequences the database may not know for a terminal that draws them anyway
// (it said so, or the user forced the mode).
void supply_sequences(ChafaTermInfo* info, PictureMode mode) {
    ChafaTermDb* db = libchafa.chafa_term_db_get_default();
    ChafaTermInfo* fallback = libchafa.chafa_term_db_get_fallback_info(db);
    libchafa.chafa_term_info_supplement(info, fallback);
    libchafa.chafa_term_info_unref(fallback);
    if (mode == PictureMode::sixel && !libchafa.chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS)) {
        libchafa.chafa_term_info_set_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS, "\033P%1;%2;%3q", nullptr);
        libchafa.chafa_term_info_set_seq(info, CHAFA_TERM_SEQ_END_SIXELS, "\033\\", nullptr);
    }
}

int colours_of(ChafaTermInfo* info) {
    if (libchafa.chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT)) return CHAFA_CANVAS_MODE_TRUECOLOR;
    if (libchafa.chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_256)) return CHAFA_CANVAS_MODE_INDEXED_240;
    return CHAFA_CANVAS_MODE_INDEXED_16;
}

}  // namespace

bool picture_mode_named(const std::string& name, PictureMode& mode) {
    for (const ModeName& m : mode_names)
        if (name == m.name) {
            mode = m.mode;
            return true;
        }
    return false;
}

const char* picture_mode_name(PictureMode mode) {
    for (const ModeName& m : mode_names)
        if (m.mode == mode) return m.name;
    return "detect";
}

bool picture_library_open() {
    std::string reason;
    void* library = library_open(chafa_soname, reason);
    bool found = library != nullptr;
#define CHAFA_FIND(name) found = found && library_function(library, #name, libchafa.name, reason);
    CHAFA_FUNCTIONS(CHAFA_FIND)
#undef CHAFA_FIND
    if (!found) report(Message::preview_library_missing, {chafa_soname, reason});
    return found;
}

void picture_open(Picture& p, PictureMode wanted, int sixel_answer) {
    ChafaTermInfo* info = libchafa.chafa_term_db_detect(libchafa.chafa_term_db_get_default(), environ);
    // Colours as the environment tells them, before the fallback fills gaps.
    p.colours = colours_of(info);
    PictureMode mode = wanted;
    if (mode == PictureMode::detect) {
        if (libchafa.chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1))
            mode = PictureMode::kitty;
        else if (libchafa.chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE))
            mode = PictureMode::iterm2;
        else if (sixel_answer == 1 ||
                 (sixel_answer < 0 && libchafa.chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS)))
            mode = PictureMode::sixel;
        else
            mode = PictureMode::symbols;
    }
    if (mode != PictureMode::symbols) supply_sequences(info, mode);
    p.mode = mode;
    p.term_info = info;
    ChafaSymbolMap* map = libchafa.chafa_symbol_map_new();
    libchafa.chafa_symbol_map_add_by_tags(map, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SPACE));
    p.symbol_map = map;
}

void picture_close(Picture& p) {
    if (p.term_info != nullptr) libchafa.chafa_term_info_unref(info_of(p));
    if (p.symbol_map != nullptr) libchafa.chafa_symbol_map_unref(static_cast<ChafaSymbolMap*>(p.symbol_map));
    p.term_info = nullptr;
    p.symbol_map = nullptr;
}

std::string picture_encode(const Picture& p, cairo_surface_t* image, int cols, int rows, int cell_w, int cell_h) {
    ChafaCanvasConfig* config = libchafa.chafa_canvas_config_new();
    libchafa.chafa_canvas_config_set_geometry(config, cols, rows);
    libchafa.chafa_canvas_config_set_cell_geometry(config, cell_w, cell_h);
    switch (p.mode) {
    case PictureMode::sixel:
        libchafa.chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SIXELS);
        // A fixed palette with its ramp of greys: a page is black on white,
        // and fewer colours to a band make half the bytes of a palette of its own.
        libchafa.chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_INDEXED_240);
        break;
    case PictureMode::kitty: libchafa.chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_KITTY); break;
    case PictureMode::iterm2: libchafa.chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_ITERM2); break;
    default:
        libchafa.chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SYMBOLS);
        libchafa.chafa_canvas_config_set_canvas_mode(config, static_cast<ChafaCanvasMode>(p.colours));
        libchafa.chafa_canvas_config_set_symbol_map(config, static_cast<ChafaSymbolMap*>(p.symbol_map));
        break;
    }
    libchafa.chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    ChafaCanvas* canvas = libchafa.chafa_canvas_new(config);
    libchafa.chafa_canvas_config_unref(config);
    libchafa.chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_BGRA8_PREMULTIPLIED, cairo_image_surface_get_data(image),
                                 cairo_image_surface_get_width(image), cairo_image_surface_get_height(image),
                                 cairo_image_surface_get_stride(image));
    GString* out = libchafa.chafa_canvas_print(canvas, info_of(p));
    std::string bytes(out->str, out->len);
    libchafa.g_string_free(out, TRUE);
    libchafa.chafa_canvas_unref(canvas);
    return bytes;
}

std::string picture_clear(const Picture& p) {
    // Kitty keeps its images apart from the cells: delete them all.
    return p.mode == PictureMode::kitty ? std::string("\033_Ga=d\033\\") : std::string();
}

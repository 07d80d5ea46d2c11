// The preview's picture on the terminal through libchafa: which way of
// drawing the terminal takes (sixel, the kitty or iTerm2 graphics protocol,
// else block symbols in colour), chosen from what the environment and the
// terminal say or forced by --preview=MODE, and an image turned into the
// bytes that draw it from the cursor's cell.
#pragma once
#include <cairo.h>

#include <string>

enum class PictureMode { detect, symbols, sixel, kitty, iterm2 };

// "symbols", "sixel", "kitty", "iterm2"; false for any other name.
bool picture_mode_named(const std::string& name, PictureMode& mode);
const char* picture_mode_name(PictureMode mode);

struct Picture {
    PictureMode mode = PictureMode::symbols;
    void* term_info = nullptr;   // ChafaTermInfo
    void* symbol_map = nullptr;  // ChafaSymbolMap
    int colours = 0;             // ChafaCanvasMode
};

// Opens the library that draws the pictures, which only a run that previews
// loads: false, said on standard error, when it cannot be loaded. Before
// the calls below.
bool picture_library_open();

// Settles the mode: `wanted` unless it is detect; then the kitty or iTerm2
// protocol when the environment names such a terminal, sixel when the
// terminal said it draws sixels (`sixel_answer`: 1 yes, 0 no, -1 it did not
// answer, when the environment decides), else symbols.
void picture_open(Picture& picture, PictureMode wanted, int sixel_answer);
void picture_close(Picture& picture);

// The bytes that draw `image` over `cols` x `rows` cells of `cell_w` x
// `cell_h` pixels, from the cursor's cell.
std::string picture_encode(const Picture& picture, cairo_surface_t* image, int cols, int rows, int cell_w,
                           int cell_h);
// What clears the pictures from the screen before it is given back ("" when
// clearing the cells does).
std::string picture_clear(const Picture& picture);

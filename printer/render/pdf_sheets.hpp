// A PDF being written face by face: the output file, the cairo surface that
// streams into it, the grid, and the faces it draws with (the caller's, kept
// open from one PDF to the next). Each face is drawn and handed to the file
// at once, so memory stays flat however many pages follow.
#pragma once
#include <cairo.h>

#include <string>

#include "app/option_block.hpp"
#include "printer/render/fonts.hpp"
#include "printer/program/output_file.hpp"
#include "printer/render/page_draw.hpp"
#include "printer/render/page_grid.hpp"
#include "printer/layout/typeset.hpp"

struct PdfSheets {
    OutputFile out;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    FontSet* fonts = nullptr;
    PageGrid grid;
    PageDrawer drawer;
    unsigned faces = 0;
};

// Opens the faces (unless `fonts` holds them for the record's typeface
// already), the grid and the temporary file; false with a message. The faces
// stay open after the PDF is done: fonts_close them once no PDF follows.
bool sheets_open(PdfSheets& sheets, FontSet& fonts, const CheckedOptions& options, const char* pdf_path,
                 std::string& error, OutputName kind = OutputName::chosen);
// Draws one sheet face (either page may be null: a blank slot); false with a
// message once the file can no longer be written.
bool sheets_face(PdfSheets& sheets, const CheckedOptions& options, const LogicalPage* first, const LogicalPage* second,
                 std::string& error);
// Finishes the file and puts it in place; false with a message, nothing left.
bool sheets_close(PdfSheets& sheets, std::string& error);
// Gives up: the temporary file removed, the target as it was.
void sheets_abandon(PdfSheets& sheets);

// The cairo PDF surface over the atomic output file.
#include "printer/render/pdf_sheets.hpp"

#include <cairo-pdf.h>

#include "printer/render/sheet_faces.hpp"

namespace {

cairo_status_t write_to_output(void* closure, const unsigned char* data, unsigned int length) {
    return output_write(*static_cast<OutputFile*>(closure), data, length) ? CAIRO_STATUS_SUCCESS
                                                                           : CAIRO_STATUS_WRITE_ERROR;
}

void release_cairo(PdfSheets& s) {
    if (s.cr != nullptr) cairo_destroy(s.cr);
    s.cr = nullptr;
    if (s.surface != nullptr) {
        cairo_surface_finish(s.surface);
        cairo_surface_destroy(s.surface);
    }
    s.surface = nullptr;
}

// The reason a face or the file failed: the file's own error first.
std::string failure(const PdfSheets& s, cairo_status_t status) {
    if (s.out.failed) return s.out.error;
    return s.out.target + ": cannot draw the page: " + cairo_status_to_string(status);
}

}  // namespace

bool sheets_open(PdfSheets& s, FontSet& fonts, const CheckedOptions& options, const char* pdf_path,
                 std::string& error, OutputName kind) {
    if (!compute_grid(options, s.grid, error)) return false;
    if (!fonts_are_open(fonts, options->typeface)) {
        fonts_close(fonts);
        if (!fonts_open(fonts, options->typeface, error)) return false;
    }
    s.fonts = &fonts;
    if (!output_open(s.out, pdf_path, kind)) {
        error = s.out.error;
        return false;
    }
    s.surface = cairo_pdf_surface_create_for_stream(write_to_output, &s.out, s.grid.sheet_w, s.grid.sheet_h);
    cairo_pdf_surface_set_metadata(s.surface, CAIRO_PDF_METADATA_CREATOR, "QXW.EXE");
    s.cr = cairo_create(s.surface);
    drawer_setup(s.drawer, s.cr, fonts, s.grid, options);
    s.faces = 0;
    if (cairo_status(s.cr) != CAIRO_STATUS_SUCCESS) {
        error = failure(s, cairo_status(s.cr));
        sheets_abandon(s);
        return false;
    }
    return true;
}

bool sheets_face(PdfSheets& s, const CheckedOptions& options, const LogicalPage* first, const LogicalPage* second,
                 std::string& error) {
    // The paper first, the whole face in white: the PDF surface keeps the
    // union of everything drawn on a face, and with the paper in it every
    // run of glyphs after falls inside one rectangle. Without it that union
    // grows with each run, and a typeface that lacks many kanji changes face
    // (and so starts a run) every few characters.
    cairo_save(s.cr);
    cairo_set_source_rgb(s.cr, 1, 1, 1);
    cairo_paint(s.cr);
    cairo_restore(s.cr);
    draw_sheet_face(s.drawer, options, first, second);
    cairo_show_page(s.cr);
    ++s.faces;
    cairo_status_t status = cairo_status(s.cr);
    if (status != CAIRO_STATUS_SUCCESS || s.out.failed) {
        error = failure(s, status);
        return false;
    }
    return true;
}

bool sheets_close(PdfSheets& s, std::string& error) {
    if (s.faces == 0) cairo_show_page(s.cr);  // a PDF holds at least one page
    cairo_destroy(s.cr);
    s.cr = nullptr;
    cairo_surface_finish(s.surface);
    cairo_status_t status = cairo_surface_status(s.surface);
    cairo_surface_destroy(s.surface);
    s.surface = nullptr;
    if (status != CAIRO_STATUS_SUCCESS || s.out.failed) {
        error = failure(s, status);
        output_abandon(s.out);
        return false;
    }
    if (!output_commit(s.out)) {
        error = s.out.error;
        return false;
    }
    return true;
}

void sheets_abandon(PdfSheets& s) {
    release_cairo(s);
    output_abandon(s.out);
}

// The image surface of a sheet face: ground, paper, then the face drawn by
// the page drawer under a scale from points to pixels.
#include "printer/render/face_image.hpp"

#include <algorithm>

#include "printer/render/page_draw.hpp"

namespace {

// The paper's offset along one axis: centred when it fits, else the point
// `centre` of it at the middle of the box, without showing past its edges.
double offset_on_axis(double box, double paper, double centre) {
    if (paper <= box) return (box - paper) / 2;
    double offset = box / 2 - centre * paper;
    return std::min(0.0, std::max(box - paper, offset));
}

}  // namespace

FacePlacement place_face(const PageGrid& grid, const FaceView& view) {
    FacePlacement p;
    double fit = std::min(view.width / grid.sheet_w, view.height / grid.sheet_h);
    p.scale = fit * std::max(1.0, view.zoom);
    p.w = grid.sheet_w * p.scale;
    p.h = grid.sheet_h * p.scale;
    p.x = offset_on_axis(view.width, p.w, view.centre_x);
    p.y = offset_on_axis(view.height, p.h, view.centre_y);
    return p;
}

bool face_images_open(FaceImages& images, FontSet& fonts, const PagedDocument& doc, std::string& error) {
    if (!compute_grid(doc.options, images.grid, error)) return false;
    if (!fonts_are_open(fonts, doc.options->typeface)) {
        fonts_close(fonts);
        if (!fonts_open(fonts, doc.options->typeface, error)) return false;
    }
    images.fonts = &fonts;
    return true;
}

cairo_surface_t* face_image(FaceImages& images, const PagedDocument& doc, std::size_t face, const FaceView& view,
                            std::string& error) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, view.width),
                                                          std::max(1, view.height));
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.32);
    cairo_paint(cr);
    const FacePlacement at = place_face(images.grid, view);
    cairo_translate(cr, at.x, at.y);
    cairo_scale(cr, at.scale, at.scale);
    cairo_rectangle(cr, 0, 0, images.grid.sheet_w, images.grid.sheet_h);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    if (face < doc.order.faces.size()) {
        typeset_face(doc, face, images.pages);
        PageDrawer drawer;
        drawer_setup(drawer, cr, *images.fonts, images.grid, doc.options);
        draw_sheet_face(drawer, doc.options, images.pages.left, images.pages.right);
    }
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot draw the page: ") + cairo_status_to_string(status);
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

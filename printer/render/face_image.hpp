// A sheet face drawn into a cairo image surface, for the preview: the paper
// white on a grey ground, scaled to fit a box of pixels keeping the paper's
// proportions, then zoomed about a point of the paper. The same drawer as
// the PDF's, so the picture is the printed face.
#pragma once
#include <cairo.h>

#include <cstddef>
#include <string>

#include "printer/render/fonts.hpp"
#include "printer/render/page_grid.hpp"
#include "printer/render/sheet_faces.hpp"

struct FaceView {
    int width = 0, height = 0;  // the box, in pixels
    double zoom = 1;            // 1: the whole sheet fits the box
    // The point of the paper at the box's centre, as fractions of its width
    // and height; taken nearer the middle where the paper would not fill the box.
    double centre_x = 0.5, centre_y = 0.5;
};

// Where the paper lies in the box, in pixels (x, y may be negative when zoomed).
struct FacePlacement {
    double scale = 1;  // pixels per point
    double x = 0, y = 0, w = 0, h = 0;
};
FacePlacement place_face(const PageGrid& grid, const FaceView& view);

// The faces of one document drawn as pictures: the grid and the fonts
// (the caller's, opened for the record's typeface).
struct FaceImages {
    PageGrid grid;
    FontSet* fonts = nullptr;
    FacePages pages;
};

// Opens the grid and the faces for the document's record; false with a message.
bool face_images_open(FaceImages& images, FontSet& fonts, const PagedDocument& doc, std::string& error);
// Face `face` of the document as a new ARGB32 surface of view.width x
// view.height (the caller destroys it); null with a message on failure.
cairo_surface_t* face_image(FaceImages& images, const PagedDocument& doc, std::size_t face, const FaceView& view,
                            std::string& error);

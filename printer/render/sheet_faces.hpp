// A document's sheet faces, to be drawn one at a time in any order: every
// file paginated (marks only) and the print order of its logical pages
// settled; a face is typeset again from its marks when it is drawn, onto
// whatever cairo surface the caller holds (the PDF, an image).
#pragma once
#include <cstddef>
#include <ctime>
#include <vector>

#include "printer/layout/checked_options.hpp"
#include "printer/layout/typeset.hpp"
#include "printer/render/page_draw.hpp"

// A logical page: the file it comes from and where it starts.
struct PageRef {
    std::size_t file = 0;
    PageMark mark;
};

struct PagedDocument {
    std::vector<const SourceText*> files;
    CheckedOptions options;
    std::time_t now = 0;  // for the headings' dates
    std::vector<PageRef> pages;
    PrintOrder order;
};

// Paginates the files (at least one) and orders their pages for `copies`
// copies (0 counts as 1).
void paginate_document(const std::vector<const SourceText*>& files, const CheckedOptions& options, unsigned copies,
                       std::time_t now, PagedDocument& doc);

// The logical pages of one face, typeset with their headings; `left` and
// `right` point into the buffers, or are null for a blank slot.
struct FacePages {
    LogicalPage first, second;
    const LogicalPage* left = nullptr;
    const LogicalPage* right = nullptr;
};
void typeset_face(const PagedDocument& doc, std::size_t face, FacePages& pages);

// Draws the pages of one face in their slots (the right one only on a
// booklet sheet); the surface's page is not ended.
void draw_sheet_face(PageDrawer& drawer, const CheckedOptions& options, const LogicalPage* left,
                     const LogicalPage* right);

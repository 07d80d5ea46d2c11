// Pagination of a whole document and the typesetting and drawing of one of
// its faces; nothing but the marks is kept from one face to the next.
#include "printer/render/sheet_faces.hpp"

namespace {

void typeset_slot(const PagedDocument& doc, long index, LogicalPage& page) {
    const PageRef& ref = doc.pages[static_cast<std::size_t>(index)];
    const SourceText& text = *doc.files[ref.file];
    typeset_page(text, doc.options, ref.mark, page);
    // The headings give the page its number and file as well.
    expand_headings(doc.options, text, static_cast<std::uint32_t>(doc.options->first_page_number + index), doc.now,
                    page);
}

bool in_document(const PagedDocument& doc, long index) {
    return index >= 0 && static_cast<std::size_t>(index) < doc.pages.size();
}

}  // namespace

void paginate_document(const std::vector<const SourceText*>& files, const CheckedOptions& options, unsigned copies,
                       std::time_t now, PagedDocument& doc) {
    doc.files = files;
    doc.options = options;
    doc.now = now;
    doc.pages.clear();
    std::vector<PageMark> marks;
    for (std::size_t f = 0; f < files.size(); ++f) {
        marks.clear();
        paginate(*files[f], doc.options, marks);
        for (const PageMark& mark : marks) doc.pages.push_back(PageRef{f, mark});
    }
    order_pages(doc.pages.size(), doc.options, copies > 0 ? copies : 1, doc.order);
}

void typeset_face(const PagedDocument& doc, std::size_t face, FacePages& pages) {
    const SheetFace& slots = doc.order.faces[face];
    pages.left = pages.right = nullptr;
    if (in_document(doc, slots.left)) {
        typeset_slot(doc, slots.left, pages.first);
        pages.left = &pages.first;
    }
    if (in_document(doc, slots.right)) {
        typeset_slot(doc, slots.right, pages.second);
        pages.right = &pages.second;
    }
}

void draw_sheet_face(PageDrawer& drawer, const CheckedOptions& options, const LogicalPage* left,
                     const LogicalPage* right) {
    if (left != nullptr) draw_logical_page(drawer, options, *left, 0);
    if (right != nullptr && drawer.grid.booklet) draw_logical_page(drawer, options, *right, 1);
}

// One document to one PDF: every file paginated (marks only), the print order
// of its logical pages settled, then face by face each page typeset again
// from its mark, drawn and handed to the file. Nothing but the marks is kept
// from one face to the next.
#include "printer/render/document.hpp"

#include "printer/render/pdf_sheets.hpp"

namespace {

struct PageRef {
    std::size_t file;
    PageMark mark;
};

void typeset_slot(const std::vector<const SourceText*>& files, const std::vector<PageRef>& pages,
                  const OptionBlock& options, std::time_t now, long index, LogicalPage& page) {
    const PageRef& ref = pages[static_cast<std::size_t>(index)];
    const SourceText& text = *files[ref.file];
    typeset_page(text, options, ref.mark, page);
    // The headings give the page its number and file as well.
    expand_headings(options, text, static_cast<std::uint32_t>(options.first_page_number + index), now, page);
}

}  // namespace

bool render_document(const std::vector<const SourceText*>& files, const OptionBlock& record, unsigned copies,
                     std::time_t now, const char* pdf_path, const RenderProgress& progress, FontSet& fonts,
                     RenderReport& report, std::string& error, OutputName kind) {
    report = RenderReport{};
    // The grid is drawn from the record as the layout reads it.
    const OptionBlock options = clamp_to_form(record);
    if (files.empty()) {
        error = "no file to print";
        return false;
    }
    std::vector<PageRef> pages;
    std::vector<PageMark> marks;
    for (std::size_t f = 0; f < files.size(); ++f) {
        marks.clear();
        paginate(*files[f], options, marks);
        for (const PageMark& mark : marks) pages.push_back(PageRef{f, mark});
    }
    // A long text has many pages: keep only what their marks take.
    std::vector<PageMark>().swap(marks);
    pages.shrink_to_fit();
    PrintOrder order;
    order_pages(pages.size(), options, copies > 0 ? copies : 1, order);

    PdfSheets sheets;
    if (!sheets_open(sheets, fonts, options, pdf_path, error, kind)) return false;
    report.font_wanted = typeface_family(options.typeface);
    report.font_used[0] = fonts.text->family;
    report.font_used[1] = fonts.ank->family;

    LogicalPage first, second;
    const SourceText* current = files.front();  // a blank face counts for the file before it
    for (std::size_t i = 0; i < order.faces.size(); ++i) {
        if (i == order.second_pass && i > 0 && progress.on_turn_stack) progress.on_turn_stack();
        const SheetFace& face = order.faces[i];
        const LogicalPage* a = nullptr;
        const LogicalPage* b = nullptr;
        if (face.left >= 0 && static_cast<std::size_t>(face.left) < pages.size()) {
            typeset_slot(files, pages, options, now, face.left, first);
            a = &first;
        }
        if (face.right >= 0 && static_cast<std::size_t>(face.right) < pages.size()) {
            typeset_slot(files, pages, options, now, face.right, second);
            b = &second;
        }
        if (!sheets_face(sheets, options, a, b, error)) {
            sheets_abandon(sheets);
            return false;
        }
        ++report.faces;
        if (a != nullptr || b != nullptr) current = (a != nullptr ? a : b)->source;
        if (progress.on_face) progress.on_face(*current, static_cast<unsigned>(i + 1), report.faces);
    }
    if (!sheets_close(sheets, error)) return false;
    if (report.faces == 0) report.faces = 1;
    return true;
}

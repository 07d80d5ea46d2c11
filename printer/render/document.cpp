// One document to one PDF: every file paginated (marks only), the print order
// of its logical pages settled, then face by face each page typeset again
// from its mark, drawn and handed to the file. Nothing but the marks is kept
// from one face to the next.
#include "printer/render/document.hpp"

#include "printer/render/pdf_sheets.hpp"
#include "printer/render/sheet_faces.hpp"

bool render_document(const std::vector<const SourceText*>& files, const CheckedOptions& options, unsigned copies,
                     std::time_t now, const char* pdf_path, const RenderProgress& progress, FontSet& fonts,
                     RenderReport& report, std::string& error, OutputName kind) {
    report = RenderReport{};
    if (files.empty()) {
        error = "no file to print";
        return false;
    }
    PagedDocument doc;
    paginate_document(files, options, copies, now, doc);

    PdfSheets sheets;
    if (!sheets_open(sheets, fonts, options, pdf_path, error, kind)) return false;
    report.font_wanted = typeface_family(options->typeface);
    report.font_used[0] = fonts.text->family;
    report.font_used[1] = fonts.ank->family;

    FacePages face;
    const SourceText* current = files.front();  // a blank face counts for the file before it
    for (std::size_t i = 0; i < doc.order.faces.size(); ++i) {
        if (i == doc.order.second_pass && i > 0 && progress.on_turn_stack) progress.on_turn_stack();
        typeset_face(doc, i, face);
        const LogicalPage* a = face.left;
        const LogicalPage* b = face.right;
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

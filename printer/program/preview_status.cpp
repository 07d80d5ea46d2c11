// The status line's words and its fitting to the width.
#include "printer/program/preview_status.hpp"

#include <algorithm>
#include <cstdio>

#include "printer/layout/text_decode.hpp"
#include "printer/render/page_grid.hpp"

namespace {

const char* paper_name(unsigned paper_size) {
    static const char* names[] = {"A4", "A5", "B5", "A3"};
    return names[paper_size <= 3 ? paper_size : 0];
}

// The text cut to `cells` half-width cells, a double-width character never split.
std::string fit_cells(const std::string& text, unsigned cells) {
    std::string out;
    unsigned used = 0;
    std::size_t at = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    while (at < text.size()) {
        DecodedChar c = decode_utf8_at(bytes, text.size(), at);
        std::size_t length = c.length > 0 ? c.length : 1;
        unsigned w = c.kind == char_text || c.kind == char_rule ? c.cells : 1;
        if (used + w > cells) break;
        used += w;
        if (c.kind == char_text || c.kind == char_rule) out.append(text, at, length);
        else out += '?';
        at += length;
    }
    return out + std::string(cells - used, ' ');
}

std::string page_numbers(const PagedDocument& doc, const SheetFace& face) {
    auto number = [&](long index) {
        return index < 0 || static_cast<std::size_t>(index) >= doc.pages.size()
                   ? std::string("blank")
                   : std::to_string(doc.options->first_page_number + index);
    };
    if (doc.options->columns != 0) return face.left < 0 ? "blank" : "page " + number(face.left);
    return "pages " + number(face.left) + ", " + number(face.right);
}

// A blank face counts for the file before it, as when it prints.
std::string file_of_face(const PagedDocument& doc, std::size_t face) {
    long index = doc.order.faces[face].left >= 0 ? doc.order.faces[face].left : doc.order.faces[face].right;
    for (std::size_t f = face; index < 0 && f-- > 0;) index = doc.order.faces[f].left;
    std::size_t file = index >= 0 && static_cast<std::size_t>(index) < doc.pages.size()
                           ? doc.pages[static_cast<std::size_t>(index)].file
                           : 0;
    return doc.files[file]->name;
}

}  // namespace

std::string status_line(const StatusFacts& f, int cols) {
    const PagedDocument& doc = *f.doc;
    const OptionBlock& o = doc.options.record();
    std::string text = " " + file_of_face(doc, f.face) + "  sheet " + std::to_string(f.face + 1) + " of " +
                       std::to_string(doc.order.faces.size()) + ": " + page_numbers(doc, doc.order.faces[f.face]);
    if (doc.order.second_pass < doc.order.faces.size())
        text += f.face < doc.order.second_pass ? " (first pass)" : " (second pass)";
    text += std::string("  ") + paper_name(o.paper_size) +
            (sheet_is_landscape(doc.options) ? " landscape" : " portrait");
    if (o.columns == 0) text += " booklet";
    if (f.zoom > 1) {
        char z[16];
        std::snprintf(z, sizeof z, "  x%g", f.zoom);
        text += z;
    }
    if (f.documents > 1)
        text += "  document " + std::to_string(f.document + 1) + " of " + std::to_string(f.documents);
    if (!f.typed.empty())
        text += "  go to sheet: " + f.typed + "_";
    else if (!f.message.empty())
        text += "  " + f.message;
    else
        text += f.zoom > 1 ? "  arrows move  PgDn PgUp +/- p q" : "  Space PgUp Home End n+Enter +/- p q";
    return fit_cells(text, static_cast<unsigned>(std::max(1, cols - 1)));
}

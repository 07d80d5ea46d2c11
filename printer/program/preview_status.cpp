// The status line's words and its fitting to the width.
#include "printer/program/preview_status.hpp"

#include <algorithm>
#include <cstdio>

#include "printer/layout/text_decode.hpp"
#include "printer/program/messages.hpp"
#include "printer/render/page_grid.hpp"

namespace {

// Builds one line of text from the facts given: status_line joins all that follows the file's
// name, measures it, shortens the name to the room left, and has fit_cells cut or pad the whole to
// the exact width. A face holds page indexes, of which a negative one stands for a blank page;
// page_numbers puts that into words and file_of_face looks to earlier faces. The document must be
// set and the face must lie within its order, as neither is checked here.
const char* paper_name(unsigned paper_size) {
    static const char* names[] = {"A4", "A5", "B5", "A3"};
    // A size above 3 shows as A4 instead of reading past the table.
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
        // A length of 0 counts as one byte, so the loop always advances.
        std::size_t length = c.length > 0 ? c.length : 1;
        unsigned w = c.kind == char_text || c.kind == char_rule ? c.cells : 1;
        // Stopping before the limit is passed keeps the padding's subtraction from wrapping: with
        // 9 of 10 cells used, a double-width character is left out and one space fills the line.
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
        // With a first page number of 5, index 2 gives "7".
        return index < 0 || static_cast<std::size_t>(index) >= doc.pages.size()
                   ? message_text(Message::preview_blank)
                   : std::to_string(doc.options->first_page_number + index);
    };
    if (doc.options->columns != 0)
        return face.left < 0 ? message_text(Message::preview_blank)
                             : message_text(Message::preview_page, {number(face.left)});
    return message_text(Message::preview_pages, {number(face.left), number(face.right)});
}

// A blank face counts for the file before it, as when it prints.
std::string file_of_face(const PagedDocument& doc, std::size_t face) {
    long index = doc.order.faces[face].left >= 0 ? doc.order.faces[face].left : doc.order.faces[face].right;
    // The test comes before the decrement, so the walk runs from the face just before down to 0;
    // if no page turns up, the first file is named.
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
    std::string sheet = message_text(Message::preview_sheet,
                                     {std::to_string(f.face + 1), std::to_string(doc.order.faces.size()),
                                      page_numbers(doc, doc.order.faces[f.face])});
    std::string rest = "  " + sheet;
    // A second pass starting at the end of the order means there is only one.
    if (doc.order.second_pass < doc.order.faces.size())
        rest += " " + message_text(f.face < doc.order.second_pass ? Message::preview_first_pass
                                                                 : Message::preview_second_pass);
    rest += "  " + message_text(sheet_is_landscape(doc.options) ? Message::preview_landscape
                                                                : Message::preview_portrait,
                                {paper_name(o.paper_size)});
    if (o.columns == 0) rest += " " + message_text(Message::preview_booklet);
    if (f.zoom > 1) {
        char z[16];
        std::snprintf(z, sizeof z, "  x%g", f.zoom);
        rest += z;
    }
    if (f.documents > 1)
        rest += "  " + message_text(Message::preview_document,
                                    {std::to_string(f.document + 1), std::to_string(f.documents)});
    // Typed digits win over a message, and either one takes the place of the keys.
    if (!f.typed.empty())
        rest += "  " + message_text(Message::preview_go_to, {f.typed});
    else if (!f.message.empty())
        rest += "  " + f.message;
    // Too wide, the file's name gives way from its start, down to a few
    // columns, so that the sheet and what was typed or said are still seen;
    // the keys come last and are cut first.
    const unsigned width = static_cast<unsigned>(std::max(1, cols - 1));
    std::string name = file_of_face(doc, f.face);
    const unsigned others = 1 + columns_of(rest), name_columns = columns_of(name);
    // With width 79, others 60 and a name of 30, the name keeps 19 columns; with others 75 it
    // keeps 12, and fit_cells cuts the line's end.
    if (others + name_columns > width)
        name = last_columns(name, std::max(std::min(name_columns, 12u), width > others ? width - others : 0));
    // Added after the measuring, so the keys never shorten the name.
    if (f.typed.empty() && f.message.empty())
        rest += "  " + message_text(f.zoom > 1 ? Message::preview_zoomed_keys : Message::preview_keys);
    return fit_cells(" " + name + rest, width);
}

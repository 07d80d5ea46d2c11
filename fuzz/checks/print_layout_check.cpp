// The print program's layout on any file under any option record: the first
// 422 bytes are the record (zeros where the input is shorter), the rest the
// file. The file is set as the encoding its bytes settle and then as the
// other one. Checked: the pages are bounded by the file's size (a page needs
// a line and either a form feed or a full page after it), the marks move
// forward through the file and chain from page to page, every line stays
// within chars_per_line cells (the line-end mark aside, and only last),
// every column within lines_per_page, every glyph one or two cells; the
// headings and the page order stay within bounds.
#include <algorithm>
#include <cstring>

#include "fuzz/checks.hpp"
#include "printer/layout/typeset.hpp"

namespace {

std::string check_pages(const SourceText& text, const OptionBlock& options) {
    const CheckedOptions checked = check_options(options);
    const OptionBlock& rules = checked.record();
    const std::size_t size = text.bytes.size();
    std::vector<PageMark> marks;
    paginate(text, checked, marks);
    if (marks.empty()) return "paginate gave no page";
    if (marks.size() > size / 2 + 1) return "more pages than the file's size allows";
    PageMark at = marks[0];
    for (std::size_t p = 0; p < marks.size(); ++p) {
        const PageMark& mark = marks[p];
        if (mark.offset > size) return "a mark past the end of the file";
        if (p && mark.offset <= marks[p - 1].offset) return "a mark that does not move forward";
        if (at.offset != mark.offset || at.line_number != mark.line_number || at.continuation != mark.continuation ||
            at.skip_cells != mark.skip_cells)
            return "the page after a page does not start at the next mark";
        LogicalPage page;
        PageMark next;
        typeset_page(text, checked, mark, page, next);
        at = next;
        if (page.columns.size() != std::max<unsigned>(rules.columns, 1)) return "wrong number of columns";
        std::size_t lines = 0;
        for (const auto& column : page.columns) {
            if (column.size() > rules.lines_per_page) return "a column longer than lines_per_page";
            lines += column.size();
            for (const GridLine& line : column) {
                unsigned cells = 0;
                for (std::size_t g = 0; g < line.glyphs.size(); ++g) {
                    const GridGlyph& glyph = line.glyphs[g];
                    if (glyph.cells != 1 && glyph.cells != 2) return "a glyph of neither one nor two cells";
                    if (glyph.kind > glyph_delimiter) return "a glyph of no known kind";
                    if (glyph.kind == glyph_delimiter) {
                        if (g + 1 != line.glyphs.size()) return "a line-end mark that is not last";
                        continue;
                    }
                    cells += glyph.cells;
                }
                if (cells > rules.chars_per_line) return "a line wider than chars_per_line";
                if (line.number && rules.line_number_print != 0) return "a line number that is not to be printed";
            }
        }
        if (lines == 0 && marks.size() > 1) return "an empty page in a document of several";
        expand_headings(checked, text, static_cast<std::uint32_t>(p + 1), 0, page);
        for (const std::u32string& heading : page.headings)
            if (heading.size() > 40 * (text.name.size() + 12)) return "a heading longer than its text allows";
    }
    if (at.offset != size) {
        // Only what sets no line may follow the last page (form feeds).
        LogicalPage rest;
        PageMark end;
        typeset_page(text, checked, at, rest, end);
        for (const auto& column : rest.columns)
            if (!column.empty()) return "text after the last page";
        if (end.offset != size) return "the pages do not reach the end of the file";
    }

    PrintOrder order;
    order_pages(marks.size(), checked, options.copies, order);
    if (order.second_pass > order.faces.size()) return "second pass past the faces";
    if (order.faces.size() > 16 * (marks.size() + 1)) return "more faces than copies of the pages";
    for (const SheetFace& face : order.faces)
        if (face.left >= static_cast<long>(marks.size()) || face.right >= static_cast<long>(marks.size()) ||
            face.left < -1 || face.right < -1)
            return "a face naming a page that does not exist";
    return {};
}

}  // namespace

std::string check_print_layout(const std::uint8_t* data, std::size_t size) {
    OptionBlock options;
    std::memset(&options, 0, sizeof options);
    std::size_t record = std::min(size, sizeof options);
    std::memcpy(&options, data, record);
    SourceText text;
    text.path = text.name = "fuzz.txt";
    text.bytes.assign(data + record, data + size);
    settle_encoding(text);
    std::string failure = check_pages(text, options);
    if (!failure.empty()) return (text.utf8 ? "UTF-8: " : "CP932: ") + failure;
    text.utf8 = !text.utf8;
    failure = check_pages(text, options);
    if (!failure.empty()) return (text.utf8 ? "UTF-8: " : "CP932: ") + failure;
    return {};
}

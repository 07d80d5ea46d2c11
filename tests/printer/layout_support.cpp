// Helpers of the layout tests (see layout_support.hpp).
#include "tests/printer/layout_support.hpp"

#include <stdexcept>

#include "platform/cp932_lookup.hpp"
#include "printer/layout/text_decode.hpp"
#include "printer/layout/utf8_out.hpp"

namespace layout_test {

// Returns a copy, so a test can change fields without touching builtin_options. A grid of 20 by 20
// is also what check_options makes of zeros, so it passes the check unchanged.
OptionBlock small_grid() {
    OptionBlock o = builtin_options;
    o.chars_per_line = 20;
    o.lines_per_page = 20;
    o.columns = 1;
    // For this field and heading_print, 1 means off; tests that want numbers set it to 0.
    o.line_number_print = 1;
    o.heading_print = 1;
    o.kinsoku = 0;
    o.tab_width = 4;
    return o;
}

SourceText utf8_text(const std::string& utf8) {
    SourceText t;
    t.bytes.assign(utf8.begin(), utf8.end());
    t.utf8 = true;
    t.name = "test.txt";
    return t;
}

// Goes character by character, since lengths differ between the encodings: あ is three bytes in
// UTF-8 and becomes the two bytes 82 A0.
SourceText cp932_text(const std::string& utf8) {
    SourceText t;
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    for (std::size_t i = 0; i < utf8.size();) {
        DecodedChar c = decode_utf8_at(bytes, utf8.size(), i);
        long code = cp932_code_of(c.cp);
        // A character without a CP932 code ends the test with an exception, so a text is never
        // silently shortened.
        if (code < 0) throw std::runtime_error("no CP932 form");
        // Codes below 0x100 are a single byte; only larger ones have a lead byte, which goes
        // first.
        if (code >= 0x100) t.bytes.push_back(static_cast<unsigned char>(code >> 8));
        t.bytes.push_back(static_cast<unsigned char>(code & 0xFF));
        i += c.length;
    }
    t.utf8 = false;
    t.name = "test.txt";
    return t;
}

SourceText raw_text(const std::string& bytes) {
    SourceText t;
    t.bytes.assign(bytes.begin(), bytes.end());
    // Must come after the bytes are assigned, because the encoding is settled from them.
    settle_encoding(t);
    t.name = "test.txt";
    return t;
}

std::string to_utf8(char32_t cp) {
    std::string out;
    append_utf8(out, cp);
    return out;
}

std::string line_text(const GridLine& line, bool with_number) {
    std::string out;
    // A row without a number still gets the colon, so ":xxx" is told apart from "21:end".
    if (with_number) out = (line.number ? std::to_string(line.number) : std::string()) + ":";
    for (const GridGlyph& g : line.glyphs) {
        out += to_utf8(g.cp);
        // A glyph's further code points lie in the line's shared extra list, extra_count of them
        // from extra_at. The at() call throws on an index outside it.
        for (unsigned i = 0; i < g.extra_count; ++i) out += to_utf8(line.extra.at(g.extra_at + i));
    }
    return out;
}

std::string line_clusters(const GridLine& line) {
    std::string out;
    for (const GridGlyph& g : line.glyphs) {
        if (!out.empty()) out += '|';
        out += to_utf8(g.cp);
        for (unsigned i = 0; i < g.extra_count; ++i) out += to_utf8(line.extra.at(g.extra_at + i));
    }
    return out;
}

std::string line_cells(const GridLine& line) {
    std::string out;
    // The digits are joined without a separator, so the result is clear only while each glyph
    // takes fewer than ten cells.
    for (const GridGlyph& g : line.glyphs) out += std::to_string(g.cells);
    return out;
}

std::vector<std::string> page_lines(const LogicalPage& page, bool with_numbers) {
    std::vector<std::string> lines;
    for (const auto& column : page.columns)
        for (const GridLine& line : column) lines.push_back(line_text(line, with_numbers));
    return lines;
}

std::vector<std::string> all_lines(const SourceText& text, const OptionBlock& options, bool with_numbers) {
    std::vector<PageMark> marks;
    paginate(text, check_options(options), marks);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        // The separator goes before each page except the first, so a text of one page has none.
        if (i) lines.push_back("--");
        LogicalPage page;
        // Each page is set from its own mark, not from the end of the page before.
        typeset_page(text, check_options(options), marks[i], page);
        for (const std::string& line : page_lines(page, with_numbers)) lines.push_back(line);
    }
    return lines;
}

}  // namespace layout_test

// Building logical pages by hand, as the layout would hand them over.
#include "tests/printer/page_fixture.hpp"

#include <cstring>

#include "printer/render/page_draw.hpp"

// Turns UTF-8 lines into a logical page without running the layout, and builds the option records
// that go with it. Each line is decoded to code points, and page_of folds those into glyphs of one
// column, a joining character going into its base glyph's extras. The option builders stack:
// grid_options starts from plain_options, which starts from builtin_options. A two-byte sequence
// shows the decoding: C3 A9 keeps 3 from the lead byte, and (3 << 6) | 0x29 gives U+00E9.
std::u32string utf32_of(const std::string& s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
        for (int k = 1; k < n && i + static_cast<std::size_t>(k) < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
        out += cp;
        i += static_cast<std::size_t>(n);
    }
    return out;
}

namespace {

// Combining marks, variation selectors, skin tones and ZWJ join the
// character before them, as the layout sets them; so does the character after
// a ZWJ, and the second regional indicator of a flag.
bool joins_cluster(char32_t cp) {
    return (cp >= 0x300 && cp <= 0x36F) || cp == 0x3099 || cp == 0x309A || (cp >= 0x20D0 && cp <= 0x20FF) ||
           (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xE0100 && cp <= 0xE01EF) || (cp >= 0x1F3FB && cp <= 0x1F3FF) ||
           cp == 0x200D;
}

bool is_regional_indicator(char32_t cp) { return cp >= 0x1F1E6 && cp <= 0x1F1FF; }

}  // namespace

LogicalPage page_of(const std::vector<std::string>& lines, std::uint32_t first_number) {
    LogicalPage page;
    page.columns.resize(1);
    std::uint32_t number = first_number;
    for (const std::string& text : lines) {
        GridLine line;
        line.number = number;
        // Zero means no number, so a page begun at 0 stays unnumbered throughout.
        if (number != 0) ++number;
        char32_t before = 0;
        bool flag_open = false;
        for (char32_t cp : utf32_of(text)) {
            bool second_letter = flag_open && is_regional_indicator(cp);
            // The second letter closes the flag, so four indicators in a row make two clusters,
            // not one.
            flag_open = is_regional_indicator(cp) && !second_letter;
            bool joins = joins_cluster(cp) || before == 0x200D || second_letter;
            before = cp;
            // A mark that opens a line has no base and becomes a glyph of its own.
            if (!line.glyphs.empty() && joins) {
                GridGlyph& base = line.glyphs.back();
                // Set at the first extra only. Extras go to the last glyph alone, so each
                // cluster's run in line.extra is unbroken and start plus count describes it.
                if (base.extra_count == 0) base.extra_at = static_cast<std::uint16_t>(line.extra.size());
                ++base.extra_count;
                line.extra += cp;
                continue;
            }
            std::uint8_t kind = cp >= 0x2500 && cp <= 0x257F ? glyph_rule : glyph_text;
            line.glyphs.push_back(GridGlyph{cp, static_cast<std::uint8_t>(cells_of(cp)), kind});
        }
        page.columns[0].push_back(line);
    }
    page.page_number = 1;
    return page;
}

OptionBlock grid_options(unsigned typeface) {
    OptionBlock options = plain_options();
    options.typeface = static_cast<std::uint16_t>(typeface);
    options.line_number_print = 1;
    options.chars_per_line = 20;
    options.lines_per_page = 20;
    return options;
}

OptionBlock plain_options() {
    OptionBlock options = builtin_options;
    // 1 switches headings off; a test that wants them sets 0.
    options.heading_print = 1;
    return options;
}

void set_heading(OptionBlock& options, int i, unsigned position, const char* text) {
    options.headings[i].position = static_cast<std::uint16_t>(position);
    std::memset(options.headings[i].text, 0, sizeof options.headings[i].text);
    // Copies at most size - 1 bytes, so the zero left by memset ends even a text that is cut
    // short.
    std::strncpy(options.headings[i].text, text, sizeof options.headings[i].text - 1);
}

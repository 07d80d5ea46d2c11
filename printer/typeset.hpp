// The typeset page model: what the layout hands the renderer, one logical
// page at a time, and the layout's entry points. A file is kept as its bytes
// and decoded on the fly, so any page can be typeset again from its mark and
// memory stays flat however long the file is.
#pragma once
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "app/option_block.hpp"

// One text file as read from disk.
struct SourceText {
    std::string path;                  // host path as given on the command line
    std::string name;                  // what %N prints (UTF-8): the path as given
    std::vector<unsigned char> bytes;  // the whole file
    bool utf8 = false;                 // valid UTF-8 (a BOM skipped); else CP932
    std::time_t mtime = 0;             // %F and %f
};

// Reads a file and settles its encoding; false with the reason (UTF-8 text,
// e.g. "No such file or directory") when it cannot be read.
bool load_source(const char* path, SourceText& out, std::string& reason);

enum GlyphKind : std::uint8_t {
    glyph_text,        // an ordinary character
    glyph_rule,        // a box-drawing character (U+2500-U+257F): sized by the rule percentages
    glyph_substitute,  // bytes that decode to nothing, shown as a visible substitute
    glyph_control,     // one half of a control byte shown as ^A
    glyph_delimiter,   // the visible end-of-line mark of delimiter_print
};

struct GridGlyph {
    char32_t cp;         // Unicode code point to draw
    std::uint8_t cells;  // half-width cells it takes: 1 or 2
    std::uint8_t kind;   // GlyphKind
};

struct GridLine {
    std::uint32_t number = 0;       // line number printed in the gutter; 0 prints none
    std::vector<GridGlyph> glyphs;  // left to right, at most chars_per_line cells in all
};

struct LogicalPage {
    // columns[c] holds at most lines_per_page lines; a sheet face has `columns`
    // of them (one in the folded booklet, where a logical page is half a sheet).
    std::vector<std::vector<GridLine>> columns;
    std::u32string headings[8];        // expanded texts; empty when not printed
    std::uint32_t page_number = 0;     // what %P printed
    const SourceText* source = nullptr;
};

// Where a page starts: enough state to typeset it again on its own.
struct PageMark {
    std::size_t offset = 0;          // byte offset of the first character of the page
    std::uint32_t line_number = 0;   // number of the first source line on the page
    std::uint32_t skip_cells = 0;    // cells of that source line already set on earlier pages
    bool continuation = false;       // the page starts inside a wrapped line
};

// Splits one file into logical pages; cheap (no glyphs kept).
void paginate(const SourceText& text, const OptionBlock& options, std::vector<PageMark>& marks);

// Typesets the page that starts at `mark`; the headings are left empty.
void typeset_page(const SourceText& text, const OptionBlock& options, const PageMark& mark,
                  LogicalPage& page);

// Fills page.headings from the eight HeadingLines (placeholders %N %P %D %d
// %F %f %%); `now` is the moment the run started.
void expand_headings(const OptionBlock& options, const SourceText& text, std::uint32_t page_number,
                     std::time_t now, LogicalPage& page);

// One side of a sheet: the logical pages on it, -1 for a blank slot. `right`
// is used by the folded booklet only (two pages side by side).
struct SheetFace {
    long left = -1;
    long right = -1;
};

struct PrintOrder {
    std::vector<SheetFace> faces;
    // odd_even_split: faces[second_pass..] are printed after the stack is
    // turned over; faces.size() when there is one pass.
    std::size_t second_pass = 0;
};

// The order in which the `pages` logical pages of one document are printed:
// copies (repeated in the document), odd/even passes, booklet imposition.
void order_pages(std::size_t pages, const OptionBlock& options, unsigned copies, PrintOrder& order);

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
#include "printer/layout/checked_options.hpp"
#include "printer/layout/text_bytes.hpp"

// One text file as read from disk.
struct SourceText {
    std::string path;                  // host path as given on the command line
    std::string name;                  // what %N prints (UTF-8): the path as given
    TextBytes bytes;                   // the whole file (owned, or mapped by the program)
    bool utf8 = false;                 // valid UTF-8 (a BOM skipped); else CP932
    std::time_t mtime = 0;             // %F and %f
};

// Sets text.utf8 from text.bytes: true when they are valid UTF-8 (with or
// without a BOM, which the layout skips), else they are read as CP932.
void settle_encoding(SourceText& text);

// Half-width cells a character of a heading text takes (a heading is CP932
// text, with the file's name in it): 2 for a character whose CP932 form is
// double-byte, 0 for a default-ignorable character or a combining mark
// (not drawn), else the cells it takes in UTF-8 text (see unicode_info).
unsigned cells_of(char32_t cp);

enum GlyphKind : std::uint8_t {
    glyph_text,        // an ordinary character
    glyph_rule,        // a box-drawing character (U+2500-U+257F): sized by the rule percentages
    glyph_substitute,  // bytes that decode to nothing, shown as a visible substitute
    glyph_control,     // one half of a control byte shown as ^A
    glyph_delimiter,   // the visible end-of-line mark of delimiter_print
};

// What the renderer draws, glyph by glyph, left to right from cell 0:
// - glyph_text: any character; a tab is set as spaces (cp ' ', one cell each)
//   up to its stop, so the renderer never sees a tab.
// - glyph_rule: cp in U+2500-U+257F.
// - glyph_substitute: cp is U+3013 (GETA MARK), one cell for a single bad
//   byte, two for a double-byte code that holds no character.
// - glyph_control: two glyphs of one cell each, '^' then the letter ('A' for
//   0x01, '@' for 0x00, '[' for ESC, '?' for DEL), both of this kind. When
//   control_code_mode replaces control codes by a space, that is a plain
//   glyph_text ' ' of one cell instead.
// - glyph_delimiter: cp U+2193 (DOWNWARDS ARROW), one cell, only ever the
//   last glyph of a line that a line end closed. It sits in the cell right
//   after the text and is NOT counted in chars_per_line: on a full line it
//   is drawn in cell chars_per_line, just past the column, in the gap to the
//   next column or in the cell the grid keeps for it after the last one.
// A glyph is one character cluster: its first code point in cp and, when the
// cluster has more (combining marks that do not compose, a variation
// selector), the rest in its line's `extra`, from extra_at, extra_count of them
// (at most 31). In UTF-8 text a cluster is brought to NFC first, and one of
// default-ignorable characters only (a zero width space, a byte order mark
// in mid-file, a lone variation selector) gives no glyph at all; in CP932
// text every character is a cluster of its own. The cluster's cells are its
// base's, and 2 for an emoji with variation selector 16 and for a flag.
struct GridGlyph {
    char32_t cp;                    // the cluster's first code point (NFC)
    std::uint8_t cells;             // half-width cells it takes: 1 or 2
    std::uint8_t kind;              // GlyphKind
    std::uint8_t extra_count = 0;   // further code points of the cluster
    std::uint16_t extra_at = 0;     // where they start in GridLine::extra
};

struct GridLine {
    std::uint32_t number = 0;       // line number printed in the gutter; 0 prints none
    std::vector<GridGlyph> glyphs;  // left to right, at most chars_per_line cells in all
                                    // (a trailing glyph_delimiter not counted)
    std::u32string extra;           // the further code points of the line's clusters
};

struct LogicalPage {
    // columns[c] holds at most lines_per_page lines; a sheet face has `columns`
    // of them (one in the folded booklet, where a logical page is half a sheet).
    // typeset_page always gives max(columns, 1) entries, the later ones
    // empty when the text ends early; lines fill column 0 top to bottom, then
    // column 1, and so on.
    std::vector<std::vector<GridLine>> columns;
    std::u32string headings[8];        // expanded texts; empty when not printed
    std::uint32_t page_number = 0;     // what %P printed
    const SourceText* source = nullptr;
};

// Where a page starts: enough state to typeset it again on its own.
// Line numbers count from 1 in each file. The line counter advances for
// every new source line and, with line_number_update 0, for every wrapped
// continuation line too; line_number is its value for the page's first line
// (with line_number_update 1 and a continuation, the number of the source
// line it continues, which that line does not show).
struct PageMark {
    std::size_t offset = 0;          // byte offset of the first character of the page
    std::uint32_t line_number = 0;   // the line counter for the page's first line
    std::uint32_t skip_cells = 0;    // cells of that source line already set on earlier pages
    bool continuation = false;       // the page starts inside a wrapped line
};

// Splits one file into logical pages; cheap (no glyphs kept, no allocation
// but the marks). Always at least one page (an empty file gives one empty
// page); each file starts on a page of its own, so continuous print simply
// numbers the pages of the next file on from the last.
void paginate(const SourceText& text, const CheckedOptions& options, std::vector<PageMark>& marks);

// Typesets the page that starts at `mark`; the headings are left empty and
// page_number 0 (the caller numbers pages).
void typeset_page(const SourceText& text, const CheckedOptions& options, const PageMark& mark,
                  LogicalPage& page);
// The same, also giving the mark of the page after it (next.offset is
// text.bytes.size() after the last page).
void typeset_page(const SourceText& text, const CheckedOptions& options, const PageMark& mark,
                  LogicalPage& page, PageMark& next);

// Fills page.headings from the eight HeadingLines (placeholders %N %P %D %d
// %F %f %%); `now` is the moment the run started. Also sets page.page_number
// and page.source. headings[0-3] are the headings, [4-7] the footings; an
// entry is empty when heading_print is 1 or its position is 0. Dates are
// YYYY/MM/DD (YYYY-MM-DD with date_separator 1), times HH:MM, local time.
void expand_headings(const CheckedOptions& options, const SourceText& text, std::uint32_t page_number,
                     std::time_t now, LogicalPage& page);

// One side of a sheet: the logical pages on it (0-based indexes into the
// document's pages), -1 for a blank slot. `right` is used by the folded
// booklet only (two pages side by side); elsewhere it is always -1 and a
// face with left -1 is a blank page.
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
// - copies (clamped to 1-16): the whole document again, collated.
// - odd_even_split 1 (not with the booklet, whose sheets are printed on one
//   side): the first pass holds the 1st, 3rd, 5th... page of every copy in
//   turn; the second pass the 2nd, 4th... in the same ascending order, with
//   a blank face after a copy's last odd page when it has no even partner,
//   so every sheet of the first pass is fed again. This suits a printer that
//   stacks face down: the stack comes out with the first sheet at the bottom
//   and, turned over as a whole and put back, feeds that sheet first. No
//   second pass when the document has a single page.
// - columns 0, the folded booklet: sheet k (from 1) carries pages 2k-1 on
//   the left and 2k on the right; the right slot of the last sheet is blank
//   when the page count is odd.
void order_pages(std::size_t pages, const CheckedOptions& options, unsigned copies, PrintOrder& order);

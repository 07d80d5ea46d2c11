// What the terminal draws for each screen cell: CP932 bytes as Unicode glyphs,
// each double-byte glyph over exactly two terminal columns whatever width the
// terminal gives its character (a narrow one gets a filler column).
#pragma once
#include <cstdint>

#include "platform/screen_model.hpp"

// The Unicode character of a CP932 double-byte code (lead byte high), 0 when
// the code holds none.
char32_t cp932_to_unicode(std::uint16_t code);

// Whether the locale's encoding can write the character.
bool locale_writes(char32_t c);

// What the locale draws for a character that CP932 gives a code: the
// character itself where the locale's encoding has it (always in UTF-8), else
// the locale's own character at that code (EUC-JP and Shift-JIS locales:
// WAVE DASH for FULLWIDTH TILDE, MINUS SIGN for FULLWIDTH HYPHEN-MINUS, ...)
// or its JIS equivalent, else the geta mark; 0 when the locale has none of
// them. `code` is the double-byte code (lead byte high), or the byte.
char32_t locale_glyph(std::uint16_t code, char32_t character);
// A typed character the CP932 table lacks, as the CP932 code of the character
// it stands for in the locale (the reverse of locale_glyph); -1 when none.
int locale_character_to_cp932(char32_t character);

// The glyph of a byte in a single cell: ASCII, the box bytes 0x01-0x06,
// half-width katakana; '?' for a byte that stands for nothing shown.
char32_t single_byte_glyph(std::uint8_t byte);

// The glyph drawn at `column` of a row of cells and what fills the second
// column of a double-byte cell pair when the glyph is narrow. `cells` is 1 or
// 2; `filler` is 0 when the glyph itself covers both columns.
struct CellGlyph {
    char32_t glyph;
    char32_t filler;
    int cells;
};
using WidthOf = int (*)(char32_t);
CellGlyph cell_glyph(const Cell* row, int column, WidthOf width_of);

// How a glyph that must take one terminal column is drawn: as itself when the
// locale writes it in one column, else (a box piece) from the terminal's
// line-drawing set, or in a UTF-8 locale as ASCII ('+', '-', '|'); anything
// else as '?'.
enum class OneColumn : std::uint8_t { itself, line_set, ascii, question_mark };
OneColumn one_column_form(char32_t glyph, bool writable, bool utf8, WidthOf width_of);
bool is_box_piece(char32_t glyph);

// A narrow glyph's filler: the horizontal line that continues a box edge to
// the right, else a blank.
char32_t filler_after(char32_t glyph);

// Plain output: CP932 text (no escape sequences) as UTF-32 glyphs the locale
// shows (locale_glyph), one pass
// over the bytes; a lead byte waiting for its trail byte is kept in *lead.
// Returns the glyphs written to out (room for `count` + 1).
int cp932_text_to_unicode(const unsigned char* bytes, int count, int* lead, char32_t* out);

// Decoding a text file's bytes one character at a time (UTF-8 or CP932), with
// the cell width each character takes on the fixed grid. Nothing is decoded
// ahead: the layout asks for the character at a byte offset when it needs it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

// What a character does on the grid.
enum CharClass : std::uint8_t {
    char_text,        // drawn: an ordinary character
    char_rule,        // drawn: a box-drawing character
    char_substitute,  // bytes that decode to nothing, drawn as the substitute mark
    char_control,     // a control byte other than those below; `cp` is the byte
    char_tab,
    char_newline,     // LF, CR LF or CR
    char_form_feed,
    char_end,         // the end of the text (or a DOS end-of-file mark as its last byte)
};

struct DecodedChar {
    char32_t cp = 0;          // what to draw
    std::uint32_t length = 0; // bytes taken
    std::uint8_t cells = 0;   // 1 or 2 for drawn characters
    std::uint8_t kind = char_end;  // CharClass
};

// The mark drawn for bytes that decode to nothing: GETA MARK, in every
// Japanese font and plain to see in extracted text.
inline constexpr char32_t substitute_mark = 0x3013;

// The character starting at bytes[offset] (offset < size, or char_end).
DecodedChar decode_utf8_at(const unsigned char* bytes, std::size_t size, std::size_t offset);
DecodedChar decode_cp932_at(const unsigned char* bytes, std::size_t size, std::size_t offset);

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or
// code points past U+10FFFF).
bool is_valid_utf8(const unsigned char* bytes, std::size_t size);

// The Unicode character of a double-byte CP932 code (lead byte high), or 0
// when the code holds none we can draw (unassigned, user-defined area).
char32_t cp932_double_to_unicode(std::uint16_t code);
// The CP932 code of a character (one byte below 0x100), or -1 when CP932 has none.
long unicode_to_cp932(char32_t cp);

// Decoding a text file's bytes one character at a time (UTF-8 or CP932), with
// what the layout needs of each character's Unicode properties: the cells it
// takes on the fixed grid, whether it is default ignorable, and its grapheme
// cluster break class. Nothing is decoded ahead: the layout asks for the
// character at a byte offset when it needs it. The decoders are always
// inlined, as the layout calls them for every character; the tables they
// read are built once, on first use, in static storage (the properties of
// the BMP from ICU, those beyond it asked of ICU each time).
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/cp932_bytes.hpp"

// A character's properties packed in a byte (see char_info).
using CharInfo = std::uint8_t;
inline constexpr CharInfo info_wide = 0x01;          // takes two cells as a cluster's base (else one)
inline constexpr CharInfo info_ignorable = 0x02;     // Default_Ignorable_Code_Point: no cell of its own
inline constexpr CharInfo info_pictographic = 0x04;  // Extended_Pictographic (emoji ZWJ sequences)
inline constexpr CharInfo info_joins = 0x08;         // may continue a cluster (a mark, a joiner, a jamo...)
                                                     // or begin one that what follows continues (prepend)
inline constexpr unsigned info_break_shift = 4;      // the grapheme cluster break class, a ClusterBreak

inline unsigned info_cells(CharInfo info) { return 1 + (info & info_wide); }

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

// The letter after "^" that shows a control byte on the page (^A, ^[, ^?).
constexpr char32_t control_letter(char32_t byte) { return byte == 0x7F ? U'?' : byte + 0x40; }

struct DecodedChar {
    char32_t cp = 0;               // what to draw
    std::uint8_t length = 0;       // bytes taken
    std::uint8_t cells = 0;        // 1 or 2 for drawn characters
    std::uint8_t kind = char_end;  // CharClass
    std::uint8_t info = 0;         // the CharInfo of a character of UTF-8 text (0 for ASCII and the rest)
};

// The grapheme cluster break classes of Unicode's text segmentation.
enum ClusterBreak : std::uint8_t {
    break_other, break_control, break_cr, break_extend, break_l, break_lf, break_lv, break_lvt,
    break_t, break_v, break_spacing_mark, break_prepend, break_regional, break_zwj,
};
inline ClusterBreak break_class(CharInfo info) { return static_cast<ClusterBreak>(info >> info_break_shift); }

// The mark drawn for bytes that decode to nothing: GETA MARK, in every
// Japanese font and plain to see in extracted text.
inline constexpr char32_t substitute_mark = 0x3013;

// The tables behind the decoders.
struct DecodeTables {
    // Double-byte CP932 code -> Unicode (0: none), indexed by double_index.
    const std::uint16_t* cp932;
    // The CharInfo of the BMP's characters, in blocks of 256 made when a
    // character of the block is first asked after (null until then): a text
    // meets a few dozen blocks, and ICU takes a while over each character.
    const CharInfo* const* bmp_blocks;
};
const DecodeTables& decode_tables();

// The character starting at bytes[offset] (offset < size, or char_end).
DecodedChar decode_utf8_at(const unsigned char* bytes, std::size_t size, std::size_t offset);
DecodedChar decode_cp932_at(const unsigned char* bytes, std::size_t size, std::size_t offset);

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or
// code points past U+10FFFF).
bool is_valid_utf8(const unsigned char* bytes, std::size_t size);

// The CharInfo of any code point, from ICU (the table holds the BMP's).
// Cells: 2 for East Asian Width wide or fullwidth; for ambiguous width, 2
// for symbols and punctuation (dashes, the ellipsis, reference mark, circles,
// arrows, the signs of arithmetic: what Japanese text sets full width) and 1
// for letters and marks (accented Latin, Greek, Cyrillic: set in words as
// ASCII letters are); 1 for the rest.
CharInfo unicode_info(char32_t cp);

// Makes the block of the BMP that holds characters block * 256 on.
const CharInfo* make_info_block(unsigned block);

inline CharInfo char_info(const DecodeTables& t, char32_t cp) {
    if (cp > 0xFFFF) return unicode_info(cp);
    const CharInfo* block = t.bmp_blocks[cp >> 8];
    if (block == nullptr) block = make_info_block(cp >> 8);
    return block[cp & 0xFF];
}

namespace decode_detail {

// Index of a double-byte code in the decoding table: 60 lead bytes by 188
// trail bytes.
inline unsigned double_index(unsigned code) {
    unsigned lead = code >> 8, trail = code & 0xFF;
    unsigned row = lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 31;
    return row * 188 + (trail < 0x80 ? trail - 0x40 : trail - 0x41);
}
inline constexpr unsigned double_codes = 60 * 188;

inline unsigned cells(const DecodeTables& t, char32_t cp) {
    if (cp < 0x80) return 1;
    return info_cells(char_info(t, cp));
}

// Fills kind and cells for a decoded code point.
inline DecodedChar classify(char32_t cp, std::uint8_t length, std::uint8_t cells, const unsigned char* bytes,
                            std::size_t size, std::size_t offset) {
    DecodedChar d;
    d.cp = cp;
    d.length = length;
    d.cells = cells;
    d.kind = char_text;
    if (cp < 0x20 || cp == 0x7F) {
        d.cells = 0;
        switch (cp) {
        case 0x09: d.kind = char_tab; break;
        case 0x0A: d.kind = char_newline; break;
        case 0x0C: d.kind = char_form_feed; break;
        case 0x0D:
            d.kind = char_newline;
            if (offset + 1 < size && bytes[offset + 1] == 0x0A) d.length = 2;
            break;
        case 0x1A: d.kind = offset + 1 == size ? char_end : char_control; break;
        default: d.kind = char_control; break;
        }
        if (d.kind == char_control) d.cells = 2;
    } else if (cp >= 0x2500 && cp <= 0x257F) {
        d.kind = char_rule;
    }
    return d;
}

inline DecodedChar substitute(std::uint8_t length, std::uint8_t cells) {
    DecodedChar d;
    d.cp = substitute_mark;
    d.length = length;
    d.cells = cells;
    d.kind = char_substitute;
    return d;
}

}  // namespace decode_detail

[[gnu::always_inline]] inline DecodedChar decode_cp932(const DecodeTables& t, const unsigned char* bytes, std::size_t size,
                                std::size_t offset) {
    using namespace decode_detail;
    if (offset >= size) return DecodedChar{};
    unsigned char b = bytes[offset];
    if (b < 0x80) return classify(b, 1, 1, bytes, size, offset);
    if (b >= 0xA1 && b <= 0xDF) return classify(0xFF61 + (b - 0xA1), 1, 1, bytes, size, offset);
    if (is_cp932_lead(b) && offset + 1 < size && is_cp932_trail(bytes[offset + 1])) {
        char32_t cp = t.cp932[double_index(static_cast<unsigned>(b << 8 | bytes[offset + 1]))];
        if (cp == 0) return substitute(2, 2);
        return classify(cp, 2, 2, bytes, size, offset);
    }
    // 0x80, 0xA0, 0xFD-0xFF, or a lead byte without its trail byte: the
    // byte alone, so a line end after a stray lead byte still ends the line.
    return substitute(1, 1);
}

[[gnu::always_inline]] inline DecodedChar decode_utf8(const DecodeTables& t, const unsigned char* bytes, std::size_t size,
                               std::size_t offset) {
    using namespace decode_detail;
    if (offset >= size) return DecodedChar{};
    unsigned char b = bytes[offset];
    if (b < 0x80) return classify(b, 1, 1, bytes, size, offset);
    // The common case first: a well-formed three-byte sequence (kana, kanji).
    if (b >= 0xE0 && b <= 0xEF && offset + 2 < size) {
        unsigned char c1 = bytes[offset + 1], c2 = bytes[offset + 2];
        char32_t cp = (b & 0x0Fu) << 12 | (c1 & 0x3Fu) << 6 | (c2 & 0x3Fu);
        if ((c1 & 0xC0) == 0x80 && (c2 & 0xC0) == 0x80 && cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF) &&
            (cp < 0xE000 || cp > 0xF8FF)) {
            DecodedChar d;
            d.cp = cp;
            d.length = 3;
            d.info = char_info(t, cp);
            d.cells = static_cast<std::uint8_t>(info_cells(d.info));
            d.kind = cp >= 0x2500 && cp <= 0x257F ? char_rule : char_text;
            return d;
        }
    }
    std::uint8_t length = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    if (length == 0 || offset + length > size) return substitute(1, 1);
    char32_t cp = b & (0x7F >> length);
    for (unsigned i = 1; i < length; ++i) {
        unsigned char c = bytes[offset + i];
        if ((c & 0xC0) != 0x80) return substitute(1, 1);
        cp = cp << 6 | (c & 0x3F);
    }
    bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return substitute(1, 1);
    CharInfo info = char_info(t, cp);
    std::uint8_t width = static_cast<std::uint8_t>(info_cells(info));
    // C1 controls and the private use areas have nothing a font can show.
    if (cp < 0xA0 || (cp >= 0xE000 && cp <= 0xF8FF) || cp >= 0xF0000) return substitute(length, width);
    DecodedChar d = classify(cp, length, width, bytes, size, offset);
    d.info = info;
    return d;
}

// Screen cells into glyphs: CP932 decoding (iconv's CP932, row by row as lead
// bytes are first met; the built-in table where iconv lacks it), the box bytes,
// and the filler column behind a narrow double-byte glyph.
#include "platform/host/terminal/glyphs.hpp"

#include <iconv.h>

#include <cstring>

#include "platform/cp932_table.hpp"

namespace {

constexpr char32_t unknown_glyph = 0x3013;  // the geta mark stands for a code with no character

bool is_lead(std::uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool is_trail(std::uint8_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }
int lead_index(std::uint8_t lead) { return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 0x1F; }

// Decoded rows: one per lead byte, 256 trail bytes each.
struct DecodeRows {
    bool ready[60] = {};
    char32_t glyphs[60][256] = {};
};

DecodeRows& decode_rows() {
    static DecodeRows rows;
    return rows;
}

// The built-in table read backwards; of two characters with one code the later
// one (the full-width form) is the one CP932 decodes to.
char32_t table_decode(std::uint16_t code) {
    char32_t found = 0;
    for (const Cp932Pair& p : cp932_table)
        if (p.cp932 == code) found = p.unicode;
    return found;
}

void fill_row(std::uint8_t lead, char32_t* row) {
    iconv_t cd = iconv_open("UTF-32LE", "CP932");
    for (int trail = 0; trail < 256; ++trail) {
        row[trail] = 0;
        if (!is_trail(static_cast<std::uint8_t>(trail))) continue;
        char32_t c = 0;
        if (cd != reinterpret_cast<iconv_t>(-1)) {
            char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            unsigned char out[8] = {};
            char* in_p = in;
            char* out_p = reinterpret_cast<char*>(out);
            std::size_t in_left = 2, out_left = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &in_p, &in_left, &out_p, &out_left) != static_cast<std::size_t>(-1) && in_left == 0 &&
                out_left == sizeof out - 4)
                c = static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | static_cast<unsigned>(out[3]) << 24);
        } else {
            c = table_decode(static_cast<std::uint16_t>(lead << 8 | trail));
        }
        if (c >= 0xE000 && c <= 0xF8FF) c = 0;  // the user-defined area has no glyph here
        row[trail] = c;
    }
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
}

}  // namespace

char32_t cp932_to_unicode(std::uint16_t code) {
    std::uint8_t lead = static_cast<std::uint8_t>(code >> 8), trail = static_cast<std::uint8_t>(code & 0xFF);
    if (!is_lead(lead) || !is_trail(trail)) return 0;
    DecodeRows& rows = decode_rows();
    int index = lead_index(lead);
    if (!rows.ready[index]) {
        fill_row(lead, rows.glyphs[index]);
        rows.ready[index] = true;
    }
    return rows.glyphs[index][trail];
}

char32_t single_byte_glyph(std::uint8_t byte) {
    static constexpr char32_t box[] = {0x250C, 0x2510, 0x2514, 0x2518, 0x2502, 0x2500};  // 0x01-0x06
    if (byte >= 0x20 && byte <= 0x7E) return byte;
    if (byte >= 0x01 && byte <= 0x06) return box[byte - 1];
    if (byte >= 0xA1 && byte <= 0xDF) return 0xFF61 + (byte - 0xA1);
    if (byte < 0x20) return ' ';
    return '?';
}

char32_t filler_after(char32_t glyph) {
    // Box pieces with a light or a heavy arm to the right.
    static constexpr char32_t light[] = {0x2500, 0x250C, 0x2514, 0x251C, 0x2520, 0x252C, 0x2530, 0x2534, 0x2538, 0x253C, 0x2542};
    static constexpr char32_t heavy[] = {0x2501, 0x250F, 0x2517, 0x251D, 0x2523, 0x252F, 0x2533, 0x2537, 0x253B, 0x253F, 0x254B};
    for (char32_t c : light)
        if (c == glyph) return 0x2500;
    for (char32_t c : heavy)
        if (c == glyph) return 0x2501;
    return ' ';
}

CellGlyph cell_glyph(const Cell* row, int column, WidthOf width_of) {
    const Cell& cell = row[column];
    if (cell.part == cell_trail) return {' ', 0, 1};  // a trail byte is drawn with its lead byte
    if (cell.part != cell_lead || column + 1 >= screen_columns) return {single_byte_glyph(cell.byte), 0, 1};
    char32_t glyph = cp932_to_unicode(static_cast<std::uint16_t>(cell.byte << 8 | row[column + 1].byte));
    if (glyph == 0) glyph = unknown_glyph;
    int width = width_of(glyph);
    if (width == 2) return {glyph, 0, 2};
    if (width == 1) return {glyph, filler_after(glyph), 2};
    return {'?', ' ', 2};  // nothing the terminal can show
}

int cp932_text_to_unicode(const unsigned char* bytes, int count, int* lead, char32_t* out) {
    int written = 0;
    for (int i = 0; i < count; ++i) {
        std::uint8_t b = bytes[i];
        if (*lead >= 0) {
            std::uint8_t l = static_cast<std::uint8_t>(*lead);
            *lead = -1;
            if (is_trail(b)) {
                char32_t c = cp932_to_unicode(static_cast<std::uint16_t>(l << 8 | b));
                out[written++] = c ? c : unknown_glyph;
                continue;
            }
            out[written++] = '?';
        }
        if (is_lead(b)) {
            *lead = b;
            continue;
        }
        if (b == '\n' || b == '\r' || b == '\b' || b == '\a' || b == '\t') out[written++] = b;
        else if (b >= 0x20 || (b >= 0x01 && b <= 0x06)) out[written++] = single_byte_glyph(b);
    }
    return written;
}
